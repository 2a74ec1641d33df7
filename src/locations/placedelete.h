#pragma once

#include <QString>
#include <QtGlobal>

namespace locations {

class TRegion;
class TRegionList;
class TLocation;
class TLocationList;

// Why the diver's own region or dive site may not be deleted: dives still name it (deleted
// dives aside), and they would be left naming a place that is gone. The text says which dives,
// the first few by number and date, and what to do instead. Empty when it may be deleted.
QString fnRegionDeleteRefusal(const QString &countryName, const TRegion &region);
QString fnSiteDeleteRefusal(const QString &countryName, const QString &regionName,
                            const TLocation &site);

// Deletes a region in one transaction: its links to its dive sites, the sites that no other
// region links, and its row; then takes it out of its country's list (when loaded). Sites
// that another region links stay there.
void subDeleteRegion(const TRegion &region, TRegionList *regions);

// Deletes a dive site's link to the region and then its row unless another region still
// links to it, in one transaction, and takes it out of the region's list (when loaded).
void subDeleteSite(const TLocation &site, qint32 regionSeq, TLocationList *sites);

} // namespace locations
