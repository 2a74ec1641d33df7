/*
 * Parses the text values of dive files: numbers with optional units, durations in minutes and ISO
 * date-times. A read that fails records its reason through fail and returns 0, so parsing goes on
 * and the caller checks error() once at the end.
 */
#include "filevalues.h"

#include <QStringList>

#include <cmath>

namespace interchange {

double NumberReader::read(const QString &text, const QString &what)
{
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Text that does not parse, or that gives a non-finite value, is recorded as a failure and
    // read as 0. Empty text is 0 with no failure.
    if (!ok || !std::isfinite(value)) {
        fail(what, text);
        return 0.0;
    }
    return value;
}

double NumberReader::readWithUnit(const QString &text, const QString &what,
                                  std::initializer_list<Unit> units)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    // The first unit whose suffix ends the text wins, and the match is case-sensitive. With bar
    // and psi, "3000 psi" gives 3000 × 0.0689476 ≈ 206.8. Text with no listed suffix is read as it
    // is, with factor 1.
    for (const Unit &unit : units) {
        const QLatin1String suffix(unit.suffix);
        if (trimmed.endsWith(suffix)) {
            const double value = read(trimmed.chopped(suffix.size()).trimmed(), what);
            return value * unit.factor;
        }
    }
    return read(trimmed, what);
}

int NumberReader::readMinutes(const QString &text, const QString &what)
{
    QString trimmed = text.trimmed();
    if (trimmed.endsWith(QLatin1String("min")))
        trimmed.chop(3);
    trimmed = trimmed.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const QStringList parts = trimmed.split(QLatin1Char(':'));
    bool minutesOk = false;
    bool secondsOk = parts.size() == 1;
    const int minutes = parts.at(0).toInt(&minutesOk);
    const int seconds = parts.size() == 2 ? parts.at(1).toInt(&secondsOk) : 0;
    if (!minutesOk || !secondsOk || parts.size() > 2 || seconds < 0 || seconds >= 60) {
        fail(what, text);
        return 0;
    }
    // "45:30" gives (2700 + 30) / 60 = 45.5, which lround takes to 46. Seconds take the sign of
    // negative minutes.
    return int(std::lround((minutes * 60.0 + (minutes < 0 ? -seconds : seconds)) / 60.0));
}

void NumberReader::fail(const QString &what, const QString &text)
{
    // Keeps only the first failure, quoting at most 40 characters of the text.
    if (m_error.isEmpty())
        m_error = QStringLiteral("the %1 \"%2\" is not a number").arg(what, text.left(40));
}

DateAndTime fnReadIsoDateTime(const QString &text)
{
    DateAndTime result;
    result.date = QDate::fromString(text.left(10), Qt::ISODate);
    if (!result.date.isValid())
        return result;
    if (text.size() == 10) {
        result.time = QTime(0, 0);
        return result;
    }
    // After the date only a T or a space may follow; anything else makes both parts invalid.
    if (text.at(10) != QLatin1Char('T') && text.at(10) != QLatin1Char(' '))
        return {};
    const QString clock = text.mid(11, 8);
    result.time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
    if (!result.time.isValid())
        result.time = QTime::fromString(clock.left(5), QStringLiteral("HH:mm"));
    if (!result.time.isValid())
        return {};
    return result;
}

} // namespace interchange
