#include "windowopeners.h"

#include "equipment/widgets/frmequipmentlist.h"
#include "foundation/context.h"
#include "frmabout.h"
#include "logbook/frmlogbook.h"

namespace shell {

WindowOpeners fnProgramWindows(foundation::Context &context)
{
    WindowOpeners windows;
    windows.CheckForUpdates = [&context](UpdateCheckMode mode) {
        subCheckForUpdates(context, mode);
    };
    windows.ShowAbout = [&context] { ShowAbout(context); };
    windows.ShowLogbook = [&context] { logbook::ShowLogbook(context); };
    windows.ShowEquipmentList = [&context] { equipment::ShowEquipmentList(context); };
    return windows;
}

void subCheckForUpdates(foundation::Context &context, UpdateCheckMode)
{
    context.updateCheckPending = false;
}

} // namespace shell
