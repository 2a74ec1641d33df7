/*
 * Qt Test cases for dive-log synchronisation between local logbooks and a central server, each
 * built on a fresh TestDatabase and TestCentral, or on a Household of two installations sharing
 * one server. Each test stages additions, edits, deletions or raw row changes on one or both
 * sides. It then runs a LogRun against server.sharedString() and checks tags, single fields,
 * summary counts and set-aside rows on both sides. The helpers in the anonymous namespace set up a
 * synchronised starting logbook, read one value from either side, and assert that both sides agree
 * with nothing left pending. REQUIRE_CENTRAL follows each TestCentral before the server is used.
 */
#include "household.h"

#include "foundation/queries.h"
#include "platform/dberror.h"
#include "sync/identity.h"
#include "sync/remoteconnection.h"
#include "sync/remoteprocedures.h"

#include <QTest>

using namespace divelogtest;

// Each private slot is one test case that QTest runs in order; conflicts takes one dive through
// every row that conflicts_data adds.
class TestDiveLogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installationsOfOneDiverConverge();
    void deletionBeatsAChangeOnAnotherInstallation();
    void restoredBackupOverwritesNothing();
    void unsentDivesOfAnOlderLogbookGoUp();
    void changesTravelWhateverTheClocks();
    void conflicts_data();
    void conflicts();
    void timeInArrivesAsTimeOfDay();
    void placesNamedByCentralLogs();
    void centralLogsAreLinkedToTheSiteTheyName();
    void renumberedLogsGoUpInTheSameRun();
    void rebuildKeepsEveryDivesIdentity();
    void recoverMakesTheLogbookTheCentralOne();
    void refusedDiveNeverBlocksTheOthers();
    void insertWhoseLogIdWasLostIsNotDoubled();
};

namespace {

// Days of 2025 and a time of day, as the logbook stores them.
constexpr double day1 = 45717; // 1 March
// Four days after day1; day3 is four days after day2, so dives dated from these never share a day
// unless an offset is added.
constexpr double day2 = 45721;
constexpr double day3 = 45725;
// 9:15 as a fraction of a day, 555 / 1440 ≈ 0.385, matching the day-number dates above.
constexpr double morning = (9 * 60 + 15) / 1440.0;

// A named diver with an identity on a fresh server, and `tags` synchronised as dives a day
// apart from day1.
void synchronisedLogbook(TestDatabase &db, TestCentral &server, const QStringList &tags)
{
    // The diver is named before the first run, so that run makes the identity; conflicts later
    // asserts that its own run reports no new login.
    nameDiver(db);
    for (int i = 0; i < tags.size(); ++i)
        addLocalDive(tags.at(i), day1 + i, morning);
    LogRun run(db);
    // A QCOMPARE failure here returns from this helper only; QTest still marks the test as failed.
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    letTimePass(server);
}

QString localText(const QString &sql, const QString &tag)
{
    // The query binds :tag, so sql must name that placeholder.
    QSqlQuery query = foundation::fnLocalRows(sql, {{QStringLiteral("tag"), tag}});
    return query.next() ? query.value(0).toString() : QString();
}

QString centralBuddy(TestCentral &server, const QString &tag)
{
    // Dives are matched across sides by their Log_Observations text, which every test sets to the
    // dive's tag.
    return server
        .adminValue(QStringLiteral("SELECT Log_Buddy FROM tblLog WHERE Log_Observations = :tag"),
                    {{QStringLiteral("tag"), tag}})
        .toString();
}

// Both sides hold the same dives, all in step.
void verifyInStep(TestCentral &server)
{
    // The full listings of both sides must be equal, not just their tags.
    QCOMPARE(localDives(), centralDives(server));
    // A Log_ID of 0, the state the lost-ID test gives a row whose server ID never arrived, or a
    // non-zero sync status both count as a row left pending.
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_ID = 0 OR "
                                  "Log_Sync_Status <> 0"))
                 .toInt(),
             0);
}

} // namespace

