/*
 * Saves the settings window's system and diver records in one BatchTransaction. When the diver
 * record changed, it also recalculates the logbook's running totals and, if needed, renumbers the
 * dives.
 */
#include "settings.h"

#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "engine/recalculation.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "pendingchanges.h"
#include "platform/dataset.h"

namespace diver {

void subSaveSettings(foundation::TfrmData &data, int firstNumberAtOpening,
                     const TBottomTime &previousBottomTime, double savedAt)
{
    platform::DataSet &system = *data.qrySystem;
    platform::DataSet &diverRecord = *data.qryDiver;
    // Read before any post, because posting ends the edit state that the check after the commit
    // needs.
    const bool diverChanged = fnIsEditing(diverRecord);
    try {
        engine::BatchTransaction transaction;
        if (fnIsEditing(system))
            system.post();
        if (diverChanged) {
            diverRecord.setValue(QStringLiteral("Diver_Previous_BT"),
                                 previousBottomTime.toMinutes());
            diverRecord.setValue(QStringLiteral("Change_DateTime"), savedAt);
            engine::subStampTable(QStringLiteral("tblDiver"), savedAt);
            diverRecord.post();
            // Runs after the post, so the totals are built from the stored previous bottom time.
            engine::subRecalculateTotals();
            // Dives are renumbered only when the stored first number differs from the one at
            // opening.
            if (diverRecord.value(QStringLiteral("Diver_First_Dive_Number")).toInt() !=
                firstNumberAtOpening)
                engine::subRenumberDives();
        }
        transaction.commit();
    } catch (...) {
        // The records may hold values the database has just rolled back.
        foundation::subReopenQuery(system);
        foundation::subReopenQuery(diverRecord);
        throw;
    }
    // The logbook is reloaded only after a commit that changed the diver.
    if (diverChanged)
        foundation::subReopenQuery(*data.qryLogbook);
}

} // namespace diver
