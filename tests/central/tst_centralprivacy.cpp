/*
 * Checks what a central logbook server lets its shared login do, using a test server and a local
 * test logbook that each test builds afresh. Most tests first make one diver known centrally
 * through a single synchronisation run, then use either the shared connection string or the
 * administrator's. Actions go through the shared one, and results are read back through the
 * administrator so that a refusal can't hide a side effect. Data-driven tests pair an X_data
 * method that fills rows with the test X that fetches them. failureOf turns a thrown
 * platform::Error into its message, so refused calls can be compared as text.
 */
#include "divelogfixture.h"
#include "syncfixture.h"
#include "testcentral.h"

#include "foundation/queries.h"
#include "foundation/schema.h"
#include "platform/dberror.h"
#include "sync/identity.h"
#include "sync/remoteconnection.h"
#include "sync/remoteprocedures.h"
#include "sync/syncerror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace synchronise;
using namespace synctest;

namespace {

// A named diver's logbook that has met the internet logbook once; the diver's central ID.
int knownDiver(TestDatabase &db, TestCentral &server)
{
    // The diver is named before the run so that the first run has someone to register. The
    // function returns 0 when the run does not complete, which callers test as diverId > 0.
    nameDiver(db);
    Run first(db);
    if (first.go(server.sharedString()) != TRunOutcome::Completed)
        return 0;
    // After a completed run, the local diver row holds the ID the server gave, so it is read back
    // from the local side.
    return local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
}

// The message of the failure of a call, empty when it succeeds.
template <typename Call> QString failureOf(Call call)
{
    // Only platform::Error is caught; any other exception leaves the test. An empty result
    // therefore means the call returned normally.
    try {
        call();
    } catch (const platform::Error &e) {
        return e.message();
    }
    return {};
}

} // namespace

// QTest runs these slots in declaration order, and each X_data slot supplies the rows its test X
// fetches with QFETCH.
class TestCentralPrivacy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sharedLoginSendsNoMail_data();
    void sharedLoginSendsNoMail();
    void welcomeMessageFromTheServerTemplate_data();
    void welcomeMessageFromTheServerTemplate();
    void messagesPerDiverAreBounded();
    void clearPasswordIsInNoTable();
    void centralTextsHaveTheLocalWidths();
    void oversizeTextsAreRefused_data();
    void oversizeTextsAreRefused();
    void malformedIdentitiesAreRefused_data();
    void malformedIdentitiesAreRefused();
    void diverCreationIsLimitedPerAddress();
    void overlongDiveIsHeldBack();
    void overlongEntriesAreHeldBack_data();
    void overlongEntriesAreHeldBack();
    void sharedLoginSeesOnlyAcceptedPlaces_data();
    void sharedLoginSeesOnlyAcceptedPlaces();
    void downloadLeavesAuthorAddressesAlone();
    void loginsReachOnlyTheirOwnDatabase_data();
    void loginsReachOnlyTheirOwnDatabase();
};

void TestCentralPrivacy::sharedLoginSendsNoMail_data()
{
    QTest::addColumn<QString>("sql");
    // Each row is one statement the shared login tries. Rows that name :diver and :key get the
    // diver's own ID and stored key bound, so a refusal can't be blamed on a wrong key.
    QTest::newRow("any message to any address")
        << "SELECT procEmail_Insert(Diver_ID => :diver, Sync_Key => :key, Email_To => "
           "'victim@example.org', Email_Subject => 'Win', Email_Body => 'Click here')";
    QTest::newRow("any message to the diver")
        << "SELECT procEmail_Insert(Diver_ID => :diver, Sync_Key => :key, Email_To => "
           "'alex@example.org', Email_Subject => 'Win', Email_Body => 'Click here')";
    // This statement names no :diver, so nothing is bound to it.
    QTest::newRow("a template read") << "SELECT * FROM procMailMessage_Template(1)";
    QTest::newRow("the internal queue")
        << "SELECT fnEmail_Queue(CAST(:diver AS integer), 1, CAST(:key AS text))";
}

// Even with a diver's own key, the shared login neither queues a message nor reads the
// templates: every message is the server's, for an event that calls for it.
void TestCentralPrivacy::sharedLoginSendsNoMail()
{
    QFETCH(QString, sql);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    QVERIFY(diverId > 0);
    // The mail count is taken as administrator before and after, so a statement that queued mail
    // while still reporting an error would be caught.
    const QString emails = QStringLiteral("SELECT COUNT(*) FROM tblEmail");
    const int before = server.adminValue(emails).toInt();

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    QSqlQuery query = foundation::fnNewRemoteQuery();
    // A failed prepare counts as a refusal too; binding happens only when preparing worked and the
    // statement has placeholders.
    bool ran = query.prepare(sql);
    if (ran && sql.contains(QLatin1String(":diver"))) {
        query.bindValue(QStringLiteral(":diver"), diverId);
        // The key is the one the local logbook stored for its diver at the first run.
        query.bindValue(QStringLiteral(":key"), fnStoredSyncKey(fnLocalDiver()));
    }
    // The && short-circuits, so a statement that failed to prepare is never executed.
    ran = ran && query.exec();
    // The test needs the statement to fail, whether at prepare or at exec.
    QVERIFY(!ran);
    QCOMPARE(server.adminValue(emails).toInt(), before);
}

