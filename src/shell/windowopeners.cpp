#include "windowopeners.h"

#include "foundation/context.h"
#include "frmabout.h"
#include "locations/widgets/frmlocations.h"
#include "logbook/frmlogbook.h"

namespace shell {

WindowOpeners fnProgramWindows(foundation::Context &context)
{
    WindowOpeners windows;
    windows.CheckForUpdates = [&context](UpdateCheckMode mode) {
        subCheckForUpdates(context, mode);
    };
    windows.ShowAbout = [&context] { ShowAbout(context); };
    windows.ShowLocations = [&context] { locations::ShowLocations(context); };
    windows.ShowLogbook = [&context] { logbook::ShowLogbook(context); };
    return windows;
}

void subCheckForUpdates(foundation::Context &context, UpdateCheckMode)
{
    context.updateCheckPending = false;
}

} // namespace shell