// Two installations and the web site: each side's additions, changes and deletions reach
// every side, and dive numbers stay single.
void TestDiveLogs::installationsOfOneDiverConverge()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household home(server);
    // home.at runs the lambda with that installation's logbook current, so the local helpers act
    // on it.
    home.at(0, [](TestDatabase &) {
        // tag[1] - '0' is the tag's digit, putting A1, A2 and A3 on day1 + 1, + 2 and + 3.
        for (const char *tag : {"A1", "A2", "A3"})
            addLocalDive(QLatin1String(tag), day1 + tag[1] - '0', morning);
    });
    // B1 falls after every A dive, so numbering across installations has to interleave nothing but
    // still stays single.
    home.at(1, [](TestDatabase &) { addLocalDive(QStringLiteral("B1"), day3 + 1, morning); });
    // W1 is written straight to the server, as a dive made on the web site, two days after B1.
    home.at(1, [&](TestDatabase &) {
        addCentralDive(server, QStringLiteral("W1"), day3 + 2,
                       QStringLiteral("1899-12-30T10:00:00"));
    });
    // Two rounds are needed: in the first, installation 0 sends its A dives before B1 and W1 exist
    // centrally, and only the second round brings those down to it.
    for (int round = 0; round < 2; ++round)
        for (int n : {0, 1})
            QCOMPARE(home.sync(n), TRunOutcome::Completed);
    const QStringList all{"A1", "A2", "A3", "B1", "W1"};
    QString first;
    for (int n : {0, 1})
        home.at(n, [&](TestDatabase &) {
            QCOMPARE(centralTags(server), all);
            QCOMPARE(localTags(), all);
            verifyInStep(server);
            // Installation 0's full listing is kept so that installation 1 must match it exactly,
            // not just on tags.
            if (n == 0)
                first = localDives();
            else
                QCOMPARE(localDives(), first);
        });
    // Counting distinct dive numbers among rows whose status is not 3, the status conflicts uses
    // for a central deletion, proves the five dives hold five different numbers.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT COUNT(DISTINCT Log_Dive_Number) FROM tblLog "
                                            "WHERE Log_Sync_Status <> 3"))
                 .toInt(),
             all.size());
}

// A deletes a dive that B has changed meanwhile: the deletion wins everywhere, B's version
// is set aside and shown, and B's later dives still go up.
void TestDiveLogs::deletionBeatsAChangeOnAnotherInstallation()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household home(server);
    home.at(0, [](TestDatabase &) { addLocalDive(QStringLiteral("D"), day1, morning); });
    // Both installations hold D, in step, before their copies diverge.
    QCOMPARE(home.sync(0), TRunOutcome::Completed);
    QCOMPARE(home.sync(1), TRunOutcome::Completed);
    home.at(0, [](TestDatabase &) { deleteLocalDive(QStringLiteral("D")); });
    // The deletion reaches the server before installation 1 edits the same dive.
    QCOMPARE(home.sync(0), TRunOutcome::Completed);
    home.at(1, [](TestDatabase &) {
        editLocalDive(QStringLiteral("D"), QStringLiteral("Kim"));
        addLocalDive(QStringLiteral("N"), day2, morning);
    });
    RecordedView seen;
    // A RecordedView is passed so that the messages of installation 1's run can be searched
    // afterwards.
    QCOMPARE(home.sync(1, QString(), &seen), TRunOutcome::Completed);
    QVERIFY2(seen.lines.join(QLatin1Char('\n')).contains(QStringLiteral("was deleted elsewhere")),
             qPrintable(seen.lines.join(QLatin1Char('\n'))));
    // Installation 0 runs again to take in N.
    QCOMPARE(home.sync(0), TRunOutcome::Completed);
    for (int n : {0, 1})
        home.at(n, [&](TestDatabase &) {
            QCOMPARE(centralTags(server), QStringList{QStringLiteral("N")});
            QCOMPARE(localTags(), QStringList{QStringLiteral("N")});
            verifyInStep(server);
        });
    // The set-aside row keeps installation 1's buddy inside its JSON values, read with the
    // PostgreSQL ->> operator, next to the reason.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT Log_Values->>'log_buddy' || '/' || "
                                            "Set_Aside_Reason FROM tblLogSetAside"))
                 .toString(),
             QStringLiteral("Kim/deleted"));
}