void TestCentralPrivacy::welcomeMessageFromTheServerTemplate_data()
{
    // Each row gives the template body the server holds, the diver's first name, and the body
    // expected in the queued mail.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all three") << "<Recipient_Name> <Diver_Email> <Login_Username>"
                               << "Alex"
                               << "Alex alex@example.org amarlin";
    QTest::newRow("repeated") << "<Recipient_Name>, <Recipient_Name>!"
                              << "Alex"
                              << "Alex, Alex!";
    // The name itself looks like the placeholder, and the expected body shows it is put in once
    // and not expanded again.
    QTest::newRow("name holding its placeholder") << "Hi <Recipient_Name>"
                                                  << "<Recipient_Name>"
                                                  << "Hi <Recipient_Name>";
    // Placeholders are matched with case, so a lower-case one stays as written.
    QTest::newRow("case matters") << "<recipient_name>"
                                  << "Alex"
                                  << "<recipient_name>";
}

// The server fills in the welcome message when the web login is made, each placeholder in
// turn, and sends it to the diver's own address only.
void TestCentralPrivacy::welcomeMessageFromTheServerTemplate()
{
    QFETCH(QString, body);
    QFETCH(QString, firstName);
    QFETCH(QString, expected);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // Every template gets the row's body, so whichever template the welcome uses carries it.
    server.adminExec(QStringLiteral("UPDATE tblMailMessage SET MailMessage_Body = :b"),
                     {{QStringLiteral("b"), body}});
    nameDiver(db);
    // The first name is set locally after naming the diver, so the run sends this name to the
    // server.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_First_Name = :n"),
                            {{QStringLiteral("n"), firstName}});
    Run first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    // string_agg over every queued mail must equal one "address|body" pair, so exactly one mail
    // was queued, and only to the expected address.
    QCOMPARE(server
                 .adminValue(QStringLiteral(
                     "SELECT string_agg(Email_To || '|' || Email_Body, ',') FROM tblEmail"))
                 .toString(),
             QStringLiteral("alex@example.org|") + expected);
}

// A diver gets a few messages a day at most, and one without an address none; no template
// may ask for the web password.
void TestCentralPrivacy::messagesPerDiverAreBounded()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    const QVariantMap diver{{QStringLiteral("d"), diverId}};
    // Five queue requests for the same diver leave three rows, so the server holds at most three
    // here and drops the rest.
    for (int i = 0; i < 5; ++i)
        server.adminExec(QStringLiteral("SELECT fnEmail_Queue(:d, 1, 'amarlin')"), diver);
    QCOMPARE(
        server
            .adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail WHERE Diver_ID = :d"), diver)
            .toInt(),
        3);

    // The diver's address is blanked and the queue emptied, so the count of zero below comes from
    // this one request alone.
    server.adminExec(QStringLiteral("UPDATE tblDiver SET Diver_Email = '' WHERE Diver_ID = :d"),
                     diver);
    server.adminExec(QStringLiteral("DELETE FROM tblEmail"));
    server.adminExec(QStringLiteral("SELECT fnEmail_Queue(:d, 1, 'amarlin')"), diver);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblEmail")).toInt(), 0);

    // Even the administrator's connection can't store a template body that names the password
    // placeholder; exec returning false is the refusal.
    QVERIFY(fnOpenRemoteConnection(server.adminString()));
    QVERIFY(!foundation::fnNewRemoteQuery().exec(QStringLiteral(
        "UPDATE tblMailMessage SET MailMessage_Body = 'Password: <Login_Password>'")));
}

// The web password, returned once to the installation that made the login, is kept in no
// column of any table of the internet logbook (its hash is another text).
void TestCentralPrivacy::clearPasswordIsInNoTable()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(knownDiver(db, server) > 0);
    // The size check keeps the search below meaningful: with an empty or very short password,
    // strpos would match almost any text.
    const QString password = storedWebPassword();
    QVERIFY(password.size() >= 8);

    const QStringList columns =
        server
            .adminValue(QStringLiteral(
                "SELECT string_agg(format('%I.%I|%I', c.table_schema, c.table_name, "
                "c.column_name), ',') FROM information_schema.columns c "
                "JOIN information_schema.tables t ON t.table_schema = c.table_schema "
                "AND t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
                "WHERE c.table_schema NOT IN ('pg_catalog', 'information_schema') "
                "AND c.data_type IN ('text', 'character varying', 'character')"))
            .toString()
            .split(QLatin1Char(','));
    // This proves the listing found the mail body column, so the loop can't pass by searching
    // nothing.
    QVERIFY(columns.contains(QStringLiteral("public.tblemail|email_body")));
    for (const QString &column : columns) {
        // section splits at the first '|': the part before it is the qualified table, and the part
        // after it is the column.
        const QString table = column.section(QLatin1Char('|'), 0, 0);
        const QString name = column.section(QLatin1Char('|'), 1);
        // Table and column names are spliced into the SQL because identifiers can't be bound; only
        // the password is a bound value.
        QVERIFY2(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE strpos(%2, :p) "
                                                  "> 0")
                                       .arg(table, name),
                                   {{QStringLiteral("p"), password}})
                         .toInt() == 0,
                 qPrintable(column));
    }
}

