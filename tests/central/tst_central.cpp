/*
 * Tests the central database side of synchronisation as Qt Test cases. Each case with a _data
 * companion runs once per row, and each case that needs a central server builds a TestCentral and
 * checks it with REQUIRE_CENTRAL before using it. Most cases follow one order: a local
 * TestDatabase gets a named diver, a first Run must complete, and then the test opens a remote
 * connection with the shared login string and calls central functions through it. Admin queries on
 * the server then check what changed. Other cases check time conversions, central column names,
 * what the shared login may read or change, and which catalogue tables a following run downloads.
 */
#include "syncfixture.h"
#include "testcentral.h"

#include "foundation/queries.h"
#include "foundation/schema.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "sync/centraltime.h"
#include "sync/identity.h"
#include "sync/remoteconnection.h"
#include "sync/remoteprocedures.h"
#include "sync/syncerror.h"
#include "sync/synchroniserun.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <ctime>

using namespace synchronise;
using namespace synctest;

// Each private slot is one test case. A slot named X_data fills the rows for X, and X reads them
// with QFETCH by column name.
class TestCentralServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void centralTimeRoundTrip_data();
    void centralTimeRoundTrip();
    void editTimesCompareInUtc_data();
    void editTimesCompareInUtc();
    void centralColumnsMatchTheLocalTables_data();
    void centralColumnsMatchTheLocalTables();
    void sharedLoginReadsOnlyTheCatalogue_data();
    void sharedLoginReadsOnlyTheCatalogue();
    void diverFunctionsRefuseAWrongKey_data();
    void diverFunctionsRefuseAWrongKey();
    void diveLogFunctionsTakeALocalRow();
    void submissionsWaitForReview();
    void reviewDecidesOnASubmission_data();
    void reviewDecidesOnASubmission();
    void sharedLoginSessionSettings_data();
    void sharedLoginSessionSettings();
    void catalogueChangesMoveTheStamps_data();
    void catalogueChangesMoveTheStamps();
};

// Each row pairs a day count with the text the central side should hold, with 0.0 as 1899-12-30
// 00:00, as "noon of day 0" shows: 0.5 gives 12:00 that day and -0.25 gives 18:00 the day before.
// An empty expected text means the text is not checked: 0.0 stands for no date, and the current
// time has no fixed text.
void TestCentralServer::centralTimeRoundTrip_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("central");
    QTest::newRow("no date") << 0.0 << QString();
    QTest::newRow("midnight") << day(2026, 3, 29) << "2026-03-29T00:00:00.000";
    QTest::newRow("last millisecond")
        << day(2026, 12, 31, 23, 59, 59, 999) << "2026-12-31T23:59:59.999";
    // The wall time 02:30 must come out unchanged as text, with no shift applied to it.
    QTest::newRow("daylight-saving gap") << day(2026, 3, 29, 2, 30) << "2026-03-29T02:30:00.000";
    QTest::newRow("noon of day 0") << 0.5 << "1899-12-30T12:00:00.000";
    QTest::newRow("before day 0") << -0.25 << "1899-12-29T18:00:00.000";
    QTest::newRow("1753") << day(1753, 1, 1, 0, 0, 0, 1) << "1753-01-01T00:00:00.001";
    // Years below 1000 are expected zero-padded to four digits, as in 0500.
    QTest::newRow("year 500") << day(500, 6, 15, 6, 7, 8, 9) << "0500-06-15T06:07:08.009";
    QTest::newRow("after 2100") << day(2100, 3, 1, 12) << "2100-03-01T12:00:00.000";
    QTest::newRow("9999") << day(9999, 12, 31, 23, 59, 59, 999) << "9999-12-31T23:59:59.999";
    // The current time has a fractional day with many significant bits, so it tests the bit-exact
    // round trip on a realistic stamp.
    QTest::newRow("a change time") << platform::daytime::now() << QString();
}

