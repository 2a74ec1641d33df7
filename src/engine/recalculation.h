#pragma once

namespace engine {

// Gives every live dive its number in date-time order, from the diver's first dive
// number. Changed rows get the change time and status 2 (a new dive keeps 1); the
// registry stamp of tblLog moves unless the synchronisation is writing.
void subRenumberDives();

// Recomputes the planner chain, running total, air consumption and ten-dive history
// of every live dive after the live dive numbered `referenceDive` (0: of every live
// dive). A number that no live dive carries recomputes every live dive.
void subRecalculateLogbook(int referenceDive);

// Recomputes the running total of bottom time of every live dive.
void subRecalculateTotals();

} // namespace engine
