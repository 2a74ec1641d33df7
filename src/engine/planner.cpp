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

QString fnPlannerGroupAfterSI(const QString &group, double surfaceInterval,
                              const PlannerSource &source)
{
    // Whole seconds, so that float noise in the interval never moves a range's bound.
    const qint64 interval = platform::daytime::toSeconds(surfaceInterval);
    const QVector<SurfaceRange> ranges = source.surfaceRanges(group);
    for (const SurfaceRange &range : ranges)
        if (platform::daytime::toSeconds(range.timeTo.toDouble()) >= interval)
            return range.group.toString();
    return {};
}

PlannerStep subPlannerStep(const QString &previousGroup, int bottomTime, double previousEnd,
                           double date, double timeIn, Metres depth, const PlannerSource &source)
{
    PlannerStep step;
    step.previousGroup = previousGroup;
    if (!previousGroup.isEmpty()) {
        step.surfaceInterval = date + timeIn - previousEnd;
        step.groupIn = fnPlannerGroupAfterSI(previousGroup, step.surfaceInterval, source);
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
    return step;
}

} // namespace engine
