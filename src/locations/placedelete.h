#pragma once

#include <QtGlobal>

namespace locations {

class TRegion;
class TRegionList;
class TLocation;
class TLocationList;

// Deletes a region's links to its dive sites and then its row, in one transaction, and
// takes it out of its country's list (when loaded). The sites themselves stay.
void subDeleteRegion(const TRegion &region, TRegionList *regions);

// Deletes a dive site's link to the region and then its row unless another region still
// links to it, in one transaction, and
// takes it out of the region's list (when loaded).
void subDeleteSite(const TLocation &site, qint32 regionSeq, TLocationList *sites);

} // namespace locations
