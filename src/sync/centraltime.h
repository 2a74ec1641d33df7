#pragma once

#include <QString>
#include <QVariant>

// Date-times cross to the internet logbook as text "yyyy-MM-ddTHH:mm:ss.zzz" (the central
// type is a timestamp to the millisecond, without time zone). The conversion is plain
// arithmetic on whole milliseconds, so no time zone, daylight-saving gap or calendar
// quirk of this computer can move a stamp, and a stamp copied down compares equal to
// the central one on the next run. Day 0 (no date) travels as an empty value.
namespace synchronise {

// The central text of a local day number; a null value for 0.
QVariant fnCentralTime(double days);

// The local day number of a central value read as text (see fnCentralTimeSql), or as a
// date-time the driver made of it; 0 for an empty value. Throws platform::Error for
// text that is not a central date-time.
double fnLocalTime(const QVariant &central);

// An SQL expression that reads a central date-time column as the text above.
QString fnCentralTimeSql(const QString &column);

// An edit time of this computer's clock (a local day number) in UTC, and back: edit times
// of different computers are compared in UTC. 0 (no time) stays 0.
double fnUtcEditTime(double localDays);
double fnLocalEditTime(double utcDays);

// A change time as whole milliseconds, the precision both sides keep, so that equal stamps
// compare equal whichever arithmetic produced them.
qint64 fnStampMilliseconds(double days);

} // namespace synchronise
