#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace bench {

// What a generated logbook holds: one to four dives a day at 5 to 40 m for 20 to 70
// minutes, with tanks and pressures, some deleted dives and some dives that share their
// date and time-in with the dive before.
struct LogbookShape
{
    int dives = 0;
    quint32 seed = 1;
    // Also depths on the rounding edges, dives outside the planner tables, overlapping
    // dives, surface intervals on and past the planner's bounds, dives without a tank
    // and empty or rising pressures.
    bool edgeCases = false;
    // Also live dives without a date or a time-in.
    bool undatedDives = false;
    // The day of the first dive; ten thousand dives take about a century from it.
    QDate firstDay = QDate(2012, 3, 1);
};

// Adds the dives of a generated logbook to tblLog of the database open as `connection`.
void generateLogbook(const QString &connection, const LogbookShape &shape);

} // namespace bench
