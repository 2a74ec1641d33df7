/*
 * Tests the synchronisation with the central server end to end: connection-string parsing,
 * creating and reusing the diver's identity, the web-login prompt on another installation,
 * rollback of a half-made identity, procedure parameter checks, registry methods, profile and
 * qualification exchange, the version gate, special modes and the synchronise window. Most tests
 * build a TestDatabase, name the diver, stand up a TestCentral guarded by REQUIRE_CENTRAL, drive a
 * Run against server.sharedString(), and then compare local tables through local() with central
 * tables through server.adminValue. Each Run is a fresh run over the same database, so tests chain
 * several runs to see what a later run finds after an earlier one.
 */
#include "syncfixture.h"
#include "testcentral.h"

#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "foundation/schema.h"
#include "platform/clipboard.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "platform/secrets.h"
#include "sync/centraltime.h"
#include "sync/identity.h"
#include "sync/remoteconnection.h"
#include "sync/remoteprocedures.h"
#include "sync/syncerror.h"
#include "sync/synchroniserun.h"
#include "sync/widgets/frmsynchronise.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace synchronise;
using namespace synctest;

// Qt Test runs each private slot as a test; every slot ending in _data fills rows that the slot of
// the same name reads with QFETCH, once per row.
class TestSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectionStringParts();
    void firstRunCreatesTheIdentity();
    void secondInstallationNeedsTheWebPassword();
    void failedCreationLeavesNoHalfIdentity();
    void refusedQualificationIsToldAndTheOthersTravel();
    void undeclaredParameterIsAnError();
    void registryMethods_data();
    void registryMethods();
    void profileTravelsWhenChangedWhateverItsStamp_data();
    void profileTravelsWhenChangedWhateverItsStamp();
    void qualificationsTravelOneByOne();
    void failedConnectionStillCountsAsSynchronised();
    void versionGate_data();
    void versionGate();
    void specialModesRunOnlyTheDiveLogStep();
    void windowTellsWhyItStopped_data();
    void windowTellsWhyItStopped();
    void windowTellsWhatWasNotSent();
};

// Connection strings are key=value pairs split on any run of spaces; single-quoted values take
// backslash escapes, and anything that is not a pair throws SyncError.
void TestSync::connectionStringParts()
{
    const auto parts =
        fnConnectionParts(QStringLiteral("host=127.0.0.1  port=5433 dbname=thalassix user=diver "
                                         "password='it\\'s a \\\\ here' sslmode=disable"));
    QCOMPARE(parts.value(QStringLiteral("host")), QStringLiteral("127.0.0.1"));
    QCOMPARE(parts.value(QStringLiteral("port")), QStringLiteral("5433"));
    QCOMPARE(parts.value(QStringLiteral("sslmode")), QStringLiteral("disable"));
    QCOMPARE(parts.value(QStringLiteral("password")), QStringLiteral("it's a \\ here"));
    // A value holding a space, a quote and a backslash must survive quoting by
    // fnQuotedConnectionValue and parsing back unchanged.
    const QString awkward = QStringLiteral("a b'c\\d");
    QCOMPARE(fnConnectionParts(QStringLiteral("password=") + fnQuotedConnectionValue(awkward))
                 .value(QStringLiteral("password")),
             awkward);
    // An unterminated quoted value throws.
    QVERIFY_THROWS_EXCEPTION(SyncError, fnConnectionParts(QStringLiteral("host=x password='open")));
    // Words without '=' throw.
    QVERIFY_THROWS_EXCEPTION(SyncError, fnConnectionParts(QStringLiteral("just words")));
}

