#pragma once

namespace synchronise {

// Removes the regions, dive sites and dive centres the catalogue downloads marked as
// withdrawn (Delete_Record), with every link that would point at a row no longer here. A
// withdrawn region or dive site that a dive still names survives as the diver's own (central
// ID 0, mark cleared, the ID kept aside in its _Withdrawn_ID for a later restoration), and so
// do its links. Each kind of row (regions, dive sites, dive centres) is kept or removed with
// its links in one transaction: a kind that fails is left as it was, its failing statement on
// the clipboard, and the other kinds still run.
void subWithdrawnCleanUp();

} // namespace synchronise
