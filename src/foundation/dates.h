#pragma once

#include <QChar>

namespace foundation {

// Adds to a stored date (days since 1899-12-30, fraction = time of day):
// 'd' days, 'm' months, 'y' years. Months and years keep the time of day and
// lower the day of the month until the date exists (31 January + 1 month =
// end of February). Any other kind gives the present moment.
double fnAddToDate(QChar kind, int amount, double date);

} // namespace foundation
