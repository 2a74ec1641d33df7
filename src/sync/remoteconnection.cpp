#include "remoteconnection.h"

#include "foundation/queries.h"
#include "syncerror.h"

#include <QSqlDatabase>
#include <QStringList>

namespace synchronise {

namespace {

const QString remoteName = QLatin1String(foundation::remoteConnection);

// Reads one value at `pos`: a quoted one with \' and \\ escapes, or up to the next blank.
QString readValue(const QString &text, qsizetype &pos)
{
    QString value;
    if (pos < text.size() && text.at(pos) == QLatin1Char('\'')) {
        for (++pos; pos < text.size(); ++pos) {
            const QChar c = text.at(pos);
            if (c == QLatin1Char('\\') && pos + 1 < text.size()) {
                value += text.at(++pos);
            } else if (c == QLatin1Char('\'')) {
                ++pos;
                return value;
            } else {
                value += c;
            }
        }
        throw SyncError(QStringLiteral("The connection string has an unclosed quote."));
    }
    while (pos < text.size() && !text.at(pos).isSpace())
        value += text.at(pos++);
    return value;
}

} // namespace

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
    while (true) {
        while (pos < text.size() && text.at(pos).isSpace())
            ++pos;
        if (pos >= text.size())
            break;
        const qsizetype equals = text.indexOf(QLatin1Char('='), pos);
        if (equals < 0)
            throw SyncError(QStringLiteral("The connection string is not a list of key=value."));
        const QString key = text.mid(pos, equals - pos).trimmed();
        if (key.isEmpty() || key.contains(QLatin1Char(' ')))
            throw SyncError(QStringLiteral("The connection string is not a list of key=value."));
        pos = equals + 1;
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
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(parts.take(QStringLiteral("host")));
    if (parts.contains(QStringLiteral("port")))
        db.setPort(parts.take(QStringLiteral("port")).toInt());
    db.setDatabaseName(parts.take(QStringLiteral("dbname")));
    db.setUserName(parts.take(QStringLiteral("user")));
    db.setPassword(parts.take(QStringLiteral("password")));
    if (!parts.contains(QStringLiteral("connect_timeout")))
        parts.insert(QStringLiteral("connect_timeout"), QString::number(connectSeconds));
    if (!parts.contains(QStringLiteral("options")))
        parts.insert(QStringLiteral("options"), QStringLiteral("-c statement_timeout=5000"));
    QStringList options;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        options.append(it.key() + QLatin1Char('=') + fnQuotedConnectionValue(it.value()));
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return db;
}

bool fnOpenRemoteConnection(const QString &connectionString)
{
    subCloseRemoteConnection();
    return fnAddPostgresConnection(remoteName, connectionString, 30).open();
}

void subCloseRemoteConnection()
{
    if (!QSqlDatabase::contains(remoteName))
        return;
    QSqlDatabase::database(remoteName, false).close();
    QSqlDatabase::removeDatabase(remoteName);
}

} // namespace synchronise
