#pragma once

#include "referencecolumns.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace synchronise {

// The columns a local dive log shares by name with the central one, read from the
// server's catalogue once per step (the server folds names to lower case). Date-times
// travel as text; Log_Hangman never travels, and Log_Seq is never taken from the server.
class TDiveLogColumns
{
public:
    // Throws platform::DbError when the catalogue cannot be read, SyncError when the server
    // has no dive-log table.
    TDiveLogColumns();

    // The select list that reads the shared central columns, in the order of down().
    QString centralSelect() const { return m_select; }
    // The local names of the columns that come down.
    const QStringList &down() const { return m_down; }
    // The local value of the column at `index` of down() in a row read with centralSelect().
    QVariant localValue(const QSqlQuery &central, int index) const;

    // The local columns that go up: all but Log_Hangman, and Log_ID only for an update.
    static QStringList up(bool withLogId);
    // The value of a local column as it goes up: an empty yes/no column is no.
    static QVariant upValue(const QString &column, const QVariant &value);

private:
    QStringList m_down;
    QVector<TValueKind> m_kinds;
    QString m_select;
};

} // namespace synchronise
