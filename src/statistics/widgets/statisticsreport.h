#pragma once

#include "logbook/logbookreport.h"
#include "statistics/logbookstatistics.h"

#include <memory>

namespace statistics {

// The printed page of the statistics: the totals and records, then one chart a band.
logbook::TReport fnStatisticsReport();
std::unique_ptr<platform::ReportTable> fnStatisticsReportRows(const LogbookStatistics &statistics);

// Shows the statistics in the report preview, from which they are printed or saved as PDF.
void ShowStatisticsReport(const LogbookStatistics &statistics);

} // namespace statistics
