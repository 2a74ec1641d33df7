#include "countryfinder.h"

#include "foundation/queries.h"
#include "importeddive.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace interchange {

namespace {

constexpr double earthRadiusKm = 6371.0;
constexpr double nearbyKm = 100.0;

double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double radians = std::numbers::pi / 180.0;
    const double dLat = (lat2 - lat1) * radians;
    const double dLon = (lon2 - lon1) * radians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * radians) * std::cos(lat2 * radians) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    return 2 * earthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

} // namespace

std::optional<double> fnDegreesOf(const QString &text)
{
    static const QRegularExpression sexagesimal(
        QStringLiteral("^\\s*(\\d+)\\s*°\\s*(\\d+(?:\\.\\d+)?)\\s*'\\s*(?:(\\d+(?:\\.\\d+)?)\\s*"
                       "\"\\s*)?([NSEW])\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = sexagesimal.match(text);
    if (match.hasMatch()) {
        const double degrees = match.captured(1).toDouble() + match.captured(2).toDouble() / 60.0 +
                               match.captured(3).toDouble() / 3600.0;
        const QChar hemisphere = match.captured(4).at(0).toUpper();
        return hemisphere == QLatin1Char('S') || hemisphere == QLatin1Char('W') ? -degrees
                                                                                : degrees;
    }
    bool ok = false;
    const double decimal = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(decimal) : std::nullopt;
}

CountryFinder CountryFinder::load()
{
    CountryFinder finder;
    QSqlQuery countries = foundation::fnLocalRows(
        QStringLiteral("SELECT Country_Name, Country_Code FROM tblCountry ORDER BY Country_ID"));
    while (countries.next()) {
        const QString name = countries.value(0).toString();
        finder.m_names.insert(name.toLower(), name);
        const QString code = countries.value(1).toString();
        if (!code.isEmpty() && !finder.m_names.contains(code.toLower()))
            finder.m_names.insert(code.toLower(), name);
    }
    return finder;
}

QString CountryFinder::countryOf(const ImportedDive &dive)
{
    if (!dive.country.isEmpty())
        return m_names.value(dive.country.toLower(), dive.country);
    if (dive.hasPosition)
        return countryNear(dive.latitude, dive.longitude);
    return {};
}

QString CountryFinder::countryNear(double latitude, double longitude)
{
    if (!m_sites) {
        m_sites.emplace();
        QSqlQuery sites = foundation::fnLocalRows(QStringLiteral(
            "SELECT Location_Latitude, Location_Longitude, Country_Name FROM tblLocation "
            "INNER JOIN tblLocationRegion ON tblLocation.Location_Seq = "
            "tblLocationRegion.Location_Seq "
            "INNER JOIN tblRegion ON tblLocationRegion.Region_Seq = tblRegion.Region_Seq "
            "INNER JOIN tblCountry ON tblRegion.Country_ID = tblCountry.Country_ID"));
        while (sites.next()) {
            const std::optional<double> lat = fnDegreesOf(sites.value(0).toString());
            const std::optional<double> lon = fnDegreesOf(sites.value(1).toString());
            if (lat && lon)
                m_sites->append({*lat, *lon, sites.value(2).toString()});
        }
    }
    const SitePosition *nearest = nullptr;
    double nearestKm = nearbyKm;
    for (const SitePosition &site : *m_sites) {
        const double km = distanceKm(latitude, longitude, site.latitude, site.longitude);
        if (km <= nearestKm) {
            nearest = &site;
            nearestKm = km;
        }
    }
    return nearest ? nearest->country : QString();
}

} // namespace interchange
