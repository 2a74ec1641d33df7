#pragma once

#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <utility>

namespace platform {
class DataSet;
}

namespace logbook {

// A condition of the logbook: a column equals a value, taken literally, so that a
// name with quotes in it is found as it is written; or, when `range` holds, a number of
// the column lies from its first bound up to, not including, its second (the dives of
// a year, or of a bar of a chart).
struct FilterCondition
{
    QString column;
    QString value;
    std::optional<std::pair<double, double>> range = {};

    bool isEmpty() const { return column.isEmpty(); }
    bool operator==(const FilterCondition &) const = default;
};

// The selection one node of the browser's tree carries.
class TFilter
{
public:
    FilterCondition FilterExpression; // empty for no condition
    bool IsFiltered = false;          // whether the condition is applied
    QString GroupColumn;              // logbook column the grid is grouped by; empty for none
    // Conditions the dives meet as well, with the expression: the country (and region) of
    // a region's or site's node of the tree, or the list a chart of the statistics was
    // counted over. None for the search panel.
    QVector<FilterCondition> Within = {};
};

// The run-wide search filter as the run starts: applied, with no condition yet.
std::shared_ptr<TFilter> fnNewSearchFilter();

// Closes the logbook query, applies the filter's conditions (or none) and opens it.
void subApplyFilter(platform::DataSet &logbook, const TFilter &filter);

} // namespace logbook
