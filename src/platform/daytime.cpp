#include "daytime.h"

#include <cmath>

namespace platform::daytime {

namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
} // namespace

double fromDate(const QDate &date)
{
    return date.isValid() ? double(epoch.daysTo(date)) : 0.0;
}

double fromTime(const QTime &time)
{
    return time.isValid() ? time.msecsSinceStartOfDay() / msPerDay : 0.0;
}

double fromDateTime(const QDateTime &dateTime)
{
    return fromDate(dateTime.date()) + fromTime(dateTime.time());
}

double fromMinutes(double minutes)
{
    return minutes / 1440.0;
}

QDate toDate(double days)
{
    return epoch.addDays(qint64(std::floor(days)));
}

QTime toTime(double days)
{
    const qint64 ms = std::llround((days - std::floor(days)) * msPerDay);
    return QTime(0, 0).addMSecs(int(ms % qint64(msPerDay)));
}

QDateTime toDateTime(double days)
{
    const qint64 ms = std::llround(days * msPerDay);
    const qint64 whole =
        ms >= 0 ? ms / qint64(msPerDay) : -((-ms + qint64(msPerDay) - 1) / qint64(msPerDay));
    return QDateTime(epoch.addDays(whole),
                     QTime(0, 0).addMSecs(int(ms - whole * qint64(msPerDay))));
}

qint64 toSeconds(double days)
{
    return std::llround(days * 86400.0);
}

qint64 toMinutes(double days)
{
    const qint64 seconds = toSeconds(days);
    return seconds >= 0 ? seconds / 60 : -((-seconds) / 60);
}

double now()
{
    return std::round(fromDateTime(QDateTime::currentDateTime()) * msPerDay) / msPerDay;
}

} // namespace platform::daytime