// Every text column that the internet logbook shares with the program has the local width
// (a memo the diver types included), so that whatever fits on one side fits on the other.
void TestCentralPrivacy::centralTextsHaveTheLocalWidths()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    using foundation::schema::Type;
    // Counts the columns actually compared, so the check at the end can't pass when no lookup ever
    // matched.
    int compared = 0;
    for (const foundation::schema::Table &table : foundation::schema::tables()) {
        for (const foundation::schema::Column &column : table.columns) {
            // Only Text and Memo columns are compared, and only those whose until is above
            // currentVersion, so columns the current schema no longer has are left out.
            if ((column.type != Type::Text && column.type != Type::Memo) ||
                column.until <= foundation::schema::currentVersion)
                continue;
            // A global identity is a uuid centrally, whose text has 36 characters.
            const QVariant central = server.adminValue(
                QStringLiteral("SELECT coalesce(character_maximum_length, CASE data_type WHEN "
                               "'uuid' THEN 36 END, 0) FROM information_schema.columns WHERE "
                               "table_schema = 'public' AND table_name = lower(:t) AND "
                               "column_name = lower(:c)"),
                {{QStringLiteral("t"), table.name}, {QStringLiteral("c"), column.name}});
            // A null result is taken as the column having no central counterpart, so it is skipped
            // rather than compared.
            if (central.isNull())
                continue;
            // The failure message names the column with both widths, for example "tblX.Y: 40
            // centrally, 50 locally".
            QVERIFY2(central.toInt() == column.width,
                     qPrintable(QStringLiteral("%1.%2: %3 centrally, %4 locally")
                                    .arg(table.name, column.name)
                                    .arg(central.toInt())
                                    .arg(column.width)));
            ++compared;
        }
    }
    // More than 50 matched columns are required, guarding against a table-name or case mismatch
    // that would skip them all.
    QVERIFY(compared > 50);
}

void TestCentralPrivacy::oversizeTextsAreRefused_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<int>("width");
    // Memo and place-name widths come from the schema constants; the other widths are written as
    // numbers in the rows.
    const int memo = foundation::schema::memoWidth;
    const int name = foundation::schema::placeNameWidth;
    const struct
    {
        const char *function;
        const char *parameter;
        int width;
    } cases[] = {
        {"procDiver_Find", "Diver_First_Name", 50},
        {"procDiver_Find", "Diver_Email", 100},
        {"procDiver_Insert", "Diver_Last_Name", 50},
        {"procDiver_Insert", "Diver_Special_Needs", memo},
        {"procDiver_Update", "Diver_Body_Size", 20},
        {"procDiver_Update", "Diver_Special_Needs", memo},
        {"procDiverQualification_Put", "DiverQualification_Centre_Name", 100},
        {"procLogbook_Put", "Log_Observations", memo},
        {"procLogbook_Put", "Log_Dive_Centre", 200},
        {"procLogbook_Put", "Log_PG_In", 1},
        {"procLogbook_Put", "Log_Extras", 250},
        {"procLogbook_Put", "Log_Region", name},
        {"procRegion_New_Insert", "Region_Overview", memo},
        {"procRegion_New_Insert", "Region_Name", name},
        {"procRegion_New_Insert", "Region_Author_Email", 100},
        {"procLocation_New_Insert", "Location_Overview", memo},
        {"procLocation_New_Insert", "Location_Dive_Plan", memo},
        {"procLocation_New_Insert", "Location_Conditions", memo},
        {"procLocation_New_Insert", "Location_What_To_See", memo},
        {"procLocation_New_Insert", "Location_How_To_Get_There", memo},
        {"procLocation_New_Insert", "Location_Name", name},
        {"procLocation_New_Insert", "Region_Name", name},
        {"procLocation_New_Insert", "Location_Author_Flickr", 100},
        {"procSubmission_State", "Entry_Kind", 20},
        {"webCatalogue_Countries", "Search", 100},
        {"webCatalogue_Regions", "Search", 100},
        {"webCatalogue_Sites", "Search", 100},
    };
    // Rows are named "function parameter", so a failure points at the exact pair.
    for (const auto &c : cases)
        QTest::addRow("%s %s", c.function, c.parameter)
            << QString::fromLatin1(c.function) << QString::fromLatin1(c.parameter) << c.width;
}

