/*
 * Builds the catalogue page from three store queries that share one search text: dive sites,
 * regions and countries. Each result becomes table rows with every value HTML-escaped. The dive
 * sites are capped at 200 rows, and a full 200 adds a note asking for a narrower search. route
 * sends this page before checking for a session; the menu shows a user only when one is signed in.
 */
#include "site.h"

#include <QSqlRecord>

// The public catalogue: countries, regions and dive sites, searchable.
namespace web {

namespace {

constexpr int siteLimit = 200;

// The record is read by the lowercased column name, so "Country_Name" reads the field
// country_name. numeric adds class "n" to the cell.
QString cell(const QSqlRecord &record, const char *column, bool numeric = false)
{
    return QStringLiteral("<td%1>%2</td>")
        .arg(numeric ? QStringLiteral(" class=\"n\"") : QString(),
             fnHtml(record.value(QString::fromLatin1(column).toLower()).toString()));
}

// none is inserted as HTML; with no rows, that paragraph takes the place of the whole table.
QString table(const QString &headers, const QString &rows, const QString &none)
{
    if (rows.isEmpty())
        return QStringLiteral("<p>%1</p>").arg(none);
    return QStringLiteral("<div class=\"scroll\"><table><thead><tr>%1</tr></thead><tbody>%2"
                          "</tbody></table></div>")
        .arg(headers, rows);
}

QString ratingText(const QSqlRecord &site)
{
    // A null vote count means "not rated". Otherwise, for example, rating 4 and 12 votes give "4
    // of 5 (12 votes)".
    const QVariant votes = site.value(QStringLiteral("votes"));
    if (votes.isNull())
        return QStringLiteral("not rated");
    return QStringLiteral("%1 of 5 (%2 votes)")
        .arg(site.value(QStringLiteral("rating")).toString(), votes.toString());
}

} // namespace

WebResponse Site::cataloguePage(const Visit &visit)
{
    // Trimmed and cut to 100 characters, the same limit as the input's maxlength. The same text
    // filters all three lists.
    const QString search = visit.request.param(QStringLiteral("q")).trimmed().left(100);
    QString countries;
    for (const QSqlRecord &country : m_store.countries(search))
        countries += QStringLiteral("<tr>%1%2%3%4</tr>")
                         .arg(cell(country, "Country_Name"), cell(country, "Continent_Name"),
                              cell(country, "Regions", true), cell(country, "Sites", true));
    QString regions;
    for (const QSqlRecord &region : m_store.regions(search))
        regions += QStringLiteral("<tr>%1%2%3%4</tr>")
                       .arg(cell(region, "Region_Name"), cell(region, "Country_Name"),
                            cell(region, "Sites", true), cell(region, "Author_Name"));
    QString sites;
    // Kept as a list so its size can be compared with the cap below.
    const QList<QSqlRecord> found = m_store.sites(search, siteLimit);
    for (const QSqlRecord &site : found) {
        const QString latitude = site.value(QStringLiteral("latitude")).toString();
        const QString longitude = site.value(QStringLiteral("longitude")).toString();
        // The position is empty only when both parts are empty. A latitude of "12.5" without a
        // longitude gives "12.5, ".
        const QString position = latitude.isEmpty() && longitude.isEmpty()
                                     ? QString()
                                     : latitude + QStringLiteral(", ") + longitude;
        // Position and rating are built here rather than by cell, so they are escaped here.
        sites += QStringLiteral("<tr>%1%2%3<td>%4</td>%5<td>%6</td>%7</tr>")
                     .arg(cell(site, "Location_Name"), cell(site, "Region_Name"),
                          cell(site, "Country_Name"), fnHtml(position),
                          cell(site, "Location_Depth", true), fnHtml(ratingText(site)),
                          cell(site, "Author_Name"));
    }
    // The search is written back escaped into the input's value, so the box keeps what was
    // searched.
    QString body =
        QStringLiteral("<form method=\"get\" action=\"/catalogue\" class=\"actions\" "
                       "role=\"search\"><input name=\"q\" value=\"%1\" maxlength=\"100\" "
                       "placeholder=\"Country, region or dive site\" aria-label=\"Search\">"
                       "<button type=\"submit\">Search</button></form>")
            .arg(fnHtml(search));
    body += QStringLiteral("<h2>Dive sites</h2>") +
            table(QStringLiteral("<th>Dive site</th><th>Region</th><th>Country</th>"
                                 "<th>Position</th><th class=\"n\">Depth (m)</th><th>Rating</th>"
                                 "<th>Author</th>"),
                  sites, QStringLiteral("No dive site matches."));
    // Exactly 200 rows may also mean there were exactly 200 matches; the note is shown either way.
    if (found.size() == siteLimit)
        body += QStringLiteral("<p class=\"muted\">Only the first %1 dive sites are shown: "
                               "narrow the search.</p>")
                    .arg(siteLimit);
    body += QStringLiteral("<h2>Regions</h2>") +
            table(QStringLiteral("<th>Region</th><th>Country</th><th class=\"n\">Dive sites</th>"
                                 "<th>Author</th>"),
                  regions, QStringLiteral("No region matches."));
    body += QStringLiteral("<h2>Countries</h2>") +
            table(QStringLiteral("<th>Country</th><th>Continent</th><th class=\"n\">Regions</th>"
                                 "<th class=\"n\">Dive sites</th>"),
                  countries, QStringLiteral("No diving country matches."));
    return fnHtmlResponse(200,
                          fnPage(QStringLiteral("Dive sites of the world"), body, visit.user()));
}

} // namespace web
