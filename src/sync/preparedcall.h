#pragma once

#include "remoteprocedures.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

namespace synchronise {

// One central function prepared once and called many times with the same parameter names,
// so that a batch costs one round trip per call. Of the names given, only those the
// function declares are set; the installation's sync key is added as for any call.
class TPreparedCall
{
public:
    // Throws SyncError when the server has no such function, platform::DbError when it
    // refuses the statement.
    TPreparedCall(TRemoteProcedures &procedures, const QString &procedure,
                  const QStringList &names);

    // Runs the function with the values by lower-case name; returns its integer.
    int call(const QVariantMap &values);
    // Runs the function with the values by lower-case name; returns its first row's columns
    // by lower-case name (empty for no row).
    QVariantMap callRow(const QVariantMap &values);

private:
    void execute(const QVariantMap &values);

    QSqlQuery m_query;
    QVector<TParameter> m_bound;
    QString m_syncKey;
};

} // namespace synchronise
