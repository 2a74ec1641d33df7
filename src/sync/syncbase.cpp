/*
 * Keeps a revision and a digest per key for one table in the local tblSyncBase; entry reads them,
 * set writes them and forget drops them. The entry with the empty key stands for the table itself:
 * takenIn and setTakenIn use its revision, and keys leaves it out. Every statement binds m_table
 * and a key that has passed through stored.
 */
#include "syncbase.h"

#include "foundation/queries.h"

namespace synchronise {

namespace {

const QString tableParameter = QStringLiteral("table");
const QString keyParameter = QStringLiteral("key");

// The key as stored: the profile's empty key is an empty text, never NULL.
QString stored(const QString &key)
{
    return key.isEmpty() ? QStringLiteral("") : key;
}

} // namespace

std::optional<TSyncBase> TSyncBases::entry(const QString &key) const
{
    QSqlQuery row = foundation::fnLocalRows(
        QStringLiteral("SELECT SyncBase_Revision, SyncBase_Digest FROM tblSyncBase "
                       "WHERE SyncBase_Table = :table AND SyncBase_Key = :key"),
        {{tableParameter, m_table}, {keyParameter, stored(key)}});
    // No row means the key has no base yet, and the caller gets nullopt rather than revision 0.
    if (!row.next())
        return std::nullopt;
    return TSyncBase{row.value(0).toLongLong(), row.value(1).toString()};
}

void TSyncBases::set(const QString &key, const TSyncBase &base) const
{
    // INSERT OR REPLACE lets set work for a new key and an existing one alike, replacing the row
    // it conflicts with.
    foundation::fnLocalRows(
        QStringLiteral("INSERT OR REPLACE INTO tblSyncBase (SyncBase_Table, SyncBase_Key, "
                       "SyncBase_Revision, SyncBase_Digest) VALUES (:table, :key, :revision, "
                       ":digest)"),
        {{tableParameter, m_table},
         {keyParameter, stored(key)},
         {QStringLiteral("revision"), base.revision},
         {QStringLiteral("digest"), base.digest}});
}

void TSyncBases::forget(const QString &key) const
{
    foundation::fnLocalRows(QStringLiteral("DELETE FROM tblSyncBase WHERE SyncBase_Table = :table "
                                           "AND SyncBase_Key = :key"),
                            {{tableParameter, m_table}, {keyParameter, stored(key)}});
}

QStringList TSyncBases::keys() const
{
    QStringList keys;
    // The table's own entry is left out, and the keys come back sorted.
    QSqlQuery rows = foundation::fnLocalRows(
        QStringLiteral("SELECT SyncBase_Key FROM tblSyncBase WHERE SyncBase_Table = :table AND "
                       "SyncBase_Key <> '' ORDER BY SyncBase_Key"),
        {{tableParameter, m_table}});
    while (rows.next())
        keys.append(rows.value(0).toString());
    return keys;
}

qint64 TSyncBases::takenIn() const
{
    const std::optional<TSyncBase> table = entry(QString());
    // A table that was never taken in counts as revision 0.
    return table ? table->revision : 0;
}

// Stores the revision under the empty key with an empty digest, replacing the previous one.
void TSyncBases::setTakenIn(qint64 revision) const
{
    set(QString(), {revision, QString()});
}

} // namespace synchronise
