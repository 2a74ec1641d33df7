#include "logbookselections.h"
#include "foundation/queries.h"

#include "engine/localstatements.h"

#include <QHash>
#include <QVariant>

namespace logbook {

namespace {

std::shared_ptr<TFilter> selection(const QString &column, const QString &name,
                                   const QString &groupColumn)
{
    auto filter = std::make_shared<TFilter>();
    filter->IsFiltered = !column.isEmpty();
    if (filter->IsFiltered)
        filter->FilterExpression = {column, name};
    filter->GroupColumn = groupColumn;
    return filter;
}

TSelection node(const QString &caption, std::shared_ptr<TFilter> filter)
{
    return {caption, std::move(filter), {}};
}

// Names read in one pass each; the tree is assembled in memory. The catalogue is
// matched by exact name, and a region or site matches whichever country's dives
// named it.
const QString liveNames = QStringLiteral(
    "SELECT DISTINCT %1 AS Name FROM tblLog WHERE Log_Sync_Status <> 3 AND %1 <> ''");

QVector<TSelection> countryNodes()
{
    QHash<std::pair<int, QString>, QVector<QString>> sitesOfRegion;
    QSqlQuery sites = foundation::fnLocalRows(
        QStringLiteral(
            "SELECT DISTINCT tblRegion.Country_ID, tblRegion.Region_Name, l.Name "
            "FROM (%1) l "
            "INNER JOIN tblLocation ON tblLocation.Location_Name = l.Name "
            "INNER JOIN tblLocationRegion "
            "ON tblLocationRegion.Location_Seq = tblLocation.Location_Seq "
            "INNER JOIN tblRegion ON tblRegion.Region_Seq = tblLocationRegion.Region_Seq "
            "ORDER BY l.Name COLLATE NOCASE, l.Name")
            .arg(liveNames.arg(QStringLiteral("Log_Location"))));
    while (sites.next())
        sitesOfRegion[{sites.value(0).toInt(), sites.value(1).toString()}].append(
            sites.value(2).toString());

    QHash<int, QVector<QString>> regionsOfCountry;
    QSqlQuery regions = foundation::fnLocalRows(
        QStringLiteral("SELECT DISTINCT tblRegion.Country_ID, r.Name FROM (%1) r "
                       "INNER JOIN tblRegion ON tblRegion.Region_Name = r.Name "
                       "ORDER BY r.Name COLLATE NOCASE, r.Name")
            .arg(liveNames.arg(QStringLiteral("Log_Region"))));
    while (regions.next())
        regionsOfCountry[regions.value(0).toInt()].append(regions.value(1).toString());

    QVector<TSelection> countries;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT c.Name, tblCountry.Country_ID FROM (%1) c "
                       "INNER JOIN tblCountry ON tblCountry.Country_Name = c.Name "
                       "ORDER BY c.Name COLLATE NOCASE, c.Name")
            .arg(liveNames.arg(QStringLiteral("Log_Country"))));
    while (query.next()) {
        const QString country = query.value(0).toString();
        const int countryId = query.value(1).toInt();
        TSelection countryNode = node(country, selection(QStringLiteral("Log_Country"), country,
                                                         QStringLiteral("Log_Region")));
        for (const QString &region : regionsOfCountry.value(countryId)) {
            TSelection regionNode = node(region, selection(QStringLiteral("Log_Region"), region,
                                                           QStringLiteral("Log_Location")));
            for (const QString &site : sitesOfRegion.value({countryId, region}))
                regionNode.children.append(
                    node(site, selection(QStringLiteral("Log_Location"), site, {})));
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

QVector<TSelection> fnLogbookSelections(const std::shared_ptr<TFilter> &searchFilter)
{
    TSelection country =
        node(QStringLiteral("Country"), selection({}, {}, QStringLiteral("Log_Country")));
    country.children = countryNodes();
    TSelection buddy =
        node(QStringLiteral("Buddy"), selection({}, {}, QStringLiteral("Log_Buddy")));
    buddy.children = buddyNodes();
    TSelection all = node(QStringLiteral("All Logs"), selection({}, {}, {}));
    all.children = {country, buddy};
    return {all, node(QStringLiteral("Search Results"), searchFilter)};
}

} // namespace logbook