// A logbook put back from a backup reuses the local keys of dives made since; a new dive
// made then overwrites nothing, and the dives made after the backup come back down.
void TestDiveLogs::restoredBackupOverwritesNothing()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household home(server);
    home.at(0, [](TestDatabase &) { addLocalDive(QStringLiteral("X"), day1, morning); });
    QCOMPARE(home.sync(0), TRunOutcome::Completed);
    // The backup holds X only, already in step.
    const QString saved = home.backup(0, QStringLiteral("backup.db"));
    home.at(0, [](TestDatabase &) { addLocalDive(QStringLiteral("Y"), day2, morning); });
    QCOMPARE(home.sync(0), TRunOutcome::Completed);
    // Restoring drops Y from this logbook while the server still holds it.
    home.restore(0, saved);
    home.at(0, [](TestDatabase &) { addLocalDive(QStringLiteral("Z"), day3, morning); });
    // Z must go up as a new dive rather than replacing Y on the server, and Y must come back down.
    QCOMPARE(home.sync(0), TRunOutcome::Completed);
    home.at(0, [&](TestDatabase &) {
        QCOMPARE(centralTags(server), (QStringList{"X", "Y", "Z"}));
        QCOMPARE(localTags(), (QStringList{"X", "Y", "Z"}));
        verifyInStep(server);
    });
}

// Dives of an older logbook that say "in step" but were never sent go up.
void TestDiveLogs::unsentDivesOfAnOlderLogbookGoUp()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // No tags: the run only names the diver and makes the identity.
    synchronisedLogbook(db, server, {});
    addLocalDive(QStringLiteral("Old"), day1, morning);
    // With no WHERE clause every row is forced to look in step yet carries no Log_ID; only Old
    // exists, and verifyInStep fails unless the run sends it and records its ID.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblLog SET Log_Sync_Status = 0, Log_ID = 0"));
    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(centralTags(server), QStringList{QStringLiteral("Old")});
    verifyInStep(server);
}

// The web site and the logbook change different dives within the same second, the logbook's
// clock hours off: both changes travel, on the first run and with nothing left for a second.
void TestDiveLogs::changesTravelWhateverTheClocks()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server, {QStringLiteral("A"), QStringLiteral("B")});
    // Current time in the same day units as the stamps, so 5.0 / 24 below is five hours.
    const double now = platform::daytime::now();
    editLocalDive(QStringLiteral("A"), QStringLiteral("Local"));
    // A's change stamp is put five hours back, before the run made by synchronisedLogbook.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblLog SET Change_DateTime = :hoursAgo WHERE "
                                           "Log_Observations = 'A'"),
                            {{QStringLiteral("hoursAgo"), now - 5.0 / 24}});
    // B is changed on the server with status 2 and a stamp nine hours back, also before that run.
    changeCentralDive(server, QStringLiteral("B"), 2, QStringLiteral("Web"), now - 9.0 / 24);
    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(centralBuddy(server, QStringLiteral("A")), QStringLiteral("Local"));
    QCOMPARE(localText(QStringLiteral("SELECT Log_Buddy FROM tblLog WHERE Log_Observations = :tag"),
                       QStringLiteral("B")),
             QStringLiteral("Web"));
    verifyInStep(server);
    // The highest central revision after the first run; the second run must leave it unchanged, so
    // it writes nothing on the server.
    const qint64 revisions =
        server.adminValue(QStringLiteral("SELECT MAX(Log_Revision) FROM tblLog")).toLongLong();
    LogRun again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(server.adminValue(QStringLiteral("SELECT MAX(Log_Revision) FROM tblLog")).toLongLong(),
             revisions);
    verifyInStep(server);
}

