#pragma once

#include <QString>

namespace bench {

// Writes a copy of the seed database holding a generated logbook of `dives` dives.
int runGenerate(int dives, const QString &file);

// Renumbers and recalculates the logbook in `file`, printing the time of each step,
// the floor (the same rows written with plain statements), the ratio and peak memory.
int runRecalc(const QString &file);

} // namespace bench