void TestSync::firstRunCreatesTheIdentity()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // Run wraps one synchronise run over db and records its view lines, prompts and steps; go
    // returns the TRunOutcome.
    Run run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(run.view.lines.first(), QStringLiteral("Connecting to global server... Done!"));
    QCOMPARE(run.view.lines.last(), QStringLiteral("All Done!"));

    // The first run writes the centrally assigned diver id back locally, so it must now be
    // positive and match the single central diver.
    const int diverId = local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    QVERIFY(diverId > 0);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiver")).toInt(), 1);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), diverId);
    // Exactly one login and one queued e-mail are made for the new diver.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogin")).toInt(), 1);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt(), 1);

    // The login is kept sealed locally, the password only as a hash centrally, and the
    // queued message names the user name and where the program shows the password.
    const QString user = local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString();
    const QString sealed = local(QStringLiteral("SELECT Login_Password FROM tblDiver")).toString();
    // value_or gives an empty string when the seal cannot be opened, so a failed unseal fails the
    // next check.
    const QString password = platform::unprotectSecret(sealed).value_or(QString());
    QVERIFY(!password.isEmpty());
    // The stored form must not hold the plain password anywhere inside it.
    QVERIFY(!sealed.contains(password));
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Login_Username FROM tblLogin")).toString(),
             user);
    // crypt(p, stored) equals stored only when p hashes to it under the stored salt; the second
    // clause rules out a plaintext copy.
    QVERIFY(
        server
            .adminValue(QStringLiteral("SELECT Login_Password = crypto.crypt(:p, "
                                       "Login_Password) AND Login_Password <> :p FROM tblLogin"),
                        {{QStringLiteral("p"), password}})
            .toBool());
    const QString body =
        server.adminValue(QStringLiteral("SELECT Email_Body FROM tblEmail")).toString();
    QVERIFY(body.contains(QStringLiteral("Dear Alex,")));
    QVERIFY(body.contains(user));
    // The message names the user name but never carries the password itself.
    QVERIFY(!body.contains(password));
    QVERIFY(body.contains(QStringLiteral("About Me")));
    // No '<' left means every placeholder in the template, such as <Login_Username>, was filled
    // in.
    QVERIFY(!body.contains(QLatin1Char('<')));
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Email_To FROM tblEmail")).toString(),
             QStringLiteral("alex@example.org"));
    // The sync key is readable through fnStoredSyncKey but is not kept in the column in plain
    // form.
    const QString key = fnStoredSyncKey(fnLocalDiver());
    QVERIFY(!key.isEmpty());
    QVERIFY(!local(QStringLiteral("SELECT Diver_Sync_Key FROM tblDiver")).toString().contains(key));

    // A second run finds the identity and makes nothing new; each function's parameter
    // list is read once per run.
    Run again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(again.prompts.asked, 0);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiver")).toInt(), 1);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt(), 1);
    // Parameter lists are cached per run, so the whole second run does at most four catalogue
    // lookups.
    QVERIFY(again.run.procedures().catalogueReads() <= 4);
}

void TestSync::secondInstallationNeedsTheWebPassword()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    const int diverId = local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    const QString user = local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString();
    // The plain web password from the first run, needed later to log in as a second installation.
    const QString password = storedWebPassword();

    // Another computer: the same diver, no identity yet.
    forgetIdentity();
    // Joins the central diver, login and e-mail counts as "d/l/e", for example "1/1/1" after one
    // first run, so that one comparison shows nothing was added.
    const auto counts = [&server] {
        return server
            .adminValue(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblDiver) || '/' || "
                                       "(SELECT COUNT(*) FROM tblLogin) || '/' || "
                                       "(SELECT COUNT(*) FROM tblEmail)"))
            .toString();
    };
    const QString before = counts();

    // With default prompts the login question is declined: the run throws after asking once.
    Run cancelled(db);
    QVERIFY_THROWS_EXCEPTION(SyncError, cancelled.go(server.sharedString()));
    QCOMPARE(cancelled.prompts.asked, 1);

    Run wrong(db);
    wrong.prompts.answer = true;
    // A known user name with a wrong password must be refused with a message about the web
    // password.
    wrong.prompts.login = {user, QStringLiteral("not-the-password")};
    try {
        wrong.go(server.sharedString());
        QFAIL("a wrong web password was accepted");
    } catch (const SyncError &e) {
        QVERIFY(e.message().contains(QStringLiteral("password of your web login is not right")));
    }
    // The refusal leaves the local identity empty: no diver id, no sync key and no sealed
    // password.
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), 0);
    QVERIFY(local(QStringLiteral("SELECT Diver_Sync_Key FROM tblDiver")).isNull());
    QVERIFY(local(QStringLiteral("SELECT Login_Password FROM tblDiver")).isNull());
    QCOMPARE(counts(), before);

    Run right(db);
    right.prompts.answer = true;
    // The e-mail address in a different letter case is accepted as the login and finds the
    // existing diver, so no central rows are added.
    right.prompts.login = {QStringLiteral("ALEX@example.org"), password};
    QCOMPARE(right.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), diverId);
    QCOMPARE(counts(), before);
    QVERIFY(!fnStoredSyncKey(fnLocalDiver()).isEmpty());
    // The web login is kept as the first installation keeps it, under its user name even
    // when the diver gave the e-mail address.
    QCOMPARE(local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString(), user);
    QCOMPARE(storedWebPassword(), password);
    // The local login id points at the one central login.
    QCOMPARE(local(QStringLiteral("SELECT Login_ID FROM tblDiver")).toInt(),
             server.adminValue(QStringLiteral("SELECT Login_ID FROM tblLogin")).toInt());
}