void TestDiveLogs::conflicts_data()
{
    // Local actions: changed, deleted, new, "new, deleted", unchanged or absent.
    QTest::addColumn<QString>("localChange");
    // Central actions: later, same or earlier than the local stamp, deleted, unchanged, new,
    // absent, or "changed, unknown".
    QTest::addColumn<QString>("centralChange");
    QTest::addColumn<QString>("buddy"); // on both sides afterwards; empty when the dive is gone
    // The run's summary: dives/deletions sent, dives/deletions taken in, dives set aside. A
    // dive of the web site comes down without a number; numbered here, it goes up again.
    QTest::addColumn<QString>("moved");
    // The server's change is stamped one millisecond after the local edit, so the server's version
    // wins and the local one is set aside.
    QTest::newRow("changed | changed later") << "changed"
                                             << "later"
                                             << "Central"
                                             << "up 0/0, down 1/0, aside 1";
    // On equal stamps the local edit goes up and the server's change is the one set aside.
    QTest::newRow("changed | changed, same stamp") << "changed"
                                                   << "same"
                                                   << "Local"
                                                   << "up 1/0, down 0/0, aside 1";
    QTest::newRow("changed | changed earlier") << "changed"
                                               << "earlier"
                                               << "Local"
                                               << "up 1/0, down 0/0, aside 1";
    QTest::newRow("unchanged | changed") << "unchanged"
                                         << "later"
                                         << "Central"
                                         << "up 0/0, down 1/0, aside 0";
    // A local deletion beats a later change on the server: the deletion goes up and the server's
    // version is set aside.
    QTest::newRow("deleted | changed") << "deleted"
                                       << "later"
                                       << ""
                                       << "up 0/1, down 0/0, aside 1";
    QTest::newRow("deleted | unchanged") << "deleted"
                                         << "unchanged"
                                         << ""
                                         << "up 0/1, down 0/0, aside 0";
    QTest::newRow("changed | deleted") << "changed"
                                       << "deleted"
                                       << ""
                                       << "up 0/0, down 0/1, aside 1";
    QTest::newRow("unchanged | deleted") << "unchanged"
                                         << "deleted"
                                         << ""
                                         << "up 0/0, down 0/1, aside 0";
    QTest::newRow("new | absent") << "new"
                                  << "absent"
                                  << "Sam"
                                  << "up 1/0, down 0/0, aside 0";
    // A dive added and deleted before any run never reaches the server, so nothing moves.
    QTest::newRow("added and deleted | absent") << "new, deleted"
                                                << "absent"
                                                << ""
                                                << "up 0/0, down 0/0, aside 0";
    // The web dive comes down, is numbered here and goes up again, hence one each way.
    QTest::newRow("absent | new") << "absent"
                                  << "new"
                                  << "Web"
                                  << "up 1/0, down 1/0, aside 0";
    // The web dive is added and then changed before this logbook has ever seen it, so it travels
    // like a new one.
    QTest::newRow("absent | changed") << "absent"
                                      << "changed, unknown"
                                      << "Web"
                                      << "up 1/0, down 1/0, aside 0";
}

