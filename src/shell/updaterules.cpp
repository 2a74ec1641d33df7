#include "updaterules.h"

#include "platform/daytime.h"
#include "platform/paths.h"

namespace shell {

bool fnUpdateCheckDue(bool updateCheckPending, bool webUpdates, int intervalDays, double lastUpdate,
                      double today)
{
    if (!updateCheckPending || !webUpdates)
        return false;
    // Compared in whole seconds, so a check exactly one interval ago is not yet due.
    return platform::daytime::toSeconds(today - intervalDays - lastUpdate) > 0;
}

bool fnUpdatesThroughSystemPackages(const QString &programFolder)
{
    return !platform::isFolderWritable(programFolder);
}

QString fnSystemPackagesUpdateText()
{
    return QStringLiteral("Thalassix is installed for everyone on this computer, in a folder "
                          "that it cannot change.\nIts updates come through your system's "
                          "packages: use your system's software updates to get the latest "
                          "version.");
}

} // namespace shell
