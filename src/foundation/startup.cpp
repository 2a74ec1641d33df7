#include "startup.h"

#include "files.h"
#include "platform/paths.h"
#include "versions.h"

#include <QDir>
#include <QFileInfo>

namespace foundation {

CommandLine fnParseCommandLine(const QStringList &arguments)
{
    CommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("IgnoreWebUpdate"))
            result.ignoreUpdateMode = true;
        else if (arguments.at(i) == QLatin1String("DEBUG"))
            result.debugMode = true;
    }
    return result;
}

QString fnPendingUpdateFolder()
{
    return platform::appDataFolder() + QStringLiteral("/Thalassix/webupdate/");
}

PendingUpdate subApplyPendingUpdate(const QString &pendingFolder, const QString &executablePath,
                                    const LauncherStart &startLauncher)
{
    const QDir folder(pendingFolder);
    if (!folder.exists())
        return PendingUpdate::NotPresent;
    const QString launcher = folder.filePath(QStringLiteral("thupd.exe"));
    if (!QFileInfo::exists(launcher) ||
        !QFileInfo::exists(folder.filePath(QStringLiteral("Install_Updates.exe"))))
        return PendingUpdate::Incomplete;
    const QString launcherVersion = fnFileVersion(launcher);
    const QString programVersion = fnFileVersion(executablePath);
    bool newer = false;
    try {
        newer = fnCompareVersions(launcherVersion, programVersion) > 0;
    } catch (const std::exception &) {
        newer = false; // a version we cannot read never counts as newer
    }
    if (newer &&
        startLauncher(launcher, QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath())))
        return PendingUpdate::LauncherStarted;
    subDeleteFolder(pendingFolder);
    return PendingUpdate::Discarded;
}

} // namespace foundation