// One dive "D" changed on each side as the row says, then a normal run.
void TestDiveLogs::conflicts()
{
    QFETCH(QString, localChange);
    QFETCH(QString, centralChange);
    QFETCH(QString, buddy);
    QFETCH(QString, moved);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // In these three rows D must not exist before the run, so the starting logbook is left empty.
    const bool synchronisedBefore = localChange != QLatin1String("new") &&
                                    localChange != QLatin1String("new, deleted") &&
                                    localChange != QLatin1String("absent");
    synchronisedLogbook(db, server,
                        synchronisedBefore ? QStringList{QStringLiteral("D")} : QStringList{});
    const QString tag = QStringLiteral("D");

    if (localChange == QLatin1String("changed"))
        editLocalDive(tag, QStringLiteral("Local"));
    else if (localChange == QLatin1String("deleted"))
        deleteLocalDive(tag);
    else if (localChange.startsWith(QLatin1String("new")))
        addLocalDive(tag, day2, morning);
    // After the add above, "new, deleted" also deletes the dive, before any run.
    if (localChange == QLatin1String("new, deleted"))
        deleteLocalDive(tag);

    // Central stamps below are set relative to this; when no local row is found it reads as 0.
    const double localStampOfDive =
        localText(
            QStringLiteral("SELECT Change_DateTime FROM tblLog WHERE Log_Observations = :tag"), tag)
            .toDouble();
    // 1.0 / 86400000 of a day is one millisecond.
    if (centralChange == QLatin1String("later"))
        changeCentralDive(server, tag, 2, QStringLiteral("Central"),
                          localStampOfDive + 1.0 / 86400000);
    else if (centralChange == QLatin1String("same"))
        changeCentralDive(server, tag, 2, QStringLiteral("Central"), localStampOfDive);
    else if (centralChange == QLatin1String("earlier"))
        changeCentralDive(server, tag, 2, QStringLiteral("Central"), localStampOfDive - 1.0);
    else if (centralChange == QLatin1String("deleted"))
        changeCentralDive(server, tag, 3, QStringLiteral("Sam"), localStampOfDive);
    else if (centralChange.startsWith(QLatin1String("new")) ||
             centralChange.startsWith(QLatin1String("changed")))
        addCentralDive(server, tag, day2, QStringLiteral("1899-12-30T10:00:00"));
    // The second step of "changed, unknown": the just-added web dive is changed with a day3 stamp.
    if (centralChange == QLatin1String("changed, unknown"))
        changeCentralDive(server, tag, 2, QStringLiteral("Web"), day3);

    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    // The context's synchronising flag must be cleared once the run ends.
    QVERIFY(!db.context.synchronising);
    const TSyncSummary &summary = run.view.summary();
    // The summary is built in the same "up a/b, down c/d, aside e" form as the moved column.
    QCOMPARE(QStringLiteral("up %1/%2, down %3/%4, aside %5")
                 .arg(summary.divesUp)
                 .arg(summary.deletionsUp)
                 .arg(summary.divesDown)
                 .arg(summary.deletionsDown)
                 .arg(run.view.setAside().size()),
             moved);
    QVERIFY(!summary.newLogin); // the diver was made by an earlier run
    // An empty buddy column means the dive must be gone from both sides.
    const QStringList expected = buddy.isEmpty() ? QStringList() : QStringList{tag};
    QCOMPARE(localTags(), expected);
    QCOMPARE(centralTags(server), expected);
    if (!buddy.isEmpty()) {
        QCOMPARE(localText(QStringLiteral("SELECT Log_Buddy FROM tblLog WHERE Log_Observations = "
                                          ":tag"),
                           tag),
                 buddy);
        QCOMPARE(centralBuddy(server, tag), buddy);
    }
    verifyInStep(server);
    // The gear figure stays on this computer: neither sent nor overwritten.
    if (!buddy.isEmpty())
        QCOMPARE(local(QStringLiteral("SELECT hex(Log_Hangman) FROM tblLog")).toString(),
                 centralChange.startsWith(QLatin1String("new")) ||
                         centralChange.startsWith(QLatin1String("changed"))
                     ? QString()
                     : QStringLiteral("0102"));
}

void TestDiveLogs::timeInArrivesAsTimeOfDay()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server, {});
    // The time in sent from the server carries a full date, not the 1899-12-30 base date.
    addCentralDive(server, QStringLiteral("W"), day2, QStringLiteral("2024-05-06T07:30:00"));
    const double before = platform::daytime::now();
    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    // Only the time of day survives, placed on the base date 1899-12-30.
    QCOMPARE(localText(QStringLiteral("SELECT Log_Dive_Time_In FROM tblLog WHERE "
                                      "Log_Observations = :tag"),
                       QStringLiteral("W"))
                 .toDouble(),
             day(1899, 12, 30, 7, 30));
    // Seventeen significant digits keep before from being rounded, so the >= comparison stays
    // exact.
    const QString row = localText(
        QStringLiteral("SELECT Diver_Seq || '/' || Log_Sync_Status || '/' || (Change_DateTime >= "
                       "%1) FROM tblLog WHERE Log_Observations = :tag")
            .arg(before, 0, 'g', 17),
        QStringLiteral("W"));
    // Diver 1, sync status 0 and a true comparison: the row came down in step and stamped at or
    // after the run began.
    QCOMPARE(row, QStringLiteral("1/0/1"));
}

