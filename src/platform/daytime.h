#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Dates and times are stored as days since 1899-12-30: whole days are the date,
// the fraction is the time of day, and a time span is a number of days.
namespace platform::daytime {

double fromDate(const QDate &date);
double fromTime(const QTime &time);
double fromDateTime(const QDateTime &dateTime);
double fromMinutes(double minutes);

QDate toDate(double days);
QTime toTime(double days);
QDateTime toDateTime(double days);
// Whole seconds in a time span, rounded, so that float noise never moves a boundary.
qint64 toSeconds(double days);
// Whole minutes in a time span, rounded to the nearest second first.
qint64 toMinutes(double days);

// The present moment, rounded to whole milliseconds as change times are stored.
double now();

} // namespace platform::daytime
