#include "dberror.h"

#include <QSqlError>
#include <QSqlQuery>

namespace platform {

DbError::DbError(const QString &message, const QString &statement)
    : std::runtime_error(message.toStdString()), m_message(message), m_statement(statement)
{
}

void execOrThrow(QSqlQuery &query)
{
    if (!query.exec())
        throw DbError(query.lastError().text(), query.lastQuery());
}

void execOrThrow(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw DbError(query.lastError().text(), sql);
}

} // namespace platform
