/*
 * Tests the web site's server process against slow, crowding, oversized, malformed and forged
 * requests, and against a database restart. Each test builds a WebFixture, starts a SiteProcess on
 * the fixture's web connection string, and drives it through RawClient sockets or fnRawRequest. It
 * then checks statuses and bodies, the site's log, its peak memory or rows in the database. For
 * the restart test, ScopedEnvironment and OwnCentral give the fixture a private server it can stop
 * and start, and freshCount counts rows afterwards.
 */
#include "rawclient.h"
#include "siteprocess.h"
#include "webfixture.h"

#include "sync/remoteconnection.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace webtest;
using Headers = QList<QPair<QByteArray, QByteArray>>;

namespace {

// The login form as a browser opens and sends it, through the same headers.
RawAnswer logIn(quint16 port, const QString &name, const QString &password,
                const Headers &headers = {})
{
    // The GET yields both the form's csrf token and the login cookie. The POST must return both,
    // so the cookie from this answer is appended to the caller's headers.
    const RawAnswer form = fnRawRequest(port, "GET", "/login", headers);
    // If the page lacks the hidden field, captured(1) is empty and the POST carries an empty csrf.
    static const QRegularExpression token(QStringLiteral("name=\"csrf\" value=\"([0-9a-f]+)\""));
    const QString csrf = token.match(QString::fromUtf8(form.body)).captured(1);
    // Name and password are percent-encoded so that characters such as & or = cannot split the
    // form fields; the csrf matched only hex digits and needs no encoding.
    return fnRawRequest(
        port, "POST", "/login",
        headers + Headers{{"Cookie", "thalassix_login=" +
                                         form.cookie(QStringLiteral("thalassix_login")).toUtf8()}},
        "csrf=" + csrf.toUtf8() + "&name=" + QUrl::toPercentEncoding(name) +
            "&password=" + QUrl::toPercentEncoding(password));
}

// Sets environment variables for the life of the object.
class ScopedEnvironment
{
public:
    // Each variable's prior value is recorded before it is overwritten, so the destructor can
    // write it back.
    explicit ScopedEnvironment(const QMap<QByteArray, QByteArray> &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // qgetenv returns an empty array for an unset variable, so such a variable is recorded
            // as an empty value.
            m_before.insert(it.key(), qgetenv(it.key().constData()));
            qputenv(it.key().constData(), it.value());
        }
    }
    // Runs when the object returned by OwnCentral::environment goes out of scope.
    ~ScopedEnvironment()
    {
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it)
            qputenv(it.key().constData(), it.value());
    }

private:
    // Variable name to the value it had before construction.
    QMap<QByteArray, QByteArray> m_before;
};

// An internet logbook of this test's own, so that restarting it disturbs no other test.
class OwnCentral
{
public:
    // Each of the three script calls waits for the script to finish. The last line printed by
    // start is kept as the shared connection string, which started() checks.
    OwnCentral()
    {
        m_shared = script({QStringLiteral("start")}).trimmed().split(QLatin1Char('\n')).last();
        m_admin = script({QStringLiteral("admin")}).trimmed();
        m_web = script({QStringLiteral("web")}).trimmed();
    }
    // Stops the server, then removes the data directory whose path the script wrote to the
    // folder's datadir file. The temporary folder itself goes when m_folder is destroyed, after
    // this body.
    ~OwnCentral()
    {
        script({QStringLiteral("stop")});
        QFile datadir(m_folder.filePath(QStringLiteral("datadir")));
        if (datadir.open(QIODevice::ReadOnly))
            QDir(QString::fromUtf8(datadir.readAll().trimmed())).removeRecursively();
    }

