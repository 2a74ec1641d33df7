#include "logbookfigures.h"

#include "engine/rounding.h"
#include "foundation/queries.h"

#include <QSqlQuery>

namespace statistics {

namespace {

std::optional<int> average(double sum, int count)
{
    if (count <= 0)
        return std::nullopt;
    return engine::fnRoundHalfEven(sum / count);
}

template <typename T> std::optional<T> present(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.value<T>();
}

int distinctCount(const QString &condition, const QVariantMap &params, const QString &columns,
                  const QString &nonEmpty)
{
    return foundation::fnLocalInteger(
        QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM tblLog WHERE %2 AND %3 <> '')")
            .arg(columns, condition, nonEmpty),
        params);
}

} // namespace

QVector<NamedCount> fnDivesPer(const DiveScope &scope, const QString &column)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    subCheckLogColumn(column);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT %1, COUNT(*) AS Dives FROM tblLog WHERE %2 AND %1 <> '' "
                       "GROUP BY %1 ORDER BY Dives DESC, %1 COLLATE NOCASE, %1")
            .arg(column, condition),
        params);
    QVector<NamedCount> counts;
    while (query.next())
        counts.append({query.value(0).toString(), query.value(1).toInt()});
    return counts;
}

LogbookFigures fnLogbookFigures(const DiveScope &scope)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral(
            "SELECT COUNT(*), TOTAL(CASE WHEN Log_Bottom_Time > 0 THEN Log_Bottom_Time END), "
            "SUM(Log_Bottom_Time > 0), "
            "MAX(CASE WHEN Log_Depth > 0 THEN Log_Depth END), "
            "MAX(CASE WHEN Log_Bottom_Time > 0 THEN Log_Bottom_Time END), "
            "MIN(CASE WHEN Log_Date > 0 THEN Log_Date END), "
            "MAX(CASE WHEN Log_Date > 0 THEN Log_Date END), "
            "SUM(Log_Night <> 0), SUM(Log_Wreck <> 0), SUM(Log_Training <> 0), "
            "TOTAL(CASE WHEN Log_Air_Consumption > 0 THEN Log_Air_Consumption END), "
            "SUM(Log_Air_Consumption > 0) "
            "FROM tblLog WHERE %1")
            .arg(condition),
        params);
    LogbookFigures figures;
    if (!query.next())
        return figures;
    figures.dives = query.value(0).toInt();
    figures.totalBottomTime = query.value(1).toInt();
    figures.averageBottomTime = average(query.value(1).toDouble(), query.value(2).toInt());
    figures.deepest = present<double>(query.value(3));
    figures.longest = present<int>(query.value(4));
    figures.firstDate = present<double>(query.value(5));
    figures.lastDate = present<double>(query.value(6));
    figures.nightDives = query.value(7).toInt();
    figures.wreckDives = query.value(8).toInt();
    figures.trainingDives = query.value(9).toInt();
    figures.averageAirConsumption = average(query.value(10).toDouble(), query.value(11).toInt());

    figures.countries = distinctCount(condition, params, QStringLiteral("Log_Country"),
                                      QStringLiteral("Log_Country"));
    // A site is a name within its country: two countries may have a "Blue Hole".
    figures.sites = distinctCount(condition, params, QStringLiteral("Log_Country, Log_Location"),
                                  QStringLiteral("Log_Location"));
    figures.buddies = fnDivesPer(scope, QStringLiteral("Log_Buddy"));
    figures.diveCentres = fnDivesPer(scope, QStringLiteral("Log_Dive_Centre"));
    return figures;
}

} // namespace statistics
