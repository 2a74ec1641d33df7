#pragma once

#include <QDate>
#include <QString>

namespace interchange {

struct ImportedDive;

// Why a dive from a file cannot become a log entry (for example "it has no date"); empty
// when it can. `today` bounds the dates a dive may carry.
QString fnRefusalOf(const ImportedDive &dive, const QDate &today);

} // namespace interchange
