#include "preparedcall.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QSet>
#include <QSqlError>
#include <QSqlRecord>

namespace synchronise {

namespace {
const QString syncKeyParameter = QStringLiteral("sync_key");
}

TPreparedCall::TPreparedCall(TRemoteProcedures &procedures, const QString &procedure,
                             const QStringList &names)
    : m_syncKey(procedures.syncKey())
{
    QSet<QString> wanted;
    for (const QString &name : names)
        wanted.insert(name.toLower());
    if (!m_syncKey.isEmpty())
        wanted.insert(syncKeyParameter);
    QStringList arguments;
    for (const TParameter &parameter : procedures.parameters(procedure)) {
        if (parameter.output || !wanted.contains(parameter.name))
            continue;
        m_bound.append(parameter);
        arguments.append(
            QStringLiteral("\"%1\" => CAST(? AS %2)").arg(parameter.name, parameter.type));
    }
    // parameters() has accepted the name as an identifier.
    const QString sql = QStringLiteral("SELECT * FROM \"%1\"(%2)")
                            .arg(procedure.toLower(), arguments.join(QStringLiteral(", ")));
    m_query = foundation::fnNewRemoteQuery();
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw platform::DbError(m_query.lastError().text(), sql);
}

int TPreparedCall::call(const QVariantMap &values)
{
    for (int i = 0; i < m_bound.size(); ++i) {
        const TParameter &parameter = m_bound.at(i);
        const QVariant value =
            parameter.name == syncKeyParameter ? QVariant(m_syncKey) : values.value(parameter.name);
        m_query.bindValue(i, fnServerValue(parameter, value));
    }
    platform::execOrThrow(m_query);
    if (!platform::nextOrThrow(m_query))
        return 0;
    const int returnColumn = m_query.record().indexOf(QStringLiteral("return_value"));
    return m_query.value(returnColumn >= 0 ? returnColumn : 0).toInt();
}

} // namespace synchronise
