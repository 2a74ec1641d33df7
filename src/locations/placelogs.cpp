/*
 * Rewrites the place texts of dive logs when a region or dive site is renamed, and lists the dives
 * a place is named by. Both renames go through subMarkPlaceLogs, which builds one UPDATE from
 * optional assignments, the change marks and a WHERE clause, and then stamp tblLog. fnNamingDives
 * reads the dives that a clause picks so they can be counted and shown.
 */
#include "placelogs.h"

#include "engine/changetracking.h"
#include "foundation/queries.h"
#include "foundation/textutil.h"
#include "placesql.h"

#include <QSqlQuery>

namespace locations {

void subMarkPlaceLogs(const QString &assignments, const QString &where, QVariantMap params,
                      double time)
{
    // The shared :time binding is added to the caller's own, which is why params is taken by
    // value.
    params.insert(QStringLiteral("time"), time);
    QString sql = QStringLiteral("UPDATE tblLog SET ");
    // With no assignments only the marks and the change time change; the comma joins the caller's
    // assignments to the CASE.
    if (!assignments.isEmpty())
        sql += assignments + QStringLiteral(", ");
    // A NULL status is not IN (1, 3), so the CASE gives it 2 like any other status that is not 1
    // or 3.
    sql += QStringLiteral("Log_Sync_Status = CASE WHEN Log_Sync_Status IN (1, 3) "
                          "THEN Log_Sync_Status ELSE 2 END, Change_DateTime = :time WHERE ") +
           where;
    subExecLocal(sql, params);
}

void subCarryRegionName(const QString &countryName, const QString &oldName, const QString &newName,
                        double time)
{
    // regionLogs binds :country and :region, here the country's name and the old region name;
    // :name is the new one.
    subMarkPlaceLogs(QStringLiteral("Log_Region = :name"), regionLogs,
                     {{QStringLiteral("name"), newName},
                      {QStringLiteral("country"), countryName},
                      {QStringLiteral("region"), oldName}},
                     time);
    // Stamped after the update, which subMarkPlaceLogs leaves to its callers.
    engine::subStampTable(QStringLiteral("tblLog"), time);
}

// Dives match when they name the old site text under a country and region pair that
// tblLocationRegion links to the site; each matched dive also gets the site's Location_ID.
void subCarrySiteName(qint32 siteSeq, qint32 siteId, const QString &oldName, const QString &newName,
                      double time)
{
    // A site linked to two regions is named by the dives of both.
    subMarkPlaceLogs(QStringLiteral("Log_Location = :name, Location_ID = :id"),
                     QStringLiteral("Log_Location = :location AND EXISTS (SELECT 1 FROM "
                                    "tblLocationRegion AS link JOIN tblRegion AS region "
                                    "ON region.Region_Seq = link.Region_Seq JOIN tblCountry AS "
                                    "country ON country.Country_ID = region.Country_ID "
                                    "WHERE link.Location_Seq = :site "
                                    "AND region.Region_Name = tblLog.Log_Region "
                                    "AND country.Country_Name = tblLog.Log_Country)"),
                     {{QStringLiteral("name"), newName},
                      {QStringLiteral("id"), siteId},
                      {QStringLiteral("site"), siteSeq},
                      {QStringLiteral("location"), oldName}},
                     time);
    engine::subStampTable(QStringLiteral("tblLog"), time);
}

// IFNULL keeps dives with no status in and drops status 3; date, then time in, then Log_Seq order
// makes the shown labels the earliest dives.
TNamingDives fnNamingDives(const QString &where, const QVariantMap &params, int shown)
{
    TNamingDives dives;
    QSqlQuery rows = foundation::fnLocalRows(
        QStringLiteral(
            "SELECT Log_Dive_Number, Log_Date FROM tblLog WHERE IFNULL(Log_Sync_Status, 0) <> 3 "
            "AND ") +
            where + QStringLiteral(" ORDER BY Log_Date, Log_Dive_Time_In, Log_Seq"),
        params);
    while (rows.next()) {
        // Every row is counted, but only the first `shown` are labelled: with 5 rows and shown 3,
        // count ends at 5 with three labels; shown 0 keeps none.
        if (dives.count++ < shown)
            dives.shown.append(
                foundation::fnDiveLabel(rows.value(0).toInt(), rows.value(1).toDouble()));
    }
    return dives;
}

} // namespace locations
