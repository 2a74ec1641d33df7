#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// Reading and writing the catalogue tables. Failures throw platform::DbError, which
// ends the operation that asked.
namespace locations {

void subExecLocal(const QString &sql, const QVariantMap &params);
bool fnRowExists(const QString &sql, const QVariantMap &params);

// The diver's internet-logbook key: the author of every place the diver makes.
qint32 fnDiverID();

// One more than the largest key in the column; 1 when the table is empty.
qint32 fnNextSeq(const QString &table, const QString &column);

} // namespace locations
