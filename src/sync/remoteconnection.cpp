/*
 * Builds and opens the program's one PostgreSQL connection to the internet logbook.
 * fnConnectionParts splits a libpq key=value string with readValue. fnAddPostgresConnection moves
 * host, port, dbname, user and password into QSqlDatabase fields; every other part goes back to
 * the driver as quoted connect options, along with the keep-alive, connect and statement time-out
 * defaults the string leaves out. fnOpenRemoteConnection closes any earlier connection, opens the
 * new one and attaches a StalledCallWatch to it. subCloseRemoteConnection copies the watch's
 * verdict into lastCallTimedOut before it destroys the watch and the connection, so
 * fnRemoteCallTimedOut can answer both while the connection is open and after it is closed.
 */
#include "remoteconnection.h"

#include "connectionsecurity.h"
#include "foundation/queries.h"
#include "stalledcallwatch.h"
#include "syncerror.h"

#include <QSqlDatabase>
#include <QStringList>

#include <memory>

namespace synchronise {

namespace {

// The name QSqlDatabase registers the connection under; opening, closing and removal all look it
// up by this name.
const QString remoteName = QLatin1String(foundation::remoteConnection);

// libpq's own checks on a quiet connection: the first keep-alive probe after 10 idle
// seconds, then every 5; data the server leaves unacknowledged for the call time-out ends
// the connection.
const QMap<QString, QString> keepAliveDefaults{
    {QStringLiteral("keepalives"), QStringLiteral("1")},
    {QStringLiteral("keepalives_idle"), QStringLiteral("10")},
    {QStringLiteral("keepalives_interval"), QStringLiteral("5")},
    {QStringLiteral("keepalives_count"), QStringLiteral("3")},
    {QStringLiteral("tcp_user_timeout"), QString::number(remoteCallTimeout.count())}};

// The watch on the open internet-logbook connection, and what it did to the one opened last.
std::unique_ptr<StalledCallWatch> remoteWatch;
// Keeps the watch's answer after the watch is destroyed, so a caller that asks after the
// connection was closed still learns whether its last call was ended; each open clears it.
bool lastCallTimedOut = false;

// Reads one value at `pos`: a quoted one with \' and \\ escapes, or up to the next blank.
QString readValue(const QString &text, qsizetype &pos)
{
    QString value;
    if (pos < text.size() && text.at(pos) == QLatin1Char('\'')) {
        for (++pos; pos < text.size(); ++pos) {
            const QChar c = text.at(pos);
            // A backslash followed by another character adds that character as it stands, so
            // 'it\'s' reads as it's; a backslash that is the last character falls through to the
            // plain branch and is kept.
            if (c == QLatin1Char('\\') && pos + 1 < text.size()) {
                value += text.at(++pos);
            } else if (c == QLatin1Char('\'')) {
                // Steps past the closing quote so that the caller's scan resumes after the value.
                ++pos;
                return value;
            } else {
                value += c;
            }
        }
        // Reached only when the text ends before a closing quote is found.
        throw SyncError(QStringLiteral("The connection string has an unclosed quote."));
    }
    // An unquoted value runs to the next whitespace or to the end; "dbname=" at the very end
    // yields an empty value.
    while (pos < text.size() && !text.at(pos).isSpace())
        value += text.at(pos++);
    return value;
}

} // namespace

// Backslashes are doubled before quotes are escaped; in the other order the backslash added for a
// quote would be doubled too. For example, a'b\c becomes 'a\'b\\c', which readValue reads back as
// a'b\c.
QString fnQuotedConnectionValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QMap<QString, QString> fnConnectionParts(const QString &connectionString)
{
    QMap<QString, QString> parts;
    qsizetype pos = 0;
    const QString &text = connectionString;
    // Each round skips whitespace, takes the text up to the next '=' as the key and reads one
    // value; a repeated key keeps its last value because QMap::insert replaces.
    while (true) {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
        if (pos >= text.size())
            break;
        const qsizetype equals = text.indexOf(QLatin1Char('='), pos);
        if (equals < 0)
            throw SyncError(QStringLiteral("The connection string is not a list of key=value."));
        const QString key = text.mid(pos, equals - pos).trimmed();
        // The key is trimmed first, so spaces around '=' are allowed; a space still inside the
        // key, as in "db name=x", means two words stood before the '='.
        if (key.isEmpty() || key.contains(QLatin1Char(' ')))
            throw SyncError(QStringLiteral("The connection string is not a list of key=value."));
        pos = equals + 1;
        // Only plain spaces after '=' are skipped, not tabs or other whitespace.
        while (pos < text.size() && text.at(pos) == QLatin1Char(' '))
            ++pos;
        parts.insert(key, readValue(text, pos));
    }
    return parts;
}

QSqlDatabase fnAddPostgresConnection(const QString &name, const QString &connectionString,
                                     int connectSeconds)
{
    QMap<QString, QString> parts = fnConnectionParts(connectionString);
    // The TLS check sees the parts exactly as given, before any default is added.
    subRequireVerifiedTls(parts);
    // Defaults fill in only the keys the string left out, so the string can override any
    // keep-alive setting.
    for (auto it = keepAliveDefaults.cbegin(); it != keepAliveDefaults.cend(); ++it)
        if (!parts.contains(it.key()))
            parts.insert(it.key(), it.value());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // take removes the fields QSqlDatabase holds itself, so they do not appear again among the
    // connect options; a missing one becomes an empty string.
    db.setHostName(parts.take(QStringLiteral("host")));
    if (parts.contains(QStringLiteral("port")))
        db.setPort(parts.take(QStringLiteral("port")).toInt());
    // Without a port, setPort is never called and the driver's default stays.
    db.setDatabaseName(parts.take(QStringLiteral("dbname")));
    db.setUserName(parts.take(QStringLiteral("user")));
    db.setPassword(parts.take(QStringLiteral("password")));
    if (!parts.contains(QStringLiteral("connect_timeout")))
        parts.insert(QStringLiteral("connect_timeout"), QString::number(connectSeconds));
    // An options value from the string replaces the 5-second statement time-out entirely; it is
    // not merged with it.
    if (!parts.contains(QStringLiteral("options")))
        parts.insert(QStringLiteral("options"), QStringLiteral("-c statement_timeout=5000"));
    QStringList options;
    // Every remaining part, in key order, becomes key='value', and the pairs are joined with ';'.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        options.append(it.key() + QLatin1Char('=') + fnQuotedConnectionValue(it.value()));
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return db;
}

bool fnOpenRemoteConnection(const QString &connectionString)
{
    // Closing first also destroys the old watch; lastCallTimedOut is then cleared so that the
    // verdict of the earlier connection does not carry over.
    subCloseRemoteConnection();
    lastCallTimedOut = false;
    // 30 seconds is the connect wait passed on unless the string sets connect_timeout itself.
    QSqlDatabase db = fnAddPostgresConnection(remoteName, connectionString, 30);
    // On failure no watch is made; the registered connection stays until the next
    // subCloseRemoteConnection removes it.
    if (!db.open())
        return false;
    remoteWatch = std::make_unique<StalledCallWatch>(db, remoteCallTimeout);
    return true;
}

void subCloseRemoteConnection()
{
    // The watch goes first, because it must be destroyed before the connection closes, and its
    // verdict is copied before it goes.
    if (remoteWatch) {
        lastCallTimedOut = remoteWatch->endedACall();
        remoteWatch.reset();
    }
    if (!QSqlDatabase::contains(remoteName))
        return;
    // The handle is fetched with open set to false so that closing never reconnects;
    // removeDatabase runs only after this temporary copy is gone.
    QSqlDatabase::database(remoteName, false).close();
    QSqlDatabase::removeDatabase(remoteName);
}

bool fnRemoteCallTimedOut()
{
    return remoteWatch ? remoteWatch->endedACall() : lastCallTimedOut;
}

} // namespace synchronise
