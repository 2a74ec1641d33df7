#pragma once

#include "planner.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <array>
#include <functional>

namespace engine {

// The dive-planner figures and air consumption that the recalculation stored with a dive.
struct DiveFigures
{
    QString previousGroup;
    double surfaceInterval = 0.0; // days
    QString groupIn;
    int rnt = 0;
    int tbt = 0;
    QString groupOut;
    int ndl = 0;
    bool error = false;
    int airConsumption = 0;             // litres per minute at the surface
    std::array<int, 10> lastTenDives{}; // the ten dives before, most recent first; 0 for none
};

// Reads a column of a dive by its local name; Log_SI as days.
using DiveColumn = std::function<QVariant(const QString &column)>;

DiveFigures fnDiveFigures(const DiveColumn &column);

// Why a stored dive has no sound figures. A dive after one outside the tables that did
// not clear keeps no group at all but its surface interval; a group the tables do not
// hold keeps the group it came from; any other error is the dive's own.
PlannerProblem fnStoredPlannerProblem(const DiveFigures &figures);

// The average of the ten dives' positive figures, halves to even; 0 when there is none.
int fnAverageAirConsumption(const std::array<int, 10> &figures);

// Hours and minutes of a surface interval ("01:05"); whole days are not shown, empty
// for none.
QString fnSurfaceIntervalText(double surfaceInterval);

struct FigureLine
{
    QString caption;
    QString value;
};

// The planner figures of a dive as a diver reads them, from the group it ended the last
// dive with to its no-decompression limit; every value "-" when the tables give it none
// or they were never worked out.
QVector<FigureLine> fnPlannerFigureLines(const DiveFigures &figures);
// The same figures on one line, for a printed page; empty when the dive has none.
QString fnPlannerFiguresText(const DiveFigures &figures);
// The warning or the reason for missing figures; empty when the figures are sound.
QString fnPlannerWarningText(const DiveFigures &figures);

// "18 l/min"; empty for no figure.
QString fnAirConsumptionText(int litresPerMinute);
// The dive's own air consumption beside the average of the last ten dives.
QString fnAirComparisonText(const DiveFigures &figures);

} // namespace engine
