#pragma once

#include "plannersource.h"

#include <QByteArray>
#include <QHash>

#include <vector>

namespace engine {

// The three planner tables held in memory, read once for a batch of lookups. Each
// answer is the row the lookup's query would return: rows whose compared columns are
// empty never match, depths and times compare as numbers, groups as the database
// compares text (byte by byte in UTF-8).
class PlannerTables final : public PlannerSource
{
public:
    static PlannerTables load();

    std::optional<QVariant> pressureGroup(qint64 depth, int bottomTime) const override;
    QVariant firstDiveLimit(qint64 depth) const override;
    std::optional<QVariant> residualNitrogenTime(qint64 depth, const QString &group) const override;
    std::optional<QVariant> repetitiveLimit(qint64 depth, const QString &group) const override;
    QVector<SurfaceRange> surfaceRanges(const QString &group) const override;
    QVariant clearingInterval() const override;

private:
    struct GroupRow
    {
        double depth;
        double time;
        QVariant group;
    };
    struct RepeatRow
    {
        double depth;
        QByteArray group;
        QVariant rnt;
        QVariant ndl;
    };

    const GroupRow *firstGroupRow(qint64 depth, int bottomTime) const;
    const RepeatRow *firstRepeatRow(qint64 depth, const QString &group) const;

    std::vector<GroupRow> m_groups;    // by depth, then time
    std::vector<double> m_longestFrom; // largest time from each group row on
    std::vector<RepeatRow> m_repeats;  // by depth, then group
    QHash<QString, QVector<SurfaceRange>> m_surface;
    QVariant m_clearingInterval;
};

} // namespace engine
