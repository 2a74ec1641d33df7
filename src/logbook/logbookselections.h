#pragma once

#include "tfilter.h"

#include <QString>
#include <QVector>

#include <memory>

namespace logbook {

// One node of the browser's tree of ready-made selections.
struct TSelection
{
    QString caption;
    std::shared_ptr<TFilter> filter;
    QVector<TSelection> children;
};

// The roots of the tree: "All Logs", with the dives by country, region and site and by
// buddy, and "Search Results", which carries the run-wide search filter. Countries,
// regions and sites are those of the catalogue that live dives name.
QVector<TSelection> fnLogbookSelections(const std::shared_ptr<TFilter> &searchFilter);

} // namespace logbook
