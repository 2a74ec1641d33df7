#pragma once

#include "chartdata.h"
#include "logbookfigures.h"
#include "logbookrecords.h"

namespace statistics {

// Everything the statistics window shows for the dives of a scope.
struct LogbookStatistics
{
    DiveScope scope;
    LogbookFigures figures;
    LogbookRecords records;
    QVector<ChartBar> years;
    QVector<ChartBar> depths;
    QVector<ChartBar> bottomTimes;
    QVector<ChartBar> countries;
    QVector<AirConsumptionPoint> airConsumption;

    bool isEmpty() const { return figures.dives == 0; }
};

// Reads every figure, record and chart of the scope. Throws platform::DbError when the
// logbook cannot be read.
LogbookStatistics fnLogbookStatistics(const DiveScope &scope);

} // namespace statistics
