#include "localstatements.h"

#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QSqlError>

namespace engine {

namespace {

QSqlQuery prepared(const QString &sql)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw platform::DbError(query.lastError().text(), sql);
    return query;
}

} // namespace

BatchStatement::BatchStatement(const QString &sql)
{
    QString named;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?')) {
            m_placeholders.append(QStringLiteral(":p%1").arg(m_placeholders.size()));
            named += m_placeholders.last();
        } else {
            named += c;
        }
    }
    m_query = prepared(named);
}

void BatchStatement::exec()
{
    platform::execOrThrow(m_query);
}

} // namespace engine
