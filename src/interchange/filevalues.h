#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <initializer_list>

namespace interchange {

// Reads the numbers of one dive and keeps the first that is not a number, so that the
// dive can be refused with that reason.
class NumberReader
{
public:
    // 0 for an empty text.
    double read(const QString &text, const QString &what);
    // A number followed by one of its units, converted by the unit's factor.
    struct Unit
    {
        const char *suffix;
        double factor;
    };
    double readWithUnit(const QString &text, const QString &what,
                        std::initializer_list<Unit> units);
    // "45:30 min" or "45 min": minutes, rounded to the nearest whole minute.
    int readMinutes(const QString &text, const QString &what);

    QString error() const { return m_error; }

private:
    void fail(const QString &what, const QString &text);

    QString m_error;
};

struct DateAndTime
{
    QDate date;
    QTime time;
};

// "2019-05-02T10:15:00", with or without seconds or a zone, as the clock on the dive
// showed it; a date alone starts at midnight. Invalid parts when the text is none of these.
DateAndTime fnReadIsoDateTime(const QString &text);

} // namespace interchange
