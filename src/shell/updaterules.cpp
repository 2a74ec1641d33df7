#include "updaterules.h"

#include "platform/daytime.h"

namespace shell {

bool fnUpdateCheckDue(bool updateCheckPending, bool webUpdates, int intervalDays, double lastUpdate,
                      double today)
{
    if (!updateCheckPending || !webUpdates)
        return false;
    // Compared in whole seconds, so a check exactly one interval ago is not yet due.
    return platform::daytime::toSeconds(today - intervalDays - lastUpdate) > 0;
}

} // namespace shell
