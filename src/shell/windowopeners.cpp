#include "windowopeners.h"

#include "calculators/widgets/frmcalculators.h"
#include "diver/widgets/frmdiver.h"
#include "diver/widgets/frmsettings.h"
#include "foundation/context.h"
#include "frmabout.h"
#include "logbook/frmlogbook.h"
#include "statistics/widgets/frmstatistics.h"

namespace shell {

WindowOpeners fnProgramWindows(foundation::Context &context)
{
    WindowOpeners windows;
    windows.CheckForUpdates = [&context](UpdateCheckMode mode) {
        subCheckForUpdates(context, mode);
    };
    windows.ShowAbout = [&context] { ShowAbout(context); };
    windows.ShowLogbook = [&context] { logbook::ShowLogbook(context); };
    windows.ShowStatistics = [&context] { statistics::ShowStatistics(context); };
    // The logbook browser offers the statistics too.
    context.showStatistics = windows.ShowStatistics;
    windows.ShowCalculators = [&context] { calculators::ShowCalculators(context); };
    windows.ShowDiverProfile = [&context] { diver::ShowDiverProfile(context); };
    windows.EditSettings = [&context] { diver::EditSettings(context); };
    return windows;
}

void subCheckForUpdates(foundation::Context &context, UpdateCheckMode)
{
    context.updateCheckPending = false;
}

} // namespace shell
