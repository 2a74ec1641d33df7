#include "plannersource.h"

#include "foundation/queries.h"
#include "localstatements.h"

#include <QSqlRecord>

namespace engine {

namespace {

std::optional<QVariant> firstValue(const QString &sql, const QVariantMap &params = {})
{
    QSqlQuery query = foundation::fnLocalRows(sql, params);
    if (!query.next())
        return std::nullopt;
    return query.value(0);
}

std::optional<QVariant> repeatValue(const char *column, qint64 depth, const QString &group)
{
    return firstValue(QStringLiteral("SELECT %1 FROM tblPlannerRepeat\n"
                                     " WHERE PlannerRepeat_Depth >= %2\n"
                                     "   AND PlannerRepeat_PG >= :group\n"
                                     "ORDER BY PlannerRepeat_Depth, PlannerRepeat_PG\n"
                                     "LIMIT 1")
                          .arg(QLatin1String(column))
                          .arg(depth),
                      {{QStringLiteral("group"), group}});
}

} // namespace

std::optional<QVariant> PlannerQueries::pressureGroup(qint64 depth, int bottomTime) const
{
    return firstValue(QStringLiteral("SELECT PlannerPG_Group FROM tblPlannerPG\n"
                                     " WHERE PlannerPG_Depth >= %1\n"
                                     "   AND PlannerPG_Time >= %2\n"
                                     "ORDER BY PlannerPG_Depth, PlannerPG_Time\n"
                                     "LIMIT 1")
                          .arg(depth)
                          .arg(bottomTime));
}

QVariant PlannerQueries::firstDiveLimit(qint64 depth) const
{
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT MIN(PlannerPG_Depth), MAX(PlannerPG_Time) AS PG_NDL "
                       "FROM tblPlannerPG\n"
                       " WHERE PlannerPG_Depth >= %1")
            .arg(depth));
    return query.next() ? query.value(QStringLiteral("PG_NDL")) : QVariant();
}

std::optional<QVariant> PlannerQueries::residualNitrogenTime(qint64 depth,
                                                             const QString &group) const
{
    return repeatValue("PlannerRepeat_RNT", depth, group);
}

std::optional<QVariant> PlannerQueries::repetitiveLimit(qint64 depth, const QString &group) const
{
    return repeatValue("PlannerRepeat_NDL", depth, group);
}

QVector<SurfaceRange> PlannerQueries::surfaceRanges(const QString &group) const
{
    QSqlQuery query = foundation::fnLocalRows(QStringLiteral("SELECT * FROM tblPlannerSI\n"
                                                             "WHERE PlannerSI_PG_Out = :group\n"
                                                             "ORDER BY PlannerSI_Time_To"),
                                              {{QStringLiteral("group"), group}});
    const int timeTo = query.record().indexOf(QStringLiteral("PlannerSI_Time_To"));
    const int newGroup = query.record().indexOf(QStringLiteral("PlannerSI_PG"));
    QVector<SurfaceRange> ranges;
    while (query.next())
        ranges.append({query.value(timeTo), query.value(newGroup)});
    return ranges;
}

QVariant PlannerQueries::clearingInterval() const
{
    return firstValue(QStringLiteral("SELECT MAX(PlannerSI_Time_To) FROM tblPlannerSI"))
        .value_or(QVariant());
}

} // namespace engine
