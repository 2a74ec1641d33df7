#include "common/testdatabase.h"
#include "testcentral.h"

#include "foundation/queries.h"
#include "foundation/schema.h"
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

#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace synchronise;

namespace {

// What the window would show, kept for checking.
class RecordedView : public TSyncView
{
public:
    void addLine(const QString &text) override { lines.append(text); }
    void appendText(const QString &text) override { lines.last() += text; }
    void setOverall(int position, int maximum) override
    {
        overall = position;
        overallMaximum = maximum;
    }
    void setDetail(int, int) override {}

    QStringList lines;
    int overall = -1;
    int overallMaximum = -1;
};

class ScriptedPrompts : public TSyncPrompts
{
public:
    bool askWebLogin(TWebLogin &given) override
    {
        ++asked;
        if (!answer)
            return false;
        given = login;
        return true;
    }
    bool answer = false;
    TWebLogin login;
    int asked = 0;
};

// Records which transfer steps the frame called.
class RecordedSteps : public TSyncSteps
{
public:
    void tableDownload(int method, const QString &table) override
    {
        called.append(QStringLiteral("%1:%2").arg(method).arg(table));
    }
    void operatorRegions() override { called.append(QStringLiteral("3")); }
    void ratings() override { called.append(QStringLiteral("7")); }
    void locationRegions() override { called.append(QStringLiteral("8")); }
    void diveLogs(int, double) override { called.append(QStringLiteral("6")); }
    QStringList called;
};

// A logbook of a named diver, as after the profile window.
void nameDiver(TestDatabase &db, const QString &email = QStringLiteral("alex@example.org"))
{
    db.open();
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiver SET Country_ID = 66, Diver_First_Name = 'Alex', "
                       "Diver_Last_Name = 'Marlin', Diver_Email = :email"),
        {{QStringLiteral("email"), email}});
}

struct Run
{
    explicit Run(TestDatabase &db) : run(db.context, view, prompts, steps) {}
    TRunOutcome go(const QString &connection, TSyncMode mode = TSyncMode::Normal)
    {
        return run.run(mode, connection);
    }
    RecordedView view;
    ScriptedPrompts prompts;
    RecordedSteps steps;
    TSynchroniseRun run;
};

QVariant local(const QString &sql)
{
    QSqlQuery query = foundation::fnLocalRows(sql);
    return query.next() ? query.value(0) : QVariant();
}

double localStamp(const QString &table)
{
    QSqlQuery query =
        foundation::fnLocalRows(QStringLiteral("SELECT Change_DateTime FROM tblSynchronise WHERE "
                                               "Synchronise_Table_Name = :t"),
                                {{QStringLiteral("t"), table}});
    return query.next() ? query.value(0).toDouble() : 0.0;
}

double day(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return platform::daytime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min, s, ms)));
}

} // namespace

class TestSync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centralTimeRoundTrip_data();
    void centralTimeRoundTrip();
    void connectionStringParts();
    void welcomeBody_data();
    void welcomeBody();

    void centralColumnsMatchTheLocalTables_data();
    void centralColumnsMatchTheLocalTables();
    void sharedLoginReadsOnlyTheCatalogue_data();
    void sharedLoginReadsOnlyTheCatalogue();
    void diverFunctionsRefuseAWrongKey_data();
    void diverFunctionsRefuseAWrongKey();

    void firstRunCreatesTheIdentity();
    void secondInstallationNeedsTheWebPassword();
    void failedCreationLeavesNoHalfIdentity();
    void failedQualificationUploadKeepsTheCentralSet();
    void undeclaredParameterIsAnError();
    void diveLogFunctionsTakeALocalRow();
    void submissionsWaitForReview();
    void connectionCarriesTheStatementTimeOut();

    void catalogueChangesMoveTheStamps_data();
    void catalogueChangesMoveTheStamps();
    void registryMethods_data();
    void registryMethods();
    void profileUploadNeedsALaterStamp_data();
    void profileUploadNeedsALaterStamp();
    void qualificationsReplaceTheCentralSet();
    void failedConnectionStillCountsAsSynchronised();
    void versionGate_data();
    void versionGate();
    void specialModesRunOnlyTheDiveLogStep();
    void windowTellsWhyItStopped_data();
    void windowTellsWhyItStopped();
};

