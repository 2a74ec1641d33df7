/*
 * Runs the update check from the first query to the hand-over. subRunUpdateCheck records the check
 * date, then reads the central versions through fnNewerFiles and stores them. When something is
 * newer, it builds the offer and calls the check's showUpdateWindow. On OK it records the date
 * again, starts the launcher from the pending folder and quits the application.
 * fnProgramUpdateCheck fills a TUpdateCheck with the real folders, public key, window and launcher
 * start.
 */
#include "updatecheck.h"

#include "frmwebupdate.h"

#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform_widgets/progressdialogparts.h"
#include "sync/remoteconnection.h"
#include "updates/manifest.h"
#include "updates/updatemessages.h"
#include "updates/versioncheck.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QProcess>

#include <exception>

namespace updates {

namespace {

void markLastUpdate(foundation::Context &context)
{
    // Stores today's date and reopens qrySystem so that it reads the new date back.
    subSetLastUpdate(platform::daytime::fromDate(QDate::currentDate()));
    foundation::subReopenQuery(*context.frmData->qrySystem);
}

// The number of program files newer centrally; throws what the check met.
int fnNewerFiles(foundation::Context &context, const QString &programFolder)
{
    platform::BusyCursor busy;
    // A connection that cannot be opened throws here, before the guard is made; the caller reports
    // it like any other check failure.
    if (!synchronise::fnOpenRemoteConnection(context.frmData->remoteConnectionString()))
        throw platform::Error(QStringLiteral("The internet logbook cannot be reached."));
    synchronise::RemoteConnectionGuard connection;
    const QList<TCentralVersion> central = fnReadCentralVersions();
    busy.restore();
    // Storing touches only the local database, yet it still runs within the guard's scope, which
    // lasts until return.
    return fnStoreVersions(central, programFolder);
}

} // namespace

void subRunUpdateCheck(foundation::Context &context, bool interactive, const TUpdateCheck &check)
{
    // The interval counts from the last attempt, successful or not.
    markLastUpdate(context);
    context.updateCheckPending = false;
    // Lets the windows repaint before the blocking network work, while user input is held back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    int newer = 0;
    try {
        newer = fnNewerFiles(context, check.programFolder);
    } catch (const std::exception &) {
        if (interactive)
            context.dialogs->error(QString::fromLatin1(msgCheckFailed));
        return;
    }
    if (newer == 0) {
        if (interactive)
            context.dialogs->message(QString::fromLatin1(msgUpToDate));
        return;
    }
    // An interactive check goes straight to the window. An automatic one first asks whether to
    // download, and a No ends it.
    if (!interactive && !context.dialogs->question(QString::fromLatin1(msgAskDownload)))
        return;
    const auto offer = fnNewerVersionOffer();
    if (!offer) {
        // The stored password can no longer be read: the check is told as failed.
        if (interactive)
            context.dialogs->error(QString::fromLatin1(msgCheckFailed));
        return;
    }
    if (!check.showUpdateWindow(*offer))
        return;
    // Recorded again after a completed download, since the stored date covers downloads as well as
    // checks.
    markLastUpdate(context);
    // The launcher receives the program folder with native separators. The quit that follows ends
    // this program, which the launcher waits for before it installs.
    check.startLauncher(QDir(check.folders.pending)
                            .filePath(QString::fromLatin1(launcherName) + QStringLiteral(".exe")),
                        QDir::toNativeSeparators(check.programFolder));
    QCoreApplication::quit();
}

TUpdateCheck fnProgramUpdateCheck(const QString &programFolder)
{
    TUpdateCheck check;
    check.programFolder = programFolder;
    check.folders = fnUpdateFolders();
    check.publicKey = fnUpdatePublicKey();
    check.startLauncher = [](const QString &launcher, const QString &folder) {
        // Whether it started is not examined: the next start tries the pending folder again.
        QProcess::startDetached(launcher, {folder});
    };
    // Captures check by value as it stands at this line, so the window gets the folders and public
    // key set above. The running version is read each time the window opens, not when the check is
    // built.
    check.showUpdateWindow = [check](const TUpdateOffer &offer) {
        TfrmWebUpdate window(offer, check.publicKey, fnRunningVersion(check.programFolder),
                             check.folders, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    };
    return check;
}

} // namespace updates
