/*
 * Reads the live dives and the diver's name from the local database for the exports.
 * fnDivesForExport runs one joined query over log, tank and mix rows, ordered by date, time-in and
 * sequence, and fills one ExportedDive per kept row. It applies the optional sequence set in C++
 * after the query. fnOwnerName reads a single diver row.
 */
#include "exporteddive.h"

#include "foundation/queries.h"
#include "platform/daytime.h"

namespace interchange {

QVector<ExportedDive> fnDivesForExport(const std::optional<QSet<int>> &only)
{
    // The LEFT JOINs keep dives that have no tank or mix. Those columns come back null and read as
    // 0 or empty, which is how a tankVolume of 0 marks no tank.
    QSqlQuery rows = foundation::fnLocalRows(QStringLiteral(
        "SELECT tblLog.Log_Seq, Log_Dive_Number, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, "
        "Log_Depth, Log_Pressure_Start, Log_Pressure_End, Tank_Name, Tank_Volume, tblLog.Mix_ID, "
        "Mix_Name, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, "
        "Log_Buddy, Log_Leader, Log_Dive_Centre, Log_Visibility, Log_Rating, Log_Observations "
        "FROM (tblLog LEFT JOIN tblTank ON tblLog.Tank_ID = tblTank.Tank_ID) "
        "LEFT JOIN tblMix ON tblLog.Mix_ID = tblMix.Mix_ID "
        "WHERE Log_Sync_Status <> 3 ORDER BY Log_Date, Log_Dive_Time_In, tblLog.Log_Seq"));
    QVector<ExportedDive> dives;
    while (rows.next()) {
        // Column 0, Log_Seq, is used only by this filter. An empty set keeps no dive, while no set
        // keeps every dive.
        if (only && !only->contains(rows.value(0).toInt()))
            continue;
        ExportedDive dive;
        int column = 1;
        // Reads the columns in SELECT order starting at 1, so the assignments below must stay in
        // the same order as the column list.
        const auto next = [&rows, &column] { return rows.value(column++); };
        dive.number = next().toInt();
        const QVariant date = next();
        const QVariant timeIn = next();
        // A null or non-positive date leaves dive.date invalid instead of converting it.
        if (!date.isNull() && date.toDouble() > 0)
            dive.date = platform::daytime::toDate(date.toDouble());
        if (!timeIn.isNull())
            dive.timeIn = platform::daytime::toTime(timeIn.toDouble());
        dive.bottomTime = next().toInt();
        dive.depth = next().toDouble();
        dive.pressureStart = next().toInt();
        dive.pressureEnd = next().toInt();
        dive.tankName = next().toString();
        dive.tankVolume = next().toInt();
        dive.mixId = next().toInt();
        dive.mixName = next().toString();
        dive.weights = next().toInt();
        dive.weightsUnits = next().toString();
        dive.country = next().toString();
        dive.region = next().toString();
        dive.site = next().toString();
        dive.buddy = next().toString();
        dive.leader = next().toString();
        dive.diveCentre = next().toString();
        dive.visibility = next().toInt();
        dive.rating = next().toInt();
        dive.notes = next().toString();
        dives.append(dive);
    }
    return dives;
}

OwnerName fnOwnerName()
{
    QSqlQuery diver = foundation::fnLocalRows(QStringLiteral(
        "SELECT Diver_First_Name, Diver_Last_Name FROM tblDiver ORDER BY Diver_Seq LIMIT 1"));
    // With no diver row both names are empty; otherwise the row with the lowest Diver_Seq is the
    // owner.
    if (!diver.next())
        return {};
    return {diver.value(0).toString(), diver.value(1).toString()};
}

} // namespace interchange