void TestSync::centralTimeRoundTrip_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("central");
    QTest::newRow("no date") << 0.0 << QString();
    QTest::newRow("midnight") << day(2026, 3, 29) << "2026-03-29T00:00:00.000";
    QTest::newRow("last millisecond")
        << day(2026, 12, 31, 23, 59, 59, 999) << "2026-12-31T23:59:59.999";
    QTest::newRow("daylight-saving gap") << day(2026, 3, 29, 2, 30) << "2026-03-29T02:30:00.000";
    QTest::newRow("noon of day 0") << 0.5 << "1899-12-30T12:00:00.000";
    QTest::newRow("before day 0") << -0.25 << "1899-12-29T18:00:00.000";
    QTest::newRow("1753") << day(1753, 1, 1, 0, 0, 0, 1) << "1753-01-01T00:00:00.001";
    QTest::newRow("year 500") << day(500, 6, 15, 6, 7, 8, 9) << "0500-06-15T06:07:08.009";
    QTest::newRow("after 2100") << day(2100, 3, 1, 12) << "2100-03-01T12:00:00.000";
    QTest::newRow("9999") << day(9999, 12, 31, 23, 59, 59, 999) << "9999-12-31T23:59:59.999";
    QTest::newRow("a change time") << platform::daytime::now() << QString();
}

// A stamp sent up, stored centrally and read back is the same number to the last bit.
void TestSync::centralTimeRoundTrip()
{
    QFETCH(double, days);
    QFETCH(QString, central);
    const QVariant sent = fnCentralTime(days);
    if (!central.isEmpty())
        QCOMPARE(sent.toString(), central);
    QCOMPARE(fnLocalTime(sent), days);

    TestCentral server;
    REQUIRE_CENTRAL(server);
    server.adminExec(QStringLiteral("CREATE TABLE tstStamp (Stamp stamp)"));
    server.adminExec(QStringLiteral("INSERT INTO tstStamp VALUES (CAST(:s AS stamp))"),
                     {{QStringLiteral("s"), sent}});
    const QVariant back =
        server.adminValue(QStringLiteral("SELECT ") + fnCentralTimeSql(QStringLiteral("Stamp")) +
                          QStringLiteral(" FROM tstStamp"));
    QCOMPARE(back.isNull(), days == 0.0);
    const double copiedDown = fnLocalTime(back);
    QVERIFY(copiedDown == days); // exact: the registry compares stamps for any difference
}

void TestSync::connectionStringParts()
{
    const auto parts =
        fnConnectionParts(QStringLiteral("host=127.0.0.1  port=5433 dbname=thalassix user=diver "
                                         "password='it\\'s a \\\\ here' sslmode=disable"));
    QCOMPARE(parts.value(QStringLiteral("host")), QStringLiteral("127.0.0.1"));
    QCOMPARE(parts.value(QStringLiteral("port")), QStringLiteral("5433"));
    QCOMPARE(parts.value(QStringLiteral("sslmode")), QStringLiteral("disable"));
    QCOMPARE(parts.value(QStringLiteral("password")), QStringLiteral("it's a \\ here"));
    const QString awkward = QStringLiteral("a b'c\\d");
    QCOMPARE(fnConnectionParts(QStringLiteral("password=") + fnQuotedConnectionValue(awkward))
                 .value(QStringLiteral("password")),
             awkward);
    QVERIFY_THROWS_EXCEPTION(SyncError, fnConnectionParts(QStringLiteral("host=x password='open")));
    QVERIFY_THROWS_EXCEPTION(SyncError, fnConnectionParts(QStringLiteral("just words")));
}

void TestSync::welcomeBody_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all four") << "<Recipient_Name> <Diver_Email> <Login_Username> <Login_Password>"
                              << "Alex"
                              << "Alex a@b.org amarlin s3cret";
    QTest::newRow("repeated") << "<Recipient_Name>, <Recipient_Name>!"
                              << "Alex"
                              << "Alex, Alex!";
    QTest::newRow("name holding its placeholder") << "Hi <Recipient_Name>"
                                                  << "<Recipient_Name>"
                                                  << "Hi <Recipient_Name>";
    QTest::newRow("case matters") << "<recipient_name>"
                                  << "Alex"
                                  << "<recipient_name>";
}

void TestSync::welcomeBody()
{
    QFETCH(QString, body);
    QFETCH(QString, firstName);
    QFETCH(QString, expected);
    QCOMPARE(fnWelcomeBody(body, QStringLiteral("a@b.org"), firstName, QStringLiteral("amarlin"),
                           QStringLiteral("s3cret")),
             expected);
}

void TestSync::centralColumnsMatchTheLocalTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("localOnly");
    QTest::addColumn<QStringList>("centralOnly");
    const QStringList stamp{QStringLiteral("Change_DateTime")};
    for (const char *table : {"tblContinent", "tblCountry", "tblLocationType", "tblOrganisation",
                              "tblQualification", "tblTank", "tblMix"})
        QTest::newRow(table) << QString::fromLatin1(table) << QStringList() << stamp;
    QTest::newRow("tblOperator") << "tblOperator" << QStringList() << stamp;
    QTest::newRow("tblOperatorRegion") << "tblOperatorRegion" << QStringList() << QStringList();
    QTest::newRow("tblLocationRegion")
        << "tblLocationRegion" << QStringList{"Location_Seq", "Region_Seq"} << QStringList();
    QTest::newRow("tblRegion") << "tblRegion"
                               << QStringList{"Region_Private", "Region_Publish",
                                              "Region_Published"}
                               << QStringList();
    QTest::newRow("tblLocation") << "tblLocation"
                                 << QStringList{"Location_Private", "Location_Publish",
                                                "Location_Published", "Location_Stars",
                                                "Location_Votes"}
                                 << QStringList();
    QTest::newRow("tblDiverQualification")
        << "tblDiverQualification" << QStringList() << QStringList{"Diver_ID"};
    QTest::newRow("tblLog") << "tblLog" << QStringList{"Log_Seq", "Diver_Seq", "Log_Hangman"}
                            << QStringList{"Log_Origin_Key", "Log_Origin_Seq"};
}

// The central tables carry the local columns by name, so that rows travel column by column.
void TestSync::centralColumnsMatchTheLocalTables()
{
    QFETCH(QString, table);
    QFETCH(QStringList, localOnly);
    QFETCH(QStringList, centralOnly);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QStringList expected;
    for (const foundation::schema::Column &column : foundation::schema::table(table).columns)
        if (column.since <= foundation::schema::currentVersion &&
            foundation::schema::currentVersion < column.until && !localOnly.contains(column.name))
            expected.append(column.name.toLower());
    for (const QString &extra : std::as_const(centralOnly))
        expected.append(extra.toLower());
    expected.sort();
    const QString central =
        server
            .adminValue(QStringLiteral("SELECT string_agg(column_name, ',' ORDER BY column_name) "
                                       "FROM information_schema.columns WHERE table_schema = "
                                       "'public' AND table_name = lower(:t)"),
                        {{QStringLiteral("t"), table}})
            .toString();
    QCOMPARE(central.split(QLatin1Char(',')), expected);
}

void TestSync::sharedLoginReadsOnlyTheCatalogue_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("regions") << "SELECT COUNT(*) FROM tblRegion" << true;
    QTest::newRow("ratings") << "SELECT COUNT(*) FROM viewRating" << true;
    QTest::newRow("version") << "SELECT COUNT(*) FROM tblVersion" << true;
    QTest::newRow("logs") << "SELECT COUNT(*) FROM tblLog" << false;
    QTest::newRow("divers") << "SELECT COUNT(*) FROM tblDiver" << false;
    QTest::newRow("logins") << "SELECT COUNT(*) FROM tblLogin" << false;
    QTest::newRow("keys") << "SELECT COUNT(*) FROM tblSyncKey" << false;
    QTest::newRow("messages") << "SELECT COUNT(*) FROM tblEmail" << false;
    QTest::newRow("ratings table") << "SELECT COUNT(*) FROM tblRating" << false;
    QTest::newRow("write a region") << "UPDATE tblRegion SET Region_Name = 'x'" << false;
    QTest::newRow("write a stamp")
        << "UPDATE tblChange SET Change_DateTime = NULL WHERE Diver_ID = 0" << false;
    QTest::newRow("internal check") << "SELECT fnIssueSyncKey(1)" << false;
    QTest::newRow("hashing") << "SELECT crypto.gen_salt('bf')" << false;
}

void TestSync::sharedLoginReadsOnlyTheCatalogue()
{
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery query = foundation::fnNewRemoteQuery();
    QCOMPARE(query.exec(sql), allowed);
}

void TestSync::diverFunctionsRefuseAWrongKey_data()
{
    QTest::addColumn<QString>("sql");
    const QString id = QStringLiteral("Diver_ID => 1, Sync_Key => 'not the key'");
    QTest::newRow("update")
        << "SELECT procDiver_Update(" + id +
               ", Country_ID => 1, "
               "Diver_First_Name => 'x', Diver_Last_Name => 'y', Diver_DOB => "
               "NULL, Diver_Sex => 'M', Diver_Height => 1, Diver_Body_Size => "
               "'', Diver_Foot_Size => 1, Diver_Email => '', "
               "Diver_Special_Needs => '', Diver_First_Dive_Number => 1, "
               "Diver_Previous_BT => 0, Diver_Units => 1, Change_DateTime => NULL)";
    QTest::newRow("login") << "SELECT * FROM procDiver_Make_Login(" + id + ")";
    QTest::newRow("message") << "SELECT procEmail_Insert(" + id +
                                    ", Email_To => 'alex@example.org', Email_Subject => 's', "
                                    "Email_Body => 'b')";
    QTest::newRow("stamps") << "SELECT * FROM procChange_List(" + id + ")";
    QTest::newRow("stamp") << "SELECT procChange_Insert(Change_Table_Name => 'tblLog', " + id +
                                  ", Change_DateTime => NULL)";
    QTest::newRow("qualifications") << "SELECT procDiverQualification_Delete(" + id + ")";
    QTest::newRow("logs") << "SELECT * FROM procLogbook_List(" + id + ", Min_Status => 0)";
    QTest::newRow("delete logs") << "SELECT procLogBook_Delete_All_Logs(" + id + ")";
    QTest::newRow("reset logs") << "SELECT procLogbook_Reset_Synch_Status(" + id + ", Status => 1)";
    QTest::newRow("empty key") << "SELECT procDiverQualification_Delete(Diver_ID => 1, "
                                  "Sync_Key => '')";
    QTest::newRow("web password") << "SELECT * FROM procSyncKey_Insert(Diver_ID => 1, "
                                     "Login_Name => 'alex@example.org', Login_Password => 'x')";
}