    bool started() const { return m_shared.startsWith(QLatin1String("host=")); }
    // Stops and starts the server, as an administrator's restart would.
    void restart()
    {
        // Each call blocks for up to 180 seconds, so a restart finishes before it returns.
        script({QStringLiteral("stop")});
        script({QStringLiteral("start")});
    }
    // The fixture's copy of the demo logbook lives on this server meanwhile.
    ScopedEnvironment environment() const
    {
        // The variables hold only while the returned object lives. In
        // siteRecoversFromADatabaseRestart, that covers just the WebFixture constructor.
        return ScopedEnvironment({{"THALASSIX_CENTRAL", m_shared.toUtf8()},
                                  {"THALASSIX_CENTRAL_ADMIN", m_admin.toUtf8()},
                                  {"THALASSIX_CENTRAL_WEB", m_web.toUtf8()}});
    }

private:
    // The temporary folder is passed as the last argument, so each OwnCentral's script works in
    // its own folder. Output is read even if the 180000 ms wait ran out.
    QString script(const QStringList &arguments)
    {
        QProcess central;
        central.start(QStringLiteral(THALASSIX_SOURCE_DIR "/scripts/central"),
                      arguments + QStringList{m_folder.path()});
        central.waitForFinished(180000);
        return QString::fromUtf8(central.readAllStandardOutput());
    }

    QTemporaryDir m_folder;
    QString m_shared;
    QString m_admin;
    QString m_web;
};

// A count on a connection of its own: the fixture's connection does not outlive a restart.
int freshCount(const QString &adminString, const QString &sql)
{
    const QString name = QStringLiteral("tst_webserver_count");
    // Stays -1 if opening, executing or stepping fails, so a check expecting a row count fails
    // rather than seeing zero.
    int count = -1;
    {
        // The database and query live in an inner scope so that both are gone before
        // removeDatabase drops the named connection.
        QSqlDatabase db = synchronise::fnAddPostgresConnection(name, adminString, 10);
        QSqlQuery query(db);
        if (db.open() && query.exec(sql) && query.next())
            count = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

} // namespace

class TestWebServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slowClientsLeaveTheSiteServing();
    void oneAddressCannotTakeAllConnections();
    void hugeHeadersAreRefusedInLittleMemory_data();
    void hugeHeadersAreRefusedInLittleMemory();
    void controlCharactersNeverReachTheLog();
    void forwardedAddressesCountOnlyFromNamedProxies_data();
    void forwardedAddressesCountOnlyFromNamedProxies();
    void siteRecoversFromADatabaseRestart();
};

void TestWebServer::slowClientsLeaveTheSiteServing()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    // Two threads answer; six times as many clients are slow.
    SiteProcess site(fixture.webString(), {QStringLiteral("--threads"), QStringLiteral("2"),
                                           QStringLiteral("--request-timeout"), QStringLiteral("3"),
                                           QStringLiteral("--idle-timeout"), QStringLiteral("2")});
    QVERIFY(site.started());
    // Idle clients connect and send nothing; trickling clients send an unfinished request.
    std::vector<std::unique_ptr<RawClient>> idle;
    std::vector<std::unique_ptr<RawClient>> trickling;
    // Odd i leaves a header line open. Even i declares a 100-byte body but sends only the five
    // bytes of "name=".
    for (int i = 0; i < 6; ++i) {
        idle.push_back(std::make_unique<RawClient>(site.port()));
        trickling.push_back(std::make_unique<RawClient>(site.port()));
        // Half of them trickle their headers, half a body.
        QVERIFY(trickling.back()->send(
            i % 2 ? "GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: "
                  : "POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nname="));
    }
    // Everyone else is answered while they dawdle.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(fnRawRequest(site.port(), "GET", "/login").status, 200);
    // A byte a second never makes a request: it ends at the request's deadline.
    for (int second = 0; second < 4; ++second) {
        // One byte per second keeps each trickling connection busy past the two-second idle
        // timeout. Four such seconds carry the request past its three-second deadline.
        for (const auto &client : trickling)
            client->send("a");
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // closedWithin(5) waits up to five seconds for the server to close the connection.
    for (const auto &client : trickling)
        QVERIFY(client->closedWithin(5));
    for (const auto &client : idle)
        QVERIFY(client->closedWithin(5));
    // Once every slow client is gone, the site must still serve a fresh request.
    QCOMPARE(fnRawRequest(site.port(), "GET", "/login").status, 200);
}