// A creation that fails after the diver was made centrally leaves nothing behind on either
// side, so the next run starts over instead of finding a diver without a login.
void TestSync::failedCreationLeavesNoHalfIdentity()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // With no message templates the welcome e-mail cannot be built, so the creation fails after
    // the diver was made centrally.
    server.adminExec(QStringLiteral("DELETE FROM tblMailMessage"));
    Run failed(db);
    QVERIFY_THROWS_EXCEPTION(platform::DbError, failed.go(server.sharedString()));
    // The sum of divers, logins, sync keys and change rows belonging to a diver must be zero after
    // the rollback.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblDiver) + (SELECT "
                                            "COUNT(*) FROM tblLogin) + (SELECT COUNT(*) FROM "
                                            "tblSyncKey) + (SELECT COUNT(*) FROM tblChange "
                                            "WHERE Diver_ID > 0)"))
                 .toInt(),
             0);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), 0);
    QVERIFY(local(QStringLiteral("SELECT Diver_Sync_Key FROM tblDiver")).isNull());

    // Restoring a template lets the next run create the identity from scratch without asking for a
    // web login.
    server.adminExec(QStringLiteral("INSERT INTO tblMailMessage VALUES (1, 'Welcome', "
                                    "'<Login_Username>')"));
    Run again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(again.prompts.asked, 0);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogin")).toInt(), 1);
}

// A qualification the internet logbook refuses (its catalogue lacks it) is told and stays
// as it is; the others go up and the run goes on to its end.
void TestSync::refusedQualificationIsToldAndTheOthersTravel()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // fnLocalRows runs SQL against the local database, here adding qualification 1 before the
    // first run.
    foundation::fnLocalRows(QStringLiteral(
        "INSERT INTO tblDiverQualification (Qualification_ID, DiverQualification_Number) "
        "VALUES (1, 'A1')"));
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    // Lists the central qualifications as "id:number" in id order, for example "1:A1".
    const QString centralSet = QStringLiteral(
        "SELECT string_agg(Qualification_ID || ':' || DiverQualification_Number, ',' ORDER BY "
        "Qualification_ID) FROM tblDiverQualification");
    QCOMPARE(server.adminValue(centralSet).toString(), QStringLiteral("1:A1"));

    // Removing qualification 3 from the central catalogue makes the central side refuse the new
    // local qualification 3.
    server.adminExec(QStringLiteral("DELETE FROM tblQualification WHERE Qualification_ID = 3"));
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiverQualification SET DiverQualification_Number = 'B1'"));
    foundation::fnLocalRows(QStringLiteral("INSERT INTO tblDiverQualification (Qualification_ID, "
                                           "DiverQualification_Number) VALUES (3, 'C3')"));
    Run refused(db);
    QCOMPARE(refused.go(server.sharedString()), TRunOutcome::Completed);
    // The refusal is reported once with the qualification's name and the central reason.
    QCOMPARE(refused.view.notSent(),
             QStringList{QStringLiteral("Your qualification Adventure Diver was not sent: the "
                                        "internet logbook refused it (There is no qualification "
                                        "3.)")});
    // Qualification 1 still goes up with its new number, and the refused one keeps its local
    // value.
    QCOMPARE(server.adminValue(centralSet).toString(), QStringLiteral("1:B1"));
    QCOMPARE(local(QStringLiteral("SELECT DiverQualification_Number FROM tblDiverQualification "
                                  "WHERE Qualification_ID = 3"))
                 .toString(),
             QStringLiteral("C3"));
}