// A stamp sent up, stored centrally and read back is the same number to the last bit.
void TestCentralServer::centralTimeRoundTrip()
{
    QFETCH(double, days);
    QFETCH(QString, central);
    const QVariant sent = fnCentralTime(days);
    // The "no date" row skips the text check but still reaches the numeric check, so converting
    // the value made from 0.0 must give back exactly 0.0.
    if (!central.isEmpty())
        QCOMPARE(sent.toString(), central);
    // The local round trip is checked before the server is touched, so a failure here points at
    // the conversion functions rather than at storage.
    QCOMPARE(fnLocalTime(sent), days);

    TestCentral server;
    REQUIRE_CENTRAL(server);
    // A throwaway table with one column of the server's stamp type. CAST(:s AS stamp) makes the
    // server parse the sent text itself.
    server.adminExec(QStringLiteral("CREATE TABLE tstStamp (Stamp stamp)"));
    server.adminExec(QStringLiteral("INSERT INTO tstStamp VALUES (CAST(:s AS stamp))"),
                     {{QStringLiteral("s"), sent}});
    // Reading back through fnCentralTimeSql puts the server-side formatting into the round trip as
    // well.
    const QVariant back =
        server.adminValue(QStringLiteral("SELECT ") + fnCentralTimeSql(QStringLiteral("Stamp")) +
                          QStringLiteral(" FROM tstStamp"));
    // Only the zero day count may be stored as null. Every other value must survive as a real
    // stamp.
    QCOMPARE(back.isNull(), days == 0.0);
    // QCOMPARE on doubles uses a fuzzy comparison, so the exact check below uses == inside
    // QVERIFY.
    const double copiedDown = fnLocalTime(back);
    QVERIFY(copiedDown == days); // exact: the registry compares stamps for any difference
}

// Rows give a zone, a local wall time and its UTC equivalent. Berlin at 12:00 is 10:00 UTC in July
// (UTC+2) and 11:00 UTC in January (UTC+1). Sydney at 09:30 on 15 January is 22:30 on the 14th
// (UTC+11), with the 125 ms kept. Zero stays zero.
void TestCentralServer::editTimesCompareInUtc_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<double>("local");
    QTest::addColumn<double>("utc");
    QTest::newRow("no time") << QByteArray("Europe/Berlin") << 0.0 << 0.0;
    QTest::newRow("Berlin in summer")
        << QByteArray("Europe/Berlin") << day(2026, 7, 1, 12) << day(2026, 7, 1, 10);
    QTest::newRow("Berlin in winter")
        << QByteArray("Europe/Berlin") << day(2026, 1, 15, 12) << day(2026, 1, 15, 11);
    QTest::newRow("Sydney, the day before in UTC")
        << QByteArray("Australia/Sydney") << day(2026, 1, 15, 9, 30, 0, 125)
        << day(2026, 1, 14, 22, 30, 0, 125);
    QTest::newRow("UTC") << QByteArray("UTC") << day(2026, 3, 29, 2, 30) << day(2026, 3, 29, 2, 30);
}

// The edit times of computers in different time zones are compared in UTC, and a central
// edit time comes back as the local time it was.
void TestCentralServer::editTimesCompareInUtc()
{
    QFETCH(QByteArray, zone);
    QFETCH(double, local);
    QFETCH(double, utc);
    // Whether TZ was set, and its value, are kept so the process zone can be restored exactly,
    // including leaving TZ unset. Otherwise later tests would run in the last row's zone.
    const bool wasSet = qEnvironmentVariableIsSet("TZ");
    const QByteArray kept = qgetenv("TZ");
    qputenv("TZ", zone);
    // tzset makes the C runtime reread TZ. Without it, the conversions would still use the zone
    // loaded before.
    tzset();
    // Both conversions run before TZ is restored and are compared afterwards, because a failing
    // QCOMPARE returns from the function and would otherwise leave the zone changed.
    const double toUtc = fnUtcEditTime(local);
    const double back = fnLocalEditTime(utc);
    if (wasSet)
        qputenv("TZ", kept);
    else
        qunsetenv("TZ");
    tzset();
    // Comparing the formatted central text means the two values only have to agree to the
    // millisecond, not to the last bit.
    QCOMPARE(fnCentralTime(toUtc), fnCentralTime(utc));
    QCOMPARE(fnCentralTime(back), fnCentralTime(local));
}

