/*
 * Serves the signed-in diver's logbook: a sorted and paged list, one dive with the figures the
 * engine works out, a form to add or change a dive and a page to confirm a deletion. Each store
 * call passes the session token. A change or deletion carries the revision of the dive its page
 * showed. When the store answers with a Stale error, the page comes back with the dive's current
 * version and its revision, so a second submit is made with that version in view.
 */
#include "site.h"

#include "engine/divefigures.h"
#include "formatting.h"
#include "foundation/textutil.h"
#include "sync/centraltime.h"
#include "weberror.h"

#include <QSqlRecord>

// The diver's logbook: the list, a dive, and adding, changing and deleting a dive.
namespace web {

namespace {

// Shared by the dive page, the form, the deletion page and a refused save whose dive can no longer
// be read.
const QString noSuchDive = QStringLiteral("There is no such dive in your logbook.");
// Used when a change or deletion arrives without the hidden revision field.
const QString noRevision =
    QStringLiteral("This form does not say which version of the dive it showed, so nothing was "
                   "changed. Its current version is shown: make your change again.");
// Follows the store's message when a change finds no dive; the form is shown again as a new dive.
const QString diveGone =
    QStringLiteral("It may have been deleted elsewhere since this page showed it. What you typed "
                   "is kept below: save it to add it to your logbook as a new dive.");

// key is the value in the address, column is passed to the store to sort by, title labels the
// header, and classes go on the header cell.
struct SortKey
{
    const char *key;
    const char *column;
    const char *title;
    const char *classes; // n: a number; opt: left out on a phone
};

// The order here is the order of the columns; diveRow writes the same classes by hand in the same
// order.
const SortKey sortKeys[] = {
    {"number", "Log_Dive_Number", "No.", "n"},
    {"date", "Log_Date", "Date", "nowrap"},
    {"place", "Log_Location", "Place", ""},
    {"depth", "Log_Depth", "Depth", "n nowrap"},
    {"time", "Log_Bottom_Time", "Bottom time", "n opt"},
    {"buddy", "Log_Buddy", "Buddy", "opt"},
};

// An unknown or empty key falls back to the date, entry 1.
const SortKey &sortKeyOf(const QString &key)
{
    for (const SortKey &sort : sortKeys)
        if (key == QLatin1String(sort.key))
            return sort;
    return sortKeys[1];
}

// The separators are written as &amp; because the address goes into href attributes.
// listAddress("depth", true, 2) gives /logbook?sort=depth&amp;dir=desc&amp;page=2.
QString listAddress(const QString &sort, bool descending, int page)
{
    return QStringLiteral("/logbook?sort=%1&amp;dir=%2&amp;page=%3")
        .arg(sort, descending ? QStringLiteral("desc") : QStringLiteral("asc"),
             QString::number(page));
}

// Records are read by the lowercased column name.
QString text(const QSqlRecord &record, const char *column)
{
    return record.value(QString::fromLatin1(column).toLower()).toString();
}

QString diveTitle(const QSqlRecord &dive)
{
    return QStringLiteral("Dive %1 on %2")
        .arg(text(dive, "Log_Dive_Number"), fnDayText(dive.value(QStringLiteral("log_date"))));
}

// The hidden field carrying the revision of the dive a form was shown with.
QString revisionInput(qint64 revision)
{
    return QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">")
        .arg(revisionField, QString::number(revision));
}

// Every field of a stored dive, as its page lists them.
QString diveDetails(const QSqlRecord &dive)
{
    // Values are read through DiveForm, so the page lists each field as the form would show it;
    // labels and values are escaped.
    const DiveForm shown = DiveForm::fromRecord(dive);
    QString items;
    for (const DiveField &field : fnDiveFields())
        items += QStringLiteral("<dt>%1</dt><dd>%2</dd>")
                     .arg(fnHtml(QLatin1String(field.label)),
                          fnHtml(shown.value(QLatin1String(field.name))));
    return QStringLiteral("<dl>%1</dl>").arg(items);
}

// The planner figures and air consumption the program worked out for the dive.
QString diveFigures(const QSqlRecord &dive)
{
    // fnDiveFigures asks the lambda for each column it needs by name, and the lambda reads it from
    // the record in lowercase.
    const engine::DiveFigures figures = engine::fnDiveFigures([&dive](const QString &column) {
        const QVariant value = dive.value(column.toLower());
        // The surface interval crosses as a stamp counted from day 0.
        return column == QLatin1String("Log_SI") && !value.isNull()
                   ? QVariant(synchronise::fnLocalTime(value))
                   : value;
    });
    QString items;
    for (const engine::FigureLine &line : engine::fnPlannerFigureLines(figures))
        items +=
            QStringLiteral("<dt>%1</dt><dd>%2</dd>").arg(fnHtml(line.caption), fnHtml(line.value));
    const QString warning = engine::fnPlannerWarningText(figures);
    // The warning paragraph appears only when the engine gives a warning text.
    return QStringLiteral("<h2>Dive Planner</h2>%1<dl>%2</dl><h2>Air consumption</h2><p>%3</p>")
        .arg(warning.isEmpty() ? QString()
                               : QStringLiteral("<p class=\"error\">%1</p>").arg(fnHtml(warning)),
             items, fnHtml(engine::fnAirComparisonText(figures)));
}

// The dive as it is now, beside a form that was refused for being older.
QString currentVersion(const QSqlRecord &dive)
{
    return QStringLiteral("<section class=\"entry\"><h2>Its current version</h2>%1</section>")
        .arg(diveDetails(dive));
}

QString headerCells(const SortKey &current, bool descending)
{
    QString cells;
    for (const SortKey &sort : sortKeys) {
        // Compared by address: sortKeyOf returns a reference into sortKeys.
        const bool active = &sort == &current;
        // Clicking the active column reverses its direction; any other column starts ascending.
        // Every header link goes back to page 1. Sorted by date descending, the date link asks for
        // asc, and so does the depth link.
        const bool nextDescending = active ? !descending : false;
        cells +=
            QStringLiteral("<th class=\"%1\"%2><a href=\"%3\">%4%5</a></th>")
                .arg(QLatin1String(sort.classes),
                     active ? (descending ? QStringLiteral(" aria-sort=\"descending\"")
                                          : QStringLiteral(" aria-sort=\"ascending\""))
                            : QString(),
                     listAddress(QLatin1String(sort.key), nextDescending, 1),
                     QLatin1String(sort.title),
                     active ? (descending ? QStringLiteral(" &#9660;") : QStringLiteral(" &#9650;"))
                            : QString());
    }
    return cells;
}

QString diveRow(const QSqlRecord &dive)
{
    // Both the number and the date link to the dive's page by its Log_ID.
    const QString address = QStringLiteral("/dive/%1").arg(text(dive, "Log_ID"));
    return QStringLiteral("<tr><td class=\"n\"><a href=\"%1\">%2</a></td><td class=\"nowrap\">"
                          "<a href=\"%1\">%3</a> <span class=\"muted\">%4</span></td><td>%5</td>"
                          "<td class=\"n nowrap\">%6</td><td class=\"n opt\">%7</td>"
                          "<td class=\"opt\">%8</td></tr>")
        .arg(address, fnHtml(text(dive, "Log_Dive_Number")),
             fnDayText(dive.value(QStringLiteral("log_date"))),
             fnTimeText(dive.value(QStringLiteral("log_dive_time_in"))),
             fnHtml(fnPlaceText(text(dive, "Log_Location"), text(dive, "Log_Region"),
                                text(dive, "Log_Country"))),
             fnHtml(fnDepthText(dive.value(QStringLiteral("log_depth")))),
             fnHtml(foundation::fnMinutesText(dive.value(QStringLiteral("log_bottom_time")).toInt(),
                                              true)),
             fnHtml(text(dive, "Log_Buddy")));
}

// Previous appears only after page 1, and Next only before the last page. With one page, only
// "Page 1 of 1" is shown.
QString pager(const QString &sort, bool descending, int page, int pages)
{
    QString html = QStringLiteral("<nav class=\"pager\" aria-label=\"Pages\">");
    if (page > 1)
        html += QStringLiteral("<a href=\"%1\">&larr; Previous</a>")
                    .arg(listAddress(sort, descending, page - 1));
    html += QStringLiteral("<span>Page %1 of %2</span>").arg(page).arg(pages);
    if (page < pages)
        html += QStringLiteral("<a href=\"%1\">Next &rarr;</a>")
                    .arg(listAddress(sort, descending, page + 1));
    return html + QStringLiteral("</nav>");
}

QString inputFor(const DiveField &field, const QString &value)
{
    const QString name = QLatin1String(field.name);
    const QString label = fnHtml(QLatin1String(field.label));
    // The observations get a textarea. Every other field gets an input whose type or inputmode
    // follows its name, and free text gets a maxlength from fnDiveTextWidth.
    if (name == QLatin1String("Log_Observations"))
        return QStringLiteral("<label class=\"wide\">%1<textarea name=\"%2\" maxlength=\"%3\">"
                              "%4</textarea></label>")
            .arg(label, name, QString::number(fnDiveTextWidth(name)), fnHtml(value));
    QString attributes;
    if (name == QLatin1String("Log_Date"))
        attributes = QStringLiteral("type=\"date\" required");
    else if (name == QLatin1String("Log_Dive_Time_In"))
        attributes = QStringLiteral("type=\"time\"");
    else if (name == QLatin1String("Log_Depth"))
        attributes = QStringLiteral("inputmode=\"decimal\"");
    else if (name == QLatin1String("Log_Dive_Number") || name.startsWith(QLatin1String("Log_P")) ||
             name == QLatin1String("Log_Bottom_Time"))
        attributes = QStringLiteral("type=\"number\" min=\"0\" inputmode=\"numeric\"");
    else
        attributes = QStringLiteral("maxlength=\"%1\"").arg(fnDiveTextWidth(name));
    return QStringLiteral("<label>%1<input name=\"%2\" value=\"%3\" %4></label>")
        .arg(label, name, fnHtml(value), attributes);
}

} // namespace

