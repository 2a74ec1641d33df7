/*
 * Shows the synchronisation window and makes it both the run's view and its prompts.
 * ShowSynchronise opens a modal TfrmSynchronise. The Synchronise button builds a TTransferSteps
 * and a TSynchroniseRun over this window and runs it once. The run writes its lines and gauges
 * back through addLine, appendText, setOverall and setDetail, each of which processes pending
 * events so the window repaints during the blocking run. A completed run swaps the gauges for a
 * summary built from what was counted; the two early outcomes end in messages instead.
 */
#include "frmsynchronise.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "frmweblogin.h"
#include "platform/clipboard.h"
#include "platform/dataset.h"
#include "platform/dialogs.h"
#include "platform/helptopics.h"
#include "platform_widgets/passwordfield.h"
#include "platform_widgets/progressdialogparts.h"
#include "sync/synchroniserun.h"
#include "sync/transfersteps.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace synchronise {

namespace {

// The first text of the progress list; the run's first addLine starts a new line under it rather
// than replacing it.
const QString startLine = QStringLiteral("Press 'Synchronise' button to start.");

} // namespace

// Only the two special modes warn; Normal, and any value outside the enum, leaves the switch and
// gets the general description.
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

// Blocks until the window closes; the window lives on the stack, parented to the active window,
// which is null when the application has none.
void ShowSynchronise(foundation::Context &context, TSyncMode mode,
                     const std::function<void()> &checkForUpdates,
                     const std::function<bool()> &askWhoYouAre)
{
    TfrmSynchronise frmSynchronise(context, mode, checkForUpdates, askWhoYouAre,
                                   QApplication::activeWindow());
    frmSynchronise.exec();
}

TfrmSynchronise::TfrmSynchronise(foundation::Context &context, TSyncMode mode,
                                 std::function<void()> checkForUpdates,
                                 std::function<bool()> askWhoYouAre, QWidget *parent)
    : QDialog(parent), m_context(context), m_mode(mode),
      m_checkForUpdates(std::move(checkForUpdates)), m_askWhoYouAre(std::move(askWhoYouAre))
{
    // The widgets must exist before the connections below use the button pointers.
    FormCreate();
    platform::setHelpContext(this, helpTopic);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmSynchronise::cmdOKClick);
    connect(cmdHelp, &QPushButton::clicked, this, &TfrmSynchronise::cmdHelpClick);
    // Cancel only rejects the dialog; during a run subRepaint holds back the diver's input, so it
    // does not take effect mid-run.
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

    // The gauges give way to the summary once the run is done.
    m_progressPart = new QWidget;
    auto *progress = new QVBoxLayout(m_progressPart);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->addWidget(new QLabel(QStringLiteral("Progress")));
    progress->addWidget(sGauge_Overall);
    progress->addWidget(sGauge_Detail);
    grpSummary = new QGroupBox(QStringLiteral("Summary"));
    grpSummary->setObjectName(QStringLiteral("grpSummary"));
    // Stays hidden and without a layout until subShowSummary fills it.
    grpSummary->hide();

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(new QLabel(QStringLiteral("Synchronisation Status:")));
    // The stretch factor gives the progress list all the height the other parts do not need.
    body->addWidget(memProgress, 1);
    body->addWidget(m_progressPart);
    body->addWidget(grpSummary);
    body->addSpacing(6);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(subBuildHeader());
    layout->addWidget(subBuildDiverBar());
    layout->addLayout(body, 1);
    // subShowSummary later changes only the height of this fixed size.
    setFixedSize(520, 480);
}

QWidget *TfrmSynchronise::subBuildHeader()
{
    lblDescription = new QLabel(fnSynchroniseDescription(m_mode));
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    // Recover and Rebuild delete the logs on one side, so their warning is shown in red.
    if (m_mode != TSyncMode::Normal)
        lblDescription->setStyleSheet(QStringLiteral("color: #a00000;"));
    return platform::newWhiteHeader(QStringLiteral("Welcome to Thalassix Synchronisation."),
                                    lblDescription);
}

QString TfrmSynchronise::fnDiverName() const
{
    // Needs m_context.frmData to be set; an empty diver query gives an empty name, and the bar
    // then reads just "Diver: ".
    const platform::DataSet &diver = *m_context.frmData->qryDiver;
    return diver.isEmpty() ? QString() : diver.value(QStringLiteral("Diver_Name")).toString();
}

QWidget *TfrmSynchronise::subBuildDiverBar()
{
    lblDiver = new QLabel(QStringLiteral("Diver: ") + fnDiverName());
    lblDiver->setObjectName(QStringLiteral("lblDiver"));
    lblDiver->setStyleSheet(QStringLiteral(
        "background-color: #1f5f8b; color: white; font-weight: bold; padding: 5px 12px;"));
    return lblDiver;
}