// Per table, localOnly lists local columns that the central table lacks, and centralOnly lists
// central columns with no local counterpart. Most catalogue tables add only Change_DateTime, and
// tblLog differs the most on both sides.
void TestCentralServer::centralColumnsMatchTheLocalTables_data()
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
                                              "Region_Published", "Region_Withdrawn_ID"}
                               << QStringList();
    QTest::newRow("tblLocation") << "tblLocation"
                                 << QStringList{"Location_Private",   "Location_Publish",
                                                "Location_Published", "Location_Stars",
                                                "Location_Votes",     "Location_Withdrawn_ID"}
                                 << QStringList();
    QTest::newRow("tblDiverQualification")
        << "tblDiverQualification" << QStringList()
        << QStringList{"Diver_ID", "DiverQualification_Revision", "DiverQualification_Deleted"};
    QTest::newRow("tblLog") << "tblLog" << QStringList{"Log_Seq", "Diver_Seq", "Log_Hangman"}
                            << QStringList{"Log_Edited_UTC", "Log_Written_By"};
}

// The central tables carry the local columns by name, so that rows travel column by column.
void TestCentralServer::centralColumnsMatchTheLocalTables()
{
    QFETCH(QString, table);
    QFETCH(QStringList, localOnly);
    QFETCH(QStringList, centralOnly);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QStringList expected;
    // Only columns alive in the current schema count: since <= current < until. For example, a
    // column with since 3 and until 5 counts at version 4 but not at version 5.
    for (const foundation::schema::Column &column : foundation::schema::table(table).columns)
        if (column.since <= foundation::schema::currentVersion &&
            foundation::schema::currentVersion < column.until && !localOnly.contains(column.name))
            expected.append(column.name.toLower());
    for (const QString &extra : std::as_const(centralOnly))
        expected.append(extra.toLower());
    // The list is sorted to line up with the ORDER BY column_name inside string_agg.
    expected.sort();
    const QString central =
        server
            .adminValue(QStringLiteral("SELECT string_agg(column_name, ',' ORDER BY column_name) "
                                       "FROM information_schema.columns WHERE table_schema = "
                                       "'public' AND table_name = lower(:t)"),
                        {{QStringLiteral("t"), table}})
            .toString();
    // A missing central table makes string_agg return null, which splits into one empty entry, so
    // it fails against any expected list.
    QCOMPARE(central.split(QLatin1Char(',')), expected);
}

// The shared login may read the catalogue tables, viewRating and tblVersion. Every other read,
// every write, the internal functions and the hashing schema must be refused.
void TestCentralServer::sharedLoginReadsOnlyTheCatalogue_data()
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
    QTest::newRow("links waiting for a region")
        << "SELECT COUNT(*) FROM tblLocationRegion_Pending" << false;
    QTest::newRow("write a region") << "UPDATE tblRegion SET Region_Name = 'x'" << false;
    QTest::newRow("write a stamp")
        << "UPDATE tblChange SET Change_DateTime = NULL WHERE Diver_ID = 0" << false;
    QTest::newRow("internal check") << "SELECT fnIssueSyncKey(1)" << false;
    QTest::newRow("queue a message") << "SELECT fnEmail_Queue(1, 1, 'x')" << false;
    QTest::newRow("message templates") << "SELECT COUNT(*) FROM tblMailMessage" << false;
    QTest::newRow("hashing") << "SELECT crypto.gen_salt('bf')" << false;
}

void TestCentralServer::sharedLoginReadsOnlyTheCatalogue()
{
    QFETCH(QString, sql);
    QFETCH(bool, allowed);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // The connection uses the shared login string, not the admin one, and fnNewRemoteQuery runs
    // its statements on that connection.
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery query = foundation::fnNewRemoteQuery();
    // A query counts as refused when exec returns false for any reason, not only for a permission
    // error.
    QCOMPARE(query.exec(sql), allowed);
}

