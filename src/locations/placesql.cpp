#include "placesql.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QSqlError>

namespace locations {

QSqlQuery fnLocalRows(const QString &sql, const QVariantMap &params)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw platform::DbError(query.lastError().text(), sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    platform::execOrThrow(query);
    return query;
}

void subExecLocal(const QString &sql, const QVariantMap &params)
{
    fnLocalRows(sql, params);
}

bool fnRowExists(const QString &sql, const QVariantMap &params)
{
    return fnLocalRows(sql, params).next();
}

qint32 fnDiverID()
{
    return foundation::fnLocalInteger(
        QStringLiteral("SELECT Diver_ID FROM tblDiver ORDER BY Diver_Seq LIMIT 1"));
}

qint32 fnNextSeq(const QString &table, const QString &column)
{
    return foundation::fnLocalInteger(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)) +
           1;
}

} // namespace locations
