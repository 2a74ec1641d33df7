#pragma once

#include "engine/metres.h"

#include <QVariant>

namespace platform {
class DataSet;
}

namespace logbook {

// The values of a dive that the planner figures and the later dives depend on.
// An empty value counts as 0.
struct TLogEntrySnapshot
{
    double date = 0.0;
    double timeIn = 0.0;
    int bottomTime = 0;
    engine::Metres depth;
    int pressureStart = 0;
    int pressureEnd = 0;
    // The tank gives the air consumption that later dives' history carries.
    QVariant tankId;

    // Dates and times are compared to the second, so that float noise never counts as a
    // change.
    bool sameAs(const TLogEntrySnapshot &other) const;
};

TLogEntrySnapshot fnLogEntrySnapshot(const platform::DataSet &log);

} // namespace logbook
