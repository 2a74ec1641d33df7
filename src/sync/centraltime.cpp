/*
 * Converts between local day numbers (days since 1899-12-30 with the time as a fraction) and the
 * central timestamp text. Both directions go through whole milliseconds. Day and
 * millisecond-of-day are split with integer division, and the date comes from QDate day counts.
 * fnUtcEditTime and fnLocalEditTime move edit times between this computer's clock and UTC.
 */
#include "centraltime.h"

#include "platform/daytime.h"
#include "platform/error.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace synchronise {

namespace {

// Day 0 is 1899-12-30, so day 1 is 1899-12-31.
const QDate epoch(1899, 12, 30);
constexpr qint64 msPerDay = 86400000;

double fromMilliseconds(qint64 dayNumber, qint64 msOfDay)
{
    // For example, day 2 with 43 200 000 ms gives 2.5.
    return double(dayNumber * msPerDay + msOfDay) / double(msPerDay);
}

} // namespace

QVariant fnCentralTime(double days)
{
    if (days == 0.0)
        return QVariant();
    // Rounded to whole milliseconds first, so a double just below a millisecond lands on it, not
    // one short.
    const qint64 ms = std::llround(days * double(msPerDay));
    // Floor division, so negative days still give a time of day from 0. For ms = −1, dayNumber is
    // −1 and msOfDay is 86 399 999.
    const qint64 dayNumber = ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay);
    const qint64 msOfDay = ms - dayNumber * msPerDay;
    const QDate date = epoch.addDays(dayNumber);
    // For example, 1.5 days gives 129 600 000 ms, day 1 with 43 200 000 ms, which is
    // "1899-12-31T12:00:00.000".
    return QStringLiteral("%1-%2-%3T%4:%5:%6.%7")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(msOfDay / 3600000, 2, 10, QLatin1Char('0'))
        .arg(msOfDay / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(msOfDay / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(msOfDay % 1000, 3, 10, QLatin1Char('0'));
}

double fnLocalTime(const QVariant &central)
{
    if (central.isNull())
        return 0.0;
    if (central.typeId() == QMetaType::QDateTime) {
        // The wall-clock reading the driver made; exact except in a daylight-saving gap of
        // this computer, which is why the program reads stamps as text.
        const QDateTime dateTime = central.toDateTime();
        return fromMilliseconds(epoch.daysTo(dateTime.date()),
                                dateTime.time().msecsSinceStartOfDay());
    }
    const QString text = central.toString();
    if (text.isEmpty())
        return 0.0;
    static const QRegularExpression shape(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})[T ](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch match = shape.match(text);
    // Text that does not match leaves the date invalid, so the check below throws even though the
    // empty captures read as 0.
    const QDate date =
        match.hasMatch()
            ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
            : QDate();
    const int hours = match.captured(4).toInt();
    const int minutes = match.captured(5).toInt();
    const int seconds = match.captured(6).toInt();
    if (!date.isValid() || hours > 23 || minutes > 59 || seconds > 59)
        throw platform::Error(
            QStringLiteral("The internet logbook sent '%1', which is not a date and time.")
                .arg(text));
    // The fraction is padded on the right: ".5" becomes "500" ms, and no fraction becomes "000".
    const qint64 ms = match.captured(7).leftJustified(3, QLatin1Char('0')).toLongLong();
    return fromMilliseconds(epoch.daysTo(date),
                            ((hours * 60 + minutes) * 60 + seconds) * 1000LL + ms);
}

QString fnCentralTimeSql(const QString &column)
{
    // to_char produces exactly the shape the expression in fnLocalTime reads, milliseconds
    // included.
    return QStringLiteral("to_char(%1, 'YYYY-MM-DD\"T\"HH24:MI:SS.MS')").arg(column);
}

double fnUtcEditTime(double localDays)
{
    if (localDays == 0.0)
        return 0.0;
    return platform::daytime::fromDateTime(platform::daytime::toDateTime(localDays).toUTC());
}

double fnLocalEditTime(double utcDays)
{
    if (utcDays == 0.0)
        return 0.0;
    const QDateTime wall = platform::daytime::toDateTime(utcDays);
    // The UTC reading is taken as a wall clock in UTC and then turned into this computer's local
    // time.
    return platform::daytime::fromDateTime(
        QDateTime(wall.date(), wall.time(), Qt::UTC).toLocalTime());
}

qint64 fnStampMilliseconds(double days)
{
    return std::llround(days * double(msPerDay));
}

} // namespace synchronise
