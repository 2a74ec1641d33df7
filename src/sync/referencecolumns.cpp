/*
 * Reads the column lists of a central PostgreSQL table and of a local table, and converts central
 * values for local storage. The conversion follows a kind derived from the central type name.
 * fnCentralColumns classifies each column with kindOf, and fnCentralSelect and fnLocalValue then
 * use that kind to read and convert its values.
 */
#include "referencecolumns.h"

#include "centraltime.h"
#include "foundation/queries.h"
#include "platform/dberror.h"
#include "syncerror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

namespace synchronise {

namespace {

// Matches format_type output. For example, 'timestamp without time zone' and 'date' give Time,
// 'numeric(10,2)' gives Number, and 'integer' or 'text' fall to Plain.
TValueKind kindOf(const QString &centralType)
{
    if (centralType == QLatin1String("boolean"))
        return TValueKind::Boolean;
    if (centralType.startsWith(QLatin1String("timestamp")) || centralType == QLatin1String("date"))
        return TValueKind::Time;
    if (centralType.startsWith(QLatin1String("numeric")))
        return TValueKind::Number;
    return TValueKind::Plain;
}

} // namespace

// The table name is lowered to match the folded catalogue name. to_regclass yields null for an
// unknown table, so no rows come back and SyncError follows. The conditions attnum > 0 and NOT
// attisdropped keep system and dropped columns out.
QVector<TCentralColumn> fnCentralColumns(const QString &table, TColumnAccess access)
{
    // A domain column (the central stamp) is typed by its base type. A column the login may
    // not read (an author's e-mail address) is left out of a download, and its local values
    // stay as they are.
    QSqlQuery query = foundation::fnRemoteRows(
        QStringLiteral("SELECT a.attname, format_type(CASE WHEN t.typtype = 'd' "
                       "THEN t.typbasetype ELSE a.atttypid END, a.atttypmod) "
                       "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                       "WHERE a.attrelid = to_regclass('public.' || quote_ident(:table)) "
                       "AND a.attnum > 0 AND NOT a.attisdropped AND (:all = 1 OR "
                       "has_column_privilege(a.attrelid, a.attnum, 'SELECT')) ORDER BY a.attnum"),
        {{QStringLiteral("table"), table.toLower()},
         {QStringLiteral("all"), access == TColumnAccess::All ? 1 : 0}});
    QVector<TCentralColumn> columns;
    while (query.next())
        columns.append({query.value(0).toString().toLower(), kindOf(query.value(1).toString())});
    if (columns.isEmpty())
        throw SyncError(QStringLiteral("The internet logbook has no table %1.").arg(table));
    return columns;
}

QString fnCentralSelect(const TCentralColumn &column)
{
    const QString name = foundation::fnQuotedName(column.name);
    if (column.kind == TValueKind::Time)
        return fnCentralTimeSql(name) + QStringLiteral(" AS ") + name;
    return name;
}

QVariant fnLocalValue(TValueKind kind, const QVariant &central)
{
    // A null stays an invalid QVariant whatever the kind, so the local column receives NULL.
    if (central.isNull())
        return QVariant();
    switch (kind) {
    case TValueKind::Boolean:
        // Example: true becomes 1 and false becomes 0.
        return central.toBool() ? 1 : 0;
    case TValueKind::Time:
        return fnLocalTime(central);
    case TValueKind::Number:
        return central.toDouble();
    case TValueKind::Plain:
        break;
    }
    return central;
}

QStringList fnLocalColumns(const QString &table)
{
    const QSqlRecord record =
        QSqlDatabase::database(QLatin1String(foundation::localConnection), false).record(table);
    if (record.isEmpty())
        throw SyncError(QStringLiteral("The logbook has no table %1.").arg(table));
    QStringList columns;
    for (int i = 0; i < record.count(); ++i)
        columns.append(record.fieldName(i));
    return columns;
}

} // namespace synchronise