void TestCentralServer::diverFunctionsRefuseAWrongKey_data()
{
    // Every row calls a per-diver function with named PostgreSQL arguments and a wrong key. The %1
    // in each row is filled with the diver's ID at run time. The last row tries an empty key
    // instead.
    QTest::addColumn<QString>("sql");
    // %1: the diver's own ID.
    const QString id = QStringLiteral("Diver_ID => %1, Sync_Key => 'not the key'");
    QTest::newRow("update")
        << "SELECT * FROM procDiver_Update(" + id +
               ", Base_Revision => 0, Country_ID => 1, "
               "Diver_First_Name => 'x', Diver_Last_Name => 'y', Diver_DOB => "
               "NULL, Diver_Sex => 'M', Diver_Height => 1, Diver_Body_Size => "
               "'', Diver_Foot_Size => 1, Diver_Email => '', "
               "Diver_Special_Needs => '', Diver_First_Dive_Number => 1, "
               "Diver_Previous_BT => 0, Diver_Units => 1, Change_DateTime => NULL)";
    QTest::newRow("profile") << "SELECT * FROM procDiver_Profile(" + id + ", Above_Revision => 0)";
    QTest::newRow("login") << "SELECT * FROM procDiver_Make_Login(" + id +
                                  ", Creation_Token => 'not the token')";
    QTest::newRow("login name") << "SELECT * FROM procDiver_Login(" + id + ")";
    QTest::newRow("stamps") << "SELECT * FROM procChange_List(" + id + ")";
    QTest::newRow("stamp") << "SELECT procChange_Insert(Change_Table_Name => 'tblLog', " + id +
                                  ", Change_DateTime => NULL)";
    QTest::newRow("qualifications")
        << "SELECT * FROM procDiverQualification_List(" + id + ", Above_Revision => 0)";
    QTest::newRow("add a qualification")
        << "SELECT * FROM procDiverQualification_Put(" + id +
               ", DiverQualification_GUID => gen_random_uuid(), Base_Revision => 0, "
               "Qualification_ID => 1, DiverQualification_Number => 'x', "
               "DiverQualification_Certificate_Date => NULL, "
               "DiverQualification_Instructor_Number => NULL, "
               "DiverQualification_Instructor_Name => NULL, "
               "DiverQualification_Centre_Number => NULL, DiverQualification_Centre_Name => NULL, "
               "Change_DateTime => NULL)";
    QTest::newRow("delete a qualification")
        << "SELECT procDiverQualification_Delete(" + id +
               ", DiverQualification_GUID => gen_random_uuid(), Base_Revision => 0, "
               "Change_DateTime => NULL)";
    QTest::newRow("logs") << "SELECT * FROM procLogbook_Changes(" + id +
                                 ", After_Revision => 0, Global_IDs => '')";
    QTest::newRow("put log") << "SELECT * FROM procLogbook_Put(" + id +
                                    ", Log_Global_ID => 'g', Base_Revision => 0, Log_Deleted => "
                                    "true, Force => false, Edited_UTC => NULL)";
    QTest::newRow("delete logs") << "SELECT procLogBook_Delete_All_Logs(" + id + ")";
    QTest::newRow("empty key") << "SELECT * FROM procDiverQualification_List(Diver_ID => %1, "
                                  "Sync_Key => '', Above_Revision => 0)";
}

// Every function about one diver refuses a caller without that diver's key, and the
// diver's data stays as it was.
void TestCentralServer::diverFunctionsRefuseAWrongKey()
{
    QFETCH(QString, sql);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    // The first run must complete so that the diver exists centrally. The test then passes the
    // Diver_ID found in the local tblDiver to the central functions.
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    // The queued-message count and an md5 over every diver row's text are taken before the call,
    // so any change, even to one column, shows up afterwards.
    const int emails = server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt();
    const QString before =
        server.adminValue(QStringLiteral("SELECT md5(string_agg(d::text, '')) FROM tblDiver d"))
            .toString();

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery query = foundation::fnNewRemoteQuery();
    QVERIFY(!query.exec(sql.arg(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt())));
    // The error must be the key check's own message. A call that failed on a bad argument before
    // reaching the key check would not pass this row.
    QVERIFY2(query.lastError().text().contains(QStringLiteral("does not know this installation")),
             qPrintable(query.lastError().text()));
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt(), emails);
    QCOMPARE(
        server.adminValue(QStringLiteral("SELECT md5(string_agg(d::text, '')) FROM tblDiver d"))
            .toString(),
        before);
}