void TestSync::undeclaredParameterIsAnError()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // A connection must be open before TRemoteProcedures can call anything.
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    TRemoteProcedures procedures;
    // By default any parameter the procedure does not declare throws, naming the procedure and the
    // parameter.
    try {
        procedures.call(QStringLiteral("procDiver_Find"),
                        {{QStringLiteral("Country_ID"), 1}, {QStringLiteral("Diver_Shoe"), 1}});
        QFAIL("an undeclared parameter was accepted");
    } catch (const SyncError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("The procedure procDiver_Find has no parameter @Diver_Shoe."));
    }
    // With TUndeclared::Skip the extra parameter is dropped; an unknown diver gives a return value
    // of 0.
    QCOMPARE(procedures
                 .call(QStringLiteral("procDiver_Find"),
                       {{QStringLiteral("Country_ID"), 1},
                        {QStringLiteral("Diver_First_Name"), QStringLiteral("Nobody")},
                        {QStringLiteral("Diver_Last_Name"), QStringLiteral("Known")},
                        {QStringLiteral("Diver_Email"), QString()},
                        {QStringLiteral("Diver_Shoe"), 1}},
                       TUndeclared::Skip)
                 .returnValue,
             0);
    // Both calls share a single catalogue read, so parameter lists are cached inside one
    // TRemoteProcedures.
    QCOMPARE(procedures.catalogueReads(), 1);
    // Unknown procedure names throw, including names carrying SQL text.
    QVERIFY_THROWS_EXCEPTION(SyncError, procedures.parameters(QStringLiteral("procNothing")));
    QVERIFY_THROWS_EXCEPTION(SyncError, procedures.parameters(QStringLiteral("x; DROP")));
}

// Rows give a registry method, whether the local stamp equals the central one, the single expected
// "Synchronising" line and the expected recorded step ("method:table" for methods 1 and 2, the
// bare method for 3, 7 and 8). Methods 0, 9 and -1 do nothing, and methods 1 and 3 do nothing when
// the stamps match.
void TestSync::registryMethods_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("sameStamp");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("step");
    QTest::newRow("method 0") << 0 << false << QString() << QString();
    QTest::newRow("method 9") << 9 << false << QString() << QString();
    QTest::newRow("method -1") << -1 << false << QString() << QString();
    QTest::newRow("table, stamps differ") << 1 << false << "Synchronising Demo... Done!"
                                          << "1:tblRegion";
    QTest::newRow("table, same stamp") << 1 << true << QString() << QString();
    QTest::newRow("numbered table") << 2 << false << "Synchronising Demo... Done!"
                                    << "2:tblRegion";
    QTest::newRow("links, same stamp") << 3 << true << QString() << QString();
    QTest::newRow("links") << 3 << false << "Synchronising Demo... Done!"
                           << "3";
    QTest::newRow("ratings") << 7 << false << "Synchronising Demo... Done!"
                             << "7";
    QTest::newRow("site links") << 8 << false << "Synchronising Demo... Done!"
                                << "8";
}

