#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Every table of the local database, as data: the fresh schema, the seed builder,
// the upgrade fixtures and the central column lists all come from this one list.
namespace foundation::schema {

enum class Type { Long, Integer, Byte, Decimal, Text, Memo, Binary, YesNo, DateTime, Double };

inline constexpr int currentVersion = 10;
inline constexpr int noLimit = 1000;
// The most characters of a memo the diver types (observations, notes, overviews): the same
// in the editors, the local and central columns and the web form.
inline constexpr int memoWidth = 10000;
// The characters of a global identity: a random UUID as text, the same locally and centrally.
inline constexpr int identityWidth = 36;
// The most characters of a country, region or dive-site name: the catalogue's names and the
// place texts of a dive log, locally and centrally, so that every name fits every log.
inline constexpr int placeNameWidth = 50;

struct Column
{
    QString name;
    Type type;
    int width = 0;        // characters, for Text and a memo the diver types
    QString defaultValue; // SQL literal, empty for none
    bool notNull = false;
    int since = 0;         // first schema version that has it
    int until = noLimit;   // first version that no longer has it
    bool identity = false; // the database gives every new row a random global identity
};

struct Index
{
    QString name;
    QString table;
    QStringList columns;
    int since = 0;
    int until = noLimit;
};

struct ForeignKey
{
    QString name;
    QString column;
    QString refTable;
    QString refColumn;
    int until = noLimit;
};

struct Table
{
    QString name;
    QVector<Column> columns;
    QStringList primaryKey; // one INTEGER column becomes the rowid key
    QString primaryKeyName; // a named constraint, when the table has one
    bool autoKey = false;   // the database numbers the key on insert
    QVector<ForeignKey> foreignKeys;
    int since = 0;

    const Column *column(const QString &name) const;
    bool existsAt(int version) const { return version >= since; }
};

const QVector<Table> &tables();
const QVector<Index> &indexes();
const Table &table(const QString &name);

QString sqlType(const Column &column);
// The CREATE TABLE statement of a table at a version.
QString createTableStatement(const Table &table, int version = currentVersion);
// CREATE TABLE and CREATE INDEX statements of the schema at a version, and those that give
// new rows their global identities.
QStringList createStatements(int version = currentVersion);

// What makes the database give every new row of the table a random global identity in the
// column: a unique index and an insert trigger.
QStringList identityStatements(const QString &table, const QString &column);
// Gives every row of the current schema that has no global identity yet one of its own.
QStringList missingIdentityStatements();

} // namespace foundation::schema