void TestWebServer::oneAddressCannotTakeAllConnections()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    SiteProcess site(fixture.webString());
    QVERIFY(site.started());
    // One more than the site's default share of one address: whichever it takes last is
    // turned away at once.
    std::vector<std::unique_ptr<RawClient>> crowd;
    // 33 connections all come from 127.0.0.3.
    for (int i = 0; i < 33; ++i)
        crowd.push_back(std::make_unique<RawClient>(site.port(), "127.0.0.3"));
    RawAnswer refused;
    const QDeadlineTimer deadline(10000);
    // Polls every client without waiting until one has an answer, or ten seconds pass. The refused
    // client is erased, so the crowd keeps only accepted connections.
    while (refused.status == 0 && !deadline.hasExpired()) {
        for (auto client = crowd.begin(); client != crowd.end(); ++client) {
            refused = (*client)->answer(0);
            if (refused.status != 0) {
                // The break is needed because erase invalidates the iterator.
                crowd.erase(client);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QCOMPARE(refused.status, 503);
    QVERIFY(refused.body.contains("too many connections"));
    // A request from another loopback address still succeeds, so the limit counts per address.
    QCOMPARE(fnRawRequest(site.port(), "GET", "/login", {}, {}, "127.0.0.4").status, 200);
    // A connection given back makes room again.
    crowd.pop_back();
    int status = 0;
    // Retries until the server has noticed the closed connection, within the same ten-second
    // deadline.
    while (status != 200 && !deadline.hasExpired()) {
        status = fnRawRequest(site.port(), "GET", "/login", {}, {}, "127.0.0.3").status;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    QCOMPARE(status, 200);
}

void TestWebServer::hugeHeadersAreRefusedInLittleMemory_data()
{
    QTest::addColumn<QByteArray>("unit"); // repeated to make up the headers
    // Without a line end, the repeated unit forms one header line that never ends.
    QTest::newRow("one endless header line") << QByteArray("aaaaaaaaaaaaaaaa");
    // Each 18-byte unit is a complete header line, so the repeats form many of them.
    QTest::newRow("endless header lines") << QByteArray("X-Filler: aaaaaa\r\n");
}

void TestWebServer::hugeHeadersAreRefusedInLittleMemory()
{
    QFETCH(QByteArray, unit);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    SiteProcess site(fixture.webString());
    QVERIFY(site.started());
    QCOMPARE(fnRawRequest(site.port(), "GET", "/login").status, 200);
    // Baseline peak memory, taken after one ordinary request has been served.
    const qint64 before = site.peakKilobytes();
    QVERIFY(before > 0);
    // Three clients offer 150 MB of headers each, a megabyte at a time.
    const QByteArray megabyte = unit.repeated(1024 * 1024 / unit.size());
    std::vector<std::thread> clients;
    // Atomic because three threads increment it.
    std::atomic<int> cutShort{0};
    for (int i = 0; i < 3; ++i)
        clients.emplace_back([&] {
            RawClient client(site.port());
            client.send("GET /login HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Huge: ");
            int sent = 0;
            // send fails once the server has closed the connection, which ends the loop early.
            while (sent < 150 && client.send(megabyte))
                ++sent;
            // A client counts as cut short if it could not send all 150 megabytes, or if the
            // server closed its connection afterwards.
            if (sent < 150 || client.closedWithin(10))
                ++cutShort;
        });
    for (std::thread &client : clients)
        client.join();
    const qint64 grown = site.peakKilobytes() - before;
    // 32 * 1024 kB is 32 MB of growth for all three clients together, against 450 MB offered.
    QVERIFY2(grown < 32 * 1024, qPrintable(QStringLiteral("grew by %1 kB").arg(grown)));
    QCOMPARE(cutShort.load(), 3);
    QCOMPARE(fnRawRequest(site.port(), "GET", "/login").status, 200);
}

void TestWebServer::controlCharactersNeverReachTheLog()
{
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    const QByteArray token = fixture.signIn(QStringLiteral("alex")).toUtf8();
    const QByteArray csrf = fixture.csrfOf(QString::fromUtf8(token)).toUtf8();
    SiteProcess site(fixture.webString());
    QVERIFY(site.started());
    const RawAnswer form = fnRawRequest(site.port(), "GET", "/login");
    const QByteArray formCookie =
        "thalassix_login=" + form.cookie(QStringLiteral("thalassix_login")).toUtf8();
    // The login form's token, which must be exactly 80 hex digits.
    const QByteArray formToken = QRegularExpression(QStringLiteral("value=\"([0-9a-f]{80})\""))
                                     .match(QString::fromUtf8(form.body))
                                     .captured(1)
                                     .toUtf8();
    const QByteArray session = "thalassix_session=" + token;
    const QByteArray dive = "csrf=" + csrf + "&Log_Date=2024-05-31&Log_Buddy=";
    // Each request puts a byte below 0x20 in a different place: the login name, the password, the
    // session cookie (percent-encoded or raw) and a new dive's buddy field.
    const struct
    {
        QByteArray method;
        QByteArray path;
        QByteArray cookie;
        QByteArray body;
    } requests[] = {
        {"POST", "/login", formCookie,
         "csrf=" + formToken + "&name=alex%00x&password=" + password.toUtf8()},
        {"POST", "/login", formCookie, "csrf=" + formToken + "&name=alex&password=Sea%01"},
        {"GET", "/logbook", session + "%00", {}},
        {"GET", "/logbook", session + "\x01", {}},
        {"POST", "/dive/new", session, dive + "Sam%00"},
        {"POST", "/dive/new", session, dive + "Sam%1b"},
    };
    // Each request must get 400 with a body naming control characters.
    for (const auto &request : requests) {
        const RawAnswer answer = fnRawRequest(site.port(), request.method, request.path,
                                              {{"Cookie", request.cookie}}, request.body);
        QVERIFY2(answer.status == 400, QByteArray(request.path + ' ' + request.cookie).constData());
        QVERIFY(answer.body.contains("control characters"));
    }
    // None of the refused dive posts may have added a row.
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 0);
    const QByteArray log = site.stopAndReadLog();
    // Every 8-byte slice starting at a multiple of 4 is searched, so partial leaks are caught too.
    // An 80-character token gives 19 slices, at offsets 0 to 72; a secret shorter than 8 bytes
    // gives none.
    for (const QByteArray &secret : {token, csrf, formToken, password.toUtf8()})
        for (qsizetype at = 0; at + 8 <= secret.size(); at += 4)
            QVERIFY2(!log.contains(secret.mid(at, 8)), log.constData());
    // The log must hold no SQL text or statement names.
    for (const char *statement : {"SELECT", "EXECUTE", "qpsqlpstmt", "webLogin", "webSession"})
        QVERIFY2(!log.contains(statement), log.constData());
}

void TestWebServer::forwardedAddressesCountOnlyFromNamedProxies_data()
{
    QTest::addColumn<QString>("proxy");           // --trusted-proxy; empty: none
    QTest::addColumn<QByteArray>("forwardedFor"); // what every request carries
    QTest::addColumn<QString>("counted");         // the address the failures count for
    QTest::newRow("no proxy named") << "" << QByteArray("203.0.113.5") << "127.0.0.1";
    QTest::newRow("another proxy named") << "127.0.0.9" << QByteArray("203.0.113.5") << "127.0.0.1";
    QTest::newRow("from a named proxy")
        << "127.0.0.1" << QByteArray("203.0.113.5") << "203.0.113.5";
    // From a named proxy, the rightmost address counts; entries to its left came from the client.
    QTest::newRow("what the client wrote itself is skipped")
        << "127.0.0.1" << QByteArray("192.0.2.66, 203.0.113.5") << "203.0.113.5";
    QTest::newRow("through a chain of named proxies")
        << "127.0.0.0/8" << QByteArray("192.0.2.66, 203.0.113.5, 127.0.0.7") << "203.0.113.5";
}

void TestWebServer::forwardedAddressesCountOnlyFromNamedProxies()
{
    QFETCH(QString, proxy);
    QFETCH(QByteArray, forwardedFor);
    QFETCH(QString, counted);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    // --trusted-proxy is passed only when the row names one.
    SiteProcess site(fixture.webString(),
                     proxy.isEmpty() ? QStringList()
                                     : QStringList{QStringLiteral("--trusted-proxy"), proxy});
    QVERIFY(site.started());
    // One client guesses four times, another once: five failures, if the site cannot tell
    // the two apart.
    const auto guess = [&](int i, const QByteArray &forwardedFor) {
        // Each guess uses a different name, so only the address failure counts can add up.
        QVERIFY(logIn(site.port(), QStringLiteral("guess%1").arg(i), QStringLiteral("wrong"),
                      {{"X-Forwarded-For", forwardedFor}})
                    .body.contains("not right"));
    };
    for (int i = 0; i < 4; ++i)
        guess(i, forwardedFor);
    guess(4, "198.51.100.77");
    // True when failures should count for the forwarded address rather than the connecting one.
    const bool apart = counted != QLatin1String("127.0.0.1");
    QCOMPARE(fixture.count(QStringLiteral("SELECT Failure_Count FROM tblWebLoginFailure WHERE "
                                          "Failure_Key = 'address:' || :address"),
                           {{QStringLiteral("address"), counted}}),
             apart ? 4 : 5);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblWebLoginFailure WHERE "
                                          "Failure_Key = 'address:198.51.100.77'")),
             apart ? 1 : 0);
    // Five failures from one address slow its logins down: the second client's only when the
    // site took both for one.
    const RawAnswer other = logIn(site.port(), QStringLiteral("alex"), password,
                                  {{"X-Forwarded-For", "198.51.100.77"}});
    // 303 is a successful login's redirect; 400 means the five pooled failures held it back.
    QCOMPARE(other.status, apart ? 303 : 400);
}

