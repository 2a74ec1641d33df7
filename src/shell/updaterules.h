#pragma once

#include <QString>

namespace shell {

// Whether an activation of the main window starts the automatic update check: the check
// is still pending in this run, automatic checks are on, and today's date less the
// interval lies after the last check. Dates are stored day numbers.
bool fnUpdateCheckDue(bool updateCheckPending, bool webUpdates, int intervalDays, double lastUpdate,
                      double today);

// Whether program updates come through the system's packages instead of a download: the
// diver cannot write the program folder (a system-wide install), so a downloaded update
// could never be put in place there.
bool fnUpdatesThroughSystemPackages(const QString &programFolder);

// What the interactive update check tells the diver of a system-wide install.
QString fnSystemPackagesUpdateText();

} // namespace shell
