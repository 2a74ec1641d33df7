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

// Moves to the next row; false after the last one. A forward-only query on the internet
// logbook fetches row by row, so rows that stop because the connection failed throw
// DbError instead of looking like the end.
bool nextOrThrow(QSqlQuery &query);

} // namespace platform
