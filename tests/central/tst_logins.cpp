#include "sync/syncfixture.h"
#include "web/webfixture.h"

#include "sync/remoteconnection.h"
#include "sync/syncerror.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

using namespace webtest;

namespace {

// A connection of its own to the copy, as any program that holds a login may open one.
class Direct
{
public:
    explicit Direct(const QString &connectionString)
        : m_name(QStringLiteral("tst_logins_") + QUuid::createUuid().toString(QUuid::Id128))
    {
        if (!synchronise::fnAddPostgresConnection(m_name, connectionString, 5).open())
            qFatal("cannot connect to the internet logbook");
    }
    ~Direct()
    {
        db().close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Direct(const Direct &) = delete;
    Direct &operator=(const Direct &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Runs a statement with positional values; the query holds its rows or its error.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query(db());
        if (values.isEmpty()) {
            query.exec(sql);
            return query;
        }
        query.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        query.exec();
        return query;
    }

    // The first column of the first row; the statement must succeed.
    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery query = exec(sql, values);
        if (!query.isActive())
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return query.next() ? query.value(0) : QVariant();
    }

private:
    QString m_name;
};

const QString claimSql = QStringLiteral(
    "SELECT Wait_Seconds, Sync_Key FROM procSyncKey_Insert(?::integer, ?::text, ?::text)");

bool keyIsValid(const Direct &shared, int diverId, const QString &key)
{
    return shared
               .value(QStringLiteral("SELECT procSyncKey_Check(?::integer, ?::text)"),
                      {diverId, key})
               .toInt() == 1;
}

// The doors through which a web password is checked.
enum class Door { WebLogin, KeyClaim, PasswordChange };
enum class Answer { Right, Wrong, Wait };

// The answer of the web site's store, whose results name Wait and Wrong alike.
template <typename Result> Answer answerOf(Result result, Result right)
{
    return result == right ? Answer::Right : result == Result::Wait ? Answer::Wait : Answer::Wrong;
}

// Tries passwords of alex's web login through each door, as the web site and a second
// installation of the program would.
class Doors
{
public:
    Doors(WebFixture &fixture, int diverId)
        : m_fixture(fixture), m_diverId(diverId), m_shared(fixture.central().sharedString()),
          m_session(fixture.signIn(QStringLiteral("alex")))
    {
    }

    Answer attempt(Door door, const QString &name, const QString &tried, const QString &address)
    {
        switch (door) {
        case Door::WebLogin:
            return answerOf(m_fixture.store().login(name, tried, address).result,
                            web::LoginOutcome::Result::SignedIn);
        case Door::KeyClaim: {
            QSqlQuery claim = m_shared.exec(claimSql, {m_diverId, name, tried});
            if (!claim.next())
                qFatal("claim: %s", qPrintable(claim.lastError().text()));
            if (claim.value(0).toInt() > 0)
                return Answer::Wait;
            return keyIsValid(m_shared, m_diverId, claim.value(1).toString()) ? Answer::Right
                                                                              : Answer::Wrong;
        }
        case Door::PasswordChange:
            return answerOf(m_fixture.store()
                                .changePassword(m_session, tried, QStringLiteral("Another-Reef-9"),
                                                address, false)
                                .result,
                            web::PasswordChange::Result::Changed);
        }
        return Answer::Wrong;
    }

private:
    WebFixture &m_fixture;
    int m_diverId;
    Direct m_shared;
    QString m_session;
};

QString address(int n)
{
    return QStringLiteral("198.51.100.%1").arg(n);
}

} // namespace

Q_DECLARE_METATYPE(Door)

class TestLogins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noDefinerFunctionRunsDynamicStatements();
    void preparedStatementOfTheCallerChangesNothing_data();
    void preparedStatementOfTheCallerChangesNothing();
    void failuresDelayOnlyTheirOwnKeys_data();
    void failuresDelayOnlyTheirOwnKeys();
    void parallelGuessesAreCheckedInTurn_data();
    void parallelGuessesAreCheckedInTurn();
    void everyDoorSharesTheSlowdown_data();
    void everyDoorSharesTheSlowdown();
    void keyClaimTellsNothingBeforeItIsCommitted_data();
    void keyClaimTellsNothingBeforeItIsCommitted();
    void validKeyWaitsWithItsDiverAndAddress_data();
    void validKeyWaitsWithItsDiverAndAddress();
    void secondInstallationIsToldHowLongToWait();
    void newDiversGetRandomIds();
    void passwordChangeMaySignOutInstallations_data();
    void passwordChangeMaySignOutInstallations();
};