void TestDiveLogs::placesNamedByCentralLogs()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server, {});
    const QString region = QStringLiteral("Elphinstone Reef");
    // The region must not exist before the run, so the run has to create it.
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Name = "
                                  "'Elphinstone Reef' COLLATE NOCASE"))
                 .toInt(),
             0);
    const QString egypt = QStringLiteral("Egypt");
    // W1 and W2 name the same region with different sites, W3 names it in lower case without a
    // site, and W4 names an unknown country.
    addCentralDive(server, QStringLiteral("W1"), day1, QStringLiteral("1899-12-30T08:00:00"), egypt,
                   region, QStringLiteral("North Plateau"));
    addCentralDive(server, QStringLiteral("W2"), day2, QStringLiteral("1899-12-30T08:00:00"), egypt,
                   region, QStringLiteral("South Plateau"));
    addCentralDive(server, QStringLiteral("W3"), day3, QStringLiteral("1899-12-30T08:00:00"), egypt,
                   QStringLiteral("elphinstone reef"));
    addCentralDive(server, QStringLiteral("W4"), day3 + 1, QStringLiteral("1899-12-30T08:00:00"),
                   QStringLiteral("Atlantis"), QStringLiteral("Lost Reef"), QStringLiteral("Gate"));
    // Taken before the run so that it can be shown to leave the country count unchanged.
    const int countries = local(QStringLiteral("SELECT COUNT(*) FROM tblCountry")).toInt();

    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(localTags(), (QStringList{"W1", "W2", "W3", "W4"}));
    // One region, reused by the second log and by the third, which names it in another case:
    // two regions of one name would share, and swap, each other's dives.
    QCOMPARE(local(QStringLiteral("SELECT group_concat(Region_Name || '/' || Region_ID || '/' || "
                                  "Region_Private || '/' || (Region_Author_ID = (SELECT Diver_ID "
                                  "FROM tblDiver)), ',') FROM (SELECT * FROM tblRegion WHERE "
                                  "Region_Name = 'Elphinstone Reef' COLLATE NOCASE ORDER BY "
                                  "Region_Name)"))
                 .toString(),
             QStringLiteral("Elphinstone Reef/0/1/1"));
    // Both named sites hang under that single region.
    QCOMPARE(local(QStringLiteral("SELECT group_concat(Location_Name, ',') FROM (SELECT "
                                  "Location_Name FROM tblLocation l JOIN tblLocationRegion lr ON "
                                  "lr.Location_Seq = l.Location_Seq JOIN tblRegion r ON "
                                  "r.Region_Seq = lr.Region_Seq WHERE r.Region_Name = 'Elphinstone "
                                  "Reef' ORDER BY Location_Name)"))
                 .toString(),
             QStringLiteral("North Plateau,South Plateau"));
    // An unknown country makes no place and touches no other country.
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblCountry")).toInt(), countries);
    // The log naming an unknown country makes no region either.
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Name = 'Lost "
                                  "Reef'"))
                 .toInt(),
             0);
    // Egypt, named by three of the logs, ends with Country_Diving set to 1.
    QCOMPARE(local(QStringLiteral("SELECT Country_Diving FROM tblCountry WHERE Country_Name = "
                                  "'Egypt'"))
                 .toInt(),
             1);
}

// The seed holds a Blue Hole in Egypt (Dahab, central ID 16) and one in Malta (Malta and
// Gozo, ID 158). A log written without a site ID takes the ID of the site its texts name
// here; one that came with an ID keeps it.
void TestDiveLogs::centralLogsAreLinkedToTheSiteTheyName()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server, {});
    // centralId is set on the server before the run, 0 meaning none, and linked is the Location_ID
    // each log must have locally afterwards.
    const struct
    {
        const char *tag;
        const char *country;
        const char *region;
        const char *site;
        int centralId;
        int linked;
    } logs[] = {{"Malta", "Malta", "Malta and Gozo", "Blue Hole", 0, 158},
                {"Egypt", "Egypt", "Dahab", "Blue Hole", 0, 16},
                {"other case", "malta", "MALTA AND GOZO", "blue hole", 0, 158},
                {"region of another country", "Malta", "Dahab", "Blue Hole", 0, 0},
                {"chosen elsewhere", "Malta", "Malta and Gozo", "Blue Hole", 4242, 4242}};
    // Each log is given its own day.
    double date = day1;
    for (const auto &log : logs) {
        const QString tag = QLatin1String(log.tag);
        addCentralDive(server, tag, date++, QStringLiteral("1899-12-30T08:00:00"),
                       QLatin1String(log.country), QLatin1String(log.region),
                       QLatin1String(log.site));
        // Only the "chosen elsewhere" log gets an ID on the server, which the run must keep rather
        // than replace with the named site's 158.
        if (log.centralId != 0)
            server.adminValue(
                QStringLiteral("UPDATE tblLog SET Location_ID = :id WHERE "
                               "Log_Observations = :tag RETURNING Log_ID"),
                {{QStringLiteral("id"), log.centralId}, {QStringLiteral("tag"), tag}});
    }

    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    // The tag is the failure message, so a failing case names itself.
    for (const auto &log : logs)
        QVERIFY2(localText(QStringLiteral("SELECT Location_ID FROM tblLog WHERE "
                                          "Log_Observations = :tag"),
                           QLatin1String(log.tag))
                         .toInt() == log.linked,
                 log.tag);
}