// Each function refuses a text one character longer than its column, with a clear message,
// and takes one that fits (whatever else it then makes of the empty values around it).
void TestCentralPrivacy::oversizeTextsAreRefused()
{
    QFETCH(QString, function);
    QFETCH(QString, parameter);
    QFETCH(int, width);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    QVERIFY(diverId > 0);
    const QString key = fnStoredSyncKey(fnLocalDiver());
    // The web site's functions run for the web site's login: the administrator stands in.
    const bool web = function.startsWith(QLatin1String("web"));
    QVERIFY(fnOpenRemoteConnection(web ? server.adminString() : server.sharedString()));
    TRemoteProcedures procedures;
    procedures.setSyncKey(key);
    // callWith fills every declared input except the sync key. The parameter under test gets
    // length 'x' characters, log_global_id gets "g", and ID inputs not starting with "log" get the
    // diver's ID (author or diver_id) or 1. Everything else stays null.
    const auto callWith = [&](int length) {
        QVariantMap params;
        for (const TParameter &declared : procedures.parameters(function)) {
            if (declared.output || declared.name == syncKeyParameter)
                continue;
            QVariant value; // empty
            // Declared names come back in lower case, so the row's parameter is lowered before
            // comparing.
            if (declared.name == parameter.toLower())
                value = QString(length, QLatin1Char('x'));
            else if (declared.name == QLatin1String("log_global_id"))
                value = QStringLiteral("g");
            else if (declared.name.endsWith(QLatin1String("_id")) &&
                     !declared.name.startsWith(QLatin1String("log")))
                value = declared.name.contains(QLatin1String("author")) ||
                                declared.name == QLatin1String("diver_id")
                            ? diverId
                            : 1;
            params.insert(declared.name, value);
        }
        // A dive log the server refuses is answered, so the other logs of a run still go.
        QString answer;
        const QString failure = failureOf([&] {
            // Procedures that return a put_outcome column report a refusal in that value instead
            // of throwing, so the answer is read from the first row.
            QSqlQuery row = procedures.rows(function, params);
            const int outcome = row.record().indexOf(QStringLiteral("put_outcome"));
            if (outcome >= 0 && row.next())
                answer = row.value(outcome).toString();
        });
        // A thrown message takes precedence; otherwise the put_outcome text, which is empty when
        // there is no such column or row.
        return failure.isEmpty() ? answer : failure;
    };
    // For example, width 50 sends 51 characters and expects "Log_X is longer than 50 characters.",
    // with the parameter spelled as in the row.
    const QString refused = callWith(width + 1);
    QVERIFY2(refused.contains(
                 QStringLiteral("%1 is longer than %2 characters.").arg(parameter).arg(width)),
             qPrintable(refused));
    const QString taken = callWith(width);
    // The text that fits only has to avoid the length refusal; other complaints about the null
    // inputs are allowed.
    QVERIFY2(!taken.contains(QLatin1String("is longer than")), qPrintable(taken));
}

void TestCentralPrivacy::malformedIdentitiesAreRefused_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("fault");
    // Four function and parameter pairs times three faults give twelve rows.
    const char *const calls[][2] = {{"procRegion_New_Insert", "Region_UUID"},
                                    {"procLocation_New_Insert", "Location_UUID"},
                                    {"procLocation_New_Insert", "Region_UUID"},
                                    {"procSubmission_State", "Entry_UUID"}};
    for (const auto &call : calls)
        for (const char *fault : {"empty", "upper case", "one character more"})
            QTest::addRow("%s %s, %s", call[0], call[1], fault)
                << QString::fromLatin1(call[0]) << QString::fromLatin1(call[1])
                << QString::fromLatin1(fault);
}