// A function that runs as its owner never executes a statement built or named at run
// time: the caller could otherwise choose what the owner runs.
void TestLogins::noDefinerFunctionRunsDynamicStatements()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QCOMPARE(server
                 .adminValue(QStringLiteral(
                     "SELECT coalesce(string_agg(p.proname, ', ' ORDER BY p.proname), '') "
                     "FROM pg_proc p WHERE p.prosecdef AND p.prosrc ~* '\\m(execute|prepare)\\M'"))
                 .toString(),
             QString());
}

void TestLogins::preparedStatementOfTheCallerChangesNothing_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("reading the password hashes")
        << "SELECT $4, $5, l.Login_ID, 0, NULL::stamp, NULL::stamp, l.Login_Password, "
           "NULL::text, NULL::text, NULL::numeric, NULL::integer, NULL::text FROM tblLogin l";
    QTest::newRow("deleting every dive")
        << "DELETE FROM tblLog l RETURNING $4, $5, l.Log_ID, l.Log_Dive_Number, l.Log_Date, "
           "l.Log_Dive_Time_In, l.Log_Country::text, l.Log_Region::text, l.Log_Location::text, "
           "l.Log_Depth, l.Log_Bottom_Time, l.Log_Buddy::text";
}

// The web site's login prepares a statement under the name of one order of the logbook
// list, then asks for the list in that order: it gets its own dives and nothing else.
void TestLogins::preparedStatementOfTheCallerChangesNothing()
{
    QFETCH(QString, statement);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int alex = fixture.addDiver(QStringLiteral("alex"));
    const int bo = fixture.addDiver(QStringLiteral("bo"));
    QStringList newestFirst;
    for (int number = 1; number <= 3; ++number)
        newestFirst.prepend(QString::number(fixture.addDive(alex, number, 0)));
    fixture.addDive(bo, 1, 0);
    const QString token = fixture.signIn(QStringLiteral("alex"));

    Direct web(fixture.webString());
    QVERIFY(web.exec(QStringLiteral("PREPARE web_page_log_date_desc (integer, integer, integer, "
                                    "integer, integer) AS ") +
                     statement)
                .isActive());
    QSqlQuery page = web.exec(QStringLiteral("SELECT * FROM webLog_Page(?::text, 'Log_Date', "
                                             "true, 1, 25)"),
                              {token});
    QVERIFY2(page.isActive(), qPrintable(page.lastError().text()));
    QStringList shown;
    while (page.next()) {
        shown.append(page.value(2).toString());
        for (int column = 0; column < 12; ++column)
            QVERIFY(!page.value(column).toString().startsWith(QLatin1String("$2")));
    }
    QCOMPARE(shown, newestFirst);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 4);
}

void TestLogins::failuresDelayOnlyTheirOwnKeys_data()
{
    QTest::addColumn<QStringList>("failedNames");
    QTest::addColumn<bool>("oneAddress");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("waits");
    const QStringList nobody(5, QStringLiteral("nobody"));
    QTest::newRow("a made-up name does not delay a real account")
        << nobody << false << "alex" << false;
    QTest::newRow("a made-up name delays itself, in any case")
        << nobody << false << "NOBODY" << true;
    QTest::newRow("another account does not delay this one")
        << QStringList(5, QStringLiteral("bo")) << false << "alex" << false;
    QTest::newRow("one address does not delay another")
        << QStringList{"g1", "g2", "g3", "g4", "g5"} << true << "alex" << false;
    QTest::newRow("user name and e-mail address are one account")
        << QStringList{"alex", "ALEX@example.org", "alex", "alex@example.org", "alex"} << false
        << "Alex@Example.org" << true;
}

// Five failed web logins make only their own account and address wait; the last login
// comes from an address of its own, with the right password where the name has one.
void TestLogins::failuresDelayOnlyTheirOwnKeys()
{
    QFETCH(QStringList, failedNames);
    QFETCH(bool, oneAddress);
    QFETCH(QString, name);
    QFETCH(bool, waits);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    fixture.addDiver(QStringLiteral("alex"));
    fixture.addDiver(QStringLiteral("bo"));
    for (int i = 0; i < failedNames.size(); ++i)
        QCOMPARE(fixture.store()
                     .login(failedNames.at(i), QStringLiteral("wrong"),
                            oneAddress ? QStringLiteral("203.0.113.7") : address(i))
                     .result,
                 web::LoginOutcome::Result::Wrong);
    QCOMPARE(fixture.store().login(name, password, address(99)).result,
             waits ? web::LoginOutcome::Result::Wait : web::LoginOutcome::Result::SignedIn);
}

