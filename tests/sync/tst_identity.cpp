/*
 * Checks the diver's central identity from four angles: a first run cut at each stage and then
 * finished by another run, the replay of a creation by its token, the web login shown in the About
 * Me form, and the prompt for a name when the diver has none. Each test builds its own
 * TestDatabase and TestCentral, and REQUIRE_CENTRAL runs before anything touches the server.
 * cutFirstRun breaks a run in one of two ways: a CuttingProxy armed at a named message, or a
 * temporary trigger that aborts a local write. centralCount reads central rows through the admin
 * connection, so the results can be checked independently of the client.
 */
#include "cuttingproxy.h"
#include "syncfixture.h"
#include "testcentral.h"

#include "diver/widgets/frmdiver.h"
#include "engine/recordrules.h"
#include "platform/dberror.h"
#include "sync/identity.h"
#include "sync/remoteconnection.h"
#include "sync/remoteprocedures.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace synchronise;
using namespace synctest;

// The diver's central identity: a first run cut at any moment is finished by the next run
// with one central diver, and every installation keeps the web login that About Me shows.
class TestIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutFirstRunIsFinishedByTheNextRun_data();
    void cutFirstRunIsFinishedByTheNextRun();
    void creationIsGivenAgainOnlyForItsToken();
    void diverWithoutEmailSeesTheWebLogin();
    void newDiverSaysWhoTheyAreAndIsToldTheLogin_data();
    void newDiverSaysWhoTheyAreAndIsToldTheLogin();
};

namespace {

// The enumerators follow the order in which a run reaches each point, and the test relies on that
// order when it compares with >= AfterCentralCommit, so new values must keep it.
enum class Cut { BeforeCentralCall, BeforeCentralCommit, AfterCentralCommit, DuringLocalWrites };

// A first run of a named diver with one dive, ended by the cut.
void cutFirstRun(TestDatabase &db, TestCentral &server, Cut cut)
{
    // The dive is written under Diver_ID 0, the ID the local diver has before registration. After
    // the next run it must carry the central diver's ID.
    foundation::fnLocalRows(QStringLiteral("INSERT INTO tblLog (Diver_ID, Log_Dive_Number) "
                                           "VALUES (0, 1)"));
    // The proxy forwards to the central server's port. It only cuts the connection in the cases
    // that arm it below.
    CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
    // In clear, so that the proxy sees which message it cuts at.
    QString connection =
        proxy.connectionString(server.sharedString()) + QStringLiteral(" sslmode=disable");
    // Each proxy case stops the connection at a message seen in clear: before the insert procedure
    // is called, before COMMIT is sent, or after COMMIT has been answered. In that last case the
    // diver already exists centrally.
    switch (cut) {
    case Cut::BeforeCentralCall:
        proxy.armAt("procdiver_insert", CuttingProxy::Moment::Before);
        break;
    case Cut::BeforeCentralCommit:
        proxy.armAt("COMMIT", CuttingProxy::Moment::Before);
        break;
    case Cut::AfterCentralCommit:
        proxy.armAt("COMMIT", CuttingProxy::Moment::AfterAnswer);
        break;
    // This case connects straight to the server and leaves the proxy unarmed. The cut comes
    // instead from a TEMP trigger, which exists only on this local connection.
    case Cut::DuringLocalWrites:
        connection = server.sharedString();
        // The stamp is the last of the local writes, after the dives and the diver row.
        foundation::fnLocalRows(
            QStringLiteral("CREATE TEMP TRIGGER cutStamp BEFORE UPDATE ON tblSynchronise "
                           "WHEN NEW.Synchronise_Table_Name = 'tblDiver' "
                           "BEGIN SELECT RAISE(ABORT, 'the run is cut'); END"));
        break;
    }
    // Every kind of cut must make go() throw platform::Error. A run that completes fails the test.
    Run cutShort(db);
    QVERIFY_THROWS_EXCEPTION(platform::Error, cutShort.go(connection));
    // The trigger is dropped so that the next run can write the stamp. For the proxy cases,
    // proxy.cut() confirms that the armed point was actually reached.
    if (cut == Cut::DuringLocalWrites)
        foundation::fnLocalRows(QStringLiteral("DROP TRIGGER cutStamp"));
    else
        QVERIFY(proxy.cut());
}

// The table name is concatenated into the SQL, so callers pass only literal table names.
int centralCount(TestCentral &server, const char *table)
{
    return server.adminValue(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
        .toInt();
}

} // namespace

// Registering Cut as a metatype lets QTest::addColumn<Cut> and QFETCH carry it in the data table.
Q_DECLARE_METATYPE(Cut)

void TestIdentity::cutFirstRunIsFinishedByTheNextRun_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("before the central call") << Cut::BeforeCentralCall << false;
    QTest::newRow("before the central commit") << Cut::BeforeCentralCommit << false;
    QTest::newRow("after the central commit") << Cut::AfterCentralCommit << false;
    // The look-up by name no longer finds the diver made before the cut.
    QTest::newRow("after the central commit, renamed since") << Cut::AfterCentralCommit << true;
    QTest::newRow("during the local writes") << Cut::DuringLocalWrites << false;
}

