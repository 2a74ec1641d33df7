#include "addplace.h"

#include "placesql.h"

namespace locations {

TPlaceChain subAddPlace(TCountryList &countries, const QString &countryName,
                        const QString &regionName, const QString &locationName)
{
    TPlaceChain chain = fnFindPlace(countries, countryName, regionName, locationName);
    if (!chain.country)
        return chain;
    chain.country->Diving = true;
    chain.country->Save();
    chain.country->LoadRegions();
    if (regionName.trimmed().isEmpty())
        return chain;

    if (!chain.region) {
        TRegionList &regions = *chain.country->Regions;
        chain.region = std::make_shared<TRegion>();
        chain.region->Seq = fnNextSeq(QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
        chain.region->Name = regionName;
        chain.region->Save(chain.country->ID);
        regions.append(chain.region);
        regions.SortByName();
    }
    chain.region->LoadLocations();
    if (locationName.trimmed().isEmpty())
        return chain;

    if (!chain.location) {
        TLocationList &sites = *chain.region->Locations;
        chain.location = std::make_shared<TLocation>();
        chain.location->Seq =
            fnNextSeq(QStringLiteral("tblLocation"), QStringLiteral("Location_Seq"));
        chain.location->Name = locationName;
        chain.location->Save(chain.region->Seq);
        sites.append(chain.location);
        sites.SortByName();
    }
    return chain;
}

} // namespace locations
