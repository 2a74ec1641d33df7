#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace synchronise {

// What this installation last exchanged of one entry of the diver's own tables: the central
// revision it took in or sent, and a digest of the entry's values then (entrycolumns.h). An
// entry whose values no longer match its digest was changed here since.
struct TSyncBase
{
    qint64 revision = 0;
    QString digest;
};

// The exchange state of one local table, kept in tblSyncBase: a base per entry, by its
// global identity (the profile, one entry, by the empty key), and for a table of several
// entries the highest central revision taken in. Each call is one statement.
class TSyncBases
{
public:
    explicit TSyncBases(const QString &table) : m_table(table) {}

    // Nothing for an entry never exchanged.
    std::optional<TSyncBase> entry(const QString &key) const;
    void set(const QString &key, const TSyncBase &base) const;
    void forget(const QString &key) const;
    // The keys of the entries that have a base.
    QStringList keys() const;

    // For a table of several entries: the highest central revision taken in, 0 for none.
    qint64 takenIn() const;
    void setTakenIn(qint64 revision) const;

private:
    QString m_table;
};

} // namespace synchronise