// Cuts the first run, checks that nothing is stored locally, then requires a plain run to finish
// the registration with exactly one of each central row.
void TestIdentity::cutFirstRunIsFinishedByTheNextRun()
{
    QFETCH(Cut, cut);
    QFETCH(bool, renamed);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    cutFirstRun(db, server, cut);
    // Only cuts from AfterCentralCommit onward leave a committed central diver.
    // BeforeCentralCommit expects 0 central rows, while DuringLocalWrites, which comes later in
    // the enum, expects 1.
    const bool madeCentrally = cut >= Cut::AfterCentralCommit;
    QCOMPARE(centralCount(server, "tblDiver"), madeCentrally ? 1 : 0);
    // The local side is left as it was before the run: ID 0, no login and no sync key. The next
    // run has to recover the central diver without any locally stored key.
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Diver_ID = 0")).toInt(), 1);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), 0);
    QVERIFY(local(QStringLiteral("SELECT Login_Username FROM tblDiver")).isNull());
    QVERIFY(local(QStringLiteral("SELECT Diver_Sync_Key FROM tblDiver")).isNull());
    // After the rename the central count must still be 1 and the central first name must become
    // Alexa. That means the next run updates the diver made before the cut rather than creating
    // another one.
    if (renamed)
        foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_First_Name = 'Alexa', "
                                               "Diver_Email = 'alexa@example.org'"));

    Run next(db);
    try {
        QCOMPARE(next.go(server.sharedString()), TRunOutcome::Completed);
    } catch (const platform::Error &e) {
        QFAIL(qPrintable(e.message()));
    }
    // A named diver is never prompted during the finishing run.
    QCOMPARE(next.prompts.asked, 0);
    // The run that finishes the creation tells the login, and the welcome made before a cut.
    QVERIFY(next.view.summary().newLogin);
    QCOMPARE(next.view.summary().newLogin->password, storedWebPassword());
    QVERIFY(next.view.summary().newLogin->welcomeQueued);
    // Exactly one row in each of the six tables shows that finishing the run duplicated nothing.
    for (const char *table : {"tblDiver", "tblLogin", "tblEmail", "tblSyncKey", "tblDiverCreation",
                              "tblDiverCreationToken"})
        QVERIFY2(centralCount(server, table) == 1, table);
    const int diverId = server.adminValue(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), diverId);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblLog")).toInt(), diverId);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Diver_First_Name FROM tblDiver")).toString(),
             renamed ? QStringLiteral("Alexa") : QStringLiteral("Alex"));
    // Once the creation is finished, its token is cleared locally.
    QVERIFY(local(QStringLiteral("SELECT Diver_Creation_Token FROM tblDiver")).isNull());

    // The key works and the login is the central one, its password right.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT procSyncKey_Check(:d, :k)"),
                             {{QStringLiteral("d"), diverId},
                              {QStringLiteral("k"), fnStoredSyncKey(fnLocalDiver())}})
                 .toInt(),
             1);
    // Concatenating the ID and the username compares both in a single value.
    QCOMPARE(local(QStringLiteral("SELECT Login_ID || ' ' || Login_Username FROM tblDiver")),
             server.adminValue(QStringLiteral("SELECT Login_ID || ' ' || Login_Username FROM "
                                              "tblLogin")));
    // crypt(password, hash) = hash checks the stored web password against the central hash without
    // the password being held in clear.
    QVERIFY(server
                .adminValue(QStringLiteral("SELECT crypto.crypt(:p, Login_Password) = "
                                           "Login_Password FROM tblLogin"),
                            {{QStringLiteral("p"), storedWebPassword()}})
                .toBool());
}

