/*
 * Prepares one central function call and runs it many times with new values. The constructor binds
 * only the input parameters the function declares among the given names, plus the sync key if one
 * is set. `call` and `callRow` both go through `execute`, then read the first result row. The key
 * is copied when the object is built, so a key set on `procedures` later is not used.
 */
#include "preparedcall.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

namespace synchronise {

TPreparedCall::TPreparedCall(TRemoteProcedures &procedures, const QString &procedure,
                             const QStringList &names)
    : m_syncKey(procedures.syncKey())
{
    QSet<QString> wanted;
    for (const QString &name : names)
        wanted.insert(name.toLower());
    if (!m_syncKey.isEmpty())
        wanted.insert(syncKeyParameter);
    // Bound parameters keep the function's declared order. That order is what lets `execute` bind
    // each one by its position `i`.
    for (const TParameter &parameter : procedures.parameters(procedure))
        if (!parameter.output && wanted.contains(parameter.name))
            m_bound.append(parameter);
    // parameters() has accepted the name as an identifier.
    const QString sql = fnCallSql(procedure.toLower(), m_bound, QStringLiteral("*"));
    m_query = foundation::fnNewRemoteQuery();
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw platform::DbError(m_query.lastError().text(), sql);
}

void TPreparedCall::execute(const QVariantMap &values)
{
    for (int i = 0; i < m_bound.size(); ++i) {
        const TParameter &parameter = m_bound.at(i);
        // A name missing from `values` binds an empty QVariant.
        const QVariant value =
            parameter.name == syncKeyParameter ? QVariant(m_syncKey) : values.value(parameter.name);
        m_query.bindValue(i, fnServerValue(parameter, value));
    }
    platform::execOrThrow(m_query);
}

int TPreparedCall::call(const QVariantMap &values)
{
    execute(values);
    // No row gives 0, the same result as a function that returns zero.
    if (!platform::nextOrThrow(m_query))
        return 0;
    return fnReturnValue(m_query);
}

QVariantMap TPreparedCall::callRow(const QVariantMap &values)
{
    execute(values);
    QVariantMap row;
    if (!platform::nextOrThrow(m_query))
        return row;
    const QSqlRecord record = m_query.record();
    // Field names are lowered so callers look them up in lower case, whatever case the server
    // uses.
    for (int i = 0; i < record.count(); ++i)
        row.insert(record.fieldName(i).toLower(), m_query.value(i));
    return row;
}

} // namespace synchronise