// Every function about one diver refuses a caller without that diver's key, and the
// diver's data stays as it was.
void TestSync::diverFunctionsRefuseAWrongKey()
{
    QFETCH(QString, sql);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    const int emails = server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt();
    const QString before =
        server.adminValue(QStringLiteral("SELECT md5(string_agg(d::text, '')) FROM tblDiver d"))
            .toString();

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery query = foundation::fnNewRemoteQuery();
    QVERIFY(!query.exec(sql));
    QVERIFY2(query.lastError().text().contains(QStringLiteral("does not know this installation")) ||
                 query.lastError().text().contains(QStringLiteral("password")),
             qPrintable(query.lastError().text()));
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt(), emails);
    QCOMPARE(
        server.adminValue(QStringLiteral("SELECT md5(string_agg(d::text, '')) FROM tblDiver d"))
            .toString(),
        before);
}

void TestSync::firstRunCreatesTheIdentity()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(run.view.lines.first(), QStringLiteral("Connecting to global server... Done!"));
    QCOMPARE(run.view.lines.last(), QStringLiteral("All Done!"));

    const int diverId = local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    QVERIFY(diverId > 0);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiver")).toInt(), 1);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), diverId);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogin")).toInt(), 1);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt(), 1);

    // The login is kept sealed locally, the password only as a hash centrally, and the
    // queued message carries the clear one.
    const QString user = local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString();
    const QString sealed = local(QStringLiteral("SELECT Login_Password FROM tblDiver")).toString();
    const QString password = platform::unprotectSecret(sealed).value_or(QString());
    QVERIFY(!password.isEmpty());
    QVERIFY(!sealed.contains(password));
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Login_Username FROM tblLogin")).toString(),
             user);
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
    QVERIFY(body.contains(password));
    QVERIFY(!body.contains(QLatin1Char('<')));
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Email_To FROM tblEmail")).toString(),
             QStringLiteral("alex@example.org"));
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
    const QString password =
        platform::unprotectSecret(
            local(QStringLiteral("SELECT Login_Password FROM tblDiver")).toString())
            .value_or(QString());

    // Another computer: the same diver, no identity yet.
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiver SET Diver_ID = 0, Login_ID = NULL, Login_Username = NULL, "
                       "Login_Password = NULL, Diver_Sync_Key = NULL"));
    const auto counts = [&server] {
        return server
            .adminValue(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblDiver) || '/' || "
                                       "(SELECT COUNT(*) FROM tblLogin) || '/' || "
                                       "(SELECT COUNT(*) FROM tblEmail)"))
            .toString();
    };
    const QString before = counts();

    Run cancelled(db);
    QVERIFY_THROWS_EXCEPTION(SyncError, cancelled.go(server.sharedString()));
    QCOMPARE(cancelled.prompts.asked, 1);

    Run wrong(db);
    wrong.prompts.answer = true;
    wrong.prompts.login = {user, QStringLiteral("not-the-password")};
    try {
        wrong.go(server.sharedString());
        QFAIL("a wrong web password was accepted");
    } catch (const SyncError &e) {
        QVERIFY(e.message().contains(QStringLiteral("password of your web login is not right")));
    }
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), 0);
    QVERIFY(local(QStringLiteral("SELECT Diver_Sync_Key FROM tblDiver")).isNull());
    QCOMPARE(counts(), before);

    Run right(db);
    right.prompts.answer = true;
    right.prompts.login = {QStringLiteral("ALEX@example.org"), password};
    QCOMPARE(right.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), diverId);
    QCOMPARE(counts(), before);
    QVERIFY(!fnStoredSyncKey(fnLocalDiver()).isEmpty());
}