// The internet logbook gives a creation again, key and password included, only to the
// token that made it; nothing of it is kept in clear.
void TestIdentity::creationIsGivenAgainOnlyForItsToken()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    const QString token = platform::newRandomToken();
    // Tokens are 64 characters long, and two draws differ. A "short" token is used below to show
    // that the server refuses one of the wrong form.
    QCOMPARE(token.size(), 64);
    QVERIFY(token != platform::newRandomToken());
    const QVariantMap identity{{QStringLiteral("country_id"), 66},
                               {QStringLiteral("diver_first_name"), QStringLiteral("Alex")},
                               {QStringLiteral("diver_last_name"), QStringLiteral("Marlin")},
                               {QStringLiteral("diver_email"), QStringLiteral("alex@example.org")}};
    // Fills every declared input parameter that the identity lacks with a null value, adds the
    // token, and calls the procedure. It stores the returned sync key on that procedures object,
    // so later calls through it use the key, and returns the diver ID.
    const auto create = [&identity](TRemoteProcedures &procedures, const QString &token) {
        QVariantMap params = identity;
        for (const TParameter &declared : procedures.parameters(QStringLiteral("procDiver_Insert")))
            if (!declared.output && !params.contains(declared.name))
                params.insert(declared.name, QVariant());
        params.insert(QStringLiteral("creation_token"), token);
        const TProcedureResult made = procedures.call(QStringLiteral("procDiver_Insert"), params);
        procedures.setSyncKey(made.output(QStringLiteral("Sync_Key")).toString());
        return made.returnValue;
    };
    // Returns the ID, username and password as strings, so that two calls can be compared as whole
    // lists.
    const auto makeLogin = [](TRemoteProcedures &procedures, int diverId, const QString &token) {
        const TProcedureResult login = procedures.call(
            QStringLiteral("procDiver_Make_Login"),
            {{QStringLiteral("Diver_ID"), diverId}, {QStringLiteral("Creation_Token"), token}});
        return QStringList{QString::number(login.returnValue),
                           login.output(QStringLiteral("Login_Username")).toString(),
                           login.output(QStringLiteral("Login_Password")).toString()};
    };
    TRemoteProcedures first;
    const int diverId = create(first, token);
    const QStringList login = makeLogin(first, diverId, token);

    // A fresh connection repeating the creation with the same token gets the same diver, the same
    // key and the same login. This is how a run cut after the commit can be finished.
    TRemoteProcedures again;
    QCOMPARE(create(again, token), diverId);
    QCOMPARE(again.syncKey(), first.syncKey());
    QCOMPARE(makeLogin(again, diverId, token), login);
    // The key alone does not open the password sealed for the token.
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             makeLogin(again, diverId, platform::newRandomToken()));
    // The refused token leaves the counts below at 1.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, create(again, QStringLiteral("short")));
    QCOMPARE(centralCount(server, "tblDiver"), 1);
    QCOMPARE(centralCount(server, "tblDiverCreation"), 1);
    QCOMPARE(centralCount(server, "tblSyncKey"), 1);

    // The look-up leaves the token's own diver to the creation.
    const auto find = [&](const QString &token) {
        QVariantMap params = identity;
        params.insert(QStringLiteral("creation_token"), token);
        return first.call(QStringLiteral("procDiver_Find"), params).returnValue;
    };
    // With no token, the look-up finds the diver by identity. With the creating token it returns
    // 0, so that diver is left to the creation.
    QCOMPARE(find(QString()), diverId);
    QCOMPARE(find(token), 0);
    // The query adds up the positions of the key, password and token bytes inside the stored
    // columns. A count of 0 means none of them appears in clear in any row.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiverCreationToken WHERE "
                                            "position(convert_to(:k, 'UTF8') IN Token_Sync_Key) "
                                            "+ position(convert_to(:p, 'UTF8') IN "
                                            "Token_Login_Password) + position(convert_to(:t, "
                                            "'UTF8') IN Token_Hash) > 0"),
                             {{QStringLiteral("k"), first.syncKey()},
                              {QStringLiteral("p"), login.at(2)},
                              {QStringLiteral("t"), token}})
                 .toInt(),
             0);
}

