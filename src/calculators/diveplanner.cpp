#include "diveplanner.h"

#include "engine/planner.h"

namespace calculators {

namespace {

constexpr double minutesPerDay = 1440.0;
constexpr int inputsPerDive = 3;

// The tag of a dive's surface interval; its depth and bottom time follow.
int surfaceIntervalTag(int dive)
{
    return tagSurfaceInterval1 + dive * inputsPerDive;
}

} // namespace

TDivePlanner::TDivePlanner() : m_source(m_queries) {}

TDivePlanner::TDivePlanner(const engine::PlannerSource &source) : m_source(source) {}

void TDivePlanner::subCalculatePADIPlanner(int tag)
{
    for (int index = 0; index < diveCount; ++index) {
        PlannedDive &dive = m_dives.at(index);
        const int first = surfaceIntervalTag(index);
        if (tag <= first)
            subPlanGroupIn(dive);
        if (tag <= first + 1) {
            const engine::MinutesLookup ndl =
                engine::fnPlannerNDL(dive.groupIn, dive.depth, m_source);
            dive.ndl = ndl.notFound ? std::nullopt : std::optional<int>(ndl.minutes);
        }
        if (tag <= first + 2) {
            subPlanGroupOut(dive);
            if (index + 1 < diveCount) {
                m_dives.at(index + 1).group = dive.groupOut;
                m_dives.at(index + 1).previous = dive.warning ? engine::PreviousDive::outsideTables
                                                              : engine::PreviousDive::withinTables;
            }
        }
    }
}

void TDivePlanner::subPlanGroupIn(PlannedDive &dive) const
{
    const double interval = dive.surfaceInterval / minutesPerDay;
    dive.problem = engine::PlannerProblem::none;
    if (dive.previous == engine::PreviousDive::outsideTables) {
        dive.groupIn.clear();
        if (!engine::fnPlannerClearsOutsideDive(interval, m_source))
            dive.problem = engine::PlannerProblem::afterOutsideDive;
        return;
    }
    const engine::GroupLookup groupIn =
        engine::fnPlannerGroupAfterSI(dive.group, interval, m_source);
    dive.groupIn = groupIn.group;
    if (!dive.group.isEmpty() && groupIn.notFound)
        dive.problem = engine::PlannerProblem::unknownGroup;
}

void TDivePlanner::subPlanGroupOut(PlannedDive &dive) const
{
    // Without a known starting group the tables give nothing for this dive.
    if (dive.problem == engine::PlannerProblem::afterOutsideDive ||
        dive.problem == engine::PlannerProblem::unknownGroup) {
        dive.ndl.reset();
        dive.groupOut.clear();
        dive.warning = true;
        return;
    }
    // A dive without a depth or a bottom time is not planned: the group it starts with
    // carries on, and there is nothing to warn about.
    if (dive.depth == engine::Metres() || dive.bottomTime == 0) {
        dive.groupOut = dive.groupIn;
        dive.warning = false;
        dive.problem = engine::PlannerProblem::none;
        return;
    }
    const engine::MinutesLookup rnt = engine::fnPlannerRNT(dive.groupIn, dive.depth, m_source);
    const engine::GroupLookup group =
        engine::fnPlannerGroup(dive.bottomTime + rnt.minutes, dive.depth, m_source);
    dive.warning = rnt.notFound || group.notFound;
    dive.groupOut = dive.warning ? QString() : group.group;
    dive.problem =
        dive.warning ? engine::PlannerProblem::outsideTables : engine::PlannerProblem::none;
}

bool fnIsPlannerGroup(const QString &text)
{
    return text.isEmpty() ||
           (text.size() == 1 && text.at(0) >= QLatin1Char('A') && text.at(0) <= QLatin1Char('Z'));
}

} // namespace calculators
