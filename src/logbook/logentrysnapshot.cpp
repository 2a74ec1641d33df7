#include "logentrysnapshot.h"

#include "platform/dataset.h"
#include "platform/daytime.h"

namespace logbook {

bool TLogEntrySnapshot::sameAs(const TLogEntrySnapshot &other) const
{
    using platform::daytime::toSeconds;
    return toSeconds(date) == toSeconds(other.date) &&
           toSeconds(timeIn) == toSeconds(other.timeIn) && bottomTime == other.bottomTime &&
           depth == other.depth && pressureStart == other.pressureStart &&
           pressureEnd == other.pressureEnd && tankId.toInt() == other.tankId.toInt() &&
           tankId.isNull() == other.tankId.isNull();
}

TLogEntrySnapshot fnLogEntrySnapshot(const platform::DataSet &log)
{
    TLogEntrySnapshot values;
    values.date = log.value(QStringLiteral("Log_Date")).toDouble();
    values.timeIn = log.value(QStringLiteral("Log_Dive_Time_In")).toDouble();
    values.bottomTime = log.value(QStringLiteral("Log_Bottom_Time")).toInt();
    values.depth = engine::Metres::fromValue(log.value(QStringLiteral("Log_Depth")));
    values.pressureStart = log.value(QStringLiteral("Log_Pressure_Start")).toInt();
    values.pressureEnd = log.value(QStringLiteral("Log_Pressure_End")).toInt();
    values.tankId = log.value(QStringLiteral("Tank_ID"));
    return values;
}

} // namespace logbook