void TestDiveLogs::renumberedLogsGoUpInTheSameRun()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server, {QStringLiteral("A"), QStringLiteral("B")});
    // B (the day after A) was number 2; a web dive between them makes it number 3.
    addCentralDive(server, QStringLiteral("W"), day1, QStringLiteral("1899-12-30T18:00:00"));
    const QString numberOfB = QStringLiteral("SELECT Log_Dive_Number FROM tblLog WHERE "
                                             "Log_Observations = 'B'");
    // B's central number before the run; the W dive at 18:00 on day1 falls between A, that
    // morning, and B, on the next day.
    const int before = server.adminValue(numberOfB).toInt();

    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    // The renumbered B must reach the server within the same run.
    QCOMPARE(server.adminValue(numberOfB).toInt(), before + 1);
    verifyInStep(server);
}

void TestDiveLogs::rebuildKeepsEveryDivesIdentity()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server,
                        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The global IDs of A and C, joined in tag order so that both sides can be compared as one
    // string.
    const QString identities = QStringLiteral(
        "SELECT group_concat(Log_Global_ID) FROM (SELECT Log_Global_ID FROM tblLog WHERE "
        "Log_Observations IN ('A', 'C') ORDER BY Log_Observations)");
    const QString before = local(identities).toString();
    deleteLocalDive(QStringLiteral("B"));
    addLocalDive(QStringLiteral("D"), day3, morning);
    addCentralDive(server, QStringLiteral("W"), day2, QStringLiteral("1899-12-30T10:00:00"));

    LogRun run(db);
    // A Rebuild run: B stays deleted, D is kept, and the server ends with exactly the local set,
    // without W.
    QCOMPARE(run.go(server.sharedString(), TSyncMode::Rebuild), TRunOutcome::Completed);
    QCOMPARE(localTags(), (QStringList{"A", "C", "D"}));
    QCOMPARE(centralTags(server), localTags());
    QCOMPARE(local(identities).toString(), before);
    // string_agg is PostgreSQL's counterpart of group_concat; the server must hold the same global
    // IDs for A and C.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT string_agg(Log_Global_ID, ',' ORDER BY "
                                            "Log_Observations) FROM tblLog WHERE "
                                            "Log_Observations IN ('A', 'C')"))
                 .toString(),
             before);
    verifyInStep(server);
    QVERIFY(!db.context.synchronising);
}

void TestDiveLogs::recoverMakesTheLogbookTheCentralOne()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server,
                        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The local edit of A and the local-only dive L are both undone by Recover: A ends with the
    // server's buddy and L is gone.
    editLocalDive(QStringLiteral("A"), QStringLiteral("Local"));
    addLocalDive(QStringLiteral("L"), day3, morning);
    // Deleted on the web and not yet taken in: recover leaves it deleted.
    changeCentralDive(server, QStringLiteral("C"), 3, QStringLiteral("Sam"), day3);
    addCentralDive(server, QStringLiteral("W"), day3 + 2, QStringLiteral("1899-12-30T10:00:00"));

    const double before = platform::daytime::now();
    LogRun run(db);
    QCOMPARE(run.go(server.sharedString(), TSyncMode::Recover), TRunOutcome::Completed);
    QCOMPARE(localTags(), (QStringList{"A", "B", "W"}));
    QCOMPARE(localText(QStringLiteral("SELECT Log_Buddy FROM tblLog WHERE Log_Observations = :tag"),
                       QStringLiteral("A")),
             QStringLiteral("Sam"));
    verifyInStep(server);
    // Logs the renumbering left alone carry the run time.
    QCOMPARE(local(QStringLiteral("SELECT COUNT(DISTINCT Change_DateTime) FROM tblLog WHERE "
                                  "Log_Observations <> 'W'"))
                 .toInt(),
             1);
    QVERIFY(local(QStringLiteral("SELECT MIN(Change_DateTime) FROM tblLog")).toDouble() >= before);
    QVERIFY(!db.context.synchronising);
}

