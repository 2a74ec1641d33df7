#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace synchronise {

// The parts of a libpq connection string ("host=... port=... dbname=... user=...
// password=..."; values may be quoted with single quotes). Throws SyncError for a string
// that does not parse.
QMap<QString, QString> fnConnectionParts(const QString &connectionString);

// A value as libpq reads it back: quoted, with quotes and backslashes escaped.
QString fnQuotedConnectionValue(const QString &value);

// A PostgreSQL connection of the given name made from the connection string, not yet open.
// Unless the string says otherwise, connecting waits `connectSeconds` at most and a
// statement 5 seconds.
QSqlDatabase fnAddPostgresConnection(const QString &name, const QString &connectionString,
                                     int connectSeconds);

// Opens the internet-logbook connection DB_SQL_THALASSIX from the connection string; false
// when the server cannot be reached or refuses the login. The password is handed to the
// driver only: it is never logged or shown.
bool fnOpenRemoteConnection(const QString &connectionString);

// Closes and forgets the connection; harmless when it is not open.
void subCloseRemoteConnection();

// Closes the connection however the scope ends.
class RemoteConnectionGuard
{
public:
    RemoteConnectionGuard() = default;
    ~RemoteConnectionGuard() { subCloseRemoteConnection(); }
    RemoteConnectionGuard(const RemoteConnectionGuard &) = delete;
    RemoteConnectionGuard &operator=(const RemoteConnectionGuard &) = delete;
};

} // namespace synchronise
