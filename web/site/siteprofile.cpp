/*
 * Shows the signed-in diver's profile as a definition list and their qualifications as a table,
 * both read from the store by session token. field turns a record column into display text, and
 * every value is HTML-escaped before it goes into the page. A missing profile gives a 404 page
 * instead.
 */
#include "site.h"

#include "formatting.h"

#include <QSqlRecord>

// The diver's profile and qualifications, read only: they are kept in Thalassix.
namespace web {

namespace {

// Record field names come back lower-case, so the column name is lowered before the lookup. A
// date-time value is shown as a day only; any other value is shown by its string form.
QString field(const QSqlRecord &record, const char *column)
{
    const QVariant value = record.value(QString::fromLatin1(column).toLower());
    return value.typeId() == QMetaType::QDateTime ? fnDayText(value) : value.toString();
}

} // namespace

WebResponse Site::profilePage(const Visit &visit)
{
    const std::optional<QSqlRecord> profile = m_store.profile(visit.token);
    // When there is no profile row for this session, a 404 page is shown, still with the diver's
    // header.
    if (!profile)
        return fnMessagePage(404, QStringLiteral("Not found"),
                             QStringLiteral("Your profile is not on the internet logbook."),
                             visit.user());
    // Label and column pairs, in the order the list shows them; a new field needs only one more
    // row here.
    const struct
    {
        const char *label;
        const char *column;
    } items[] = {
        {"User name", "Login_Username"},
        {"First name", "Diver_First_Name"},
        {"Last name", "Diver_Last_Name"},
        {"E-mail address", "Diver_Email"},
        {"Country", "Country_Name"},
        {"Date of birth", "Diver_DOB"},
        {"Sex", "Diver_Sex"},
        {"Height (cm)", "Diver_Height"},
        {"Body size", "Diver_Body_Size"},
        {"Foot size", "Diver_Foot_Size"},
        {"Dives logged", "Diver_Dives"},
    };
    QString list;
    for (const auto &item : items) {
        QString shown = field(*profile, item.column);
        // The desktop keeps 0 for a size nobody gave.
        if (shown == QLatin1String("0") && qstrcmp(item.column, "Diver_Dives") != 0)
            shown.clear();
        list +=
            QStringLiteral("<dt>%1</dt><dd>%2</dd>").arg(QLatin1String(item.label), fnHtml(shown));
    }

    QString rows;
    for (const QSqlRecord &q : m_store.qualifications(visit.token))
        rows +=
            QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                           "<td>%6</td></tr>")
                .arg(fnHtml(field(q, "Organisation_Name")), fnHtml(field(q, "Qualification_Name")),
                     fnHtml(field(q, "Qualification_Number")), fnHtml(field(q, "Certificate_Date")),
                     fnHtml(field(q, "Instructor_Name")), fnHtml(field(q, "Centre_Name")));
    // With no qualification rows, a sentence replaces the table. The table sits in a horizontally
    // scrolling box, so its six columns do not widen a narrow page.
    const QString qualifications =
        rows.isEmpty() ? QStringLiteral("<p>No qualifications are recorded.</p>")
                       : QStringLiteral("<div class=\"scroll\"><table><thead><tr>"
                                        "<th>Organisation</th><th>Qualification</th><th>Number</th>"
                                        "<th>Date</th><th>Instructor</th><th>Dive centre</th>"
                                        "</tr></thead><tbody>%1</tbody></table></div>")
                             .arg(rows);
    const QString body =
        QStringLiteral("<p class=\"muted\">Your profile and qualifications are kept in Thalassix "
                       "and come here with each synchronisation.</p><dl>%1</dl>"
                       "<div class=\"actions\"><a class=\"button\" href=\"/password\">Change "
                       "password</a></div><h2>Qualifications</h2>%2")
            .arg(list, qualifications);
    return fnHtmlResponse(200, fnPage(QStringLiteral("My profile"), body, visit.user()));
}

} // namespace web