// A local dive row goes up column by column as named parameters; sending it twice keeps one
// central copy, it comes back with the same stamp, and a change and a deletion based on the
// revision it came back with are no conflicts.
void TestCentralServer::diveLogFunctionsTakeALocalRow()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    const int diverId = local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
    const double changed = platform::daytime::now();
    // One local log row with a known date, a dive time of 10.5/24 (10:30 as a fraction of a day)
    // and the current time as its change stamp.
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
    // Every column of the local row is copied into a map under its field name, and the map is sent
    // as the procedure's named parameters.
    for (int i = 0; i < row.record().count(); ++i)
        log.insert(row.record().fieldName(i), row.value(i));
    // Log_Hangman is local-only, and the local Log_ID is not sent. The central ID is taken from
    // the call's return value instead.
    log.remove(QStringLiteral("Log_Hangman"));
    log.remove(QStringLiteral("Log_ID"));

    // These parameters are not table columns: base revision 0 for a new row, not deleted, not
    // forced and no UTC edit time. Log_Seq and Diver_Seq, which the column test lists as
    // local-only, are still in the map.
    log.insert(QStringLiteral("Base_Revision"), 0);
    log.insert(QStringLiteral("Log_Deleted"), false);
    log.insert(QStringLiteral("Force"), false);
    log.insert(QStringLiteral("Edited_UTC"), QVariant());

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    TRemoteProcedures procedures;
    procedures.setSyncKey(fnStoredSyncKey(fnLocalDiver()));
    const auto put = [&] {
        return procedures.call(QStringLiteral("procLogbook_Put"), log, TUndeclared::Skip)
            .returnValue;
    };
    // The first upload must yield a positive central ID. The second identical upload must yield
    // the same ID, and the count below must show one row.
    const int logId = put();
    QVERIFY(logId > 0);
    QCOMPARE(put(), logId);
    // The check traces each value centrally: the date as midnight, 10:30 as a time on day 0
    // (1899-12-30), depth with two decimals, Log_Fun as true, and a sync status of 0 even though
    // the local row was sent with 1.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT COUNT(*) || ' ' || min(Log_Date) || ' ' || "
                                            "min(Log_Dive_Time_In) || ' ' || min(Log_Depth) || "
                                            "' ' || bool_and(Log_Fun) || ' ' || "
                                            "max(Log_Sync_Status) FROM tblLog"))
                 .toString(),
             QStringLiteral("1 2026-05-01 00:00:00 1899-12-30 10:30:00 18.30 true 0"));

    // Changes after revision 0 are read back with the stamp formatted by fnCentralTimeSql, so it
    // can be compared bit for bit with the local change time.
    QSqlQuery central = procedures.rows(QStringLiteral("procLogbook_Changes"),
                                        {{QStringLiteral("Diver_ID"), diverId},
                                         {QStringLiteral("After_Revision"), 0},
                                         {QStringLiteral("Global_IDs"), QString()}},
                                        QStringLiteral("Log_ID, Log_Revision, ") +
                                            fnCentralTimeSql(QStringLiteral("Change_DateTime")));
    QVERIFY(central.next());
    QCOMPARE(central.value(0).toInt(), logId);
    const qint64 revision = central.value(1).toLongLong();
    QVERIFY(fnLocalTime(central.value(2)) == changed);
    // finish tells the driver that no more rows will be fetched from this result before the
    // connection is used again.
    central.finish();

    // A change based on the revision just read must not conflict. The new depth 20.25 must land
    // under the same central ID.
    log.insert(QStringLiteral("Base_Revision"), revision);
    log.insert(QStringLiteral("Log_Depth"), 20.25);
    QCOMPARE(put(), logId);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT Log_Depth FROM tblLog")).toString(),
             QStringLiteral("20.25"));
    // The revision is reread from the server because the update moved it. The deletion is based on
    // that fresh value.
    log.insert(QStringLiteral("Base_Revision"),
               server.adminValue(QStringLiteral("SELECT Log_Revision FROM tblLog")));
    log.insert(QStringLiteral("Log_Deleted"), true);
    put();
    // A deletion leaves the row in place with sync status 3. With tblLogSetAside empty, neither
    // the update nor the deletion set anything aside.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status "
                                            "<> 3"))
                 .toInt(),
             0);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogSetAside")).toInt(), 0);
}

