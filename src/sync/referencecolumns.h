#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

// What the downloads share: the columns of a table on both sides, matched by name, and the
// conversion of central values into local ones.
namespace synchronise {

// How a central value becomes a local one.
enum class TValueKind { Plain, Boolean, Time, Number };

struct TCentralColumn
{
    QString name; // lower case, as the server folds it
    TValueKind kind = TValueKind::Plain;
};

// Which columns of a central table a list names.
enum class TColumnAccess {
    All,     // every column, also of a table the login reads only through functions
    Readable // those the login may select, for a table it reads itself
};

// The columns of a central table or view, read once from the server's catalogue (which
// names them also where the shared login may not read the table itself). Throws SyncError
// when there is no such table, or none of its columns may be read.
QVector<TCentralColumn> fnCentralColumns(const QString &table, TColumnAccess access);

// The select-list entry that reads a central column as the program takes it: date-times as
// text (centraltime.h), everything else as it is.
QString fnCentralSelect(const TCentralColumn &column);

// The local value of a central one: booleans become 0/1, date-times day numbers, decimals
// doubles; empty stays empty. Throws platform::Error for a date-time the server should not have
// sent.
QVariant fnLocalValue(TValueKind kind, const QVariant &central);

// The columns of a local table, in their order. Throws SyncError when there is no such
// table.
QStringList fnLocalColumns(const QString &table);

} // namespace synchronise
