#pragma once

#include "error.h"

class QSqlQuery;

namespace platform {

// A database statement that failed; carries the statement so callers can show it.
class DbError : public Error
{
public:
    DbError(const QString &message, const QString &statement = {})
        : Error(message), m_statement(statement)
    {
    }
    QString statement() const { return m_statement; }

private:
    QString m_statement;
};

// Runs a prepared or plain query and throws DbError when the database refuses it.
void execOrThrow(QSqlQuery &query);
void execOrThrow(QSqlQuery &query, const QString &sql);

} // namespace platform