// One registry row of the demo table tblRegion and a given method, among the seed's rows
// emptied of methods, run against the demo server.
void TestSync::registryMethods()
{
    QFETCH(int, method);
    QFETCH(bool, sameStamp);
    QFETCH(QString, line);
    QFETCH(QString, step);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // The central stamp for tblRegion on the demo server, as a day number.
    const double central = day(2026, 1, 1, 12);
    // Every other registry row gets method 0, so only the tblRegion row can act.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblSynchronise SET Synchronise_Method = 0"));
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblSynchronise SET Synchronise_Method = :m, Synchronise_Name = "
                       "'Demo', Change_DateTime = :t WHERE Synchronise_Table_Name = 'tblRegion'"),
        {{QStringLiteral("m"), method},
         {QStringLiteral("t"), sameStamp ? central : central + 1.0 / 86400000}});
    // Counted before the run, because progress advances once for each registry row whether it acts
    // or not.
    const int rows = local(QStringLiteral("SELECT COUNT(*) FROM tblSynchronise")).toInt();

    Run run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    const QStringList synchronising = run.view.lines.filter(QStringLiteral("Synchronising"));
    QCOMPARE(synchronising, line.isEmpty() ? QStringList() : QStringList{line});
    QCOMPARE(run.steps.called, step.isEmpty() ? QStringList() : QStringList{step});
    QCOMPARE(run.view.overall, rows);
    QCOMPARE(run.view.overallMaximum, rows);
    // After a step has run, the local stamp takes the central value.
    if (!step.isEmpty())
        QVERIFY(localStamp(QStringLiteral("tblRegion")) == central);
}

void TestSync::profileTravelsWhenChangedWhateverItsStamp_data()
{
    // Rows give whether the local profile changed, how far its local stamps sit from the central
    // edit time, and the first name both sides must end with.
    QTest::addColumn<bool>("changed");
    QTest::addColumn<double>("stampOffset"); // days from the central edit time
    QTest::addColumn<QString>("central");
    QTest::newRow("changed, stamp later") << true << 1.0 << "Alexa";
    QTest::newRow("changed, same stamp") << true << 0.0 << "Alexa";
    QTest::newRow("changed, stamp earlier") << true << -1.0 << "Alexa";
    QTest::newRow("unchanged, stamp later") << false << 1.0 << "Alex";
}

// The profile goes up when it changed since the last exchange, and only then, whatever its
// stamps say: clocks never decide whether a change travels.
void TestSync::profileTravelsWhenChangedWhateverItsStamp()
{
    QFETCH(bool, changed);
    QFETCH(double, stampOffset);
    QFETCH(QString, central);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);

    // The central profile stamp is set to this edit time after conversion through fnUtcEditTime
    // and fnCentralTime.
    const double edited = day(2026, 6, 1, 10);
    server.adminExec(QStringLiteral("UPDATE tblDiver SET Change_DateTime = CAST(:t AS stamp)"),
                     {{QStringLiteral("t"), fnCentralTime(fnUtcEditTime(edited))}});
    if (changed)
        foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_First_Name = 'Alexa'"));
    // The profile and its registry row are both stamped later, equal or earlier than central, so
    // the stamp alone cannot explain the outcome.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Change_DateTime = :t"),
                            {{QStringLiteral("t"), edited + stampOffset}});
    foundation::fnLocalRows(QStringLiteral("UPDATE tblSynchronise SET Change_DateTime = :t WHERE "
                                           "Synchronise_Table_Name = 'tblDiver'"),
                            {{QStringLiteral("t"), edited + stampOffset}});

    Run run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    // The profile step is reported in every row, including the unchanged one.
    QVERIFY(run.view.lines.contains(QStringLiteral("Synchronising Diver Profile... Done!")));
    // A changed name goes up whatever its stamp; an unchanged profile leaves the central name, and
    // the local one, as it was.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Diver_First_Name FROM tblDiver")).toString(),
             central);
    QCOMPARE(local(QStringLiteral("SELECT Diver_First_Name FROM tblDiver")).toString(), central);
}