// A creation that fails after the diver was made centrally leaves nothing behind on either
// side, so the next run starts over instead of finding a diver without a login.
void TestSync::failedCreationLeavesNoHalfIdentity()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    server.adminExec(QStringLiteral("DELETE FROM tblMailMessage"));
    Run failed(db);
    QVERIFY_THROWS_EXCEPTION(platform::DbError, failed.go(server.sharedString()));
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblDiver) + (SELECT "
                                            "COUNT(*) FROM tblLogin) + (SELECT COUNT(*) FROM "
                                            "tblSyncKey) + (SELECT COUNT(*) FROM tblChange "
                                            "WHERE Diver_ID > 0)"))
                 .toInt(),
             0);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), 0);
    QVERIFY(local(QStringLiteral("SELECT Diver_Sync_Key FROM tblDiver")).isNull());

    server.adminExec(QStringLiteral("INSERT INTO tblMailMessage VALUES (1, 'Welcome', "
                                    "'<Login_Username> <Login_Password>')"));
    Run again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(again.prompts.asked, 0);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogin")).toInt(), 1);
}

// The central qualifications and their stamp change together or not at all.
void TestSync::failedQualificationUploadKeepsTheCentralSet()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    foundation::fnLocalRows(QStringLiteral(
        "INSERT INTO tblDiverQualification (Qualification_ID, DiverQualification_Number) "
        "VALUES (1, 'A1'), (2, 'A2')"));
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    const auto centralSet = [&server] {
        return server
            .adminValue(QStringLiteral("SELECT string_agg(DiverQualification_Number, ',' ORDER BY "
                                       "Qualification_ID) || '@' || (SELECT Change_DateTime FROM "
                                       "tblChange WHERE Change_Table_Name = "
                                       "'tblDiverQualification') FROM tblDiverQualification"))
            .toString();
    };
    const QString before = centralSet();
    QVERIFY(before.startsWith(QStringLiteral("A1,A2@")));

    // The second row names a qualification the internet logbook does not know.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblDiverQualification SET "
                                           "DiverQualification_Number = 'B' || Qualification_ID"));
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiverQualification SET Qualification_ID = 999999 "
                       "WHERE Qualification_ID = 2"));
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblSynchronise SET Change_DateTime = Change_DateTime + 1 WHERE "
                       "Synchronise_Table_Name = 'tblDiverQualification'"));
    Run failed(db);
    QVERIFY_THROWS_EXCEPTION(platform::DbError, failed.go(server.sharedString()));
    QCOMPARE(centralSet(), before);
}

// A local dive row goes up column by column as named parameters; sending it twice keeps one
// central copy, and it comes back with the same stamp.
void TestSync::diveLogFunctionsTakeALocalRow()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    const int diverId = local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    const double changed = platform::daytime::now();
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblLog (Diver_Seq, Diver_ID, Log_Dive_Number, Log_Date, "
                       "Log_Dive_Time_In, Log_Bottom_Time, Log_Depth, Log_Country, Log_Fun, "
                       "Log_Sync_Status, Change_DateTime) VALUES (1, :d, 1, :date, :time, 45, "
                       "18.3, 'Egypt', 1, 1, :changed)"),
        {{QStringLiteral("d"), diverId},
         {QStringLiteral("date"), day(2026, 5, 1)},
         {QStringLiteral("time"), 10.5 / 24},
         {QStringLiteral("changed"), changed}});
    QSqlQuery row = foundation::fnLocalRows(QStringLiteral("SELECT * FROM tblLog"));
    QVERIFY(row.next());
    QVariantMap log;
    for (int i = 0; i < row.record().count(); ++i)
        log.insert(row.record().fieldName(i), row.value(i));
    log.remove(QStringLiteral("Log_Hangman"));
    log.remove(QStringLiteral("Log_ID"));

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    TRemoteProcedures procedures;
    procedures.setSyncKey(fnStoredSyncKey(fnLocalDiver()));
    const int logId =
        procedures.call(QStringLiteral("procLogbook_Insert"), log, TUndeclared::Skip).returnValue;
    QVERIFY(logId > 0);
    QCOMPARE(
        procedures.call(QStringLiteral("procLogbook_Insert"), log, TUndeclared::Skip).returnValue,
        logId);
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT COUNT(*) || ' ' || min(Log_Date) || ' ' || "
                                            "min(Log_Dive_Time_In) || ' ' || min(Log_Depth) || "
                                            "' ' || bool_and(Log_Fun) || ' ' || "
                                            "max(Log_Sync_Status) FROM tblLog"))
                 .toString(),
             QStringLiteral("1 2026-05-01 00:00:00 1899-12-30 10:30:00 18.30 true 0"));

    QSqlQuery central = procedures.rows(
        QStringLiteral("procLogbook_List"),
        {{QStringLiteral("Diver_ID"), diverId}, {QStringLiteral("Min_Status"), 0}},
        QStringLiteral("Log_ID, ") + fnCentralTimeSql(QStringLiteral("Change_DateTime")));
    QVERIFY(central.next());
    QCOMPARE(central.value(0).toInt(), logId);
    QVERIFY(fnLocalTime(central.value(1)) == changed);
    central.finish();

    log.insert(QStringLiteral("Log_ID"), logId);
    log.insert(QStringLiteral("Log_Depth"), 20.25);
    procedures.call(QStringLiteral("procLogbook_Update"), log, TUndeclared::Skip);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Log_Depth FROM tblLog")).toString(),
             QStringLiteral("20.25"));
    procedures.call(QStringLiteral("procLogbook_Delete"),
                    {{QStringLiteral("Diver_ID"), diverId}, {QStringLiteral("Log_ID"), logId}});
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLog")).toInt(), 0);
}