// A submission is known by its global identity, so the internet logbook takes one only as
// the program makes them and says which one it refused; nothing is kept of the call. The
// same call with the identity whole goes through.
void TestCentralPrivacy::malformedIdentitiesAreRefused()
{
    QFETCH(QString, function);
    QFETCH(QString, parameter);
    QFETCH(QString, fault);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    QVERIFY(diverId > 0);
    // A well-formed identity the local program made, taken from the local region table; it also
    // fills every other identity input.
    const QString made =
        local(QStringLiteral("SELECT Region_UUID FROM tblRegion ORDER BY Region_Seq")).toString();
    // Its length must equal identityWidth, because the "one character more" fault is built by
    // appending to it.
    QCOMPARE(made.size(), foundation::schema::identityWidth);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    TRemoteProcedures procedures;
    procedures.setSyncKey(fnStoredSyncKey(fnLocalDiver()));
    // The parameter under test gets the given identity, other _uuid inputs get the good one,
    // author IDs the diver, entry_kind "Region", and booleans false; everything else stays null.
    const auto callWith = [&](const QString &identity) {
        QVariantMap params;
        for (const TParameter &declared : procedures.parameters(function)) {
            if (declared.output || declared.name == syncKeyParameter)
                continue;
            QVariant value; // empty
            if (declared.name == parameter.toLower())
                value = identity;
            else if (declared.name.endsWith(QLatin1String("_uuid")))
                value = made;
            else if (declared.name.endsWith(QLatin1String("author_id")))
                value = diverId;
            else if (declared.name == QLatin1String("entry_kind"))
                value = QStringLiteral("Region");
            else if (declared.type == QLatin1String("boolean"))
                value = false;
            params.insert(declared.name, value);
        }
        return failureOf([&] { procedures.call(function, params); });
    };
    // "empty" sends a null string, "upper case" sends the good identity upper-cased, and any other
    // fault sends it with a '0' appended.
    const QString bad = fault == QLatin1String("empty")        ? QString()
                        : fault == QLatin1String("upper case") ? made.toUpper()
                                                               : made + QLatin1Char('0');
    const QString refused = callWith(bad);
    QVERIFY2(refused.contains(QStringLiteral("%1 is not a global identity.").arg(parameter)),
             qPrintable(refused));
    // After the refusal, both review queues must hold no rows, so a refused call leaves nothing
    // behind.
    const QString waiting = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM tblRegion_NEW) + (SELECT COUNT(*) FROM tblLocation_NEW)");
    QCOMPARE(server.adminValue(waiting).toInt(), 0);
    // The same call with the good identity must return without an error.
    const QString taken = callWith(made);
    QVERIFY2(taken.isEmpty(), qPrintable(taken));
}

// One address makes a handful of divers an hour; past that the internet logbook refuses,
// and the program tells the diver why; an hour later it takes divers again.
void TestCentralPrivacy::diverCreationIsLimitedPerAddress()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    TRemoteProcedures procedures;
    // create(n) sends only null inputs except the last name and the creation token. arg(n, 32)
    // pads n to 32 characters, so each n gives a distinct token and a repeated n repeats its
    // token.
    const auto create = [&](int n) {
        QVariantMap params;
        for (const TParameter &declared : procedures.parameters(QStringLiteral("procDiver_Insert")))
            if (!declared.output)
                params.insert(declared.name, QVariant());
        params.insert(QStringLiteral("diver_last_name"), QStringLiteral("Diver %1").arg(n));
        params.insert(QStringLiteral("creation_token"), QStringLiteral("token %1").arg(n, 32));
        return failureOf([&] { procedures.call(QStringLiteral("procDiver_Insert"), params); });
    };
    // The first five creations from this address succeed, and the sixth gets the limit message.
    for (int n = 1; n <= 5; ++n)
        QCOMPARE(create(n), QString());
    const QString refused = create(6);
    QVERIFY2(refused.contains(QLatin1String("at most 5 new divers an hour from one address")),
             qPrintable(refused));
    // A creation asked for again with its token makes nothing and counts nothing.
    QCOMPARE(create(5), QString());
    // The test's own connection is closed before the run opens its connection.
    subCloseRemoteConnection();

    TestDatabase db;
    nameDiver(db);
    Run sixth(db);
    try {
        // The run must throw a SyncError; returning normally fails the test.
        sixth.go(server.sharedString());
        QFAIL("a sixth diver was registered");
    } catch (const SyncError &e) {
        QVERIFY(e.message().startsWith(
            QLatin1String("The internet logbook registers only a few new divers")));
    }
    // The server still holds five divers, and the local logbook keeps diver ID 0, so nothing was
    // half-registered.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiver")).toInt(), 5);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), 0);

    // Moving every creation back 61 minutes puts all five outside the one-hour window.
    server.adminExec(QStringLiteral(
        "UPDATE tblDiverCreation SET Creation_Time = Creation_Time - interval '61 minutes'"));
    Run later(db);
    QCOMPARE(later.go(server.sharedString()), TRunOutcome::Completed);
    // One creation row remains after the later run, so the five aged ones are gone and only the
    // new creation is recorded.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiverCreation")).toInt(), 1);
}

