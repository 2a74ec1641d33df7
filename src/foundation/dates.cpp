#include "dates.h"

#include "platform/daytime.h"

#include <QDate>

#include <cmath>

namespace foundation {

double fnAddToDate(QChar kind, int amount, double date)
{
    const QDate day = platform::daytime::toDate(date);
    QDate moved;
    // QDate lowers a day that does not exist to the last day of the month.
    switch (kind.unicode()) {
    case u'd':
        return date + amount;
    case u'm':
        moved = day.addMonths(amount);
        break;
    case u'y':
        moved = day.addYears(amount);
        break;
    default:
        return platform::daytime::now();
    }
    const double timeOfDay = date - std::floor(date);
    return platform::daytime::fromDate(moved) + timeOfDay;
}

} // namespace foundation