void TestLogins::parallelGuessesAreCheckedInTurn_data()
{
    QTest::addColumn<bool>("desktop");
    QTest::newRow("web login") << false;
    QTest::newRow("key claim") << true;
}

// Forty wrong passwords sent at once, each over a connection of its own: no more than the
// five free ones are checked, because each attempt sees the ones before it.
void TestLogins::parallelGuessesAreCheckedInTurn()
{
    QFETCH(bool, desktop);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    // The hash cost of a real login, so that a check takes as long as it does there.
    fixture.central().adminExec(
        QStringLiteral("UPDATE tblLogin SET Login_Password = crypto.crypt(:p, "
                       "crypto.gen_salt('bf', 8))"),
        {{QStringLiteral("p"), password}});
    const QString connection = desktop ? fixture.central().sharedString() : fixture.webString();
    const QString sql =
        desktop ? QStringLiteral("SELECT Wait_Seconds = 0 FROM procSyncKey_Insert(?::integer, "
                                 "'alex', ?::text)")
                : QStringLiteral("SELECT Outcome = 1 FROM webLogin('alex', ?::text, ?::text)");
    constexpr int attempts = 40;
    std::latch connected(attempts);
    std::atomic<int> checked = 0;
    std::atomic<int> waited = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < attempts; ++i) {
        threads.emplace_back([&, i] {
            const QString name = QStringLiteral("tst_logins_parallel_%1").arg(i);
            {
                QSqlDatabase db = synchronise::fnAddPostgresConnection(name, connection, 5);
                QSqlQuery query(db);
                const bool ready = db.open() && query.prepare(sql);
                const QString wrong = QStringLiteral("guess-%1").arg(i);
                query.bindValue(0, desktop ? QVariant(diver) : QVariant(wrong));
                query.bindValue(1, desktop ? QVariant(wrong) : QVariant(address(i)));
                connected.arrive_and_wait();
                if (ready && query.exec() && query.next())
                    (query.value(0).toBool() ? checked : waited)++;
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(checked + waited, attempts);
    QVERIFY2(checked <= 5, qPrintable(QString::number(checked)));
}

void TestLogins::everyDoorSharesTheSlowdown_data()
{
    QTest::addColumn<Door>("guessed");
    QTest::addColumn<Door>("tried");
    QTest::newRow("web login") << Door::WebLogin << Door::WebLogin;
    QTest::newRow("key claim") << Door::KeyClaim << Door::KeyClaim;
    QTest::newRow("password change") << Door::PasswordChange << Door::PasswordChange;
    QTest::newRow("web login, then key claim") << Door::WebLogin << Door::KeyClaim;
    QTest::newRow("key claim, then web login") << Door::KeyClaim << Door::WebLogin;
    QTest::newRow("password change, then web login") << Door::PasswordChange << Door::WebLogin;
}

// Thirty wrong passwords through one door, each from another address: five are checked,
// the rest wait, and the right password waits too, through any door.
void TestLogins::everyDoorSharesTheSlowdown()
{
    QFETCH(Door, guessed);
    QFETCH(Door, tried);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    Doors doors(fixture, diver);
    int checked = 0;
    for (int i = 0; i < 30; ++i) {
        const Answer answer = doors.attempt(guessed, QStringLiteral("alex"),
                                            QStringLiteral("guess-%1").arg(i), address(i));
        QVERIFY(answer != Answer::Right);
        checked += answer == Answer::Wrong;
    }
    QCOMPARE(checked, 5);
    const int keys = fixture.count(QStringLiteral("SELECT count(*) FROM tblSyncKey"));
    QCOMPARE(doors.attempt(tried, QStringLiteral("alex@example.org"), password, address(99)),
             Answer::Wait);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblSyncKey")), keys);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblWebSession")), 1);
}

void TestLogins::keyClaimTellsNothingBeforeItIsCommitted_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("right password") << true;
    QTest::newRow("wrong password") << false;
}