// A submitted region or dive site waits in the review list; sent again, it replaces its
// waiting copy instead of adding one.
void TestCentralServer::submissionsWaitForReview()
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
    // A full parameter set for a new region submission. Its author is the calling diver, whose key
    // is set on the procedures above.
    const QVariantMap region{{QStringLiteral("Region_ID"), 0},
                             {QStringLiteral("Region_Seq"), 70},
                             {QStringLiteral("Region_UUID"),
                              QStringLiteral("5d1c0e7a-3b2f-4c6d-8e9f-0a1b2c3d4e5f")},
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
    // The server returns a fresh ID rather than keeping the 0 sent as Region_ID.
    QVERIFY(submitted > 67);
    QCOMPARE(procedures.call(QStringLiteral("procRegion_New_Insert"), region).returnValue,
             submitted);
    // tblRegion_NEW must hold exactly the one submitted ID, which proves the resend replaced the
    // entry rather than adding a second one.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT string_agg(CAST(Region_ID AS text), ',') "
                                            "FROM tblRegion_NEW"))
                 .toString(),
             QString::number(submitted));

    // The same submission naming another diver as author must raise a DbError.
    QVariantMap otherAuthor = region;
    otherAuthor.insert(QStringLiteral("Region_Author_ID"), diverId + 1);
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             procedures.call(QStringLiteral("procRegion_New_Insert"), otherAuthor));
}

void TestCentralServer::reviewDecidesOnASubmission_data()
{
    // Each row gives a review function with a named placeholder, whether the region and the dive
    // site remain afterwards, and the sorted names of the catalogue tables whose stamps must move.
    // Rejecting a site also moves the viewRating stamp.
    QTest::addColumn<QString>("function");
    QTest::addColumn<bool>("regionKept");
    QTest::addColumn<bool>("locationKept");
    QTest::addColumn<QString>("stamped");
    QTest::newRow("region accepted") << "fnReview_Accept_Region(:region)" << true << true
                                     << "tblLocationRegion,tblOperatorRegion,tblRegion";
    QTest::newRow("region rejected") << "fnReview_Reject_Region(:region)" << false << true
                                     << "tblLocationRegion,tblOperatorRegion,tblRegion";
    QTest::newRow("site accepted")
        << "fnReview_Accept_Location(:location)" << true << true << "tblLocation,tblLocationRegion";
    QTest::newRow("site rejected") << "fnReview_Reject_Location(:location)" << true << false
                                   << "tblLocation,tblLocationRegion,viewRating";
}

// A reviewer's decision takes a submission off the review list, keeping it in the catalogue
// (accepted, so it is downloaded) or removing it with its links (rejected). Installations
// may not decide, and a decision on an entry already in the catalogue changes nothing.
void TestCentralServer::reviewDecidesOnASubmission()
{
    QFETCH(QString, function);
    QFETCH(bool, regionKept);
    QFETCH(bool, locationKept);
    QFETCH(QString, stamped);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // The region and the site are created directly as admin, put on both review lists and linked,
    // so each decision starts from the same state.
    const int region = server
                           .adminValue(QStringLiteral(
                               "INSERT INTO tblRegion (Country_ID, Region_Name, Region_Author_ID, "
                               "Region_Seq) VALUES (66, 'El Quseir', 7, 70) RETURNING Region_ID"))
                           .toInt();
    const int location =
        server
            .adminValue(QStringLiteral(
                "INSERT INTO tblLocation (Location_Name, Location_Author_ID, Location_Seq) "
                "VALUES ('Fury Shoal', 7, 80) RETURNING Location_ID"))
            .toInt();
    const QVariantMap ids{{QStringLiteral("region"), region},
                          {QStringLiteral("location"), location}};
    server.adminExec(QStringLiteral("INSERT INTO tblRegion_NEW VALUES (:region)"), ids);
    server.adminExec(QStringLiteral("INSERT INTO tblLocation_NEW VALUES (:location)"), ids);
    server.adminExec(QStringLiteral("INSERT INTO tblLocationRegion VALUES (:location, :region)"),
                     ids);
    // Every stamp is set to a fixed past time, so the stamps a decision moves can be found with >
    // '2000-01-01'.
    server.adminExec(QStringLiteral("UPDATE tblChange SET Change_DateTime = '2000-01-01'"));

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery shared = foundation::fnNewRemoteQuery();
    QVERIFY(shared.prepare(QStringLiteral("SELECT ") + function));
    shared.bindValue(QStringLiteral(":region"), region);
    shared.bindValue(QStringLiteral(":location"), location);
    // The shared login must be refused with a permission error before any admin decision runs.
    QVERIFY(!shared.exec());
    QVERIFY2(shared.lastError().text().contains(QLatin1String("permission denied")),
             qPrintable(shared.lastError().text()));
    subCloseRemoteConnection();

    // The first decision reports true. The same decision again reports false, because the entry is
    // no longer waiting.
    QVERIFY(server.adminValue(QStringLiteral("SELECT ") + function, ids).toBool());
    QVERIFY(!server.adminValue(QStringLiteral("SELECT ") + function, ids).toBool());
    const auto count = [&](const QString &sql) { return server.adminValue(sql, ids).toInt(); };
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_ID = :region")),
             int(regionKept));
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_ID = :location")),
        int(locationKept));
    // A region decision clears only the region's review entry, and a site decision only the
    // site's. For example, fnReview_Accept_Location does not contain "Region", so tblRegion_NEW
    // must still hold 1.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion_NEW WHERE Region_ID = :region")),
             int(!function.contains(QLatin1String("Region"))));
    QCOMPARE(
        count(QStringLiteral("SELECT COUNT(*) FROM tblLocation_NEW WHERE Location_ID = :location")),
        int(!function.contains(QLatin1String("Location"))));
    // The link between site and region survives only when both ends are kept.
    QCOMPARE(count(QStringLiteral(
                 "SELECT COUNT(*) FROM tblLocationRegion WHERE Location_ID = :location")),
             int(regionKept && locationKept));
    // Only stamp rows with Diver_ID 0 are checked, sorted by table name to match the row's list.
    QCOMPARE(server
                 .adminValue(QStringLiteral(
                     "SELECT string_agg(Change_Table_Name, ',' ORDER BY Change_Table_Name) "
                     "FROM tblChange WHERE Diver_ID = 0 AND Change_DateTime > '2000-01-01'"))
                 .toString(),
             stamped);
}

