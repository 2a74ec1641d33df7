#include "globalid.h"

#include "queries.h"

#include <QUuid>
#include <QVector>

namespace foundation {

QString fnNewGlobalId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void subGiveGlobalIds(const QString &table, const QString &column)
{
    QVector<qint64> rows;
    QSqlQuery empty = fnLocalRows(QStringLiteral("SELECT rowid FROM %1 WHERE %2 IS NULL OR %2 = ''")
                                      .arg(fnQuotedName(table), fnQuotedName(column)));
    while (empty.next())
        rows.append(empty.value(0).toLongLong());
    const QString give = QStringLiteral("UPDATE %1 SET %2 = :id WHERE rowid = :row")
                             .arg(fnQuotedName(table), fnQuotedName(column));
    for (const qint64 row : rows)
        fnLocalRows(give, {{QStringLiteral("id"), fnNewGlobalId()}, {QStringLiteral("row"), row}});
}

} // namespace foundation
