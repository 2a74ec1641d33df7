#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace engine {

// One row of tblPlannerSI for a group at surfacing, as stored.
struct SurfaceRange
{
    QVariant timeTo; // days
    QVariant group;
};

// Where the planner lookups read the three planner tables. Each answer is what the
// lookup's query returns, raw; the lookups apply the planner's rules to it.
class PlannerSource
{
public:
    virtual ~PlannerSource() = default;

    // PlannerPG_Group of the first tblPlannerPG row by depth, then time, whose depth
    // is at least `depth` and whose time is at least `bottomTime`.
    virtual std::optional<QVariant> pressureGroup(qint64 depth, int bottomTime) const = 0;
    // The largest PlannerPG_Time at depths of at least `depth`; empty when none.
    virtual QVariant firstDiveLimit(qint64 depth) const = 0;
    // PlannerRepeat_RNT and PlannerRepeat_NDL of the first tblPlannerRepeat row by
    // depth, then group, whose depth is at least `depth` and whose group is `group`
    // or later.
    virtual std::optional<QVariant> residualNitrogenTime(qint64 depth,
                                                         const QString &group) const = 0;
    virtual std::optional<QVariant> repetitiveLimit(qint64 depth, const QString &group) const = 0;
    // The tblPlannerSI rows of a group at surfacing, by PlannerSI_Time_To.
    virtual QVector<SurfaceRange> surfaceRanges(const QString &group) const = 0;
    // The largest PlannerSI_Time_To (days): a longer interval clears every group.
    virtual QVariant clearingInterval() const = 0;
};

// Reads the tables with one short-lived query per lookup.
class PlannerQueries final : public PlannerSource
{
public:
    std::optional<QVariant> pressureGroup(qint64 depth, int bottomTime) const override;
    QVariant firstDiveLimit(qint64 depth) const override;
    std::optional<QVariant> residualNitrogenTime(qint64 depth, const QString &group) const override;
    std::optional<QVariant> repetitiveLimit(qint64 depth, const QString &group) const override;
    QVector<SurfaceRange> surfaceRanges(const QString &group) const override;
    QVariant clearingInterval() const override;
};

} // namespace engine