// Qualifications travel one by one: a local deletion leaves the others and a tombstone
// centrally, and what another installation adds or deletes comes down.
void TestSync::qualificationsTravelOneByOne()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // Adds a local qualification with number "N<id>" and a fixed certificate date.
    const auto add = [](int id) {
        foundation::fnLocalRows(
            QStringLiteral("INSERT INTO tblDiverQualification (Qualification_ID, "
                           "DiverQualification_Number, DiverQualification_Certificate_Date) "
                           "VALUES (:id, :n, :d)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("n"), QStringLiteral("N%1").arg(id)},
             {QStringLiteral("d"), day(2020, 5, 17)}});
    };
    // Lists central qualifications as "id:number:date:deleted" in id order, with deleted as t or
    // f; coalesce gives "" when there are none.
    const auto central = [&server] {
        return server
            .adminValue(QStringLiteral("SELECT coalesce(string_agg(concat(Qualification_ID, ':', "
                                       "DiverQualification_Number, ':', "
                                       "DiverQualification_Certificate_Date, ':', "
                                       "DiverQualification_Deleted), ',' ORDER BY "
                                       "Qualification_ID), '') FROM tblDiverQualification"))
            .toString();
    };
    // The local qualification ids, comma-joined in id order.
    const auto held = [] {
        return local(QStringLiteral("SELECT group_concat(Qualification_ID, ',') FROM (SELECT * "
                                    "FROM tblDiverQualification ORDER BY Qualification_ID)"))
            .toString();
    };

    add(1);
    add(2);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(central(), QStringLiteral("1:N1:2020-05-17 00:00:00:f,"
                                       "2:N2:2020-05-17 00:00:00:f"));

    // Deleting qualification 1 locally must leave it centrally as a tombstone marked t with its
    // number and date kept.
    foundation::fnLocalRows(
        QStringLiteral("DELETE FROM tblDiverQualification WHERE Qualification_ID = 1"));
    add(3);
    Run second(db);
    QCOMPARE(second.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(central(), QStringLiteral("1:N1:2020-05-17 00:00:00:t,"
                                       "2:N2:2020-05-17 00:00:00:f,"
                                       "3:N3:2020-05-17 00:00:00:f"));

    // Another installation adds one and deletes one.
    server.adminExec(QStringLiteral("INSERT INTO tblDiverQualification (Diver_ID, "
                                    "Qualification_ID) SELECT Diver_ID, 5 FROM tblDiver"));
    // A central deletion takes a fresh revision from seqDiverRevision so that the next run picks
    // it up.
    server.adminExec(QStringLiteral("UPDATE tblDiverQualification SET DiverQualification_Deleted "
                                    "= true, DiverQualification_Revision = "
                                    "nextval('seqDiverRevision') WHERE Qualification_ID = 2"));
    Run third(db);
    QCOMPARE(third.go(server.sharedString()), TRunOutcome::Completed);
    // Locally, 2 is gone and 5 arrived; centrally, both deletions stay as tombstones.
    QCOMPARE(held(), QStringLiteral("3,5"));
    QCOMPARE(central(), QStringLiteral("1:N1:2020-05-17 00:00:00:t,"
                                       "2:N2:2020-05-17 00:00:00:t,"
                                       "3:N3:2020-05-17 00:00:00:f,5:::f"));
}

void TestSync::failedConnectionStillCountsAsSynchronised()
{
    TestDatabase db;
    nameDiver(db);
    Run run(db);
    // Nothing listens on port 1, and connect_timeout caps the wait at five seconds.
    QCOMPARE(run.go(QStringLiteral("host=127.0.0.1 port=1 dbname=thalassix user=diver "
                                   "password=x connect_timeout=5")),
             TRunOutcome::ConnectionFailed);
    QCOMPARE(run.view.lines, QStringList{QStringLiteral("Connecting to global server... FAILED!")});
    // Even a failed connection records today's day number as the last synchronise.
    QCOMPARE(db.data->qrySystem->value(QStringLiteral("System_Last_Synchronise")).toDouble(),
             platform::daytime::fromDate(QDate::currentDate()));
}