// A submitted region or dive site waits in the review list; sent again, it replaces its
// waiting copy instead of adding one.
void TestSync::submissionsWaitForReview()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    const int diverId = local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    TRemoteProcedures procedures;
    procedures.setSyncKey(fnStoredSyncKey(fnLocalDiver()));
    const QVariantMap region{{QStringLiteral("Region_ID"), 0},
                             {QStringLiteral("Region_Seq"), 70},
                             {QStringLiteral("Country_ID"), 66},
                             {QStringLiteral("Region_Name"), QStringLiteral("El Quseir")},
                             {QStringLiteral("Region_Overview"), QString()},
                             {QStringLiteral("Region_Water_Temp"), QString()},
                             {QStringLiteral("Region_Suit"), QString()},
                             {QStringLiteral("Region_Visibility"), QString()},
                             {QStringLiteral("Region_Marine_Life"), QString()},
                             {QStringLiteral("Region_Best_Time"), QString()},
                             {QStringLiteral("Region_Author_ID"), diverId},
                             {QStringLiteral("Region_Author_Name"), QStringLiteral("Alex Marlin")},
                             {QStringLiteral("Region_Author_Email"), QString()},
                             {QStringLiteral("Region_Author_WWW"), QString()},
                             {QStringLiteral("Region_Author_Facebook"), QString()},
                             {QStringLiteral("Region_Author_YouTube"), QString()},
                             {QStringLiteral("Region_Author_Twitter"), QString()},
                             {QStringLiteral("Region_Author_LinkedIn"), QString()},
                             {QStringLiteral("Region_Author_Flickr"), QString()}};
    const int submitted =
        procedures.call(QStringLiteral("procRegion_New_Insert"), region).returnValue;
    QVERIFY(submitted > 67);
    QCOMPARE(procedures.call(QStringLiteral("procRegion_New_Insert"), region).returnValue,
             submitted);
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT string_agg(CAST(Region_ID AS text), ',') "
                                            "FROM tblRegion_NEW"))
                 .toString(),
             QString::number(submitted));

    QVariantMap otherAuthor = region;
    otherAuthor.insert(QStringLiteral("Region_Author_ID"), diverId + 1);
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             procedures.call(QStringLiteral("procRegion_New_Insert"), otherAuthor));
}

void TestSync::connectionCarriesTheStatementTimeOut()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery query = foundation::fnNewRemoteQuery();
    QVERIFY(query.exec(QStringLiteral("SHOW statement_timeout")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("5s"));
}

void TestSync::undeclaredParameterIsAnError()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    TRemoteProcedures procedures;
    try {
        procedures.call(QStringLiteral("procDiver_Find"),
                        {{QStringLiteral("Country_ID"), 1}, {QStringLiteral("Diver_Shoe"), 1}});
        QFAIL("an undeclared parameter was accepted");
    } catch (const SyncError &e) {
        QCOMPARE(e.message(),
                 QStringLiteral("The procedure procDiver_Find has no parameter @Diver_Shoe."));
    }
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
    QCOMPARE(procedures.catalogueReads(), 1);
    QVERIFY_THROWS_EXCEPTION(SyncError, procedures.parameters(QStringLiteral("procNothing")));
    QVERIFY_THROWS_EXCEPTION(SyncError, procedures.parameters(QStringLiteral("x; DROP")));
}

void TestSync::catalogueChangesMoveTheStamps_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("downloaded");
    QTest::newRow("nothing") << QString() << QStringList();
    QTest::newRow("a region renamed")
        << "UPDATE tblRegion SET Region_Name = 'Ras Muhammad' WHERE Region_ID = 1"
        << QStringList{QStringLiteral("Regions")};
    QTest::newRow("a vote") << "INSERT INTO tblRating VALUES (2, -9, 1)"
                            << QStringList{QStringLiteral("Dive Site Ratings")};
    QTest::newRow("a dive centre closed")
        << "UPDATE tblOperator SET Delete_Record = true WHERE Operator_ID = 3"
        << QStringList{QStringLiteral("Dive Centres")};
    QTest::newRow("a link removed") << "DELETE FROM tblOperatorRegion WHERE Operator_ID = 3"
                                    << QStringList{QStringLiteral("Dive Centre - Region")};
}

