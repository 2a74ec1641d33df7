#include "logbookselections.h"

#include "foundation/queries.h"
#include "locations/placematch.h"

#include <QVariant>

#include <map>
#include <set>

namespace logbook {

namespace {

std::shared_ptr<TFilter> selection(const QString &column, const QString &name,
                                   const QString &groupColumn,
                                   const QVector<FilterCondition> &within = {})
{
    auto filter = std::make_shared<TFilter>();
    filter->IsFiltered = !column.isEmpty();
    if (filter->IsFiltered) {
        filter->FilterExpression = {column, name};
        filter->Within = within;
    }
    filter->GroupColumn = groupColumn;
    return filter;
}

TSelection node(const QString &caption, std::shared_ptr<TFilter> filter)
{
    return {caption, std::move(filter), {}};
}

// Names read in one pass; the tree is assembled in memory.
const QString liveNames = QStringLiteral(
    "SELECT DISTINCT %1 AS Name FROM tblLog WHERE Log_Sync_Status <> 3 AND %1 <> ''");

// Captions in the order of the names, letter case aside, then exactly.
struct CaptionLess
{
    bool operator()(const QString &a, const QString &b) const
    {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    }
};
using SiteTexts = std::set<QString, CaptionLess>;
using RegionTexts = std::map<QString, SiteTexts, CaptionLess>;

// The dives' own texts, as the grid compares them, of the places the catalogue holds: a
// region only under the country it belongs to and a site only under its own region, so
// that a node lists no namesake of another country or region.
std::map<QString, RegionTexts, CaptionLess> cataloguedPlaces(locations::TCountryList &catalogue)
{
    std::map<QString, RegionTexts, CaptionLess> countries;
    QSqlQuery places = foundation::fnLocalRows(QStringLiteral(
        "SELECT DISTINCT Log_Country, COALESCE(Log_Region, ''), COALESCE(Log_Location, '') "
        "FROM tblLog WHERE Log_Sync_Status <> 3 AND Log_Country <> ''"));
    while (places.next()) {
        const QString country = places.value(0).toString();
        const QString region = places.value(1).toString();
        const QString site = places.value(2).toString();
        const locations::TPlaceChain found =
            locations::fnFindPlace(catalogue, country, region, site);
        if (!found.country)
            continue;
        RegionTexts &regions = countries[country];
        if (!found.region)
            continue;
        SiteTexts &sites = regions[region];
        if (found.location)
            sites.insert(site);
    }
    return countries;
}

QVector<TSelection> countryNodes(locations::TCountryList &catalogue)
{
    const QString countryColumn = QStringLiteral("Log_Country");
    const QString regionColumn = QStringLiteral("Log_Region");
    const QString siteColumn = QStringLiteral("Log_Location");
    QVector<TSelection> countries;
    for (const auto &[country, regions] : cataloguedPlaces(catalogue)) {
        TSelection countryNode = node(country, selection(countryColumn, country, regionColumn));
        const FilterCondition inCountry{countryColumn, country};
        for (const auto &[region, sites] : regions) {
            TSelection regionNode =
                node(region, selection(regionColumn, region, siteColumn, {inCountry}));
            const FilterCondition inRegion{regionColumn, region};
            for (const QString &site : sites)
                regionNode.children.append(
                    node(site, selection(siteColumn, site, {}, {inCountry, inRegion})));
            countryNode.children.append(regionNode);
        }
        countries.append(countryNode);
    }
    return countries;
}

QVector<TSelection> buddyNodes()
{
    QVector<TSelection> buddies;
    QSqlQuery query =
        foundation::fnLocalRows(liveNames.arg(QStringLiteral("Log_Buddy")) +
                                QStringLiteral(" ORDER BY Name COLLATE NOCASE, Name"));
    while (query.next()) {
        const QString buddy = query.value(0).toString();
        buddies.append(node(buddy, selection(QStringLiteral("Log_Buddy"), buddy, {})));
    }
    return buddies;
}

} // namespace

QVector<TSelection> fnLogbookSelections(locations::TCountryList &catalogue,
                                        const std::shared_ptr<TFilter> &searchFilter)
{
    TSelection country =
        node(QStringLiteral("Country"), selection({}, {}, QStringLiteral("Log_Country")));
    country.children = countryNodes(catalogue);
    TSelection buddy =
        node(QStringLiteral("Buddy"), selection({}, {}, QStringLiteral("Log_Buddy")));
    buddy.children = buddyNodes();
    TSelection all = node(QStringLiteral("All Logs"), selection({}, {}, {}));
    all.children = {country, buddy};
    return {all, node(QStringLiteral("Search Results"), searchFilter)};
}

} // namespace logbook