void TestWebServer::siteRecoversFromADatabaseRestart()
{
    OwnCentral central;
    QVERIFY2(central.started(), "scripts/central could not start an internet logbook");
    // A pointer, so the fixture can be built while the environment variables hold and destroyed
    // explicitly at the end.
    std::unique_ptr<WebFixture> fixture;
    {
        const ScopedEnvironment onOwnCentral = central.environment();
        fixture = std::make_unique<WebFixture>();
    }
    REQUIRE_WEB(*fixture);
    fixture->addDiver(QStringLiteral("alex"));
    const QByteArray token = fixture->signIn(QStringLiteral("alex")).toUtf8();
    const QByteArray csrf = fixture->csrfOf(QString::fromUtf8(token)).toUtf8();
    SiteProcess site(fixture->webString(), {QStringLiteral("--threads"), QStringLiteral("4")});
    QVERIFY(site.started());

    // Four clients read their logbook, add a dive and log in now and then. The server restarts
    // once under their load and once while they pause, when every connection the site holds
    // dies unused; whatever is asked after either restart is answered.
    enum Phase { Load, Paused, Restarting, Done };
    // Read by every client on each pass; only the main thread and restart change it.
    std::atomic<int> phase{Load};
    std::atomic<int> round{0}; // restarts done
    std::mutex tallyMutex;
    int addsSent = 0;
    int addsSaved = 0;
    // Indexed by restart round 1 or 2; index 0 is never used.
    int answeredAfter[3] = {};
    QStringList failedAfter;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    const Headers withSession{{"Cookie", "thalassix_session=" + token}};
    std::vector<std::thread> clients;
    for (int c = 0; c < 4; ++c)
        clients.emplace_back([&] {
            auto connection = std::make_unique<RawClient>(site.port());
            // The 120-second deadline bounds the loop even if Done is never reached.
            for (int i = 0; phase != Done && std::chrono::steady_clock::now() < deadline; ++i) {
                if (phase == Paused) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    continue;
                }
                // A request started during a restart gets -1 and is left out of the after-restart
                // tallies.
                const int restarts = phase == Restarting ? -1 : round.load();
                // Every fifth pass adds a dive and every seventh logs in. Where both hold, as at i
                // = 34, the login wins and the add is not counted.
                const bool add = i % 5 == 4;
                const bool login = i % 7 == 6;
                RawAnswer answer;
                int expected = 200;
                if (login) {
                    answer = logIn(site.port(), QStringLiteral("alex"), password);
                    expected = 303;
                } else if (connection->send(
                               add ? fnRequestBytes("POST", "/dive/new", withSession,
                                                    "csrf=" + csrf +
                                                        "&Log_Date=2024-05-31&Log_Buddy=Sam")
                                   : fnRequestBytes("GET", "/logbook", withSession, {}))) {
                    answer = connection->answer(15);
                    expected = add ? 303 : 200;
                }
                // A fresh connection is opened when none answered or the server asked to close.
                // logIn makes its own connections, so logins skip this.
                if (!login && (answer.status == 0 || answer.header("Connection") == "close"))
                    connection = std::make_unique<RawClient>(site.port());
                const std::lock_guard<std::mutex> lock(tallyMutex);
                addsSent += add && !login;
                addsSaved += add && !login && answer.status == 303;
                // Only passes that began after a completed restart are tallied.
                if (restarts > 0) {
                    ++answeredAfter[restarts];
                    if (answer.status != expected)
                        failedAfter.append(
                            QStringLiteral("%1 after restart %2").arg(answer.status).arg(restarts));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    // Marks Restarting, restarts the server, counts the round and restores the earlier phase, then
    // waits two seconds. After the second restart that phase is Paused, so the site's idle
    // connections die before load resumes.
    const auto restart = [&] {
        const int before = phase.exchange(Restarting);
        central.restart();
        ++round;
        phase = before;
        std::this_thread::sleep_for(std::chrono::seconds(2));
    };
    // Timeline: one second of load, a restart under load, half a second paused, a restart while
    // paused, then two seconds of load.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    restart();
    phase = Paused;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    restart();
    phase = Load;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    phase = Done;
    for (std::thread &client : clients)
        client.join();
    // Both rounds must have had at least one tallied answer.
    QVERIFY(answeredAfter[1] > 0 && answeredAfter[2] > 0);
    QVERIFY2(failedAfter.isEmpty(), qPrintable(failedAfter.join(QStringLiteral(", "))));
    // No change was made twice: every dive answered as saved is there, and no more than were
    // sent.
    const int dives =
        freshCount(fixture->central().adminString(), QStringLiteral("SELECT count(*) FROM tblLog"));
    // Every 303 must have stored a dive, and no add may be stored twice. An add whose answer was
    // lost may still have been stored, so the count may fall between the two bounds.
    QVERIFY2(
        dives >= addsSaved && dives <= addsSent,
        qPrintable(
            QStringLiteral("%1 dives, %2 saved, %3 sent").arg(dives).arg(addsSaved).arg(addsSent)));
    // Destroys the fixture here, while the site and OwnCentral's server are still running.
    fixture.reset();
}

QTEST_GUILESS_MAIN(TestWebServer)
#include "tst_webserver.moc"
