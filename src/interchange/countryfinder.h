#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

namespace interchange {

struct ImportedDive;

// Finds the country of a dive site from what a file says of it.
class CountryFinder
{
public:
    // Reads the names and ISO codes of tblCountry.
    static CountryFinder load();

    // The catalogue's name of the country the file names, by name or ISO code in any case
    // (the file's own text when the catalogue has no such country); without a country, the
    // country of the nearest catalogued dive site within 100 km of the site's position;
    // otherwise empty, for the diver to fill in.
    QString countryOf(const ImportedDive &dive);

private:
    struct SitePosition
    {
        double latitude;
        double longitude;
        QString country;
    };
    QString countryNear(double latitude, double longitude);

    QHash<QString, QString> m_names; // lower-case name or code -> name
    std::optional<QVector<SitePosition>> m_sites;
};

// A latitude or longitude as the catalogue writes it (27°44'00"N, or decimal degrees);
// nullopt when the text is neither.
std::optional<double> fnDegreesOf(const QString &text);

} // namespace interchange
