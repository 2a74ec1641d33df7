#pragma once

#include "divescope.h"

#include <QString>
#include <QVector>

#include <optional>

namespace statistics {

// A name and the number of dives that name it.
struct NamedCount
{
    QString name;
    int dives = 0;

    bool operator==(const NamedCount &) const = default;
};

// The totals of the dives in a scope. Averages are empty when no dive has the figure,
// and so are the deepest and longest dive and the dates of an empty scope.
struct LogbookFigures
{
    int dives = 0;
    int totalBottomTime = 0; // minutes
    std::optional<int> averageBottomTime;
    std::optional<double> deepest; // metres
    std::optional<int> longest;    // minutes
    std::optional<double> firstDate;
    std::optional<double> lastDate;
    int countries = 0;
    int sites = 0;
    int nightDives = 0;
    int wreckDives = 0;
    int trainingDives = 0;
    std::optional<int> averageAirConsumption; // litres per minute
    QVector<NamedCount> buddies;              // most dives first
    QVector<NamedCount> diveCentres;
};

// Counts the live dives of the scope. Dives without a bottom time, depth or air figure
// count as dives but stay out of the averages and maxima of what they lack.
LogbookFigures fnLogbookFigures(const DiveScope &scope);

// The dives of the scope per non-empty value of a column, most dives first, then by name.
QVector<NamedCount> fnDivesPer(const DiveScope &scope, const QString &column);

} // namespace statistics