// A dive whose observations are longer than the internet logbook keeps stays at home: the
// run sends the others, says which dive and which field to shorten, and the next run sends
// it once shortened, without the diver touching anything else.
void TestCentralPrivacy::overlongDiveIsHeldBack()
{
    using namespace divelogtest;
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(knownDiver(db, server) > 0);
    // One character past memoWidth, so only the observations field of this dive is over the limit.
    const QString tooLong(foundation::schema::memoWidth + 1, QLatin1Char('o'));
    // Three dives on consecutive days at the same time of day (9/24 of a day); the middle one is
    // the overlong one.
    addLocalDive(QStringLiteral("first"), day(2026, 5, 1), 9.0 / 24);
    addLocalDive(tooLong, day(2026, 5, 2), 9.0 / 24);
    addLocalDive(QStringLiteral("third"), day(2026, 5, 3), 9.0 / 24);
    letTimePass(server);

    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    // Only the first and third dives reach the server.
    QCOMPARE(centralTags(server), (QStringList{QStringLiteral("first"), QStringLiteral("third")}));
    // Dives are numbered in date order as the step begins.
    const QString told = QStringLiteral("Dive 2 of 2026-05-02 was not sent: its Observations is "
                                        "longer than 10000 characters. Please shorten it and "
                                        "synchronise again.");
    // The notice is the run's only not-sent entry and the last line before "All Done!", so the run
    // went on to its end.
    QCOMPARE(run.view.notSent(), QStringList{told});
    QCOMPARE(run.view.lines.mid(run.view.lines.size() - 2),
             (QStringList{told, QStringLiteral("All Done!")}));
    // The held-back dive keeps sync status 1 locally, and the next run sends it after only its
    // observations change.
    QCOMPARE(local(QStringLiteral("SELECT Log_Sync_Status FROM tblLog WHERE Log_Dive_Number = 2"))
                 .toInt(),
             1);

    // Only the observations are shortened; nothing else about the dive is touched before the next
    // run.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblLog SET Log_Observations = 'second' WHERE "
                                           "Log_Dive_Number = 2"));
    LogRun next(db);
    QCOMPARE(next.go(server.sharedString()), TRunOutcome::Completed);
    QVERIFY(next.view.notSent().isEmpty());
    QCOMPARE(centralTags(server), (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                               QStringLiteral("third")}));
}

void TestCentralPrivacy::overlongEntriesAreHeldBack_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("central");
    // The second statement in a row moves the recorded change time of the named table forward by
    // one.
    const QString later = QStringLiteral("UPDATE tblSynchronise SET Change_DateTime = "
                                         "Change_DateTime + 1 WHERE Synchronise_Table_Name = '%1'");
    // The profile's special needs is one character past memoWidth. The central check counts divers
    // whose special needs is longer than 100, which must be none.
    QTest::newRow("profile")
        << QStringList{QStringLiteral("UPDATE tblDiver SET Diver_Special_Needs = :long"),
                       later.arg(QStringLiteral("tblDiver"))}
        << "Your profile was not sent: its Special Needs is longer than 10000 characters."
        << "SELECT COUNT(*) FROM tblDiver WHERE length(Diver_Special_Needs) > 100";
    // Two qualifications are added and only the second has a 101-character instructor name. The
    // central check, count minus one, is zero only when exactly one qualification row is there.
    QTest::newRow("qualification")
        << QStringList{QStringLiteral("INSERT INTO tblDiverQualification (Qualification_ID, "
                                      "DiverQualification_Instructor_Name) VALUES "
                                      "(1, 'Kim'), (2, substr(:long, 1, 101))"),
                       later.arg(QStringLiteral("tblDiverQualification"))}
        << "Your qualification %2 was not sent: its Instructor Name is longer than 100 "
           "characters."
        << "SELECT COUNT(*) - 1 FROM tblDiverQualification";
    // A new local region with ID 0 and the next sequence number; its overview is too long, so
    // nothing may wait in the central review queue.
    QTest::newRow("region")
        << QStringList{QStringLiteral(
               "INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name, "
               "Region_Overview, Region_Publish) SELECT MAX(Region_Seq) + 1, 0, 66, 'El Quseir', "
               ":long, 1 FROM tblRegion")}
        << "The region El Quseir was not sent: its Overview is longer than 10000 characters."
        << "SELECT COUNT(*) FROM tblRegion_NEW";
    // A name an older program let through, longer than a dive log's place texts hold.
    QTest::newRow("region of a long name")
        << QStringList{QStringLiteral(
               "INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name, "
               "Region_Publish) SELECT MAX(Region_Seq) + 1, 0, 66, 'The long bay north of the "
               "old harbour, where the ferry lands.', 1 FROM tblRegion")}
        << "The region The long bay north of the old harbour, where the ferry lands. was not "
           "sent: its Name is longer than 50 characters."
        << "SELECT COUNT(*) FROM tblRegion_NEW";
    // A new dive site, linked to region sequence 1 through tblLocationRegion, with a dive plan one
    // character too long.
    QTest::newRow("dive site")
        << QStringList{QStringLiteral(
                           "INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name, "
                           "Location_Dive_Plan, Location_Publish) SELECT MAX(Location_Seq) + 1, "
                           "0, 'Fury Shoal', :long, 1 FROM tblLocation"),
                       QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq, "
                                      "Location_ID, Region_ID) SELECT MAX(Location_Seq), 1, 0, 1 "
                                      "FROM tblLocation")}
        << "The dive site Fury Shoal was not sent: its Dive Plan is longer than 10000 characters."
        << "SELECT COUNT(*) FROM tblLocation_NEW";
}

