#include "plannertables.h"
#include "foundation/queries.h"

#include "localstatements.h"

#include <algorithm>

namespace engine {

PlannerTables PlannerTables::load()
{
    PlannerTables tables;
    QSqlQuery groups = foundation::fnLocalRows(
        QStringLiteral("SELECT PlannerPG_Depth, PlannerPG_Time, PlannerPG_Group FROM tblPlannerPG "
                       "WHERE PlannerPG_Depth IS NOT NULL AND PlannerPG_Time IS NOT NULL "
                       "ORDER BY PlannerPG_Depth, PlannerPG_Time"));
    while (groups.next())
        tables.m_groups.push_back(
            {groups.value(0).toDouble(), groups.value(1).toDouble(), groups.value(2)});
    tables.m_longestFrom.resize(tables.m_groups.size());
    for (std::size_t i = tables.m_groups.size(); i-- > 0;) {
        const double time = tables.m_groups[i].time;
        tables.m_longestFrom[i] =
            i + 1 < tables.m_groups.size() ? std::max(time, tables.m_longestFrom[i + 1]) : time;
    }

    QSqlQuery repeats = foundation::fnLocalRows(QStringLiteral(
        "SELECT PlannerRepeat_Depth, PlannerRepeat_PG, PlannerRepeat_RNT, PlannerRepeat_NDL "
        "FROM tblPlannerRepeat "
        "WHERE PlannerRepeat_Depth IS NOT NULL AND PlannerRepeat_PG IS NOT NULL "
        "ORDER BY PlannerRepeat_Depth, PlannerRepeat_PG"));
    while (repeats.next())
        tables.m_repeats.push_back({repeats.value(0).toDouble(),
                                    repeats.value(1).toString().toUtf8(), repeats.value(2),
                                    repeats.value(3)});

    QSqlQuery surface = foundation::fnLocalRows(
        QStringLiteral("SELECT PlannerSI_PG_Out, PlannerSI_Time_To, PlannerSI_PG FROM tblPlannerSI "
                       "WHERE PlannerSI_PG_Out IS NOT NULL ORDER BY PlannerSI_Time_To"));
    while (surface.next()) {
        tables.m_surface[surface.value(0).toString()].append({surface.value(1), surface.value(2)});
        tables.m_clearingInterval = surface.value(1); // rows ascend by time
    }
    return tables;
}

const PlannerTables::GroupRow *PlannerTables::firstGroupRow(qint64 depth, int bottomTime) const
{
    auto row = std::lower_bound(m_groups.begin(), m_groups.end(), double(depth),
                                [](const GroupRow &r, double d) { return r.depth < d; });
    for (; row != m_groups.end(); ++row)
        if (row->time >= bottomTime)
            return &*row;
    return nullptr;
}

const PlannerTables::RepeatRow *PlannerTables::firstRepeatRow(qint64 depth,
                                                              const QString &group) const
{
    const QByteArray wanted = group.toUtf8();
    auto row = std::lower_bound(m_repeats.begin(), m_repeats.end(), double(depth),
                                [](const RepeatRow &r, double d) { return r.depth < d; });
    for (; row != m_repeats.end(); ++row)
        if (row->group >= wanted)
            return &*row;
    return nullptr;
}

std::optional<QVariant> PlannerTables::pressureGroup(qint64 depth, int bottomTime) const
{
    const GroupRow *row = firstGroupRow(depth, bottomTime);
    return row ? std::optional<QVariant>(row->group) : std::nullopt;
}

QVariant PlannerTables::firstDiveLimit(qint64 depth) const
{
    auto row = std::lower_bound(m_groups.begin(), m_groups.end(), double(depth),
                                [](const GroupRow &r, double d) { return r.depth < d; });
    if (row == m_groups.end())
        return {};
    return m_longestFrom[std::size_t(row - m_groups.begin())];
}

std::optional<QVariant> PlannerTables::residualNitrogenTime(qint64 depth,
                                                            const QString &group) const
{
    const RepeatRow *row = firstRepeatRow(depth, group);
    return row ? std::optional<QVariant>(row->rnt) : std::nullopt;
}

std::optional<QVariant> PlannerTables::repetitiveLimit(qint64 depth, const QString &group) const
{
    const RepeatRow *row = firstRepeatRow(depth, group);
    return row ? std::optional<QVariant>(row->ndl) : std::nullopt;
}

QVector<SurfaceRange> PlannerTables::surfaceRanges(const QString &group) const
{
    return m_surface.value(group);
}

QVariant PlannerTables::clearingInterval() const
{
    return m_clearingInterval;
}

} // namespace engine
