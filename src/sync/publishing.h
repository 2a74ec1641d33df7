#pragma once

namespace synchronise {

class TRemoteProcedures;
class TSyncView;

// Publishing the diver's own regions and dive sites, in the order a normal run needs it:
// IDs of accepted submissions are taken over before anything new is sent, and dive sites
// go up before regions. `diverId` is the diver's central ID, the author of every
// submission. A failing call throws and stops where it is: entries sent before it are
// marked submitted, the failing one keeps its mark.
void subPublish(TRemoteProcedures &procedures, TSyncView &view, int diverId);

// The four steps on their own.
void subTakeOverRegionIds(int diverId);
void subTakeOverLocationIds(int diverId);
void subSubmitLocations(TRemoteProcedures &procedures, TSyncView &view, int diverId);
void subSubmitRegions(TRemoteProcedures &procedures, TSyncView &view, int diverId);

} // namespace synchronise
