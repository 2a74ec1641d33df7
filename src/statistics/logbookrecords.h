#pragma once

#include "divescope.h"
#include "logbookfigures.h"

#include <QString>

#include <optional>

namespace statistics {

// A dive that holds a record.
struct RecordDive
{
    int diveNumber = 0;
    double date = 0.0;
    QString place; // site, region and country, the non-empty ones
    double depth = 0.0;
    int bottomTime = 0;
};

// The records of the dives in a scope; each is empty when no dive has the figure. Of
// dives that tie, the earliest holds the record.
struct LogbookRecords
{
    std::optional<RecordDive> deepest;
    std::optional<RecordDive> longest;
    std::optional<NamedCount> busiestSite; // "site, country", with its dives
};

LogbookRecords fnLogbookRecords(const DiveScope &scope);

} // namespace statistics
