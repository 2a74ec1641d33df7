/*
 * Gives each test its own PostgreSQL database, copied from the thalassix template, and drops it
 * again when the object is destroyed. The constructor reads the shared and administrator
 * connection strings from the environment and creates the copy through the server's postgres
 * database. It then rewrites both strings to name the copy and leaves an administrator connection
 * open under a fixed name, which adminValue and adminExec use. Failures are recorded as readiness
 * and a reason instead of stopping, so the caller decides whether to skip or fail.
 */
#include "testcentral.h"

#include "sync/remoteconnection.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// Name of the pooled Qt connection that the constructor opens and adminValue and the destructor
// look up; it stays registered for the object's whole life.
const QString adminConnection = QStringLiteral("tst_central_admin");

// The connection string with another database named.
QString withDatabase(const QString &connectionString, const QString &database)
{
    // QMap iterates by key, so the rebuilt string lists its parts sorted: "host=h dbname=x" with
    // "postgres" becomes "dbname=postgres host=h".
    QMap<QString, QString> parts = synchronise::fnConnectionParts(connectionString);
    parts.insert(QStringLiteral("dbname"), database);
    QStringList pairs;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    return pairs.join(QLatin1Char(' '));
}

QSqlDatabase openAdmin(const QString &connectionString, const QString &name)
{
    QMap<QString, QString> parts = synchronise::fnConnectionParts(connectionString);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(parts.value(QStringLiteral("host")));
    db.setPort(parts.value(QStringLiteral("port")).toInt());
    db.setDatabaseName(parts.value(QStringLiteral("dbname")));
    db.setUserName(parts.value(QStringLiteral("user")));
    db.setPassword(parts.value(QStringLiteral("password")));
    db.open();
    return db;
}

bool execOn(const QString &connectionString, const QString &sql)
{
    const QString name = QStringLiteral("tst_central_maintenance");
    bool ok = false;
    {
        // The database handle lives only in the inner block, so none remains when removeDatabase
        // drops the named connection; Qt warns about connections still in use otherwise.
        QSqlDatabase db = openAdmin(connectionString, name);
        ok = db.isOpen() && QSqlQuery(db).exec(sql);
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

TestCentral::TestCentral()
{
    const QString shared = qEnvironmentVariable("THALASSIX_CENTRAL");
    m_serverAdmin = qEnvironmentVariable("THALASSIX_CENTRAL_ADMIN");
    if (shared.isEmpty() || m_serverAdmin.isEmpty()) {
        m_why = QStringLiteral("THALASSIX_CENTRAL and THALASSIX_CENTRAL_ADMIN do not name an "
                               "internet logbook (scripts/test starts one with scripts/central)");
        return;
    }
    // Id128 gives 32 hex digits without braces or dashes; the first 16 after "tst_" make a name
    // usable unquoted in the statements below and different for each test.
    m_database = QStringLiteral("tst_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // CREATE DATABASE has to be run while connected to some other database, so it goes through
    // postgres.
    const QString maintenance = withDatabase(m_serverAdmin, QStringLiteral("postgres"));
    if (!execOn(maintenance, QStringLiteral("CREATE DATABASE %1 TEMPLATE thalassix OWNER "
                                            "thalassix_owner")
                                 .arg(m_database))) {
        m_why = QStringLiteral("Cannot copy the demo internet logbook");
        return;
    }
    m_shared = withDatabase(shared, m_database);
    m_admin = withDatabase(m_serverAdmin, m_database);
    // The handle openAdmin returns is a temporary, but the connection stays open in Qt's pool
    // under adminConnection for later statements.
    m_ready = openAdmin(m_admin, adminConnection).isOpen();
    if (!m_ready)
        m_why = QStringLiteral("Cannot open the copy of the internet logbook");
}

TestCentral::~TestCentral()
{
    // The remote connection is closed before the drop, and WITH (FORCE) ends any session still
    // attached. m_database is empty only when the environment named no server; after a failed
    // CREATE, IF EXISTS makes the drop do nothing.
    synchronise::subCloseRemoteConnection();
    if (QSqlDatabase::contains(adminConnection)) {
        QSqlDatabase::database(adminConnection, false).close();
        QSqlDatabase::removeDatabase(adminConnection);
    }
    if (!m_database.isEmpty())
        execOn(withDatabase(m_serverAdmin, QStringLiteral("postgres")),
               QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
}

QVariant TestCentral::adminValue(const QString &sql, const QVariantMap &params)
{
    QSqlQuery query(QSqlDatabase::database(adminConnection, false));
    // Statements without parameters run unprepared: the server prepares no DDL.
    bool ok = params.isEmpty() ? query.exec(sql) : query.prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (ok && !params.isEmpty())
        ok = query.exec();
    // Any failure ends the whole test process, printing the statement and the server's error.
    if (!ok)
        qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    // When there is no row, as after DDL or an UPDATE, the result is an invalid QVariant.
    return query.next() ? query.value(0) : QVariant();
}

void TestCentral::adminExec(const QString &sql, const QVariantMap &params)
{
    adminValue(sql, params);
}
