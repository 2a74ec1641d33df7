#include "placesql.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

namespace locations {

void subExecLocal(const QString &sql, const QVariantMap &params)
{
    foundation::fnLocalRows(sql, params);
}

bool fnRowExists(const QString &sql, const QVariantMap &params)
{
    return foundation::fnLocalRows(sql, params).next();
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
