#pragma once

namespace shell {

// Whether an activation of the main window starts the automatic update check: the check
// is still pending in this run, automatic checks are on, and today's date less the
// interval lies after the last check. Dates are stored day numbers.
bool fnUpdateCheckDue(bool updateCheckPending, bool webUpdates, int intervalDays, double lastUpdate,
                      double today);

} // namespace shell
