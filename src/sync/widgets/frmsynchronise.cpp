#include "frmsynchronise.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "frmweblogin.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/progressdialogparts.h"
#include "sync/synchroniserun.h"
#include "sync/transfersteps.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace synchronise {

namespace {

const QString startLine = QStringLiteral("Press 'Synchronise' button to start.");

} // namespace

QString fnSynchroniseDescription(TSyncMode mode)
{
    switch (mode) {
    case TSyncMode::Recover:
        return QStringLiteral("WARNING!\nThis option will delete all your dive logs in this "
                              "program and replace them with those you have on the Internet.\n"
                              "Use this option with caution and only when your Internet dive "
                              "logs are complete.");
    case TSyncMode::Rebuild:
        return QStringLiteral("WARNING!\nThis option will delete all your dive logs on the "
                              "internet and replace them with those you have in this program.\n"
                              "Use this option with caution and only when your dive logs in "
                              "this program are complete.");
    case TSyncMode::Normal:
        break;
    }
    return QStringLiteral("When you synchronise, the program will be updated with the latest "
                          "diving locations and dive centres.\n\nYour qualifications will be "
                          "updated in the central database and your dive logs will be "
                          "synchronised on the internet.");
}

void ShowSynchronise(foundation::Context &context, TSyncMode mode,
                     const std::function<void()> &checkForUpdates)
{
    TfrmSynchronise frmSynchronise(context, mode, checkForUpdates, QApplication::activeWindow());
    frmSynchronise.exec();
}

TfrmSynchronise::TfrmSynchronise(foundation::Context &context, TSyncMode mode,
                                 std::function<void()> checkForUpdates, QWidget *parent)
    : QDialog(parent), m_context(context), m_mode(mode),
      m_checkForUpdates(std::move(checkForUpdates))
{
    FormCreate();
    platform::setHelpContext(this, helpTopic);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmSynchronise::cmdOKClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmSynchronise::cmdHelpClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSynchronise::~TfrmSynchronise() = default;

void TfrmSynchronise::FormCreate()
{
    setObjectName(QStringLiteral("frmSynchronise"));
    setWindowTitle(QStringLiteral("Synchronise"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    memProgress = new QPlainTextEdit;
    memProgress->setObjectName(QStringLiteral("memProgress"));
    memProgress->setReadOnly(true);
    memProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memProgress->setPlainText(startLine);
    sGauge_Overall = platform::newPercentGauge("sGauge_Overall");
    sGauge_Detail = platform::newPercentGauge("sGauge_Detail");

    cmdHelp = new QPushButton(QStringLiteral("Help"));
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdOK = new QPushButton(QStringLiteral("Synchronise"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(new QLabel(QStringLiteral("Synchronisation Status:")));
    body->addWidget(memProgress, 1);
    body->addWidget(new QLabel(QStringLiteral("Progress")));
    body->addWidget(sGauge_Overall);
    body->addWidget(sGauge_Detail);
    body->addSpacing(6);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(subBuildHeader());
    layout->addWidget(subBuildDiverBar());
    layout->addLayout(body, 1);
    setFixedSize(520, 480);
}

QWidget *TfrmSynchronise::subBuildHeader()
{
    lblDescription = new QLabel(fnSynchroniseDescription(m_mode));
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    if (m_mode != TSyncMode::Normal)
        lblDescription->setStyleSheet(QStringLiteral("color: #a00000;"));
    return platform::newWhiteHeader(QStringLiteral("Welcome to Thalassix Synchronisation."),
                                    lblDescription);
}

QWidget *TfrmSynchronise::subBuildDiverBar()
{
    const platform::DataSet &diver = *m_context.frmData->qryDiver;
    lblDiver = new QLabel(
        QStringLiteral("Diver: ") +
        (diver.isEmpty() ? QString() : diver.value(QStringLiteral("Diver_Name")).toString()));
    lblDiver->setObjectName(QStringLiteral("lblDiver"));
    lblDiver->setStyleSheet(QStringLiteral(
        "background-color: #1f5f8b; color: white; font-weight: bold; padding: 5px 12px;"));
    return lblDiver;
}

void TfrmSynchronise::cmdOKClick()
{
    cmdOK->setEnabled(false); // one run per window
    platform::BusyCursor busy;
    TTransferSteps steps(*this);
    TSynchroniseRun run(m_context, *this, *this, steps);
    const TRunOutcome outcome = run.run(m_mode, m_context.frmData->remoteConnectionString());
    busy.restore();
    switch (outcome) {
    case TRunOutcome::Completed:
        // The list closes with the window: what was left unsent is told once more.
        if (!notSent().isEmpty())
            m_context.dialogs->message(notSent().join(QLatin1Char('\n')));
        accept();
        break;
    case TRunOutcome::ConnectionFailed:
        m_context.dialogs->message(
            QStringLiteral("Cannot connect to global server. Please try later."));
        break;
    case TRunOutcome::VersionMismatch:
        subVersionRefused();
        break;
    }
}

void TfrmSynchronise::subVersionRefused()
{
    const QString notSynchronised = QStringLiteral("Program has not synchronised.");
    if (m_context.dialogs->question(QStringLiteral("You need the latest updates before "
                                                   "synchronising.\nDo you want to get the "
                                                   "latest updates now?"))) {
        if (m_checkForUpdates)
            m_checkForUpdates();
        m_context.dialogs->message(notSynchronised);
        return;
    }
    m_context.dialogs->message(notSynchronised);
    reject();
}

void TfrmSynchronise::cmdHelpClick()
{
    if (m_context.help)
        m_context.help->showTopic(helpTopic);
}

void TfrmSynchronise::addLine(const QString &text)
{
    memProgress->appendPlainText(text);
    subRepaint();
}

void TfrmSynchronise::appendText(const QString &text)
{
    QTextCursor end = memProgress->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    memProgress->setTextCursor(end);
    subRepaint();
}

void TfrmSynchronise::setOverall(int position, int maximum)
{
    sGauge_Overall->setRange(0, std::max(maximum, 1));
    sGauge_Overall->setValue(position);
    subRepaint();
}

void TfrmSynchronise::setDetail(int position, int maximum)
{
    sGauge_Detail->setRange(0, std::max(maximum, 1));
    sGauge_Detail->setValue(position);
    subRepaint();
}

bool TfrmSynchronise::askWebLogin(TWebLogin &login)
{
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    TfrmWebLogin frmWebLogin(this);
    const bool given = frmWebLogin.exec() == QDialog::Accepted;
    QApplication::restoreOverrideCursor();
    if (given)
        login = frmWebLogin.login();
    return given;
}

void TfrmSynchronise::subRepaint()
{
    // The run keeps the window painted; the diver's input waits until it ends.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace synchronise