void TestCentralServer::sharedLoginSessionSettings_data()
{
    // Each row names a session setting and the value the shared login's sessions must report.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("value");
    QTest::newRow("statement time-out") << "statement_timeout"
                                        << "5s";
    QTest::newRow("no statement text in the activity view") << "track_activities"
                                                            << "off";
    QTest::newRow("no statement text in the log") << "log_min_error_statement"
                                                  << "panic";
}

// The shared login's sessions time out slow statements, and their statement text, which
// carries passwords and keys, is neither shown to other sessions nor logged.
void TestCentralServer::sharedLoginSessionSettings()
{
    QFETCH(QString, setting);
    QFETCH(QString, value);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery query = foundation::fnNewRemoteQuery();
    QVERIFY(query.exec(QStringLiteral("SHOW ") + setting) && query.next());
    QCOMPARE(query.value(0).toString(), value);
    // For statement_timeout the outcome of the reset is not checked. For the two statement-text
    // settings, resetting must fail, and PostgreSQL lets only privileged roles change those.
    QVERIFY(!query.exec(QStringLiteral("SET ") + setting + QStringLiteral(" = DEFAULT")) ||
            setting == QLatin1String("statement_timeout"));
}

void TestCentralServer::catalogueChangesMoveTheStamps_data()
{
    // Each row holds an admin change made after the first run and the display names of the
    // catalogue downloads expected in the next run, in order.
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
void TestCentralServer::catalogueChangesMoveTheStamps()
{
    QFETCH(QString, change);
    QFETCH(QStringList, downloaded);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    // The "nothing" row makes no change, so the next run must download no catalogue table at all.
    if (!change.isEmpty())
        server.adminExec(change);
    Run next(db);
    QCOMPARE(next.go(server.sharedString()), TRunOutcome::Completed);
    QStringList names;
    // Only "Synchronising " lines count, minus the diver and dive log lines. mid(14) drops the
    // 14-character prefix and chopped(9) drops the 9-character suffix, so "Synchronising
    // Regions... Done!" becomes "Regions".
    for (const QString &line : next.view.lines)
        if (line.startsWith(QStringLiteral("Synchronising ")) &&
            !line.contains(QStringLiteral("Diver")) && !line.contains(QStringLiteral("Dive Logs")))
            names.append(line.mid(14).chopped(9)); // "Synchronising " ... "... Done!"
    // The list comparison is order-sensitive, so the downloads must also appear in the expected
    // order.
    QCOMPARE(names, downloaded);
}

// QTEST_MAIN supplies main and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestCentralServer)
#include "tst_central.moc"