WebResponse Site::logbookPage(const Visit &visit)
{
    const WebRequest &request = visit.request;
    const SortKey &sort = sortKeyOf(request.param(QStringLiteral("sort")));
    // dir decides when given. Without it, only the bare list is newest first: /logbook sorts by
    // date descending, while /logbook?sort=depth sorts ascending.
    const QString dir = request.param(QStringLiteral("dir"));
    // Newest dives first unless asked otherwise.
    const bool descending = dir.isEmpty() ? request.param(QStringLiteral("sort")).isEmpty()
                                          : dir == QLatin1String("desc");
    // A missing or non-numeric page reads as 0. The pager uses shown.page, the page the store
    // answered with.
    const LogPage shown = m_store.logPage(visit.token, QLatin1String(sort.column), descending,
                                          request.param(QStringLiteral("page")).toInt(), pageSize);
    // The division rounds up: 26 dives give (26 + 24) / 25 = 2 pages. No dives still give 1 page.
    const int pages = qMax(1, (shown.dives + pageSize - 1) / pageSize);
    QString body = QStringLiteral("<div class=\"actions\"><a class=\"button\" href=\"/dive/new\">"
                                  "Add a dive</a><span class=\"muted\">%1</span></div>")
                       .arg(shown.dives == 1 ? QStringLiteral("1 dive")
                                             : QStringLiteral("%1 dives").arg(shown.dives));
    // With no rows, the page shows the text alone, with no table or pager.
    if (shown.rows.isEmpty()) {
        body += QStringLiteral("<p>Your logbook has no dives yet.</p>");
    } else {
        QString rows;
        for (const QSqlRecord &dive : shown.rows)
            rows += diveRow(dive);
        body += QStringLiteral("<div class=\"scroll\"><table><thead><tr>%1</tr></thead><tbody>%2"
                               "</tbody></table></div>")
                    .arg(headerCells(sort, descending), rows);
        body += pager(QLatin1String(sort.key), descending, shown.page, pages);
    }
    return fnHtmlResponse(200, fnPage(QStringLiteral("My logbook"), body, visit.user()));
}