// The program's shared login holds its own transactions: a claim's answer tells nothing
// about the password until the claim, and the attempt it counts, are committed.
void TestLogins::keyClaimTellsNothingBeforeItIsCommitted()
{
    QFETCH(bool, right);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    const QString tried = right ? password : QStringLiteral("guess");
    Direct shared(fixture.central().sharedString());
    const QRegularExpression keyPattern(QStringLiteral("^[0-9a-f]{64}$"));

    QVERIFY(shared.db().transaction());
    QSqlQuery claim = shared.exec(claimSql, {diver, QStringLiteral("alex"), tried});
    QVERIFY(claim.next());
    QCOMPARE(claim.value(0).toInt(), 0);
    const QString unseen = claim.value(1).toString();
    claim.finish();
    QVERIFY(keyPattern.match(unseen).hasMatch());
    QVERIFY(!keyIsValid(shared, diver, unseen));
    QSqlQuery again = shared.exec(claimSql, {diver, QStringLiteral("alex"), tried});
    QVERIFY(!again.isActive());
    QVERIFY(again.lastError().text().contains(QLatin1String("transaction of its own")));
    QVERIFY(shared.db().rollback());

    // A snapshot older than the lock would not see the attempts before it.
    QVERIFY(shared.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")).isActive());
    QSqlQuery repeatable = shared.exec(claimSql, {diver, QStringLiteral("alex"), tried});
    QVERIFY(!repeatable.isActive());
    QVERIFY(repeatable.lastError().text().contains(QLatin1String("read-committed")));
    QVERIFY(shared.exec(QStringLiteral("ROLLBACK")).isActive());

    claim = shared.exec(claimSql, {diver, QStringLiteral("alex"), tried});
    QVERIFY(claim.next());
    const QString committed = claim.value(1).toString();
    claim.finish();
    QVERIFY(keyPattern.match(committed).hasMatch());
    QCOMPARE(keyIsValid(shared, diver, committed), right);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblSyncKey")), int(right));
}

void TestLogins::validKeyWaitsWithItsDiverAndAddress_data()
{
    QTest::addColumn<bool>("claims");
    QTest::addColumn<QString>("failedName");
    QTest::addColumn<bool>("oneAddress");
    QTest::addColumn<bool>("refused");
    QTest::newRow("its diver's web login waits") << false << "alex" << false << true;
    QTest::newRow("another diver's web login waits") << false << "bo" << false << false;
    QTest::newRow("its address waits") << true << "nobody" << true << true;
    QTest::newRow("another address waits") << false << "nobody" << true << false;
}

// A right sync key is refused while its diver's web login or its address waits; a wrong
// one is refused as unknown whatever waits.
void TestLogins::validKeyWaitsWithItsDiverAndAddress()
{
    QFETCH(bool, claims);
    QFETCH(QString, failedName);
    QFETCH(bool, oneAddress);
    QFETCH(bool, refused);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int alex = fixture.addDiver(QStringLiteral("alex"));
    fixture.addDiver(QStringLiteral("bo"));
    const QString key =
        fixture.central()
            .adminValue(QStringLiteral("SELECT fnIssueSyncKey(:d)"), {{QStringLiteral("d"), alex}})
            .toString();
    Direct shared(fixture.central().sharedString());
    for (int i = 0; i < 5; ++i) {
        if (claims)
            QVERIFY(shared.exec(claimSql, {alex, failedName, QStringLiteral("wrong")}).isActive());
        else
            fixture.store().login(failedName, QStringLiteral("wrong"),
                                  oneAddress ? QStringLiteral("203.0.113.7") : address(i));
    }
    const QString stamps =
        QStringLiteral("SELECT count(*) FROM procChange_List(?::integer, ?::text)");
    QSqlQuery right = shared.exec(stamps, {alex, key});
    QCOMPARE(!right.isActive(), refused);
    if (refused)
        QVERIFY2(right.lastError().text().contains(QLatin1String("Please wait")),
                 qPrintable(right.lastError().text()));
    QSqlQuery wrong = shared.exec(stamps, {alex, QString(64, QLatin1Char('0'))});
    QVERIFY(!wrong.isActive());
    QVERIFY(wrong.lastError().text().contains(QLatin1String("does not know this installation")));
}

// A second installation whose web login must wait says so, and for how long; once the
// wait is over, the right password lets it in.
void TestLogins::secondInstallationIsToldHowLongToWait()
{
    using namespace synctest;
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    const int diverId = local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    const QString user = local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString();
    const QString right = storedWebPassword();
    forgetIdentity();
    const auto attempt = [&](const QString &tried) {
        Run run(db);
        run.prompts.answer = true;
        run.prompts.login = {user, tried};
        try {
            const TRunOutcome outcome = run.go(server.sharedString());
            return outcome == TRunOutcome::Completed
                       ? QString()
                       : QStringLiteral("outcome %1").arg(int(outcome));
        } catch (const synchronise::SyncError &e) {
            return e.message();
        }
    };
    for (int i = 0; i < 5; ++i)
        QVERIFY(attempt(QStringLiteral("guess")).contains(QLatin1String("is not right")));
    const QString waiting = attempt(right);
    QVERIFY2(
        QRegularExpression(QStringLiteral("Please wait \\d+ seconds")).match(waiting).hasMatch(),
        qPrintable(waiting));
    QVERIFY(waiting.contains(QLatin1String("Program has not synchronised.")));
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), 0);
    QVERIFY(local(QStringLiteral("SELECT Diver_Sync_Key FROM tblDiver")).isNull());

    server.adminExec(QStringLiteral("UPDATE tblWebLoginFailure SET Failure_Last = "
                                    "localtimestamp - interval '2 hours'"));
    QCOMPARE(attempt(right), QString());
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), diverId);
}

