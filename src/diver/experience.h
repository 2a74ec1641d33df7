#pragma once

#include <QString>

namespace diver {

// The diver's experience as the logbook tells it. Deleted dives count nowhere.
struct TExperience
{
    int totalDives = 0;      // live dives plus the dives logged before the first number
    double lastDive = 0;     // latest dive date, 0 without dives
    int totalBottomTime = 0; // minutes, the largest running total
    int nightDives = 0;
    int wreckDives = 0;
    int deepDives = 0; // deeper than 18 metres
    int nitroxDives = 0;
};

TExperience fnExperience();

// The organisation code and name of the newest level course the diver holds, joined
// by a space; only the space when the diver holds none.
QString fnCurrentLevel();

} // namespace diver
