#pragma once

#include <QString>
#include <stdexcept>

class QSqlQuery;

namespace platform {

// A database statement that failed; carries the statement so callers can show it.
class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, const QString &statement = {});
    QString message() const { return m_message; }
    QString statement() const { return m_statement; }

private:
    QString m_message;
    QString m_statement;
};

// Runs a prepared or plain query and throws DbError when the database refuses it.
void execOrThrow(QSqlQuery &query);
void execOrThrow(QSqlQuery &query, const QString &sql);

} // namespace platform