// A diver without an e-mail address is sent no message, and finds the web login in About
// Me, the password hidden until shown.
void TestIdentity::diverWithoutEmailSeesTheWebLogin()
{
    TestDatabase db;
    engine::installRecordRules(*db.data, db.context);
    // An empty address registers a diver who has no e-mail.
    nameDiver(db, QString());
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(centralCount(server, "tblEmail"), 0);
    const QString user =
        server.adminValue(QStringLiteral("SELECT Login_Username FROM tblLogin")).toString();
    // For Alex Marlin the expected username is amarlin.
    QCOMPARE(user, QStringLiteral("amarlin"));

    diver::TfrmDiver aboutMe(db.context, platform::daytime::now());
    QCOMPARE(aboutMe.txtLogin_Username->text(), user);
    QLineEdit *password = aboutMe.txtLogin_Password;
    QCOMPARE(password->text(), storedWebPassword());
    QVERIFY(!password->text().isEmpty());
    // While masked, the displayed text differs from the real text. Clicking the show button makes
    // them equal.
    QVERIFY(password->displayText() != password->text());
    aboutMe.cmdShowPassword->click();
    QCOMPARE(password->displayText(), password->text());
}

void TestIdentity::newDiverSaysWhoTheyAreAndIsToldTheLogin_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("answers"); // "Who are you?" answered when asked
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("askedWho");
    QTest::addColumn<bool>("registered");
    // The columns are: whether the diver is named locally, whether the prompt is answered, the
    // address, how many times "Who are you?" is asked, and whether the diver ends up registered
    // centrally.
    QTest::newRow("named, with an e-mail address")
        << true << true << "alex@example.org" << 0 << true;
    QTest::newRow("named, without an e-mail address") << true << true << "" << 0 << true;
    QTest::newRow("unnamed, says who") << false << true << "alex@example.org" << 1 << true;
    // Putting the prompt off means one question, a thrown run and no central diver.
    QTest::newRow("unnamed, puts it off") << false << false << "alex@example.org" << 1 << false;
}

// A diver new to the internet logbook is registered by name: asked for it when the logbook
// has none, and not registered without it. The run then tells the web login it made, and
// whether a welcome message went to the e-mail address; a later run tells none.
void TestIdentity::newDiverSaysWhoTheyAreAndIsToldTheLogin()
{
    QFETCH(bool, named);
    QFETCH(bool, answers);
    QFETCH(QString, email);
    QFETCH(int, askedWho);
    QFETCH(bool, registered);
    TestDatabase db;
    if (named) {
        nameDiver(db, email);
    } else {
        // The unnamed case opens the database directly and sets only the address, leaving the name
        // unset so the run has to ask for it.
        db.open();
        foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_Email = :email"),
                                {{QStringLiteral("email"), email}});
    }
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    // whoAnswer decides whether the prompt is answered when the run asks it.
    first.prompts.whoAnswer = answers;
    if (registered) {
        QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    } else {
        QVERIFY_THROWS_EXCEPTION(platform::Error, first.go(server.sharedString()));
    }
    QCOMPARE(first.prompts.askedWho, askedWho);
    QCOMPARE(centralCount(server, "tblDiver"), registered ? 1 : 0);
    if (!registered) {
        QVERIFY(!first.view.summary().newLogin);
        return;
    }
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT Diver_First_Name || ' ' || "
                                            "Diver_Last_Name FROM tblDiver"))
                 .toString(),
             QStringLiteral("Alex Marlin"));
    const std::optional<TNewLogin> &login = first.view.summary().newLogin;
    QVERIFY(login);
    QCOMPARE(login->userName, QStringLiteral("amarlin"));
    QCOMPARE(login->userName,
             local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString());
    QCOMPARE(login->password, storedWebPassword());
    QCOMPARE(login->email, email);
    // A welcome is queued, and a tblEmail row written, only when an address was given.
    QCOMPARE(login->welcomeQueued, !email.isEmpty());
    QCOMPARE(centralCount(server, "tblEmail"), email.isEmpty() ? 0 : 1);

    // A second run reports no new login and asks nothing, because the login is told only by the
    // run that made it.
    Run second(db);
    QCOMPARE(second.go(server.sharedString()), TRunOutcome::Completed);
    QVERIFY(!second.view.summary().newLogin);
    QCOMPARE(second.prompts.askedWho, 0);
}

QTEST_MAIN(TestIdentity)
#include "tst_identity.moc"
