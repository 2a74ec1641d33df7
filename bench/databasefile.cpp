#include "databasefile.h"

#include "platform/dberror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace bench {

DatabaseFile::DatabaseFile(const QString &connection, const QString &path)
    : m_connection(connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open())
        throw platform::DbError(
            QStringLiteral("Cannot open %1: %2").arg(path, db.lastError().text()));
    QSqlQuery pragma(db);
    platform::execOrThrow(pragma, QStringLiteral("PRAGMA journal_mode=WAL"));
    platform::execOrThrow(pragma, QStringLiteral("PRAGMA synchronous=NORMAL"));
}

DatabaseFile::~DatabaseFile()
{
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

QString DatabaseFile::journalMode() const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    platform::execOrThrow(query, QStringLiteral("PRAGMA journal_mode"));
    return query.next() ? query.value(0).toString() : QString();
}

} // namespace bench
