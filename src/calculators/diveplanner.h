#pragma once

#include "engine/metres.h"
#include "engine/planner.h"
#include "engine/plannersource.h"

#include <QString>

#include <array>
#include <optional>

namespace calculators {

// One dive of the three-dive planner: what the diver typed and what the tables give.
struct PlannedDive
{
    QString group;           // the previous dive's group: typed for dive 1, carried for later dives
    engine::PreviousDive previous = engine::PreviousDive::withinTables; // carried as well
    int surfaceInterval = 0; // minutes since the previous dive
    engine::Metres depth;
    int bottomTime = 0; // minutes

    QString groupIn;
    std::optional<int> ndl; // none when the tables have no limit for the dive
    QString groupOut;
    bool warning = false; // the dive has no sound figures; problem says why
    engine::PlannerProblem problem = engine::PlannerProblem::none;
};

// The planner inputs by tag, in the order the cascade runs through them.
enum PlannerTag {
    tagGroup1 = 1,
    tagSurfaceInterval1,
    tagDepth1,
    tagBottomTime1,
    tagSurfaceInterval2,
    tagDepth2,
    tagBottomTime2,
    tagSurfaceInterval3,
    tagDepth3,
    tagBottomTime3
};

// A series of three dives planned with the planner tables. A changed input recomputes
// what depends on it: its own dive from that input on, and every later dive.
class TDivePlanner
{
public:
    static constexpr int diveCount = 3;

    // Reads the planner tables of the local database, one short query per lookup.
    TDivePlanner();
    explicit TDivePlanner(const engine::PlannerSource &source);
    TDivePlanner(const TDivePlanner &) = delete;
    TDivePlanner &operator=(const TDivePlanner &) = delete;

    PlannedDive &dive(int index) { return m_dives.at(index); }
    const PlannedDive &dive(int index) const { return m_dives.at(index); }

    // Runs the cascade from the input with this tag.
    void subCalculatePADIPlanner(int tag);

private:
    void subPlanGroupIn(PlannedDive &dive) const;
    void subPlanGroupOut(PlannedDive &dive) const;

    engine::PlannerQueries m_queries;
    const engine::PlannerSource &m_source;
    std::array<PlannedDive, diveCount> m_dives;
};

// Whether a text can stand as the typed pressure group of the first dive: empty or
// one letter A to Z.
bool fnIsPlannerGroup(const QString &text);

} // namespace calculators