void TestSync::versionGate_data()
{
    // Rows set the central System_Version against the local schema version; any difference stops
    // the run unless ignoreUpdateMode is set.
    QTest::addColumn<int>("centralVersion");
    QTest::addColumn<bool>("ignoreUpdates");
    QTest::addColumn<TRunOutcome>("outcome");
    const int current = foundation::schema::currentVersion;
    QTest::newRow("same version") << current << false << TRunOutcome::Completed;
    QTest::newRow("older server") << current - 1 << false << TRunOutcome::VersionMismatch;
    QTest::newRow("newer server") << current + 1 << false << TRunOutcome::VersionMismatch;
    QTest::newRow("ignoring updates") << current + 1 << true << TRunOutcome::Completed;
}

void TestSync::versionGate()
{
    QFETCH(int, centralVersion);
    QFETCH(bool, ignoreUpdates);
    QFETCH(TRunOutcome, outcome);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    server.adminExec(QStringLiteral("UPDATE tblSystem SET System_Version = :v"),
                     {{QStringLiteral("v"), centralVersion}});
    db.context.ignoreUpdateMode = ignoreUpdates;
    Run run(db);
    QCOMPARE(run.go(server.sharedString()), outcome);
    // Refused before the identity: no diver was made.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiver")).toInt(),
             outcome == TRunOutcome::Completed ? 1 : 0);
}

void TestSync::specialModesRunOnlyTheDiveLogStep()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // Overrides the publish, special dive-log and clean-up steps to record their calls; "special
    // 2" is what int(TSyncMode::Rebuild) prints.
    struct Special : RecordedSteps
    {
        void publish(TRemoteProcedures &, int) override
        {
            called.append(QStringLiteral("publish"));
        }
        void specialDiveLogs(TRemoteProcedures &, TSyncMode mode, int, double) override
        {
            called.append(QStringLiteral("special %1").arg(int(mode)));
        }
        void cleanUp() override { called.append(QStringLiteral("clean-up")); }
    } steps;
    RecordedView view;
    ScriptedPrompts prompts;
    // TSynchroniseRun is built directly here so the test can pass its own steps and choose the
    // mode.
    TSynchroniseRun run(db.context, view, prompts, steps);
    QCOMPARE(run.run(TSyncMode::Rebuild, server.sharedString()), TRunOutcome::Completed);
    // Only the special dive-log step and clean-up run; publish is never called and no registry
    // table is synchronised.
    QCOMPARE(steps.called, (QStringList{QStringLiteral("special 2"), QStringLiteral("clean-up")}));
    QVERIFY(view.lines.filter(QStringLiteral("Synchronising")).isEmpty());
}

void TestSync::windowTellsWhyItStopped_data()
{
    // Rows give whether the server is reachable, the answer to the update question, the dialog
    // texts expected, the dialog result when the window closes, and how often the update callback
    // runs.
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("getUpdates");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("updateChecks");
    const QString question = QStringLiteral("You need the latest updates before synchronising.\n"
                                            "Do you want to get the latest updates now?");
    const QString notSynchronised = QStringLiteral("Program has not synchronised.");
    // An unreachable server gives one message and no update question.
    QTest::newRow("no connection")
        << false << false
        << QStringList{QStringLiteral("Cannot connect to global server. Please try later.")}
        << int(QDialog::Rejected) << 0;
    QTest::newRow("updates declined")
        << true << false << QStringList{question, notSynchronised} << int(QDialog::Rejected) << 0;
    // Answering yes runs the update callback once; in both cases the diver is also told the
    // program did not synchronise.
    QTest::newRow("updates wanted")
        << true << true << QStringList{question, notSynchronised} << int(QDialog::Rejected) << 1;
}

