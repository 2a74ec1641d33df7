#include "windowopeners.h"

#include "calculators/widgets/frmcalculators.h"
#include "diver/widgets/frmdiver.h"
#include "diver/widgets/frmsettings.h"
#include "diver/widgets/frmwhoareyou.h"
#include "equipment/widgets/frmequipmentlist.h"
#include "foundation/context.h"
#include "frmabout.h"
#include "locations/widgets/frmlocations.h"
#include "logbook/frmlogbook.h"
#include "platform/dialogs.h"
#include "statistics/widgets/frmstatistics.h"
#include "sync/widgets/frmsynchronise.h"
#include "updaterules.h"
#include "updates/widgets/updatecheck.h"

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
    windows.ShowStatistics = [&context] { statistics::ShowStatistics(context); };
    // The logbook browser offers the statistics too.
    context.showStatistics = windows.ShowStatistics;
    windows.ShowCalculators = [&context] { calculators::ShowCalculators(context); };
    windows.ShowDiverProfile = [&context] { diver::ShowDiverProfile(context); };
    windows.EditSettings = [&context] { diver::EditSettings(context); };
    windows.ShowEquipmentList = [&context] { equipment::ShowEquipmentList(context); };
    windows.AskWhoYouAre = [&context] { return diver::AskWhoYouAre(context); };
    windows.Synchronise = [&context, askWhoYouAre = windows.AskWhoYouAre](SynchroniseMode mode) {
        const auto syncMode = mode == SynchroniseMode::Recover   ? synchronise::TSyncMode::Recover
                              : mode == SynchroniseMode::Rebuild ? synchronise::TSyncMode::Rebuild
                                                                 : synchronise::TSyncMode::Normal;
        synchronise::ShowSynchronise(
            context, syncMode,
            [&context] { subCheckForUpdates(context, UpdateCheckMode::Interactive); },
            askWhoYouAre);
    };
    return windows;
}

void subCheckForUpdates(foundation::Context &context, UpdateCheckMode mode,
                        const QString &programFolder)
{
    const bool interactive = mode == UpdateCheckMode::Interactive;
    if (!fnUpdatesThroughSystemPackages(programFolder)) {
        updates::subRunUpdateCheck(context, interactive,
                                   updates::fnProgramUpdateCheck(programFolder));
        return;
    }
    context.updateCheckPending = false;
    if (interactive)
        context.dialogs->message(fnSystemPackagesUpdateText());
}

} // namespace shell