WebResponse Site::divePage(const Visit &visit, int logId)
{
    const std::optional<QSqlRecord> dive = m_store.log(visit.token, logId);
    if (!dive)
        return fnMessagePage(404, QStringLiteral("Not found"), noSuchDive, visit.user());
    // The arguments fill the placeholders by number, so the figures, %3, come between the details
    // and the buttons.
    const QString body =
        QStringLiteral("%1%3<div class=\"actions\"><a class=\"button\" href=\"/dive/%2/edit\">"
                       "Change</a><a class=\"button\" href=\"/dive/%2/delete\">Delete</a>"
                       "<a href=\"/logbook\">Back to the logbook</a></div>")
            .arg(diveDetails(*dive), QString::number(logId), diveFigures(*dive));
    return fnHtmlResponse(200, fnPage(diveTitle(*dive), body, visit.user()));
}

WebResponse Site::diveFormPage(const Visit &visit, int logId)
{
    // Id 0 is a new dive, shown with DiveForm's defaults.
    if (logId == 0)
        return diveForm(visit, 0, DiveForm(), 200, {});
    const std::optional<QSqlRecord> dive = m_store.log(visit.token, logId);
    if (!dive)
        return fnMessagePage(404, QStringLiteral("Not found"), noSuchDive, visit.user());
    return diveForm(visit, logId, DiveForm::fromRecord(*dive), 200, {});
}