// The early ends of a run as the diver meets them; the window stays open unless the diver
// declines the updates.
void TestSync::windowTellsWhyItStopped()
{
    QFETCH(bool, reachable);
    QFETCH(bool, getUpdates);
    QFETCH(QStringList, told);
    QFETCH(int, result);
    QFETCH(int, updateChecks);
    TestCentral server;
    if (reachable) {
        REQUIRE_CENTRAL(server);
        // A central version of 99 makes the version gate refuse, which leads to the update
        // question.
        server.adminExec(QStringLiteral("UPDATE tblSystem SET System_Version = 99"));
    }
    TestDatabase db;
    foundation::DatabaseSettings settings = db.defaultSettings();
    settings.remoteConnectionString =
        reachable ? server.sharedString()
                  : QStringLiteral("host=127.0.0.1 port=1 dbname=thalassix user=diver password=x");
    db.open(settings);
    // Queues the answer the update question will get.
    db.dialogs.queueAnswer(getUpdates);
    int checks = 0;
    // The callback only counts how often updates are asked for.
    TfrmSynchronise window(db.context, TSyncMode::Normal, [&checks] { ++checks; });
    window.show();
    window.cmdOKClick();
    QCOMPARE(db.dialogs.texts(), told);
    QCOMPARE(checks, updateChecks);
    // OK stays disabled after the click in every row.
    QVERIFY(!window.cmdOK->isEnabled());
    // Only declining the updates closes the window, with the Rejected result.
    QCOMPARE(window.isVisible(), !(reachable && !getUpdates));
    if (!window.isVisible())
        QCOMPARE(window.result(), result);
}

// A run that left an entry unsent for a long text still completes; the window then stays
// open on its summary, the progress list above it telling what to shorten, and shows a new
// diver the web login: the password hidden until shown, and copied whole.
void TestSync::windowTellsWhatWasNotSent()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    TestDatabase db;
    foundation::DatabaseSettings settings = db.defaultSettings();
    settings.remoteConnectionString = server.sharedString();
    db.open(settings);
    // Fills in the diver fields the identity needs, since this test does not call nameDiver.
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiver SET Country_ID = 66, Diver_First_Name = 'Alex', "
                       "Diver_Last_Name = 'Marlin', Diver_Email = 'alex@example.org'"));
    // An instructor name of 101 characters is one over the 100-character limit, so the entry is
    // held back.
    foundation::fnLocalRows(QStringLiteral("INSERT INTO tblDiverQualification (Qualification_ID, "
                                           "DiverQualification_Instructor_Name) VALUES (1, :name)"),
                            {{QStringLiteral("name"), QString(101, QLatin1Char('k'))}});
    // The qualification's display name, needed to build the expected message.
    const QString qualification =
        local(QStringLiteral("SELECT Qualification_Name FROM tblQualification WHERE "
                             "Qualification_ID = 1"))
            .toString();
    TfrmSynchronise window(db.context, TSyncMode::Normal, [] {});
    window.show();
    window.cmdOKClick();
    // Nothing is left unsent silently and no dialog is raised; the run still completes.
    QVERIFY(db.dialogs.texts().isEmpty());
    QVERIFY(window.isVisible());
    QVERIFY(window.memProgress->toPlainText().contains(
        QStringLiteral("Your qualification %1 was not sent: its Instructor Name is longer than "
                       "100 characters. Please shorten it and synchronise again.")
            .arg(qualification)));
    QVERIFY(!window.grpSummary->isHidden());
    // After completion OK is hidden and Cancel turns into Close.
    QVERIFY(window.cmdOK->isHidden());
    QCOMPARE(window.cmdCancel->text(), QStringLiteral("Close"));

    QCOMPARE(window.txtLogin_Username->text(),
             local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString());
    QLineEdit *password = window.txtLogin_Password;
    QCOMPARE(password->text(), storedWebPassword());
    QVERIFY(!password->text().isEmpty());
    // The password is masked at first, so its display text differs from the text itself.
    QVERIFY(password->displayText() != password->text());
    window.cmdShowPassword->click();
    QCOMPARE(password->displayText(), password->text());
    window.cmdCopyPassword->click();
    // Copying puts the whole stored password on the clipboard, not the masked display text.
    QCOMPARE(platform::clipboardText(), storedWebPassword());
    QVERIFY(window.lblWebSite->text().contains(db.data->webSiteAddress()));
    QCOMPARE(window.lblWelcome->text(),
             QStringLiteral("A welcome message with your user name is on its way to "
                            "alex@example.org."));
}

// QTEST_MAIN makes the main function that runs TestSync; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSync)
#include "tst_sync.moc"
