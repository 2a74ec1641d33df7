#include "lasttendives.h"

#include "divefigures.h"
#include "foundation/queries.h"
#include "localstatements.h"

namespace engine {

void TLastTenDives::Load(double timeIn, double date)
{
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral(
            "SELECT Log_Date, Log_Dive_Time_In,\n"
            "Log_Dive_Number,\n"
            "Log_Region,\n"
            "Log_Location,\n"
            "Log_Bottom_Time,\n"
            "Log_Depth,\n"
            "Log_Pressure_Start,\n"
            "Log_Pressure_End,\n"
            "Log_Air_Consumption,\n"
            "Tank_Name\n"
            "FROM tblLog LEFT JOIN tblTank ON tblLog.Tank_ID = tblTank.Tank_ID\n"
            "WHERE (Log_Sync_Status <> 3)\n"
            "AND ((Log_Date < :Log_Date_1) OR ((Log_Date = :Log_Date_2) AND (Log_Dive_Time_In < "
            ":Log_Dive_Time_In)))\n"
            "ORDER BY Log_Date DESC, Log_Dive_Time_In DESC, tblLog.Log_Seq DESC\n"
            "LIMIT 10"),
        {{QStringLiteral("Log_Date_1"), date},
         {QStringLiteral("Log_Date_2"), date},
         {QStringLiteral("Log_Dive_Time_In"), timeIn}});

    for (int i = 1; i < itemCount; ++i) {
        TDive &dive = m_items[std::size_t(i)];
        if (!query.next()) {
            dive.AirConsumption = 0;
            continue;
        }
        dive.DiveNumber = query.value(2).toInt();
        dive.RegionName = query.value(3).toString();
        dive.LocationName = query.value(4).toString();
        dive.BottomTime = query.value(5).toInt();
        dive.Depth = Metres::fromWhole(Metres::fromValue(query.value(6)).wholeMetresHalfEven());
        dive.PressureStart = query.value(7).toInt();
        dive.PressureEnd = query.value(8).toInt();
        dive.AirConsumption = query.value(9).toInt();
        dive.TankName = query.value(10).toString();
    }
}

int TLastTenDives::Average() const
{
    std::array<int, 10> figures{};
    for (int i = 1; i < itemCount; ++i)
        figures[std::size_t(i - 1)] = m_items[std::size_t(i)].AirConsumption;
    return fnAverageAirConsumption(figures);
}

} // namespace engine
