#pragma once

#include "updates/updatedownload.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace foundation {
struct Context;
}

namespace updates {

// Starts the update launcher from the pending folder with the program folder as its one
// parameter; tests put their own in its place.
using TLauncherStart = std::function<void(const QString &launcher, const QString &programFolder)>;

// What the program runs: the update check against the internet logbook, the update window
// when something is newer, and on a completed download the hand-over to the launcher, after
// which the program ends. Interactive checks tell every outcome; automatic ones only a
// found update.
struct TUpdateCheck
{
    QString programFolder;
    TUpdateFolders folders;
    QByteArray publicKey;
    TLauncherStart startLauncher;
    // Shows the update window; true when it closed with OK.
    std::function<bool(const TUpdateOffer &offer)> showUpdateWindow;
};

void subRunUpdateCheck(foundation::Context &context, bool interactive, const TUpdateCheck &check);

// The check as the program runs it: the real window, launcher and folders.
TUpdateCheck fnProgramUpdateCheck(const QString &programFolder);

} // namespace updates
