#pragma once

#include "country.h"

namespace locations {

// The places a dive log names, as they are in the catalogue afterwards; none past the
// last name given, or when the country is not in the list.
struct TPlaceChain
{
    std::shared_ptr<TCountry> country;
    std::shared_ptr<TRegion> region;
    std::shared_ptr<TLocation> location;
};

// Makes sure the country, region and dive site named by a dive log exist: the country
// becomes a diving country, and a missing region or site is made as the diver's own. A place
// of the same name (placenames.h) is that place. An empty (or blank) region name stops after
// the country, an empty site name after the region.
TPlaceChain subAddPlace(TCountryList &countries, const QString &countryName,
                        const QString &regionName, const QString &locationName);

} // namespace locations