void TfrmSynchronise::cmdOKClick()
{
    cmdOK->setEnabled(false); // one run per window
    platform::BusyCursor busy;
    // The window serves as view, prompts and the steps' view at once, so every line lands in
    // memProgress and whatever the steps count in summary() is what subShowSummary reads.
    TTransferSteps steps(*this);
    TSynchroniseRun run(m_context, *this, *this, steps);
    // Blocks until the run ends or throws; the connection string comes from the data module.
    const TRunOutcome outcome = run.run(m_mode, m_context.frmData->remoteConnectionString());
    // The busy cursor is restored before any message below, so the dialogs show the normal cursor.
    busy.restore();
    switch (outcome) {
    case TRunOutcome::Completed:
        subShowSummary();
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

void TfrmSynchronise::subShowSummary()
{
    // cmdOK is disabled when a run starts and hidden below, so this layout is built at most once
    // per window.
    auto *form = new QFormLayout(grpSummary);
    // The size of setAside() is the number of dives noted as set aside; fnSummaryRows adds their
    // row only when it is above zero.
    for (const auto &[caption, figures] : fnSummaryRows(summary(), int(setAside().size()))) {
        auto *value = new QLabel(figures);
        value->setWordWrap(true);
        form->addRow(caption, value);
    }
    if (summary().newLogin)
        subAddNewLogin(form, *summary().newLogin);
    // The progress part's size hint is still read below, after hiding, so the height it gave up is
    // subtracted: a 480-high window with a 60-high progress part and a 140-high summary becomes
    // 480 - 60 + 140 = 560.
    m_progressPart->hide();
    grpSummary->show();
    // With the run over, Synchronise goes and Cancel becomes Close, the default button.
    cmdOK->hide();
    cmdCancel->setText(QStringLiteral("Close"));
    cmdCancel->setDefault(true);
    cmdCancel->setFocus();
    // The window grows to hold the summary, its progress list keeping its height.
    setFixedSize(width(),
                 height() - m_progressPart->sizeHint().height() + grpSummary->sizeHint().height());
}

void TfrmSynchronise::subAddNewLogin(QFormLayout *form, const TNewLogin &login)
{
    auto *heading = new QLabel(QStringLiteral("<b>Your web login</b> for your logbook on the "
                                              "internet:"));
    form->addRow(heading);
    const QString site = m_context.frmData->webSiteAddress();
    // The escaped address fills both %1 places, the link target and its text; clicking hands it to
    // the system browser.
    lblWebSite = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(site.toHtmlEscaped()));
    lblWebSite->setObjectName(QStringLiteral("lblWebSite"));
    lblWebSite->setOpenExternalLinks(true);
    form->addRow(QStringLiteral("Web site:"), lblWebSite);
    txtLogin_Username = new QLineEdit(login.userName);
    txtLogin_Username->setObjectName(QStringLiteral("txtLogin_Username"));
    // Read-only, so the user name can be selected and copied but not edited.
    txtLogin_Username->setReadOnly(true);
    form->addRow(QStringLiteral("User name:"), txtLogin_Username);
    // The password field comes with its show button and the row they sit in; the Copy button joins
    // that row.
    const platform::TPasswordField password = platform::fnNewPasswordField("txtLogin_Password");
    txtLogin_Password = password.edit;
    txtLogin_Password->setText(login.password);
    cmdShowPassword = password.cmdShow;
    cmdCopyPassword = new QPushButton(QStringLiteral("Copy"));
    cmdCopyPassword->setObjectName(QStringLiteral("cmdCopyPassword"));
    // Not auto-default, so focusing it does not make it the button Enter presses.
    cmdCopyPassword->setAutoDefault(false);
    connect(cmdCopyPassword, &QPushButton::clicked, this,
            [this] { platform::setClipboardText(txtLogin_Password->text()); });
    password.row->addWidget(cmdCopyPassword);
    form->addRow(QStringLiteral("Password:"), password.row);
    lblWelcome = new QLabel(fnWelcomeText(login));
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    lblWelcome->setWordWrap(true);
    form->addRow(lblWelcome);
}

void TfrmSynchronise::subVersionRefused()
{
    const QString notSynchronised = QStringLiteral("Program has not synchronised.");
    // Both answers end with the same message; Yes first runs the update check, when one was given,
    // and leaves the window open, while No also closes it.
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
    // Setting the cursor back keeps the insertion at the end, so a text such as "Done!" joins the
    // line "Connecting to global server... ".
    memProgress->setTextCursor(end);
    subRepaint();
}

void TfrmSynchronise::setOverall(int position, int maximum)
{
    // A maximum of 0, as for an empty registry, becomes 1, so the gauge shows 0 of 1 rather than
    // Qt's busy indicator for a 0..0 range.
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
    // The arrow cursor is pushed for the time the login window is open and then popped.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    TfrmWebLogin frmWebLogin(this);
    const bool given = frmWebLogin.exec() == QDialog::Accepted;
    QApplication::restoreOverrideCursor();
    // On cancel the login is left as the caller passed it.
    if (given)
        login = frmWebLogin.login();
    return given;
}

bool TfrmSynchronise::askWhoYouAre()
{
    // Without a callback nobody is asked, as in the base class.
    if (!m_askWhoYouAre)
        return false;
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool given = m_askWhoYouAre();
    QApplication::restoreOverrideCursor();
    // The bar is read again because an answer saved a name in the diver row.
    if (given)
        lblDiver->setText(QStringLiteral("Diver: ") + fnDiverName());
    return given;
}

void TfrmSynchronise::subRepaint()
{
    // The run keeps the window painted; the diver's input waits until it ends.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace synchronise
