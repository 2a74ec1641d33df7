#pragma once

#include "statistics/logbookstatistics.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

class QChart;

namespace statistics {

// The charts of the statistics window, in the order of its pages.
enum class StatisticsChart { Years, Depths, BottomTimes, AirConsumption, Countries };

inline constexpr StatisticsChart allCharts[] = {
    StatisticsChart::Years, StatisticsChart::Depths, StatisticsChart::BottomTimes,
    StatisticsChart::AirConsumption, StatisticsChart::Countries};

// The page caption of a chart ("Dives per Year") and its title.
QString fnChartCaption(StatisticsChart which);
QString fnChartTitle(StatisticsChart which);

// A chart with the bars it shows, in the order of its bar sets' indexes; no bars for the
// air-consumption chart, whose points list nothing.
struct BuiltChart
{
    QChart *chart = nullptr; // the caller owns it
    QVector<ChartBar> bars;
};

BuiltChart fnNewChart(StatisticsChart which, const LogbookStatistics &statistics);

// The chart drawn on a picture for a file or a printed page: laid out at `size` and drawn
// `scale` times as fine, so that its texts keep their size against the chart.
QImage fnChartImage(StatisticsChart which, const LogbookStatistics &statistics, QSize size,
                    double scale);

} // namespace statistics
