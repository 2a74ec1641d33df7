#pragma once

#include <QChar>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace platform {

// The locale's short date format seen as three pieces around one separator:
// "dd/MM/yyyy" gives '/' and "DD", "MM", "YYYY"; "M/d/yy" gives '/' and "M", "D", "YY".
struct TDateFormat
{
    QLocale locale;
    QString shortFormat;
    QChar separator;
    QStringList pieces; // upper-cased
};

TDateFormat fnDateFormat(const QLocale &locale);

// Equal length, a 'D' in the pattern matches any digit 0-9, every other character
// only itself.
bool fnMatchesPattern(const QString &text, const QString &pattern);

// What the diver typed, upper-cased, with blanks, '.', '-' and '/' turned into the
// separator and the missing parts taken from today: "5" is the 5th of this month,
// "5.3" the 5th of March this year, and six or eight digits without separators are
// split two, two and the rest.
QString fnCompletedDateText(const QString &typed, const TDateFormat &format, const QDate &today);

// The date a typed text means in this locale, completed from today, or an ISO date
// (2026-06-14); an invalid date when the text does not make one (letters, a 31st of
// February, nothing typed).
QDate subCompleteDate(const QString &typed, const QLocale &locale, const QDate &today);

// What a date field says of a typed text that makes no date.
QString fnUnreadableDateText(const QString &typed, const QLocale &locale);

// The format of the date editor: the locale's short format, always with a four-digit
// year.
QString fnDateEditFormat(const QLocale &locale);

// The date as the date editor shows it.
QString fnDateText(const QDate &date, const QLocale &locale);

} // namespace platform
