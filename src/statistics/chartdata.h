#pragma once

#include "divescope.h"

#include <QString>
#include <QVector>

namespace statistics {

// One bar of a chart: its caption, the dives it counts and their bottom time, and the
// dives it stands for, which the logbook browser can list.
struct ChartBar
{
    QString label;
    int dives = 0;
    int minutes = 0;
    DiveScope selection;
};

// The dives and bottom time per calendar year, from the first year with a dated dive to
// the last, years without dives included.
QVector<ChartBar> fnDivesPerYear(const DiveScope &scope);

// Dives with a depth per 5 m (0–5 m, 5–10 m, …), from the shallowest bin to the deepest,
// empty bins included; a depth on a bound counts in the deeper bin.
QVector<ChartBar> fnDepthHistogram(const DiveScope &scope);

// Dives with a bottom time per 10 minutes, as the depth histogram.
QVector<ChartBar> fnBottomTimeHistogram(const DiveScope &scope);

// Dives per country, most dives first; dives without a country stay out.
QVector<ChartBar> fnDivesPerCountry(const DiveScope &scope);

// The air consumption of one dive, and the average of the ten live dives before it with
// a figure: the figure the log entry editor compares the dive against (0 for none).
struct AirConsumptionPoint
{
    int diveNumber = 0;
    double date = 0.0;
    int figure = 0;
    int tenDiveAverage = 0;
};

// The dives of the scope that have an air-consumption figure, in date and time order.
QVector<AirConsumptionPoint> fnAirConsumptionHistory(const DiveScope &scope);

} // namespace statistics
