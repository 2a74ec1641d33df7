#include "placesearch.h"

#include "country.h"
#include "foundation/queries.h"
#include "placelist.h"

#include <algorithm>

namespace locations {

namespace {

std::shared_ptr<TCountry> countryOfRow(TCountryList &results, const QSqlQuery &row, int first)
{
    const qint32 id = row.value(first).toInt();
    if (auto found = results.FindByID(id))
        return found;
    auto country = std::make_shared<TCountry>();
    country->ID = id;
    country->Name = row.value(first + 1).toString();
    country->FlagIndex = row.value(first + 2).toInt();
    country->ContinentID = row.value(first + 3).toInt();
    country->Diving = true;
    country->Regions = std::make_unique<TRegionList>();
    results.append(country);
    return country;
}

const char *const countryColumns =
    "tblCountry.Country_ID, tblCountry.Country_Name, tblCountry.Country_FlagIndex, "
    "tblCountry.Continent_ID";

} // namespace

QStringList fnSearchNames(SearchKind kind)
{
    static const char *const statements[] = {
        "SELECT DISTINCT Country_Name FROM tblCountry ORDER BY Country_Name",
        "SELECT DISTINCT Region_Name FROM tblRegion ORDER BY Region_Name",
        "SELECT DISTINCT Location_Name FROM tblLocation ORDER BY Location_Name"};
    QStringList names;
    foundation::subFillList(QLatin1String(statements[int(kind)]), names);
    // The database orders by code point; the diver expects Åland among the A's.
    std::sort(names.begin(), names.end(), fnNameLess);
    return names;
}

void subSearchPlaces(TCountryList &results, SearchKind kind, const QString &name)
{
    results.clear();
    const QVariantMap params{{QStringLiteral("name"), name}};
    if (kind == SearchKind::Country) {
        QSqlQuery row = foundation::fnLocalRows(
            QStringLiteral("SELECT %1, EXISTS (SELECT 1 FROM tblRegion WHERE "
                           "tblRegion.Country_ID = tblCountry.Country_ID) FROM tblCountry "
                           "WHERE Country_Name = :name")
                .arg(QLatin1String(countryColumns)),
            params);
        if (row.next()) {
            auto country = countryOfRow(results, row, 0);
            country->Regions.reset();
            country->HasRegions = row.value(4).toBool();
        }
        return;
    }
    if (kind == SearchKind::Region) {
        QSqlQuery rows = foundation::fnLocalRows(
            QStringLiteral("SELECT %1, tblRegion.Region_Seq, tblRegion.Region_ID, "
                           "tblRegion.Region_Name FROM tblRegion INNER JOIN tblCountry "
                           "ON tblCountry.Country_ID = tblRegion.Country_ID "
                           "WHERE tblRegion.Region_Name = :name ORDER BY tblCountry.Country_Name")
                .arg(QLatin1String(countryColumns)),
            params);
        while (rows.next()) {
            auto region = std::make_shared<TRegion>();
            region->Seq = rows.value(4).toInt();
            region->ID = rows.value(5).toInt();
            region->Name = rows.value(6).toString();
            countryOfRow(results, rows, 0)->Regions->append(region);
        }
        return;
    }
    QSqlQuery rows = foundation::fnLocalRows(
        QStringLiteral(
            "SELECT %1, tblRegion.Region_Seq, tblRegion.Region_ID, "
            "tblRegion.Region_Name, tblLocation.Location_Seq, tblLocation.Location_ID, "
            "tblLocation.Location_Name FROM tblLocation "
            "INNER JOIN tblLocationRegion "
            "ON tblLocationRegion.Location_Seq = tblLocation.Location_Seq "
            "INNER JOIN tblRegion ON tblRegion.Region_Seq = tblLocationRegion.Region_Seq "
            "INNER JOIN tblCountry ON tblCountry.Country_ID = tblRegion.Country_ID "
            "WHERE tblLocation.Location_Name = :name "
            "ORDER BY tblCountry.Country_Name, tblRegion.Region_Name")
            .arg(QLatin1String(countryColumns)),
        params);
    while (rows.next()) {
        auto country = countryOfRow(results, rows, 0);
        auto region = country->Regions->FindBySeq(rows.value(4).toInt());
        if (!region) {
            region = std::make_shared<TRegion>();
            region->Seq = rows.value(4).toInt();
            region->ID = rows.value(5).toInt();
            region->Name = rows.value(6).toString();
            region->Locations = std::make_unique<TLocationList>();
            country->Regions->append(region);
        }
        auto site = std::make_shared<TLocation>();
        site->Seq = rows.value(7).toInt();
        site->ID = rows.value(8).toInt();
        site->Name = rows.value(9).toString();
        region->Locations->append(site);
    }
}

QString fnSearchCaption(const TCountryList &results, SearchKind kind, const QString &name)
{
    int found = 0;
    for (const auto &country : results) {
        if (kind == SearchKind::Country || !country->Regions)
            ++found;
        else if (kind == SearchKind::Region)
            found += country->Regions->count();
        else
            for (const auto &region : *country->Regions)
                found += region->Locations ? region->Locations->count() : 0;
    }
    static const char *const kinds[][2] = {
        {"Country", "Countries"}, {"Region", "Regions"}, {"Location", "Locations"}};
    const QString what = QLatin1String(kinds[int(kind)][found == 1 ? 0 : 1]);
    if (found == 0)
        return QStringLiteral("No %1 named %2").arg(QLatin1String(kinds[int(kind)][0]), name);
    return QStringLiteral("%1 %2 named %3").arg(found).arg(what, name);
}

} // namespace locations
