#pragma once

#include "placematch.h"

namespace locations {

// Makes sure the country, region and dive site named by a dive log exist: the country
// becomes a diving country, and a missing region or site is made as the diver's own.
// Places are found as fnFindPlace finds them, so a name spelt in other letter case or
// blanks finds the place it names rather than making a second one. An empty region name
// (or blank) stops after the country, an empty site name after the region.
TPlaceChain subAddPlace(TCountryList &countries, const QString &countryName,
                        const QString &regionName, const QString &locationName);

} // namespace locations