// A change to the catalogue moves its reference stamp, so the next run downloads exactly
// the tables that changed.
void TestSync::catalogueChangesMoveTheStamps()
{
    QFETCH(QString, change);
    QFETCH(QStringList, downloaded);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    if (!change.isEmpty())
        server.adminExec(change);
    Run next(db);
    QCOMPARE(next.go(server.sharedString()), TRunOutcome::Completed);
    QStringList names;
    for (const QString &line : next.view.lines)
        if (line.startsWith(QStringLiteral("Synchronising ")) &&
            !line.contains(QStringLiteral("Diver")) && !line.contains(QStringLiteral("Dive Logs")))
            names.append(line.mid(14).chopped(9)); // "Synchronising " ... "... Done!"
    QCOMPARE(names, downloaded);
}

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
    const double central = day(2026, 1, 1, 12);
    foundation::fnLocalRows(QStringLiteral("UPDATE tblSynchronise SET Synchronise_Method = 0"));
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblSynchronise SET Synchronise_Method = :m, Synchronise_Name = "
                       "'Demo', Change_DateTime = :t WHERE Synchronise_Table_Name = 'tblRegion'"),
        {{QStringLiteral("m"), method},
         {QStringLiteral("t"), sameStamp ? central : central + 1.0 / 86400000}});
    const int rows = local(QStringLiteral("SELECT COUNT(*) FROM tblSynchronise")).toInt();

    Run run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    const QStringList synchronising = run.view.lines.filter(QStringLiteral("Synchronising"));
    QCOMPARE(synchronising, line.isEmpty() ? QStringList() : QStringList{line});
    QCOMPARE(run.steps.called, step.isEmpty() ? QStringList() : QStringList{step});
    QCOMPARE(run.view.overall, rows);
    QCOMPARE(run.view.overallMaximum, rows);
    if (!step.isEmpty())
        QVERIFY(localStamp(QStringLiteral("tblRegion")) == central);
}

void TestSync::profileUploadNeedsALaterStamp_data()
{
    QTest::addColumn<int>("laterByMs");
    QTest::addColumn<bool>("uploaded");
    QTest::newRow("same") << 0 << false;
    QTest::newRow("one second later") << 1000 << false;
    QTest::newRow("just over a second") << 1001 << true;
    QTest::newRow("a day later") << 86400000 << true;
    QTest::newRow("earlier") << -5000 << false;
}

void TestSync::profileUploadNeedsALaterStamp()
{
    QFETCH(int, laterByMs);
    QFETCH(bool, uploaded);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);

    const double central = day(2026, 6, 1, 10);
    server.adminExec(QStringLiteral("UPDATE tblChange SET Change_DateTime = CAST(:t AS stamp) "
                                    "WHERE Change_Table_Name = 'tblDiver'"),
                     {{QStringLiteral("t"), fnCentralTime(central)}});
    foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_First_Name = 'Alexa'"));
    foundation::fnLocalRows(QStringLiteral("UPDATE tblSynchronise SET Change_DateTime = :t WHERE "
                                           "Synchronise_Table_Name = 'tblDiver'"),
                            {{QStringLiteral("t"), central + laterByMs / 86400000.0}});

    Run run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    QVERIFY(run.view.lines.contains(QStringLiteral("Synchronising Diver Profile... Done!")));
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Diver_First_Name FROM tblDiver")).toString(),
             uploaded ? QStringLiteral("Alexa") : QStringLiteral("Alex"));
}

