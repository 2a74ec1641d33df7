/*
 * Gathers the statistics of a scope: the figures first, then, only when the scope holds dives, the
 * records and every chart series.
 */
#include "logbookstatistics.h"

namespace statistics {

LogbookStatistics fnLogbookStatistics(const DiveScope &scope)
{
    LogbookStatistics statistics;
    // The scope is kept with the results so the window can word it and narrow a bar's dives within
    // it.
    statistics.scope = scope;
    statistics.figures = fnLogbookFigures(scope);
    // An empty scope has nothing more to read.
    if (statistics.isEmpty())
        return statistics;
    statistics.records = fnLogbookRecords(scope);
    statistics.years = fnDivesPerYear(scope);
    statistics.depths = fnDepthHistogram(scope);
    statistics.bottomTimes = fnBottomTimeHistogram(scope);
    statistics.countries = fnDivesPerCountry(scope);
    statistics.airConsumption = fnAirConsumptionHistory(scope);
    return statistics;
}

} // namespace statistics
