#pragma once

#include "tfilter.h"

#include <QString>
#include <QVector>

#include <memory>

namespace locations {
class TCountryList;
}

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
// regions and sites are those of the catalogue that live dives name, found as
// locations::fnFindPlace finds them; a region node selects the dives of its country only,
// a site node those of its country and region only.
QVector<TSelection> fnLogbookSelections(locations::TCountryList &catalogue,
                                        const std::shared_ptr<TFilter> &searchFilter);

} // namespace logbook
