#include "chartdata.h"

#include "engine/lasttendives.h"
#include "foundation/queries.h"
#include "platform/daytime.h"

#include <QDate>
#include <QSqlQuery>

#include <functional>

namespace statistics {

namespace {

// Julian day of the day before day 0 of our dates (1899-12-30), for SQLite's date functions.
constexpr double julianDayOfDayZero = 2415018.5;

// Bars from rows of a key, dives and minutes in key order, with empty bars for the keys
// missing between the first and the last.
QVector<ChartBar> gaplessBars(QSqlQuery &query, const std::function<ChartBar(int key)> &makeBar)
{
    QVector<ChartBar> bars;
    int nextKey = 0;
    while (query.next()) {
        const int key = query.value(0).toInt();
        for (int gap = bars.isEmpty() ? key : nextKey; gap <= key; ++gap)
            bars.append(makeBar(gap));
        bars.last().dives = query.value(1).toInt();
        bars.last().minutes = query.value(2).toInt();
        nextKey = key + 1;
    }
    return bars;
}

// Dives per bin of `width` of a numeric column, from the lowest bin used to the highest.
QVector<ChartBar> histogram(const DiveScope &scope, const QString &column, int width,
                            const QString &unit)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    subCheckLogColumn(column);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT CAST(%1 / %2 AS INTEGER) AS Bin, COUNT(*), "
                       "TOTAL(CASE WHEN Log_Bottom_Time > 0 THEN Log_Bottom_Time END) "
                       "FROM tblLog WHERE %3 AND %1 > 0 GROUP BY Bin ORDER BY Bin")
            .arg(column)
            .arg(width)
            .arg(condition),
        params);
    return gaplessBars(query, [&](int bin) {
        const int from = bin * width;
        const int upTo = from + width;
        return ChartBar{QStringLiteral("%1–%2 %3").arg(from).arg(upTo).arg(unit), 0, 0,
                        DiveScope::range(column, from, upTo)};
    });
}

} // namespace

QVector<ChartBar> fnDivesPerYear(const DiveScope &scope)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT CAST(strftime('%Y', Log_Date + %1) AS INTEGER) AS Year, COUNT(*), "
                       "TOTAL(CASE WHEN Log_Bottom_Time > 0 THEN Log_Bottom_Time END) "
                       "FROM tblLog WHERE %2 AND Log_Date > 0 GROUP BY Year ORDER BY Year")
            .arg(julianDayOfDayZero, 0, 'f', 1)
            .arg(condition),
        params);
    return gaplessBars(query, [](int year) {
        return ChartBar{QString::number(year), 0, 0,
                        DiveScope::range(QStringLiteral("Log_Date"),
                                         platform::daytime::fromDate(QDate(year, 1, 1)),
                                         platform::daytime::fromDate(QDate(year + 1, 1, 1)))};
    });
}

QVector<ChartBar> fnDepthHistogram(const DiveScope &scope)
{
    return histogram(scope, QStringLiteral("Log_Depth"), 5, QStringLiteral("m"));
}

QVector<ChartBar> fnBottomTimeHistogram(const DiveScope &scope)
{
    return histogram(scope, QStringLiteral("Log_Bottom_Time"), 10, QStringLiteral("min"));
}

QVector<ChartBar> fnDivesPerCountry(const DiveScope &scope)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Country, COUNT(*) AS Dives, "
                       "TOTAL(CASE WHEN Log_Bottom_Time > 0 THEN Log_Bottom_Time END) "
                       "FROM tblLog WHERE %1 AND Log_Country <> '' GROUP BY Log_Country "
                       "ORDER BY Dives DESC, Log_Country COLLATE NOCASE, Log_Country")
            .arg(condition),
        params);
    QVector<ChartBar> bars;
    while (query.next()) {
        const QString country = query.value(0).toString();
        bars.append({country, query.value(1).toInt(), query.value(2).toInt(),
                     DiveScope::equalTo(QStringLiteral("Log_Country"), country)});
    }
    return bars;
}

QVector<AirConsumptionPoint> fnAirConsumptionHistory(const DiveScope &scope)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    QString earlier;
    for (int i = 1; i <= 10; ++i)
        earlier += QStringLiteral(", Log_Air_Consumption_%1").arg(i);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Dive_Number, Log_Date, Log_Air_Consumption%1 FROM tblLog "
                       "WHERE %2 AND Log_Air_Consumption > 0 "
                       "ORDER BY Log_Date, Log_Dive_Time_In, Log_Seq")
            .arg(earlier, condition),
        params);
    QVector<AirConsumptionPoint> points;
    // The ten figures each dive carries, averaged as the editor averages them.
    engine::TLastTenDives history;
    while (query.next()) {
        for (int i = 1; i <= 10; ++i)
            history[i].AirConsumption = query.value(2 + i).toInt();
        points.append({query.value(0).toInt(), query.value(1).toDouble(), query.value(2).toInt(),
                       history.Average()});
    }
    return points;
}

} // namespace statistics