void TestSync::qualificationsReplaceTheCentralSet()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const auto setLocal = [](const QList<int> &ids, double stamp) {
        foundation::fnLocalRows(QStringLiteral("DELETE FROM tblDiverQualification"));
        for (int id : ids)
            foundation::fnLocalRows(
                QStringLiteral("INSERT INTO tblDiverQualification (Qualification_ID, "
                               "DiverQualification_Number, DiverQualification_Certificate_Date) "
                               "VALUES (:id, :n, :d)"),
                {{QStringLiteral("id"), id},
                 {QStringLiteral("n"), QStringLiteral("N%1").arg(id)},
                 {QStringLiteral("d"), day(2020, 5, 17)}});
        foundation::fnLocalRows(QStringLiteral("UPDATE tblSynchronise SET Change_DateTime = :t "
                                               "WHERE Synchronise_Table_Name = "
                                               "'tblDiverQualification'"),
                                {{QStringLiteral("t"), stamp}});
    };
    const auto central = [&server] {
        return server
            .adminValue(QStringLiteral("SELECT coalesce(string_agg(concat(Qualification_ID, ':', "
                                       "DiverQualification_Number, ':', "
                                       "DiverQualification_Certificate_Date), ',' ORDER BY "
                                       "Qualification_ID), '') FROM tblDiverQualification"))
            .toString();
    };

    // No central stamp yet: the set goes up whatever the local stamp (empty here).
    setLocal({1, 2}, 0.0);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(central(), QStringLiteral("1:N1:2020-05-17 00:00:00,2:N2:2020-05-17 00:00:00"));
    const double stamped = localStamp(QStringLiteral("tblDiverQualification"));
    QVERIFY(stamped > 0);

    setLocal({3}, stamped + 2.0 / 86400);
    Run second(db);
    QCOMPARE(second.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(central(), QStringLiteral("3:N3:2020-05-17 00:00:00"));

    setLocal({}, stamped + 4.0 / 86400);
    Run third(db);
    QCOMPARE(third.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(central(), QString());

    // Unchanged since: nothing goes up even when the central set differs.
    server.adminExec(QStringLiteral("INSERT INTO tblDiverQualification (Diver_ID, "
                                    "Qualification_ID) SELECT Diver_ID, 5 FROM tblDiver"));
    Run fourth(db);
    QCOMPARE(fourth.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(central(), QStringLiteral("5::"));
}

void TestSync::failedConnectionStillCountsAsSynchronised()
{
    TestDatabase db;
    nameDiver(db);
    Run run(db);
    QCOMPARE(run.go(QStringLiteral("host=127.0.0.1 port=1 dbname=thalassix user=diver "
                                   "password=x connect_timeout=5")),
             TRunOutcome::ConnectionFailed);
    QCOMPARE(run.view.lines, QStringList{QStringLiteral("Connecting to global server... FAILED!")});
    QCOMPARE(db.data->qrySystem->value(QStringLiteral("System_Last_Synchronise")).toDouble(),
             platform::daytime::fromDate(QDate::currentDate()));
}

void TestSync::versionGate_data()
{
    QTest::addColumn<int>("centralVersion");
    QTest::addColumn<bool>("ignoreUpdates");
    QTest::addColumn<TRunOutcome>("outcome");
    QTest::newRow("same version") << 9 << false << TRunOutcome::Completed;
    QTest::newRow("older server") << 8 << false << TRunOutcome::VersionMismatch;
    QTest::newRow("newer server") << 10 << false << TRunOutcome::VersionMismatch;
    QTest::newRow("ignoring updates") << 10 << true << TRunOutcome::Completed;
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
    struct Special : RecordedSteps
    {
        void publish(int) override { called.append(QStringLiteral("publish")); }
        void specialDiveLogs(TSyncMode mode, int, double) override
        {
            called.append(QStringLiteral("special %1").arg(int(mode)));
        }
        void cleanUp() override { called.append(QStringLiteral("clean-up")); }
    } steps;
    RecordedView view;
    ScriptedPrompts prompts;
    TSynchroniseRun run(db.context, view, prompts, steps);
    QCOMPARE(run.run(TSyncMode::Rebuild, server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(steps.called, (QStringList{QStringLiteral("special 2"), QStringLiteral("clean-up")}));
    QVERIFY(view.lines.filter(QStringLiteral("Synchronising")).isEmpty());
}

void TestSync::windowTellsWhyItStopped_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<bool>("getUpdates");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("updateChecks");
    const QString question = QStringLiteral("You need the latest updates before synchronising.\n"
                                            "Do you want to get the latest updates now?");
    const QString notSynchronised = QStringLiteral("Program has not synchronised.");
    QTest::newRow("no connection")
        << false << false
        << QStringList{QStringLiteral("Cannot connect to global server. Please try later.")}
        << int(QDialog::Rejected) << 0;
    QTest::newRow("updates declined")
        << true << false << QStringList{question, notSynchronised} << int(QDialog::Rejected) << 0;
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
        server.adminExec(QStringLiteral("UPDATE tblSystem SET System_Version = 99"));
    }
    TestDatabase db;
    foundation::DatabaseSettings settings = db.defaultSettings();
    settings.remoteConnectionString =
        reachable ? server.sharedString()
                  : QStringLiteral("host=127.0.0.1 port=1 dbname=thalassix user=diver password=x");
    db.open(settings);
    db.dialogs.queueAnswer(getUpdates);
    int checks = 0;
    TfrmSynchronise window(db.context, TSyncMode::Normal, [&checks] { ++checks; });
    window.show();
    window.cmdOKClick();
    QCOMPARE(db.dialogs.texts(), told);
    QCOMPARE(checks, updateChecks);
    QVERIFY(!window.cmdOK->isEnabled());
    QCOMPARE(window.isVisible(), !(reachable && !getUpdates));
    if (!window.isVisible())
        QCOMPARE(window.result(), result);
}

QTEST_MAIN(TestSync)
#include "tst_sync.moc"
