#include "scratchcentral.h"

#include "platform/dberror.h"
#include "sync/remoteconnection.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace bench {

namespace {

const QString adminConnection = QStringLiteral("bench_central_admin");

QString withDatabase(const QString &connectionString, const QString &database)
{
    QMap<QString, QString> parts = synchronise::fnConnectionParts(connectionString);
    parts.insert(QStringLiteral("dbname"), database);
    QStringList pairs;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') +
                     synchronise::fnQuotedConnectionValue(it.value()));
    return pairs.join(QLatin1Char(' '));
}

// Opens the connection `name` as the connection string says; false when it cannot.
bool openAs(const QString &name, const QString &connectionString)
{
    const QMap<QString, QString> parts = synchronise::fnConnectionParts(connectionString);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(parts.value(QStringLiteral("host")));
    db.setPort(parts.value(QStringLiteral("port")).toInt());
    db.setDatabaseName(parts.value(QStringLiteral("dbname")));
    db.setUserName(parts.value(QStringLiteral("user")));
    db.setPassword(parts.value(QStringLiteral("password")));
    return db.open();
}

void closeConnection(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Runs statements on the server's maintenance database; false when one fails.
bool maintain(const QString &serverAdmin, const QStringList &statements)
{
    const QString name = QStringLiteral("bench_central_maintenance");
    bool ok = openAs(name, withDatabase(serverAdmin, QStringLiteral("postgres")));
    for (const QString &sql : statements)
        ok = ok && QSqlQuery(QSqlDatabase::database(name, false)).exec(sql);
    closeConnection(name);
    return ok;
}

} // namespace

ScratchCentral::ScratchCentral(const QString &benchmark)
    : m_database(QStringLiteral("bench_") + benchmark),
      m_serverAdmin(qEnvironmentVariable("THALASSIX_CENTRAL_ADMIN"))
{
    const QString shared = qEnvironmentVariable("THALASSIX_CENTRAL");
    if (shared.isEmpty() || m_serverAdmin.isEmpty()) {
        m_why = QStringLiteral("THALASSIX_CENTRAL and THALASSIX_CENTRAL_ADMIN must name the "
                               "internet logbook (scripts/central start DIR; scripts/central "
                               "admin DIR).");
        return;
    }
    if (!maintain(m_serverAdmin,
                  {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database),
                   QStringLiteral("CREATE DATABASE %1 TEMPLATE thalassix OWNER thalassix_owner")
                       .arg(m_database)})) {
        m_why = QStringLiteral("Cannot copy the internet logbook into %1.").arg(m_database);
        return;
    }
    m_shared = withDatabase(shared, m_database);
    m_valid = openAs(adminConnection, withDatabase(m_serverAdmin, m_database));
    if (!m_valid)
        m_why = QStringLiteral("Cannot open %1 as the administrator.").arg(m_database);
}

ScratchCentral::~ScratchCentral()
{
    closeConnection(adminConnection);
    if (!m_serverAdmin.isEmpty())
        maintain(m_serverAdmin,
                 {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database)});
}

void ScratchCentral::adminExec(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(adminConnection, false));
    if (!query.exec(sql))
        throw platform::DbError(query.lastError().text(), sql);
}

} // namespace bench
