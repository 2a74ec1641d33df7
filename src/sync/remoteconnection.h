#pragma once

#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <chrono>

namespace synchronise {

// How long a call on the internet logbook may wait with nothing travelling before the
// connection is ended: well beyond the server's own 5-second statement time-out, so that
// only a server or network that stopped answering reaches it.
inline constexpr std::chrono::milliseconds remoteCallTimeout{15000};

// What the diver is told when a synchronisation ended that way.
inline constexpr const char *msgServerStoppedAnswering =
    "The global server stopped answering, so the synchronisation was stopped. Nothing of it "
    "is lost: please synchronise again later, and the unfinished part is done then.";

// The parts of a libpq connection string ("host=... port=... dbname=... user=...
// password=..."; values may be quoted with single quotes). Throws SyncError for a string
// that does not parse.
QMap<QString, QString> fnConnectionParts(const QString &connectionString);

// A value as libpq reads it back: quoted, with quotes and backslashes escaped.
QString fnQuotedConnectionValue(const QString &value);

// A PostgreSQL connection of the given name made from the connection string, not yet open.
// A server that is not on this computer is reached only over TLS with its certificate
// verified (subRequireVerifiedTls; a weaker sslmode throws SyncError). Unless the string
// says otherwise, connecting waits `connectSeconds` at most, a statement 5 seconds, and
// libpq's keep-alives and tcp_user_timeout end a connection whose server is gone.
QSqlDatabase fnAddPostgresConnection(const QString &name, const QString &connectionString,
                                     int connectSeconds);

// Opens the internet-logbook connection DB_SQL_THALASSIX from the connection string; false
// when the server cannot be reached, refuses the login or fails the certificate check.
// While it is open, a call that waits remoteCallTimeout with nothing travelling is ended
// (it fails as on a lost connection). The password is handed to the driver only: it is
// never logged or shown.
bool fnOpenRemoteConnection(const QString &connectionString);

// Closes and forgets the connection; harmless when it is not open.
void subCloseRemoteConnection();

// Whether a call on the connection opened last was ended because the server stopped
// answering.
bool fnRemoteCallTimedOut();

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
