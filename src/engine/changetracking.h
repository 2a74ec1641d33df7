#pragma once

#include <QString>

namespace engine {

// Moves the registry stamp of a table (the Change_DateTime of its tblSynchronise row)
// to `time`. A table without a registry row is left alone: the dive's own status still
// tells the synchronisation what to send.
void subStampTable(const QString &tableName, double time);

// Compares two change times (days): 0 when they are at most one second apart,
// otherwise 1 when b is the later and -1 when b is the earlier.
int fnCompareTimes(double a, double b);

} // namespace engine
