#include "divescope.h"

#include "foundation/schema.h"
#include "platform/dberror.h"

namespace statistics {

DiveScope DiveScope::equalTo(const QString &column, const QVariant &value)
{
    return {column, value, {}};
}

DiveScope DiveScope::range(const QString &column, double from, double upTo)
{
    return {column, from, upTo};
}

void subCheckLogColumn(const QString &column)
{
    if (!foundation::schema::table(QStringLiteral("tblLog")).column(column))
        throw platform::DbError(
            QStringLiteral("The dives cannot be selected by '%1'.").arg(column));
}

QString fnScopeCondition(const DiveScope &scope, QVariantMap &params)
{
    const QString live = QStringLiteral("tblLog.Log_Sync_Status <> 3");
    if (scope.isEverything())
        return live;
    subCheckLogColumn(scope.column);
    params.insert(QStringLiteral("scopeValue"), scope.value);
    if (!scope.isRange())
        return live + QStringLiteral(" AND tblLog.%1 = :scopeValue").arg(scope.column);
    params.insert(QStringLiteral("scopeUpTo"), scope.upTo);
    return live + QStringLiteral(" AND tblLog.%1 >= :scopeValue AND tblLog.%1 < :scopeUpTo")
                      .arg(scope.column);
}

} // namespace statistics
