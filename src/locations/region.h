#pragma once

#include "location.h"

#include <memory>

namespace locations {

// A town or area of a country, with its dive sites once they are needed.
class TRegion
{
public:
    qint32 Seq = 0;
    qint32 ID = 0;
    QString Name;
    std::unique_ptr<TLocationList> Locations; // none until first needed

    void LoadLocations();
    // Writes the region's row; a new row is private and authored by the diver.
    void Save(qint32 countryId) const;
    // Copies the other region, with copies of its dive sites.
    void Assign(const TRegion &other);
};

// The regions of one country.
class TRegionList : public TPlaceList<TRegion>
{
public:
    void LoadForCountry(qint32 countryId);
    // One node per region, with its dive sites under it when they are loaded.
    void AddToTree(PlaceTree &tree, PlaceNode *parent) const;
};

} // namespace locations
