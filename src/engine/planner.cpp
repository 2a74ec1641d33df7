#include "planner.h"

#include "platform/daytime.h"

#include <algorithm>

namespace engine {

namespace {

// Planner figures are whole minutes; an empty value reads as 0.
int wholeMinutes(const QVariant &value)
{
    return int(value.toDouble());
}

} // namespace

qint64 fnPlannerTableDepth(Metres depth)
{
    return std::max(depth, Metres::fromWhole(10)).wholeMetresUp();
}

qint64 fnPlannerLimitDepth(Metres depth)
{
    return depth.wholeMetresUp();
}

GroupLookup fnPlannerGroup(int bottomTime, Metres depth, const PlannerSource &source)
{
    const auto group = source.pressureGroup(fnPlannerTableDepth(depth), bottomTime);
    if (!group)
        return {QString(), true};
    return {group->toString(), false};
}

MinutesLookup fnPlannerRNT(const QString &group, Metres depth, const PlannerSource &source)
{
    if (group.isEmpty())
        return {0, false};
    const auto rnt = source.residualNitrogenTime(fnPlannerTableDepth(depth), group);
    if (!rnt)
        return {0, true};
    return {wholeMinutes(*rnt), false};
}

MinutesLookup fnPlannerNDL(const QString &group, Metres depth, const PlannerSource &source)
{
    const qint64 limitDepth = fnPlannerLimitDepth(depth);
    if (group.isEmpty())
        return {wholeMinutes(source.firstDiveLimit(limitDepth)), false};
    const auto ndl = source.repetitiveLimit(limitDepth, group);
    if (!ndl)
        return {0, true};
    return {wholeMinutes(*ndl), false};
}

GroupLookup fnPlannerGroupAfterSI(const QString &group, double surfaceInterval,
                                  const PlannerSource &source)
{
    // Whole seconds, so that float noise in the interval never moves a range's bound.
    const qint64 interval = platform::daytime::toSeconds(surfaceInterval);
    const QVector<SurfaceRange> ranges = source.surfaceRanges(group);
    if (ranges.isEmpty())
        return {QString(), true};
    for (const SurfaceRange &range : ranges)
        if (platform::daytime::toSeconds(range.timeTo.toDouble()) >= interval)
            return {range.group.toString(), false};
    return {};
}

bool fnPlannerClearsOutsideDive(double surfaceInterval, const PlannerSource &source)
{
    const QVariant clearing = source.clearingInterval();
    return !clearing.isNull() && platform::daytime::toSeconds(surfaceInterval) >
                                     platform::daytime::toSeconds(clearing.toDouble());
}

QString fnPlannerProblemText(PlannerProblem problem)
{
    switch (problem) {
    case PlannerProblem::none:
        break;
    case PlannerProblem::outsideTables:
        return QStringLiteral("This dive exceeds Dive Planner limits!");
    case PlannerProblem::afterOutsideDive:
        return QStringLiteral("No planner figures: an earlier dive exceeded the Dive Planner "
                              "limits and the surface interval since is too short to clear it.");
    case PlannerProblem::unknownGroup:
        return QStringLiteral("No planner figures: the pressure group is not in the Dive "
                              "Planner tables.");
    }
    return {};
}

namespace {

// A dive whose starting nitrogen the tables cannot tell: no figures at all.
PlannerStep withoutFigures(PlannerStep step, PlannerProblem problem)
{
    step.previousGroup.clear();
    step.groupIn.clear();
    step.problem = problem;
    step.error = true;
    return step;
}

} // namespace

PlannerStep subPlannerStep(const QString &previousGroup, int bottomTime, double previousEnd,
                           double date, double timeIn, Metres depth, const PlannerSource &source,
                           PreviousDive previous)
{
    PlannerStep step;
    step.previousGroup = previousGroup;
    if (previous == PreviousDive::outsideTables) {
        step.surfaceInterval = date + timeIn - previousEnd;
        if (!fnPlannerClearsOutsideDive(step.surfaceInterval, source))
            return withoutFigures(step, PlannerProblem::afterOutsideDive);
        step.previousGroup.clear();
        step.surfaceInterval = 0.0;
    } else if (!previousGroup.isEmpty()) {
        step.surfaceInterval = date + timeIn - previousEnd;
        const GroupLookup groupIn =
            fnPlannerGroupAfterSI(previousGroup, step.surfaceInterval, source);
        if (groupIn.notFound)
            return withoutFigures(step, PlannerProblem::unknownGroup);
        step.groupIn = groupIn.group;
        if (step.groupIn.isEmpty()) {
            step.previousGroup.clear();
            step.surfaceInterval = 0.0;
        }
    }
    const MinutesLookup rnt = fnPlannerRNT(step.groupIn, depth, source);
    step.rnt = rnt.minutes;
    step.tbt = step.rnt + bottomTime;
    const GroupLookup groupOut = fnPlannerGroup(step.tbt, depth, source);
    step.groupOut = groupOut.group;
    const MinutesLookup ndl = fnPlannerNDL(step.groupIn, depth, source);
    step.ndl = ndl.minutes;
    step.error = rnt.notFound || groupOut.notFound || ndl.notFound;
    if (step.error) {
        // The group out would understate the nitrogen of a dive outside the tables.
        step.groupOut.clear();
        step.problem = PlannerProblem::outsideTables;
    }
    return step;
}

} // namespace engine
