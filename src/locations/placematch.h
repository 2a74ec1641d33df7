#pragma once

#include "country.h"

#include <QString>
#include <memory>

namespace locations {

// The places of the catalogue that a dive log's country, region and site texts name; none
// from the first level that is not found down, and none past the last name given.
struct TPlaceChain
{
    std::shared_ptr<TCountry> country;
    std::shared_ptr<TRegion> region;
    std::shared_ptr<TLocation> location;
};

// What two place names are compared by: letter case and blanks at either end do not
// count, and a run of blanks inside counts as one.
QString fnPlaceKey(const QString &name);

// Finds the country, then the region in it, then the dive site in that region, each by
// fnPlaceKey, so that a site is only ever found under the country and region it belongs
// to. Among places of the same key the one spelt exactly as the text wins, then the first.
// Loads the regions and sites it looks into.
TPlaceChain fnFindPlace(TCountryList &countries, const QString &countryName,
                        const QString &regionName, const QString &locationName);

// The central ID of the dive site the three texts name (the site's Location_ID); 0 when
// they name no site, or a site of the diver's own.
qint32 fnLocationIdOf(TCountryList &countries, const QString &countryName,
                      const QString &regionName, const QString &locationName);

} // namespace locations
