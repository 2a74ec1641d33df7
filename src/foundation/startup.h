#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace foundation {

struct CommandLine
{
    bool debugMode = false;
    bool ignoreUpdateMode = false;
};

// Options are compared exactly, case-sensitive, in any order; others are ignored.
CommandLine fnParseCommandLine(const QStringList &arguments);

QString fnPendingUpdateFolder();

enum class PendingUpdate { NotPresent, Incomplete, LauncherStarted, Discarded };

// Starts a program with one argument, without waiting for it; false when it could not.
using LauncherStart = std::function<bool(const QString &program, const QString &argument)>;

// Consumes the pending-update folder: a launcher newer than the running program is
// started (the caller then ends), anything else is deleted. A launcher that cannot be
// started is discarded too, so that the program still starts.
PendingUpdate subApplyPendingUpdate(const QString &pendingFolder, const QString &executablePath,
                                    const LauncherStart &startLauncher);

} // namespace foundation
