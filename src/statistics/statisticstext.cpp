/*
 * Turns statistics into the text that the window and the report show: dives, dates, depths, scope
 * descriptions and the lines of figures and records. Numbers are written through QLocale::c(), so
 * they read the same in any user locale. An empty figure or record becomes the dash held in none.
 */
#include "statisticstext.h"

#include "foundation/textutil.h"
#include "platform/daytime.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

namespace statistics {

namespace {

// The dash shown for every optional figure or record that is empty.
const QString none = QStringLiteral("–");

// Calls text only when the optional holds a value, so text can always dereference it.
template <typename T, typename F> QString orNone(const std::optional<T> &value, F text)
{
    return value ? text(*value) : none;
}

QString minutesText(int minutes)
{
    return foundation::fnMinutesText(minutes, false);
}

QString countText(int count)
{
    // The C locale writes no group separators, so 1234 reads "1234".
    return QLocale::c().toString(count);
}

QString diveText(const RecordDive &dive)
{
    // For dive 57 at "Blue Hole, Gozo, Malta", this gives "Dive 57, <date>, Blue Hole, Gozo,
    // Malta"; an empty place leaves the date last.
    QString text = QStringLiteral("Dive %1, %2").arg(dive.diveNumber).arg(fnDateText(dive.date));
    if (!dive.place.isEmpty())
        text += QStringLiteral(", ") + dive.place;
    return text;
}

QString termText(const DiveTerm &term)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("Log_Country"), QStringLiteral("Country")},
        {QStringLiteral("Log_Region"), QStringLiteral("Region")},
        {QStringLiteral("Log_Location"), QStringLiteral("Dive site")},
        {QStringLiteral("Log_Buddy"), QStringLiteral("Buddy")},
        {QStringLiteral("Log_Leader"), QStringLiteral("Leader")},
        {QStringLiteral("Log_Dive_Centre"), QStringLiteral("Dive centre")},
        {QStringLiteral("Log_Date"), QStringLiteral("Dates")},
        {QStringLiteral("Log_Depth"), QStringLiteral("Depth")},
        {QStringLiteral("Log_Bottom_Time"), QStringLiteral("Bottom time")}};
    // A column with no caption in the table is shown by its own name.
    const QString caption = captions.value(term.column, term.column);
    // A term without upTo matches a single value. With upTo it is a range, and a date range shows
    // upTo - 1 as its last day, so a range up to 1 Jan 2024 reads "to 31 Dec 2023".
    if (!term.upTo.isValid())
        return QStringLiteral("%1: %2").arg(caption, term.value.toString());
    const double from = term.value.toDouble();
    const double upTo = term.upTo.toDouble();
    if (term.column == QLatin1String("Log_Date"))
        return QStringLiteral("%1: %2 to %3").arg(caption, fnDateText(from), fnDateText(upTo - 1));
    const QString unit =
        term.column == QLatin1String("Log_Depth") ? QStringLiteral(" m") : QStringLiteral(" min");
    // arg(double) uses its shortest form, so the bounds 30 and 35 print as "Depth: 30 to 35 m" and
    // 17.5 prints as "17.5".
    return QStringLiteral("%1: %2 to %3%4").arg(caption).arg(from).arg(upTo).arg(unit);
}

} // namespace

QString fnDivesText(int dives)
{
    // Only exactly 1 takes the singular; 0 reads "0 dives".
    return dives == 1 ? QStringLiteral("1 dive") : QStringLiteral("%1 dives").arg(countText(dives));
}

QString fnDateText(double date)
{
    return platform::daytime::toDate(date).toString(QStringLiteral("d MMM yyyy"));
}

QString fnDepthText(double metres)
{
    // The value is rounded to one decimal and then ".0" is dropped: 33.04 gives "33.0", which
    // becomes "33 m", and 18.46 gives "18.5 m".
    return QLocale::c().toString(metres, 'f', 1).remove(QStringLiteral(".0")) +
           QStringLiteral(" m");
}

QString fnScopeText(const DiveScope &scope)
{
    if (scope.isEverything())
        return QStringLiteral("All dives");
    QStringList texts;
    // The terms are joined with "; " in the order the scope holds them.
    for (const DiveTerm &term : scope.terms)
        texts.append(termText(term));
    return texts.join(QStringLiteral("; "));
}

QVector<FigureLine> fnFigureLines(const LogbookFigures &f)
{
    // The lines appear in this order as the rows of the window's totals table.
    return {
        {QStringLiteral("Dives"), countText(f.dives)},
        {QStringLiteral("Total bottom time"), minutesText(f.totalBottomTime)},
        {QStringLiteral("Average bottom time"), orNone(f.averageBottomTime, minutesText)},
        {QStringLiteral("Deepest"), orNone(f.deepest, fnDepthText)},
        {QStringLiteral("Longest"), orNone(f.longest, minutesText)},
        {QStringLiteral("First dive"), orNone(f.firstDate, fnDateText)},
        {QStringLiteral("Last dive"), orNone(f.lastDate, fnDateText)},
        {QStringLiteral("Countries visited"), countText(f.countries)},
        {QStringLiteral("Dive sites visited"), countText(f.sites)},
        {QStringLiteral("Night dives"), countText(f.nightDives)},
        {QStringLiteral("Wreck dives"), countText(f.wreckDives)},
        {QStringLiteral("Training dives"), countText(f.trainingDives)},
        {QStringLiteral("Average air consumption"),
         orNone(f.averageAirConsumption,
                [](int litres) { return QStringLiteral("%1 l/min").arg(litres); })},
    };
}

QVector<RecordLine> fnRecordLines(const LogbookRecords &records)
{
    // A record's dive column holds the dive's number, date and place. For the busiest site, the
    // site name takes that column and its dive count takes the value.
    const auto dive = [](const std::optional<RecordDive> &d) { return orNone(d, diveText); };
    return {
        {QStringLiteral("Deepest dive"), dive(records.deepest),
         orNone(records.deepest, [](const RecordDive &d) { return fnDepthText(d.depth); })},
        {QStringLiteral("Longest dive"), dive(records.longest),
         orNone(records.longest, [](const RecordDive &d) { return minutesText(d.bottomTime); })},
        {QStringLiteral("Most dives at one site"),
         orNone(records.busiestSite, [](const NamedCount &site) { return site.name; }),
         orNone(records.busiestSite,
                [](const NamedCount &site) { return fnDivesText(site.dives); })},
    };
}

} // namespace statistics