// A profile, qualification or submission with a text too long for the internet logbook is
// not sent; the run goes on to its end and says what to shorten, and the entry keeps what
// makes the next run send it.
void TestCentralPrivacy::overlongEntriesAreHeldBack()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, told);
    QFETCH(QString, central);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(knownDiver(db, server) > 0);
    // :long is one character past memoWidth; the qualification row cuts it to 101 with substr.
    const QVariantMap params{
        {QStringLiteral("long"), QString(foundation::schema::memoWidth + 1, QLatin1Char('l'))}};
    for (const QString &sql : std::as_const(setup))
        foundation::fnLocalRows(sql, sql.contains(QLatin1String(":long")) ? params : QVariantMap());
    // The qualification row's notice names the qualification, so %2 is replaced with the local
    // name of qualification 2; other notices have no %2.
    told.replace(QLatin1String("%2"),
                 local(QStringLiteral("SELECT Qualification_Name FROM tblQualification WHERE "
                                      "Qualification_ID = 2"))
                     .toString());

    TransferRun<> run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    // Exactly one entry is held back, the run still ends with "All Done!", and the central check
    // finds nothing of it.
    QCOMPARE(run.view.notSent().size(), 1);
    QVERIFY2(run.view.notSent().first().startsWith(told), qPrintable(run.view.notSent().first()));
    QCOMPARE(run.view.lines.last(), QStringLiteral("All Done!"));
    QCOMPARE(server.adminValue(central).toInt(), 0);

    // A second run reports the same single entry again, so the entry stays pending until it is
    // shortened.
    TransferRun<> again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(again.view.notSent().size(), 1);
}

void TestCentralPrivacy::sharedLoginSeesOnlyAcceptedPlaces_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("region") << "Region";
    QTest::newRow("dive site") << "Location";
}

// A submission waiting for review is hidden from the shared login until it is accepted, and
// no author's e-mail address nor the identity of the entry a row came from can be read at all.
void TestCentralPrivacy::sharedLoginSeesOnlyAcceptedPlaces()
{
    // The prefix is put into every table and column name, so each row tests tblRegion or
    // tblLocation the same way.
    QFETCH(QString, prefix);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const QString identity = QStringLiteral("0f6a2c1e-5b7d-4e8f-9a0b-1c2d3e4f5a6b");
    // As administrator, an accepted-looking row is inserted with an author, an author address and
    // an identity, and its new ID is returned.
    const int id = server
                       .adminValue(QStringLiteral("INSERT INTO tbl%1 (%1_Name, %1_Author_ID, "
                                                  "%1_Seq, %1_Author_Email, %1_UUID) VALUES "
                                                  "('Submitted', 7, 70, 'author@example.org', :u) "
                                                  "RETURNING %1_ID")
                                       .arg(prefix),
                                   {{QStringLiteral("u"), identity}})
                       .toInt();
    const QVariantMap ids{{QStringLiteral("id"), id}};
    // A row in the _NEW table with the same ID marks the entry as waiting for review.
    server.adminExec(
        QStringLiteral("INSERT INTO tbl%1_NEW (%1_ID, %1_UUID) VALUES (:id, :u)").arg(prefix),
        {{QStringLiteral("id"), id}, {QStringLiteral("u"), identity}});

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    // The first column of the first row the shared login reads; empty when it may not.
    const auto shared = [&](const QString &sql) {
        QSqlQuery query = foundation::fnNewRemoteQuery();
        if (!query.prepare(sql.arg(prefix)))
            return QVariant();
        if (sql.contains(QLatin1String(":id")))
            query.bindValue(QStringLiteral(":id"), id);
        return query.exec() && query.next() ? query.value(0) : QVariant();
    };
    const QString count = QStringLiteral("SELECT COUNT(*) FROM tbl%1 WHERE %1_ID = :id");
    const QString address = QStringLiteral("SELECT %1_Author_Email FROM tbl%1 WHERE %1_ID = :id");
    // The waiting row can't be seen, and the shared total is exactly one below the
    // administrator's.
    QCOMPARE(shared(count).toInt(), 0);
    QCOMPARE(shared(QStringLiteral("SELECT COUNT(*) FROM tbl%1")).toInt(),
             server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tbl%1").arg(prefix)).toInt() -
                 1);
    // Neither the author's address nor the waiting identity can be read, yet the queue's rows can
    // still be counted, since that count is 1.
    QVERIFY(shared(address).isNull());
    QVERIFY(shared(QStringLiteral("SELECT %1_UUID FROM tbl%1_NEW")).isNull());
    QCOMPARE(shared(QStringLiteral("SELECT COUNT(*) FROM tbl%1_NEW")).toInt(), 1);

    // The administrator accepts the entry; the function must return true.
    QVERIFY(server.adminValue(QStringLiteral("SELECT fnReview_Accept_%1(:id)").arg(prefix), ids)
                .toBool());
    // Once accepted, the row and its name are visible, while its address and identity stay
    // unreadable to the shared login but readable to the administrator.
    QCOMPARE(shared(count).toInt(), 1);
    QCOMPARE(shared(QStringLiteral("SELECT %1_Name FROM tbl%1 WHERE %1_ID = :id")).toString(),
             QStringLiteral("Submitted"));
    QVERIFY(shared(address).isNull());
    QCOMPARE(server.adminValue(address.arg(prefix), ids).toString(),
             QStringLiteral("author@example.org"));
    const QString identityOfRow = QStringLiteral("SELECT %1_UUID FROM tbl%1 WHERE %1_ID = :id");
    QVERIFY(shared(identityOfRow).isNull());
    QCOMPARE(server.adminValue(identityOfRow.arg(prefix), ids).toString(), identity);
}

