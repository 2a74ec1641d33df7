/*
 * Finds the deepest dive, the longest dive and the site with the most dives in a scope, each with
 * one SQL query over tblLog restricted to the scope. Each query gets its condition text and bound
 * parameters from fnScopeCondition and reads only the first row; no row leaves that record empty.
 * Ties go to the earliest dive by date, then time in, then Log_Seq.
 */
#include "logbookrecords.h"

#include "engine/recordrules.h"
#include "foundation/queries.h"

#include <QSqlQuery>

namespace statistics {

namespace {

// The column goes into the SQL text itself, so callers pass a tblLog column name. Only dives with
// the column above zero qualify. For example, of two 40 m dives, the one with the earlier Log_Date
// holds the record.
std::optional<RecordDive> recordDive(const DiveScope &scope, const QString &column)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Dive_Number, Log_Date, Log_Location, Log_Region, Log_Country, "
                       "Log_Depth, Log_Bottom_Time FROM tblLog WHERE %1 AND %2 > 0 "
                       "ORDER BY %2 DESC, Log_Date, Log_Dive_Time_In, Log_Seq LIMIT 1")
            .arg(condition, column),
        params);
    if (!query.next())
        return std::nullopt;
    // The values are read by position in the SELECT list; the place joins site, region and country
    // through fnLocationText.
    return RecordDive{query.value(0).toInt(), query.value(1).toDouble(),
                      engine::fnLocationText(query.value(2).toString(), query.value(3).toString(),
                                             query.value(4).toString()),
                      query.value(5).toDouble(), query.value(6).toInt()};
}

// Sites are grouped by country and name, so one site name used in two countries counts as two
// sites; blank site names are left out. Of sites that tie, the one dived first wins, then the one
// first by name.
std::optional<NamedCount> busiestSite(const DiveScope &scope)
{
    QVariantMap params;
    const QString condition = fnScopeCondition(scope, params);
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral(
            "SELECT Log_Location, Log_Country, COUNT(*) AS Dives, MIN(Log_Date) AS First "
            "FROM tblLog WHERE %1 AND Log_Location <> '' "
            "GROUP BY Log_Country, Log_Location ORDER BY Dives DESC, First, Log_Location")
            .arg(condition),
        params);
    if (!query.next())
        return std::nullopt;
    // The region is passed empty, so the name reads as site and country only.
    return NamedCount{
        engine::fnLocationText(query.value(0).toString(), {}, query.value(1).toString()),
        query.value(2).toInt()};
}

} // namespace

LogbookRecords fnLogbookRecords(const DiveScope &scope)
{
    return {recordDive(scope, QStringLiteral("Log_Depth")),
            recordDive(scope, QStringLiteral("Log_Bottom_Time")), busiestSite(scope)};
}

} // namespace statistics
