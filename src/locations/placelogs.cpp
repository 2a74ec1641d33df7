#include "placelogs.h"

#include "placesql.h"

namespace locations {

void subMarkPlaceLogs(const QString &assignments, const QString &where, QVariantMap params,
                      double time)
{
    params.insert(QStringLiteral("time"), time);
    QString sql = QStringLiteral("UPDATE tblLog SET ");
    if (!assignments.isEmpty())
        sql += assignments + QStringLiteral(", ");
    sql += QStringLiteral("Log_Sync_Status = CASE WHEN Log_Sync_Status IN (1, 3) "
                          "THEN Log_Sync_Status ELSE 2 END, Change_DateTime = :time WHERE ") +
           where;
    subExecLocal(sql, params);
}

} // namespace locations