// A dive the server refuses is reported and the others go; the next run, once the server
// takes it, sends it.
void TestDiveLogs::refusedDiveNeverBlocksTheOthers()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server, {QStringLiteral("A")});
    addLocalDive(QStringLiteral("B"), day2, morning);
    addLocalDive(QStringLiteral("C"), day3, morning);
    // A PostgreSQL trigger function that raises "dive refused" for every row it fires on.
    server.adminExec(QStringLiteral(
        "CREATE FUNCTION tstRefuseDive() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'dive refused'; END $$"));
    // The trigger fires only for C's insert, so A and B still go through.
    server.adminExec(QStringLiteral("CREATE TRIGGER tstRefuseDive BEFORE INSERT ON tblLog FOR "
                                    "EACH ROW WHEN (NEW.Log_Observations = 'C') EXECUTE "
                                    "FUNCTION tstRefuseDive()"));

    // The run still completes despite the refusal.
    LogRun refused(db);
    QCOMPARE(refused.go(server.sharedString()), TRunOutcome::Completed);
    QVERIFY(!db.context.synchronising);
    QCOMPARE(centralTags(server), (QStringList{"A", "B"}));
    QVERIFY2(refused.view.lines.join(QLatin1Char('\n')).contains(QStringLiteral("dive refused")),
             qPrintable(refused.view.lines.join(QLatin1Char('\n'))));
    // B counts as sent and C as the one dive not sent.
    QCOMPARE(refused.view.summary().divesUp, 1);
    QCOMPARE(refused.view.summary().divesNotSent.size(), 1);

    // With the trigger dropped, the next run must send C.
    server.adminExec(QStringLiteral("DROP TRIGGER tstRefuseDive ON tblLog"));
    LogRun again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(centralTags(server), (QStringList{"A", "B", "C"}));
    QCOMPARE(again.view.summary().divesNotSent.size(), 0);
    verifyInStep(server);
    // A completed step leaves both stamps equal.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT %1 FROM tblChange WHERE Change_Table_Name = "
                                            "'tblLog' AND Diver_ID = :diver")
                                 .arg(fnCentralTimeSql(QStringLiteral("Change_DateTime"))),
                             {{QStringLiteral("diver"), diverId()}})
                 .toString(),
             fnCentralTime(localStamp(QStringLiteral("tblLog"))).toString());
}

// The server took the dive but its Log_ID and revision never reached the local row (a cut
// run): the next run sends it again, changed since, and it is neither doubled nor counted
// as a conflict with itself.
void TestDiveLogs::insertWhoseLogIdWasLostIsNotDoubled()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    synchronisedLogbook(db, server, {QStringLiteral("A"), QStringLiteral("B")});
    // B's server ID, kept to show that the run recovers it rather than making a new one.
    const QString idOfB =
        local(QStringLiteral("SELECT Log_ID FROM tblLog WHERE Log_Observations = 'B'")).toString();
    // The local row is made to look as if the server's reply was lost: no ID, revision 0 and sync
    // status 1.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblLog SET Log_ID = 0, Log_Revision = 0, "
                                           "Log_Sync_Status = 1 WHERE Log_Observations = 'B'"));
    // B is also edited after the lost reply, so the resend carries a change.
    editLocalDive(QStringLiteral("B"), QStringLiteral("Kim"));

    LogRun run(db);
    QCOMPARE(run.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(centralTags(server), (QStringList{"A", "B"}));
    // B gets its old ID back, so the server matched its existing row rather than inserting a
    // second one.
    QCOMPARE(
        local(QStringLiteral("SELECT Log_ID FROM tblLog WHERE Log_Observations = 'B'")).toString(),
        idOfB);
    QCOMPARE(centralBuddy(server, QStringLiteral("B")), QStringLiteral("Kim"));
    // No set-aside row: the resend is not treated as conflicting with its own earlier copy.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogSetAside")).toInt(), 0);
    verifyInStep(server);
}

// QTEST_MAIN supplies main(); the moc include that follows is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestDiveLogs)
#include "tst_divelogs.moc"
