#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace platform {
class DataSet;
}

namespace logbook {

// An item of "Search in:" and the logbook column it searches.
struct SearchColumn
{
    QString caption;
    QString column;
};

// The items of "Search in:", in their order.
const QVector<SearchColumn> &fnSearchColumns();

// The distinct non-empty values of a logbook column over the live dives, for "Look for:".
QStringList fnSearchValues(const QString &column);

// Deletes the current dive of the logbook query. A dive never synchronised is removed at
// once; any other is marked deleted with its change time and the stamp of tblLog, for
// the next synchronisation to remove. The live dives are then renumbered, and those after
// it recalculated.
void subDeleteLogEntry(platform::DataSet &logbook);

} // namespace logbook