// New divers get IDs that tell nothing about their number or order.
void TestLogins::newDiversGetRandomIds()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const QStringList ids =
        server
            .adminValue(QStringLiteral(
                "WITH made AS (INSERT INTO tblDiver (Diver_First_Name) SELECT 'Diver ' || i "
                "FROM generate_series(1, 50) i RETURNING Diver_ID) "
                "SELECT string_agg(Diver_ID::text, ',' ORDER BY Diver_ID) FROM made"))
            .toString()
            .split(QLatin1Char(','));
    QCOMPARE(ids.size(), 50);
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), 50);
    QVERIFY(ids.first().toLongLong() > 0);
    QVERIFY(ids.last().toLongLong() <= 2147483647LL);
    // Fifty random IDs spread over the whole range; fifty numbers in a row would not.
    QVERIFY(ids.last().toLongLong() - ids.first().toLongLong() > 1000000);
}

void TestLogins::passwordChangeMaySignOutInstallations_data()
{
    QTest::addColumn<bool>("signOut");
    QTest::newRow("installations kept") << false;
    QTest::newRow("installations signed out") << true;
}

// Changing the web password may sign out the installations that claimed their keys with
// it; the installation that made the diver keeps its key, and every dive stays.
void TestLogins::passwordChangeMaySignOutInstallations()
{
    QFETCH(bool, signOut);
    WebFixture fixture;
    REQUIRE_WEB(fixture);
    const int diver = fixture.addDiver(QStringLiteral("alex"));
    TestCentral &central = fixture.central();
    const QString firstKey =
        central
            .adminValue(QStringLiteral("SELECT fnIssueSyncKey(:d)"), {{QStringLiteral("d"), diver}})
            .toString();
    Direct shared(central.sharedString());
    QSqlQuery claim = shared.exec(claimSql, {diver, QStringLiteral("alex"), password});
    QVERIFY(claim.next());
    const QString claimedKey = claim.value(1).toString();
    claim.finish();
    QVERIFY(keyIsValid(shared, diver, claimedKey));
    central.adminExec(QStringLiteral("INSERT INTO tblLog (Diver_ID, Log_Dive_Number, "
                                     "Log_Written_By) SELECT Diver_ID, 1, SyncKey_ID FROM "
                                     "tblSyncKey WHERE SyncKey_By_Password"));
    // The creation an installation could ask for again holds the password it was made with.
    central.adminExec(QStringLiteral("INSERT INTO tblDiverCreationToken VALUES (:d, 'h', 'k', "
                                     "'p')"),
                      {{QStringLiteral("d"), diver}});

    const QString token = fixture.signIn(QStringLiteral("alex"));
    const QString form = QString::fromUtf8(fixture.get(token, QStringLiteral("/password")).body);
    QVERIFY(form.contains(QLatin1String("<input name=\"signout\" type=\"checkbox\" value=\"1\">")));
    QVERIFY(form.contains(
        QLatin1String("Also sign out the Thalassix installations that used the old password")));
    QMap<QString, QString> fields{{QStringLiteral("csrf"), fixture.csrfOf(token)},
                                  {QStringLiteral("old"), password},
                                  {QStringLiteral("new"), QStringLiteral("Coral-Garden-77")},
                                  {QStringLiteral("repeat"), QStringLiteral("Coral-Garden-77")}};
    if (signOut)
        fields.insert(QStringLiteral("signout"), QStringLiteral("1"));
    const web::WebResponse changed = fixture.post(token, QStringLiteral("/password"), fields);
    QCOMPARE(changed.status, 200);
    QVERIFY(
        QString::fromUtf8(changed.body).contains(QLatin1String("Your password has been changed")));

    QVERIFY(keyIsValid(shared, diver, firstKey));
    QCOMPARE(keyIsValid(shared, diver, claimedKey), !signOut);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblLog")), 1);
    QCOMPARE(fixture.count(QStringLiteral("SELECT count(*) FROM tblDiverCreationToken")), 0);
    QCOMPARE(fixture.store()
                 .login(QStringLiteral("alex"), QStringLiteral("Coral-Garden-77"), address(1))
                 .result,
             web::LoginOutcome::Result::SignedIn);
}

QTEST_MAIN(TestLogins)
#include "tst_logins.moc"
