#pragma once

namespace synchronise {

class TRemoteProcedures;
class TSyncView;

// Publishing the diver's own regions and dive sites, in the order a normal run needs it:
// IDs of accepted submissions are taken over before anything new is sent, and dive sites
// go up before regions. `diverId` is the diver's central ID, the author of every
// submission. A failing call throws and stops where it is: entries sent before it are
// marked submitted, the failing one keeps its mark. An entry with a text too long for the
// internet logbook is not sent, keeps its mark and is noted on the view.
void subPublish(TRemoteProcedures &procedures, TSyncView &view, int diverId);

// The four steps on their own.
void subTakeOverRegionIds(TRemoteProcedures &procedures, int diverId);
void subTakeOverLocationIds(TRemoteProcedures &procedures, int diverId);
void subSubmitLocations(TRemoteProcedures &procedures, TSyncView &view, int diverId);
void subSubmitRegions(TRemoteProcedures &procedures, TSyncView &view, int diverId);

} // namespace synchronise
