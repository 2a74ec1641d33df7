/*
 * Matches a dive log's country, region and site texts against the catalogue, one level at a time,
 * comparing by fnPlaceKey. fnFindPlace walks from country to region to site, loading each lower
 * list only once the level above was found. fnLocationIdOf reduces that chain to the site's ID.
 */
#include "placematch.h"

namespace locations {

namespace {

template <class List> auto findByKey(const List &places, const QString &name)
{
    typename List::Element sameKey;
    const QString key = fnPlaceKey(name);
    for (const auto &place : places) {
        // An exact spelling returns at once; otherwise the first place with the same key is kept
        // and returned after the scan, or a null element when none matches.
        if (place->Name == name)
            return place;
        if (!sameKey && fnPlaceKey(place->Name) == key)
            sameKey = place;
    }
    return sameKey;
}

} // namespace

QString fnPlaceKey(const QString &name)
{
    return name.simplified().toCaseFolded();
}

TPlaceChain fnFindPlace(TCountryList &countries, const QString &countryName,
                        const QString &regionName, const QString &locationName)
{
    TPlaceChain chain;
    if (countryName.trimmed().isEmpty())
        return chain;
    chain.country = findByKey(countries, countryName);
    if (!chain.country || regionName.trimmed().isEmpty())
        return chain;
    chain.country->LoadRegions();
    chain.region = findByKey(*chain.country->Regions, regionName);
    if (!chain.region || locationName.trimmed().isEmpty())
        return chain;
    chain.region->LoadLocations();
    chain.location = findByKey(*chain.region->Locations, locationName);
    return chain;
}

qint32 fnLocationIdOf(TCountryList &countries, const QString &countryName,
                      const QString &regionName, const QString &locationName)
{
    const TPlaceChain chain = fnFindPlace(countries, countryName, regionName, locationName);
    return chain.location ? chain.location->ID : 0;
}

} // namespace locations