WebResponse Site::diveForm(const Visit &visit, int logId, const DiveForm &form, int status,
                           const QString &before)
{
    QString inputs;
    for (const DiveField &field : fnDiveFields())
        inputs += inputFor(field, form.value(QLatin1String(field.name)));
    // The hidden revision goes only into the form of an existing dive that has one; the form for a
    // new dive never carries it.
    if (logId > 0 && form.shownRevision())
        inputs += revisionInput(*form.shownRevision());
    const QString action =
        logId > 0 ? QStringLiteral("/dive/%1/edit").arg(logId) : QStringLiteral("/dive/new");
    const QString cancel =
        logId > 0 ? QStringLiteral("/dive/%1").arg(logId) : QStringLiteral("/logbook");
    // The session is read without a check: route reaches these pages only with a session. before
    // comes above the form.
    const QString body =
        before + QStringLiteral("<form method=\"post\" action=\"%1\" class=\"grid\">%2%3"
                                "<div class=\"actions\"><button type=\"submit\">Save</button>"
                                "<a href=\"%4\">Cancel</a></div></form>"
                                "<p class=\"muted\">An empty dive number takes the next one.</p>")
                     .arg(action, fnCsrfField(visit.session->csrf), inputs, cancel);
    return fnHtmlResponse(
        status, fnPage(logId > 0 ? QStringLiteral("Change a dive") : QStringLiteral("Add a dive"),
                       body, visit.user()));
}