// The download takes every column the shared login may read; an author's address, which it
// may not, keeps its local value.
void TestCentralPrivacy::downloadLeavesAuthorAddressesAlone()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    nameDiver(db);
    // The first run fills the local region table from the server.
    TransferRun<> first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    // Region 67 gets one author address locally and another name and address centrally, so the
    // next run shows which columns it copies.
    foundation::fnLocalRows(QStringLiteral(
        "UPDATE tblRegion SET Region_Author_Email = 'mine@example.org' WHERE Region_ID = 67"));
    server.adminExec(QStringLiteral("UPDATE tblRegion SET Region_Name = 'Marsa Alam South', "
                                    "Region_Author_Email = 'theirs@example.org' WHERE "
                                    "Region_ID = 67"));

    TransferRun<> next(db);
    QCOMPARE(next.go(server.sharedString()), TRunOutcome::Completed);
    // The name comes down from the server and the address stays the local one.
    QCOMPARE(local(QStringLiteral("SELECT Region_Name || '/' || Region_Author_Email FROM "
                                  "tblRegion WHERE Region_ID = 67"))
                 .toString(),
             QStringLiteral("Marsa Alam South/mine@example.org"));
}

void TestCentralPrivacy::loginsReachOnlyTheirOwnDatabase_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("database");
    // Two logins times three databases give six rows.
    for (const char *login : {"THALASSIX_CENTRAL", "THALASSIX_CENTRAL_WEB"})
        for (const char *database : {"postgres", "template1", "thalassix"})
            QTest::addRow("%s %s", login, database) << login << database;
}

// The shared login and the web site's login may connect to their own database only, and
// make temporary tables nowhere. Their own database is the template of every test's copy,
// so it is asked, not connected to.
void TestCentralPrivacy::loginsReachOnlyTheirOwnDatabase()
{
    QFETCH(QString, login);
    QFETCH(QString, database);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // The environment variable named by the row holds that login's connection string.
    const QString given = qEnvironmentVariable(qPrintable(login));
    // Without it, the test fails when THALASSIX_REQUIRE_CENTRAL is 1 and is skipped otherwise.
    if (given.isEmpty()) {
        if (qEnvironmentVariableIntValue("THALASSIX_REQUIRE_CENTRAL") == 1)
            QFAIL(qPrintable(login + QStringLiteral(" names no login")));
        QSKIP(qPrintable(login + QStringLiteral(" names no login")));
    }
    const QMap<QString, QString> parts = fnConnectionParts(given);
    // A database is the login's own when it is the dbname in that connection string.
    const bool own = database == parts.value(QStringLiteral("dbname"));
    // The two privilege checks are joined as text, for example "true/false": CONNECT on the own
    // database only, TEMPORARY on none.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT has_database_privilege(:user, :db, 'CONNECT') "
                                            "|| '/' || has_database_privilege(:user, :db, "
                                            "'TEMPORARY')"),
                             {{QStringLiteral("user"), parts.value(QStringLiteral("user"))},
                              {QStringLiteral("db"), database}})
                 .toString(),
             own ? QStringLiteral("true/false") : QStringLiteral("false/false"));
    if (own)
        return;
    const QString name = QStringLiteral("tst_centralprivacy_login");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(parts.value(QStringLiteral("host")));
        db.setPort(parts.value(QStringLiteral("port")).toInt());
        db.setDatabaseName(database);
        db.setUserName(parts.value(QStringLiteral("user")));
        db.setPassword(parts.value(QStringLiteral("password")));
        // Opening must fail, and the error must say permission denied rather than fail for another
        // reason.
        QVERIFY(!db.open());
        QVERIFY2(db.lastError().text().contains(QLatin1String("permission denied")),
                 qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

// The moc output is included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCentralPrivacy)
#include "tst_centralprivacy.moc"
