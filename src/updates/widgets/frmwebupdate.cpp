/*
 * Shows the update window: a read-only log of progress lines, a gauge, and Download and Cancel
 * buttons. Download disables both buttons and runs fnDownloadUpdate on the UI thread, sending its
 * lines to the log through addLine and its byte counts to the gauge through clFTPProgress. The
 * dialog closes with accept when the update was unpacked into the pending folder and with reject
 * otherwise. Cancel rejects before any download starts.
 */
#include "frmwebupdate.h"

#include "platform_widgets/progressdialogparts.h"
#include "updates/updatemessages.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace updates {

TfrmWebUpdate::TfrmWebUpdate(TUpdateOffer offer, QByteArray publicKey, QString runningVersion,
                             TUpdateFolders folders, QWidget *parent)
    : QDialog(parent), m_offer(std::move(offer)), m_publicKey(std::move(publicKey)),
      m_runningVersion(std::move(runningVersion)), m_folders(std::move(folders))
{
    // FormCreate has to run before the connect calls, because it creates cmdOK and cmdCancel,
    // which are null until then.
    FormCreate();
    connect(cmdOK, &QPushButton::clicked, this, &TfrmWebUpdate::cmdOKClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmWebUpdate::FormCreate()
{
    setObjectName(QStringLiteral("frmWebUpdate"));
    setWindowTitle(QStringLiteral("Program Updates"));
    // The fixed-size hint, together with setFixedSize below, keeps the window from being resized.
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);

    auto *description = new QLabel(QStringLiteral(
        "The latest program updates will be downloaded to your computer. They will take "
        "effect when you start the program next time."));
    memProgress = new QPlainTextEdit;
    memProgress->setObjectName(QStringLiteral("memProgress"));
    memProgress->setReadOnly(true);
    memProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // memProgress must exist before these calls, since addLine writes into it.
    addLine(QString::fromLatin1(msgUpdateAvailable));
    addLine(QString::fromLatin1(msgPressDownload));
    sGauge_Detail = platform::newPercentGauge("sGauge_Detail");

    cmdOK = new QPushButton(QStringLiteral("Download"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addWidget(memProgress, 1);
    body->addWidget(new QLabel(QStringLiteral("Progress")));
    body->addWidget(sGauge_Detail);
    body->addSpacing(6);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        platform::newWhiteHeader(QStringLiteral("Download program updates"), description));
    layout->addLayout(body, 1);
    setFixedSize(460, 340);
}

void TfrmWebUpdate::addLine(const QString &line)
{
    memProgress->appendPlainText(line);
}

// Example: a 3 GiB archive has a total of 3,221,225,472 bytes, which is above the int maximum of
// 2,147,483,647. The scale is then 1024, so the gauge runs to 3,145,728 and done is divided the
// same way. Any total up to the int maximum is shown in bytes.
void TfrmWebUpdate::clFTPProgress(qint64 done, qint64 total)
{
    // The gauge counts in whole kilobytes when the archive is larger than its range.
    const qint64 scale = total > std::numeric_limits<int>::max() ? 1024 : 1;
    sGauge_Detail->setMaximum(static_cast<int>(total / scale));
    sGauge_Detail->setValue(static_cast<int>(done / scale));
    // Lets the log and gauge repaint during the blocking transfer while clicks and keys are held
    // back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmWebUpdate::cmdOKClick()
{
    // Both buttons are disabled so Download cannot start twice and Cancel cannot reject while the
    // transfer runs.
    cmdOK->setEnabled(false);
    cmdCancel->setEnabled(false);
    platform::BusyCursor busy;
    // An archive that cannot be unpacked throws on to the application's error handler and
    // leaves the window open, to be closed from its title bar.
    const bool ok = fnDownloadUpdate(
        m_offer, m_publicKey, m_runningVersion, m_folders,
        [this](const QString &line) { addLine(line); },
        [this](qint64 done, qint64 total) { clFTPProgress(done, total); });
    busy.restore();
    // accept makes exec return Accepted, which the check's showUpdateWindow takes as leave to
    // start the launcher.
    if (ok)
        accept();
    else
        reject();
}

} // namespace updates
