#include "datecompletion.h"

#include <QRegularExpression>

#include <optional>

namespace platform {

namespace {

// A piece such as "DD" or "YYYY" as Qt writes it in a date format.
QString qtPiece(const QString &piece)
{
    QString format = piece;
    format.replace(QLatin1Char('D'), QLatin1Char('d'));
    format.replace(QLatin1Char('Y'), QLatin1Char('y'));
    return format;
}

QString todayPiece(const TDateFormat &format, int index, const QDate &today)
{
    return format.pieces.size() > index
               ? format.locale.toString(today, qtPiece(format.pieces.at(index))).toUpper()
               : QString();
}

bool isNumber(const QString &part)
{
    if (part.isEmpty() || part.size() > 4)
        return false;
    for (QChar c : part)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A year typed with one or two digits lies within fifty years back from this one.
int fullYear(const QString &digits, const QDate &today)
{
    int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    const int centuryBase = today.year() - 50;
    year += centuryBase / 100 * 100;
    if (year < centuryBase)
        year += 100;
    return year;
}

// A month given as digits, or by its name as the locale writes it in long or short form.
int monthOf(const QString &part, const QLocale &locale)
{
    if (isNumber(part))
        return part.toInt();
    for (int m = 1; m <= 12; ++m)
        for (QLocale::FormatType form : {QLocale::LongFormat, QLocale::ShortFormat})
            if (locale.monthName(m, form).toUpper() == part ||
                locale.standaloneMonthName(m, form).toUpper() == part)
                return m;
    return 0;
}

// Day 0 of the stored dates is 30 December 1899: earlier dates cannot be kept.
QDate keptDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    return date.isValid() && date > QDate(1899, 12, 30) ? date : QDate();
}

// The locale's own reading of a date in its pieces' order: day, month and year each in
// its place, the month by number or by name.
QDate fnConvertDate(const QString &text, const TDateFormat &format, const QDate &today)
{
    const QStringList parts = text.split(format.separator);
    if (parts.size() != 3 || format.pieces.size() != 3)
        return {};
    int day = 0;
    int month = 0;
    int year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts.at(i);
        const QString &piece = format.pieces.at(i);
        switch (piece.isEmpty() ? 0 : piece.at(0).unicode()) {
        case 'D':
            day = isNumber(part) ? part.toInt() : 0;
            break;
        case 'M':
            month = monthOf(part, format.locale);
            break;
        case 'Y':
            year = isNumber(part) ? fullYear(part, today) : 0;
            break;
        default:
            return {};
        }
    }
    return keptDate(year, month, day);
}

// An ISO date, year first with four digits (2026-06-14), read whatever the locale; no
// value when the text does not have that shape, an invalid date when it names no day.
std::optional<QDate> fnIsoDate(const QString &typed)
{
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(\\d{4})[-./ ](\\d{1,2})[-./ ](\\d{1,2})\\s*$"));
    const QRegularExpressionMatch match = shape.match(typed);
    if (!match.hasMatch())
        return std::nullopt;
    return keptDate(match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt());
}

} // namespace

TDateFormat fnDateFormat(const QLocale &locale)
{
    TDateFormat format;
    format.locale = locale;
    format.shortFormat = locale.dateFormat(QLocale::ShortFormat);
    format.separator = QLatin1Char('/');
    for (QChar c : format.shortFormat)
        if (!c.isLetter()) {
            format.separator = c;
            break;
        }
    for (const QString &piece : format.shortFormat.split(format.separator))
        format.pieces.append(piece.trimmed().toUpper());
    return format;
}

bool fnMatchesPattern(const QString &text, const QString &pattern)
{
    if (text.size() != pattern.size())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar p = pattern.at(i);
        const QChar t = text.at(i);
        if (p == QLatin1Char('D') ? (t < QLatin1Char('0') || t > QLatin1Char('9')) : t != p)
            return false;
    }
    return true;
}

QString fnCompletedDateText(const QString &typed, const TDateFormat &format, const QDate &today)
{
    QString text = typed.toUpper();
    if (text.isEmpty())
        return text;
    const QChar s = format.separator;
    for (QChar c : {QLatin1Char(' '), QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('/')})
        text.replace(c, s);
    const bool hasSeparator = text.contains(s);

    const QString second = todayPiece(format, 1, today);
    const QString third = todayPiece(format, 2, today);
    const auto matchesAny = [&](std::initializer_list<const char *> shapes) {
        for (const char *shape : shapes) {
            QString pattern = QLatin1String(shape);
            pattern.replace(QLatin1Char('S'), s);
            if (fnMatchesPattern(text, pattern))
                return true;
        }
        return false;
    };

    if (matchesAny({"D", "DD"}))
        return text + s + second + s + third;
    if (matchesAny({"DS", "DDS"}))
        return text + second + s + third;
    if (matchesAny({"DSD", "DDSD", "DSDD", "DDSDD"}))
        return text + s + third;
    if (matchesAny({"DSDS", "DDSDS", "DSDDS", "DDSDDS"}))
        return text + third;
    if (!hasSeparator && (text.size() == 6 || text.size() == 8))
        return text.left(2) + s + text.mid(2, 2) + s + text.mid(4);
    return text;
}

QDate subCompleteDate(const QString &typed, const QLocale &locale, const QDate &today)
{
    if (const std::optional<QDate> iso = fnIsoDate(typed))
        return *iso;
    const TDateFormat format = fnDateFormat(locale);
    const QString text = fnCompletedDateText(typed, format, today);
    if (text.isEmpty())
        return {};
    return fnConvertDate(text, format, today);
}

QString fnUnreadableDateText(const QString &typed, const QLocale &locale)
{
    const TDateFormat format = fnDateFormat(locale);
    return QStringLiteral("\"%1\" is not a date. Type the day, month and year as %2, or as "
                          "2026-06-14.")
        .arg(typed.trimmed(), format.pieces.join(format.separator));
}

QString fnDateEditFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    const int year = format.indexOf(QLatin1String("yy"));
    if (!format.toUpper().contains(QLatin1String("YYYY")) && year >= 0)
        format.replace(year, 2, QStringLiteral("yyyy"));
    return format;
}

QString fnDateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, fnDateEditFormat(locale));
}

} // namespace platform
