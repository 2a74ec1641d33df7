#include "testcentral.h"

#include "foundation/queries.h"
#include "sync/connectionsecurity.h"
#include "sync/remoteconnection.h"
#include "sync/syncerror.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace synchronise;

// How the desktop reaches the internet logbook: a server elsewhere only over TLS with its
// certificate verified, tried against the throw-away server of scripts/central, whose
// certificate is made for a test host name under a CA of its own.
class TestConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverElsewhereNeedsVerifiedTls_data();
    void serverElsewhereNeedsVerifiedTls();
    void certificateIsVerified_data();
    void certificateIsVerified();
};

namespace {

// The name scripts/central makes the server's certificate for.
const QString tlsHost = QStringLiteral("central.thalassix.test");

// Sets an environment variable (unsets it for an empty value) for a scope.
class EnvironmentValue
{
public:
    // Records whether the variable was set and its old value before changing it, so the destructor
    // puts back exactly that state; copying is deleted so the restore runs only once.
    EnvironmentValue(const char *name, const QString &value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_kept(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~EnvironmentValue()
    {
        if (m_wasSet)
            qputenv(m_name, m_kept);
        else
            qunsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue &) = delete;
    EnvironmentValue &operator=(const EnvironmentValue &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_kept;
};

// Each value goes through fnQuotedConnectionValue, so a value with spaces, such as a CA path,
// stays a single part when the string is read again.
QString joined(const QMap<QString, QString> &parts)
{
    QStringList pairs;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        pairs.append(it.key() + QLatin1Char('=') + fnQuotedConnectionValue(it.value()));
    return pairs.join(QLatin1Char(' '));
}

} // namespace

void TestConnection::serverElsewhereNeedsVerifiedTls_data()
{
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("pgHost");  // libpq's PGHOST while the string is read
    QTest::addColumn<QString>("sslmode"); // after the check; "refused": it throws
    QTest::addColumn<QString>("sslrootcert");
    // Rows for loopback addresses, localhost in any case, a socket folder or no host expect the
    // string untouched, with no sslmode and no sslrootcert. A host elsewhere gets verify-full with
    // the system CA file unless a CA was named. That covers PGHOST, a hostaddr elsewhere, one of
    // several hosts, or a name that only starts like a loopback address.
    const QString system = QLatin1String(systemCaFile);
    QTest::newRow("loopback address") << "host=127.0.0.1"
                                      << ""
                                      << ""
                                      << "";
    QTest::newRow("other loopback address") << "host=127.3.0.1"
                                            << ""
                                            << ""
                                            << "";
    QTest::newRow("localhost") << "host=LocalHost"
                               << ""
                               << ""
                               << "";
    QTest::newRow("IPv6 loopback") << "host=::1"
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("socket folder") << "host=/run/postgresql"
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("no host") << "dbname=thalassix"
                             << ""
                             << ""
                             << "";
    // A weaker mode set explicitly for loopback is kept as given.
    QTest::newRow("loopback as the diver set it") << "host=127.0.0.1 sslmode=disable"
                                                  << ""
                                                  << "disable"
                                                  << "";
    QTest::newRow("server elsewhere") << "host=db.example.org"
                                      << ""
                                      << "verify-full" << system;
    QTest::newRow("its own CA file") << "host=db.example.org sslrootcert='/etc/my ca.crt'"
                                     << ""
                                     << "verify-full"
                                     << "/etc/my ca.crt";
    QTest::newRow("verify-full given") << "host=192.0.2.7 sslmode=verify-full"
                                       << ""
                                       << "verify-full" << system;
    QTest::newRow("name not loopback, address loopback")
        << "host=central.thalassix.test hostaddr=127.0.0.1"
        << ""
        << "verify-full" << system;
    QTest::newRow("localhost at an address elsewhere") << "host=localhost hostaddr=192.0.2.7"
                                                       << ""
                                                       << "verify-full" << system;
    QTest::newRow("one of two hosts elsewhere") << "host=127.0.0.1,db.example.org"
                                                << ""
                                                << "verify-full" << system;
    QTest::newRow("PGHOST elsewhere") << "dbname=thalassix"
                                      << "db.example.org"
                                      << "verify-full" << system;
    QTest::newRow("looks like loopback") << "host=127.0.0.1.example.org"
                                         << ""
                                         << "verify-full" << system;
    // Each mode below verify-full for a host elsewhere must throw rather than be raised silently.
    for (const char *weaker : {"disable", "allow", "prefer", "require", "verify-ca"})
        QTest::addRow("%s refused", weaker)
            << QStringLiteral("host=db.example.org sslmode=") + QLatin1String(weaker) << ""
            << "refused"
            << "";
}

void TestConnection::serverElsewhereNeedsVerifiedTls()
{
    QFETCH(QString, connection);
    QFETCH(QString, pgHost);
    QFETCH(QString, sslmode);
    QFETCH(QString, sslrootcert);
    // PGHOSTADDR is cleared for every row so a value in the test's own environment cannot change
    // which host counts as elsewhere; both variables are restored when the row ends.
    const EnvironmentValue host("PGHOST", pgHost);
    const EnvironmentValue noAddress("PGHOSTADDR", QString());
    const QMap<QString, QString> given = fnConnectionParts(connection);
    QMap<QString, QString> parts = given;
    if (sslmode == QLatin1String("refused")) {
        try {
            subRequireVerifiedTls(parts);
            QFAIL("a weaker sslmode was let through");
        } catch (const SyncError &error) {
            // The message has to name both the refused mode and verify-full; every refused row
            // sets sslmode, so the first part is never empty.
            QVERIFY2(error.message().contains(given.value(QStringLiteral("sslmode"))) &&
                         error.message().contains(QLatin1String("verify-full")),
                     qPrintable(error.message()));
        }
        return;
    }
    subRequireVerifiedTls(parts);
    QCOMPARE(parts.value(QStringLiteral("sslmode")), sslmode);
    QCOMPARE(parts.value(QStringLiteral("sslrootcert")), sslrootcert);
    // Nothing else the diver set is changed.
    QMap<QString, QString> others = given;
    // Dropping the two checked keys from both maps lets the comparison prove that every other part
    // passed through unchanged.
    for (const QString &key : {QStringLiteral("sslmode"), QStringLiteral("sslrootcert")}) {
        parts.remove(key);
        others.remove(key);
    }
    QCOMPARE(parts, others);
}

void TestConnection::certificateIsVerified_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("caFile"); // "server": the test server's CA; empty: none named
    QTest::addColumn<QString>("sslmode");
    QTest::addColumn<QString>("outcome"); // "opens", "fails" (libpq refuses), "refused" (we do)
    QTest::newRow("verified") << tlsHost << "server"
                              << ""
                              << "opens";
    QTest::newRow("verified, verify-full given") << tlsHost << "server"
                                                 << "verify-full"
                                                 << "opens";
    QTest::newRow("CA that did not sign it") << tlsHost << QString::fromLatin1(systemCaFile) << ""
                                             << "fails";
    // With no CA named, the system file is supplied, as the first test expects, and it did not
    // sign the test certificate, so libpq refuses as in the row before.
    QTest::newRow("no CA named") << tlsHost << ""
                                 << ""
                                 << "fails";
    // The right CA with a name the certificate was not made for fails the host-name check that
    // verify-full performs.
    QTest::newRow("other host name") << "other.thalassix.test"
                                     << "server"
                                     << ""
                                     << "fails";
    QTest::newRow("not verified") << tlsHost << "server"
                                  << "require"
                                  << "refused";
    QTest::newRow("without TLS") << tlsHost << "server"
                                 << "disable"
                                 << "refused";
}

void TestConnection::certificateIsVerified()
{
    QFETCH(QString, host);
    QFETCH(QString, caFile);
    QFETCH(QString, sslmode);
    QFETCH(QString, outcome);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QTemporaryDir dir;
    QMap<QString, QString> parts = fnConnectionParts(server.sharedString());
    parts.insert(QStringLiteral("host"), host);
    parts.insert(QStringLiteral("hostaddr"), QStringLiteral("127.0.0.1"));
    if (caFile == QLatin1String("server")) {
        // The CA lies in the server's data folder, where its administrator may read it.
        caFile = dir.filePath(QStringLiteral("ca.crt"));
        QFile file(caFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // With a relative path, pg_read_file reads from the server's data folder; the bytes are
        // written to a file in the temporary folder so libpq can be given a path to it.
        file.write(
            server.adminValue(QStringLiteral("SELECT pg_read_file('test-ca.crt')")).toByteArray());
    }
    if (!caFile.isEmpty())
        parts.insert(QStringLiteral("sslrootcert"), caFile);
    if (!sslmode.isEmpty())
        parts.insert(QStringLiteral("sslmode"), sslmode);

    // Refused rows expect SyncError from the open call instead of a boolean result.
    if (outcome == QLatin1String("refused")) {
        QVERIFY_THROWS_EXCEPTION(SyncError, fnOpenRemoteConnection(joined(parts)));
        return;
    }
    // A libpq refusal comes back as false rather than an exception, so the result alone separates
    // the "opens" rows from the "fails" rows.
    QCOMPARE(fnOpenRemoteConnection(joined(parts)), outcome == QLatin1String("opens"));
    RemoteConnectionGuard guard;
    // Looking up pg_stat_ssl for the session's own backend checks that the open connection really
    // uses TLS.
    if (outcome == QLatin1String("opens"))
        QCOMPARE(foundation::fnRemoteInteger(QStringLiteral(
                     "SELECT ssl::int FROM pg_stat_ssl WHERE pid = pg_backend_pid()")),
                 1);
}

// QTEST_MAIN builds main around the test object; the included moc file supplies the slots'
// meta-data.
QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