WebResponse Site::diveFormPost(const Visit &visit, int logId)
{
    const DiveForm form = DiveForm::fromFields(visit.request.params);
    // A change without a revision is refused before its values are checked, with the dive's
    // current version shown.
    if (logId > 0 && !form.shownRevision())
        return refusedSave(visit, logId, form, 400, noRevision);
    const QStringList problems = form.problems();
    // On problems, the same form is shown again with what was typed, with status 400.
    if (!problems.isEmpty())
        return diveForm(visit, logId, form, 400, fnProblems(problems));
    // A new dive is added, and the browser is sent to its page under the id the store returns.
    if (logId == 0)
        return fnRedirect(
            QStringLiteral("/dive/%1").arg(m_store.addLog(visit.token, form.storeValues())));
    try {
        m_store.changeLog(visit.token, logId, *form.shownRevision(), form.storeValues());
    } catch (const WebError &e) {
        if (e.kind() == WebError::Kind::Stale)
            return refusedSave(visit, logId, form, 409, e.message());
        // Gone, or never this diver's: the same answer either way, what was typed kept.
        if (e.kind() == WebError::Kind::NotFound)
            return diveForm(visit, 0, form, 404, fnProblems({e.message(), diveGone}));
        // Any other WebError kind reaches handle and its error page.
        throw;
    }
    return fnRedirect(QStringLiteral("/dive/%1").arg(logId));
}

WebResponse Site::refusedSave(const Visit &visit, int logId, DiveForm typed, int status,
                              const QString &problem)
{
    // The dive is read anew, so the version shown is the one the store has now.
    const std::optional<QSqlRecord> dive = m_store.log(visit.token, logId);
    // Gone since: the form comes back as a new dive, so saving adds it.
    if (!dive)
        return diveForm(visit, 0, typed, 404, fnProblems({noSuchDive, diveGone}));
    // Saving this form again is a choice made with the current version in view.
    typed.setShownRevision(fnStoredRevision(*dive));
    return diveForm(visit, logId, typed, status,
                    fnProblems({problem}) + currentVersion(*dive) +
                        QStringLiteral("<h2>Your change</h2>"));
}

WebResponse Site::deletePage(const Visit &visit, int logId, int status, const QString &problem)
{
    const std::optional<QSqlRecord> dive = m_store.log(visit.token, logId);
    if (!dive)
        return fnMessagePage(404, QStringLiteral("Not found"), noSuchDive, visit.user());
    // The refusal and the current version appear only when a problem is given.
    const QString refused =
        problem.isEmpty() ? QString() : fnProblems({problem}) + currentVersion(*dive);
    const QString body =
        refused +
        QStringLiteral("<p>Do you want to delete this Log Entry?</p><p><strong>%1</strong> %2</p>"
                       "<form method=\"post\" action=\"/dive/%3/delete\" class=\"actions\">%4%5"
                       "<button type=\"submit\" class=\"danger\">Yes, delete it</button>"
                       "<a href=\"/dive/%3\">No</a></form>")
            .arg(fnHtml(diveTitle(*dive)),
                 fnHtml(fnPlaceText(text(*dive, "Log_Location"), text(*dive, "Log_Region"),
                                    text(*dive, "Log_Country"))),
                 QString::number(logId), fnCsrfField(visit.session->csrf),
                 revisionInput(fnStoredRevision(*dive)));
    return fnHtmlResponse(status, fnPage(QStringLiteral("Delete a dive"), body, visit.user()));
}

WebResponse Site::deletePost(const Visit &visit, int logId)
{
    // A missing or unreadable field gives no revision.
    const std::optional<qint64> shown = fnShownRevision(visit.request.param(revisionField));
    if (!shown)
        return deletePage(visit, logId, 400, noRevision);
    try {
        // A Stale refusal shows the page again with 409 and the newer revision. Any other error
        // goes on to handle: a dive already gone, for example, becomes its 404 page.
        m_store.deleteLog(visit.token, logId, *shown);
    } catch (const WebError &e) {
        if (e.kind() != WebError::Kind::Stale)
            throw;
        return deletePage(visit, logId, 409, e.message());
    }
    return fnRedirect(QStringLiteral("/logbook"));
}

} // namespace web
