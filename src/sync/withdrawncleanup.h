#pragma once

namespace synchronise {

// Removes the regions, dive sites and dive centres the catalogue downloads marked as
// withdrawn (Delete_Record). A withdrawn region or dive site that a dive still names
// survives as the diver's own (central ID 0, mark cleared). Each statement runs on its own:
// one that fails is left on the clipboard and the others still run.
void subWithdrawnCleanUp();

} // namespace synchronise
