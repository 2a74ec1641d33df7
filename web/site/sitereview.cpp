/*
 * Lists the regions and dive sites waiting for review, each as a card with Accept and Reject
 * buttons, and takes the decision that a card posts. reviewPost hands the decision to the store
 * and redirects to the list with a done value, which reviewPage turns into a notice above the
 * remaining entries. Each card's form carries the session's csrf value, the entry's kind and its
 * id.
 */
#include "site.h"

#include "formatting.h"

#include <QSqlRecord>

// Reviewers accept or reject the regions and dive sites divers submitted.
namespace web {

namespace {

// Columns are looked up lower-case, as the record returns them; a column the record lacks gives an
// empty string.
QString value(const QSqlRecord &record, const char *column)
{
    return record.value(QString::fromLatin1(column).toLower()).toString();
}

QString entryCard(const QSqlRecord &entry, const QString &csrf)
{
    // Any kind other than region is shown as a dive site, which adds its region and its position.
    const bool region = value(entry, "Entry_Kind") == QLatin1String("region");
    QString details =
        QStringLiteral("<dt>Country</dt><dd>%1</dd>").arg(fnHtml(value(entry, "Country_Name")));
    if (!region)
        details += QStringLiteral("<dt>Region</dt><dd>%1</dd><dt>Position</dt><dd>%2</dd>")
                       .arg(fnHtml(value(entry, "Region_Name")),
                            fnHtml(fnPlaceText(value(entry, "Latitude"), value(entry, "Longitude"),
                                               QString())));
    // With an e-mail, the author reads "Name <mail>". The whole text is escaped afterwards, so the
    // angle brackets show as written.
    const QString author = value(entry, "Author_Email").isEmpty()
                               ? value(entry, "Author_Name")
                               : QStringLiteral("%1 <%2>").arg(value(entry, "Author_Name"),
                                                               value(entry, "Author_Email"));
    // The submission time is read under its lower-case name and shown as a day followed by a time.
    details += QStringLiteral("<dt>Author</dt><dd>%1</dd><dt>Submitted</dt><dd>%2 %3</dd>"
                              "<dt>Overview</dt><dd>%4</dd>")
                   .arg(fnHtml(author), fnDayText(entry.value(QStringLiteral("submitted"))),
                        fnTimeText(entry.value(QStringLiteral("submitted"))),
                        fnHtml(value(entry, "Overview")));
    // Both buttons share one form; the name and value of the clicked button carry the decision.
    return QStringLiteral("<section class=\"entry\"><h2>%1: %2</h2><dl>%3</dl>"
                          "<form method=\"post\" action=\"/review\" class=\"actions\">%4"
                          "<input type=\"hidden\" name=\"kind\" value=\"%5\">"
                          "<input type=\"hidden\" name=\"id\" value=\"%6\">"
                          "<button type=\"submit\" name=\"decision\" value=\"accept\">Accept"
                          "</button><button type=\"submit\" name=\"decision\" value=\"reject\" "
                          "class=\"danger\">Reject</button></form></section>")
        .arg(region ? QStringLiteral("Region") : QStringLiteral("Dive site"),
             fnHtml(value(entry, "Entry_Name")), details, fnCsrfField(csrf),
             fnHtml(value(entry, "Entry_Kind")), value(entry, "Entry_ID"));
}

} // namespace

WebResponse Site::reviewPage(const Visit &visit)
{
    const QList<QSqlRecord> entries = m_store.reviewList(visit.token);
    QString body;
    const QString done = visit.request.param(QStringLiteral("done"));
    // The done value comes from reviewPost's redirect; any other value shows no notice.
    if (done == QLatin1String("accept"))
        body += QStringLiteral("<p class=\"notice\">Accepted: it joins the catalogue.</p>");
    else if (done == QLatin1String("reject"))
        body += QStringLiteral("<p class=\"notice\">Rejected: it has been removed.</p>");
    else if (done == QLatin1String("gone"))
        body += QStringLiteral("<p class=\"notice\">That entry was no longer waiting.</p>");
    if (entries.isEmpty())
        body += QStringLiteral("<p>Nothing is waiting for review.</p>");
    // Every card uses the same session csrf value, so this page needs a session.
    for (const QSqlRecord &entry : entries)
        body += entryCard(entry, visit.session->csrf);
    return fnHtmlResponse(200, fnPage(QStringLiteral("Submitted places"), body, visit.user()));
}

WebResponse Site::reviewPost(const Visit &visit)
{
    const WebRequest &request = visit.request;
    const QString decision = request.param(QStringLiteral("decision"));
    // Anything other than accept or reject is refused before the store is asked.
    if (decision != QLatin1String("accept") && decision != QLatin1String("reject"))
        return fnMessagePage(400, QStringLiteral("Not saved"),
                             QStringLiteral("Please choose Accept or Reject."), visit.user());
    // An id that is not a number becomes 0. The store answers whether the entry was still waiting,
    // and a no shows up on the list as done=gone.
    const bool waiting =
        m_store.decide(visit.token, request.param(QStringLiteral("kind")),
                       request.param(QStringLiteral("id")).toInt(), decision == "accept");
    // Redirecting after the post means that reloading the list does not send the decision again.
    return fnRedirect(
        QStringLiteral("/review?done=%1").arg(waiting ? decision : QStringLiteral("gone")));
}

} // namespace web
