/*
 * Drives three installations and the web side of one diver against a single test server, then
 * checks that all sides agree. The first test applies random adds, changes and deletes on random
 * sides, with the web side writing straight into the server tables. Between rounds it runs syncs,
 * some of them through a cutting proxy. It ends with two full passes and compares each
 * installation's live dives with the server's. The second test runs a browser thread that saves
 * through the server's web functions while installation 0 adds a dive and syncs in a loop.
 */
#include "cuttingproxy.h"
#include "household.h"

#include "platform/dberror.h"
#include "sync/remoteconnection.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace divelogtest;

// One diver's three installations and the web site used at random, synchronised in random
// orders and cut at random moments: once each has run twice more, every side holds the same
// dives as the server.
class TestSyncHousehold : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomUseConverges();
    void webEditsDuringRunsAreKept();
};

namespace {

constexpr int installations = 3;
// The web side is the index just past the installations, so random.bounded(installations + 1)
// gives 0 to 3 and only 3 selects the web.
constexpr int web = installations;
constexpr double firstDay = 45717;

// How far each installation's clock is off: the third's by hours, the second's as if it
// were set to another time zone.
double clockOffset(int side)
{
    // Returns a fraction, added straight to Change_DateTime: 7/24 for side 2, -4.5/24 for side 1
    // and 0 for side 0.
    return side == 2 ? 7.0 / 24 : side == 1 ? -4.5 / 24 : 0.0;
}

// Tag -> buddy of the live dives on the server, or on the open logbook.
QMap<QString, QString> centralContent(TestCentral &server)
{
    QMap<QString, QString> content;
    const QString joined =
        server
            .adminValue(QStringLiteral("SELECT string_agg(Log_Observations || '=' || "
                                       "coalesce(Log_Buddy, ''), ',') FROM tblLog WHERE "
                                       "Log_Sync_Status <> 3"))
            .toString();
    // An empty aggregate, including one from no live rows, yields no pairs because of
    // SkipEmptyParts. The key is the text before the first '=' and the value is everything after
    // it.
    for (const QString &pair : joined.split(QLatin1Char(','), Qt::SkipEmptyParts))
        content.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return content;
}

QMap<QString, QString> localContent()
{
    QMap<QString, QString> content;
    QSqlQuery query = foundation::fnLocalRows(QStringLiteral(
        "SELECT Log_Observations, coalesce(Log_Buddy, '') FROM tblLog WHERE Log_Sync_Status <> 3"));
    while (query.next()) {
        // A doubled dive shows as a second key with a mark, so the comparison sees it.
        QString tag = query.value(0).toString();
        // A repeated tag gets one '*' per earlier copy, so a second T5 becomes "T5*" and a third
        // "T5**". The server map has no such key, so the comparison with it fails.
        while (content.contains(tag))
            tag += QLatin1Char('*');
        content.insert(tag, query.value(1).toString());
    }
    return content;
}

} // namespace

void TestSyncHousehold::randomUseConverges()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household home(server);
    // Each installation first completes a sync, so the random phase starts from logbooks that
    // agree with the server.
    for (int n = 0; n < installations; ++n)
        QCOMPARE(home.sync(n), TRunOutcome::Completed);
    // The RIGHT JOIN on tblDiver returns a diver's id even when tblLog is still empty.
    const int diver = server
                          .adminValue(QStringLiteral("SELECT MIN(Diver_ID) FROM tblLog "
                                                     "RIGHT JOIN tblDiver USING (Diver_ID)"))
                          .toInt();

    // A fixed seed repeats the same sides, kinds, chosen tags, shuffles and proxy budgets on every
    // run of the test.
    const quint32 seed = 20261215;
    QRandomGenerator random(seed);
    QSet<QString> added, deleted;
    int next = 0, operations = 0, cuts = 0;
    const int rounds = 30;
    for (int round = 0; round < rounds; ++round) {
        // Four operations per round over 30 rounds gives 120. Each operation takes a fresh name
        // even when it deletes, and a change uses that name as the new buddy.
        for (int op = 0; op < 4; ++op, ++operations) {
            const int side = int(random.bounded(installations + 1));
            const int kind = int(random.bounded(3)); // 0 add, 1 change, 2 delete
            const QString name = QStringLiteral("T%1").arg(++next);
            if (side == web) {
                const QStringList live = centralContent(server).keys();
                // With no live dive to pick, a change or delete falls back to an add.
                if (kind == 0 || live.isEmpty()) {
                    server.adminExec(
                        QStringLiteral("INSERT INTO tblLog (Diver_ID, Log_Date, Log_Buddy, "
                                       "Log_Observations, Log_Sync_Status, Change_DateTime, "
                                       "Log_Edited_UTC) VALUES (:diver, CAST(:date AS timestamp), "
                                       "'Web', :tag, 0, localtimestamp, now())"),
                        {{QStringLiteral("diver"), diver},
                         {QStringLiteral("date"), fnCentralTime(firstDay + next)},
                         {QStringLiteral("tag"), name}});
                    added.insert(name);
                } else {
                    const QString tag = live.at(int(random.bounded(int(live.size()))));
                    // A change keeps status 0 with a new buddy; a delete sets status 3, which
                    // every content query excludes. Both draw a new revision from the sequence and
                    // clear Log_Written_By.
                    server.adminExec(
                        QStringLiteral("UPDATE tblLog SET Log_Sync_Status = :status, Log_Buddy = "
                                       ":buddy, Log_Revision = nextval('seqLogRevision'), "
                                       "Log_Edited_UTC = now(), Log_Written_By = NULL WHERE "
                                       "Log_Observations = :tag AND Log_Sync_Status <> 3"),
                        {{QStringLiteral("status"), kind == 1 ? 0 : 3},
                         {QStringLiteral("buddy"), name},
                         {QStringLiteral("tag"), tag}});
                    // Names are never reused, so the expected set is simply the added tags minus
                    // the deleted ones.
                    if (kind == 2)
                        deleted.insert(tag);
                }
                continue;
            }
            home.at(side, [&](TestDatabase &) {
                const QStringList live = localTags();
                if (kind == 0 || live.isEmpty()) {
                    addLocalDive(name, firstDay + next, 0.375);
                    added.insert(name);
                    return;
                }
                const QString tag = live.at(int(random.bounded(int(live.size()))));
                if (kind == 2) {
                    deleteLocalDive(tag);
                    deleted.insert(tag);
                    return;
                }
                // After the edit, that dive's Change_DateTime is shifted by the side's clock
                // offset, so installations with skewed clocks compete in conflicts.
                editLocalDive(tag, name);
                foundation::fnLocalRows(
                    QStringLiteral("UPDATE tblLog SET Change_DateTime = Change_DateTime + :off "
                                   "WHERE Log_Observations = :tag"),
                    {{QStringLiteral("off"), clockOffset(side)}, {QStringLiteral("tag"), tag}});
            });
        }
        // Some installations synchronise, in a random order, a few of them cut short.
        QVector<int> order{0, 1, 2};
        // The shuffle engine is seeded from the seeded generator, so the sync order repeats too.
        std::shuffle(order.begin(), order.end(), std::mt19937(random.generate()));
        for (int n : order) {
            // About one installation in four skips this round; half of the rest sync through the
            // proxy.
            if (random.bounded(4) == 0)
                continue;
            if (random.bounded(2) == 0) {
                CuttingProxy proxy(QStringLiteral("127.0.0.1"),
                                   fnServerPort(server.sharedString()));
                // Cut budget from 2000 to 59999 bytes; a run that moves fewer bytes completes
                // through the proxy uncut.
                proxy.arm(qint64(random.bounded(2000, 60000)));
                // A cut run may throw or return any outcome; neither is checked, because only
                // convergence afterwards matters.
                try {
                    home.sync(n, proxy.connectionString(server.sharedString()));
                } catch (const platform::Error &) {
                }
                // Counts only proxies that actually cut the connection.
                cuts += proxy.cut() ? 1 : 0;
            } else {
                QCOMPARE(home.sync(n), TRunOutcome::Completed);
            }
        }
    }
    // One pass is not enough: a change sent up by installation 2 reaches installation 0 only in
    // the second pass.
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 0; n < installations; ++n)
            QCOMPARE(home.sync(n), TRunOutcome::Completed);

    const QMap<QString, QString> central = centralContent(server);
    QStringList expected;
    for (const QString &tag : added)
        if (!deleted.contains(tag))
            expected.append(tag);
    expected.sort();
    // Both lists are sorted (QMap keys always are), so equal lists mean the same set of live tags.
    QCOMPARE(central.keys(), expected);
    for (int n = 0; n < installations; ++n)
        home.at(n, [&](TestDatabase &) {
            // Status 0 on every row means the installation has nothing left to send.
            QCOMPARE(localContent(), central);
            QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 0"))
                         .toInt(),
                     0);
        });
    // Every version that lost a conflict is kept, as a version of a dive the run knew.
    const int setAside =
        server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogSetAside")).toInt();
    // Checks all set-aside rows, including those of deleted dives, since the inner query does not
    // filter on status.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogSetAside s WHERE NOT "
                                            "EXISTS (SELECT 1 FROM tblLog l WHERE "
                                            "l.Log_Global_ID = s.Log_Global_ID)"))
                 .toInt(),
             0);
    qInfo("seed %u: %d rounds, %d operations, %d dives added, %d deleted, %d conflicts set "
          "aside, %d runs cut",
          seed, rounds, operations, int(added.size()), int(deleted.size()), setAside, cuts);
}

// Web edits saved while an installation synchronises again and again are all kept, on the
// server and on the installation, whichever step each falls in.
void TestSyncHousehold::webEditsDuringRunsAreKept()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household home(server);
    // Forty dives W0 to W39 are created on installation 0 and synced, so the browser finds each on
    // the server.
    const int dives = 40;
    home.at(0, [&](TestDatabase &) {
        for (int i = 0; i < dives; ++i)
            addLocalDive(QStringLiteral("W%1").arg(i), firstDay + i, 0.375);
    });
    QCOMPARE(home.sync(0), TRunOutcome::Completed);

    // A browser in another thread: each save names the revision its page showed, and a save
    // refused as stale is made again on the page shown anew, as a diver would.
    std::atomic<bool> done{false};
    std::atomic<int> saved{0}, stale{0};
    QString failure;
    std::thread browser([&] {
        const QString name = QStringLiteral("browser");
        {
            // The thread opens its own named connection. The inner braces destroy the connection
            // and query objects before removeDatabase runs.
            QSqlDatabase db = synchronise::fnAddPostgresConnection(name, server.adminString(), 10);
            if (!db.open()) {
                failure = db.lastError().text();
            } else {
                QSqlQuery query(db);
                query.prepare(QStringLiteral("SELECT Session_Token FROM webLogin(?, ?, "
                                             "'127.0.0.1')"));
                query.addBindValue(home.webUser());
                query.addBindValue(home.webPassword());
                // An empty token skips the save loop and is reported as a refused login once the
                // loop is skipped.
                const QString token =
                    query.exec() && query.next() ? query.value(0).toString() : QString();
                for (int i = 0; i < dives && failure.isEmpty() && !token.isEmpty(); ++i) {
                    for (;;) {
                        // The row and its revision are read again on each attempt, so a retry
                        // names the revision now current.
                        query.prepare(QStringLiteral(
                            "SELECT Log_ID, Log_Revision FROM tblLog WHERE Log_Observations = ? "
                            "AND Log_Sync_Status <> 3"));
                        query.addBindValue(QStringLiteral("W%1").arg(i));
                        if (!query.exec() || !query.next()) {
                            failure = QStringLiteral("W%1 is gone").arg(i);
                            break;
                        }
                        const QVariant id = query.value(0), revision = query.value(1);
                        // Every column is passed back from the row itself except the buddy, so a
                        // save changes only Log_Buddy. Binds go in order: token, id, revision,
                        // buddy, then id again for the WHERE.
                        query.prepare(QStringLiteral(
                            "SELECT webLog_Update(?, ?, ?, NULL, Log_Date, Log_Dive_Time_In, "
                            "Log_Bottom_Time, Log_Depth, Log_Pressure_Start, Log_Pressure_End, "
                            "Log_Country, Log_Region, Log_Location, ?, Log_Leader, "
                            "Log_Dive_Centre, Log_Observations) FROM tblLog WHERE Log_ID = ?"));
                        for (const QVariant &value :
                             {QVariant(token), id, revision,
                              QVariant(QStringLiteral("Web %1").arg(i)), id})
                            query.addBindValue(value);
                        if (query.exec()) {
                            ++saved;
                            break;
                        }
                        // Only a refusal containing "changed elsewhere" counts as stale and is
                        // retried; any other error stops the browser.
                        if (!query.lastError().text().contains(
                                QStringLiteral("changed elsewhere"))) {
                            failure = query.lastError().text();
                            break;
                        }
                        ++stale;
                    }
                    // The pause spreads the 40 saves over many sync runs, so they land at
                    // different steps of a run.
                    std::this_thread::sleep_for(std::chrono::milliseconds(40));
                }
                if (token.isEmpty() && failure.isEmpty())
                    failure = QStringLiteral("the web login was refused");
            }
        }
        QSqlDatabase::removeDatabase(name);
        done = true;
    });
    // Meanwhile the installation changes dives of its own and synchronises over and over.
    int runs = 0;
    // Each pass adds one dive L<n> and syncs, so runs also counts the local dives.
    while (!done) {
        const int n = runs++;
        home.at(0, [&](TestDatabase &) {
            addLocalDive(QStringLiteral("L%1").arg(n), firstDay + dives + n, 0.375);
        });
        QCOMPARE(home.sync(0), TRunOutcome::Completed);
    }
    browser.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Each W dive must be saved exactly once, whatever number of stale retries it took.
    QCOMPARE(saved.load(), dives);
    // The last sync brings down saves made after the loop's final run.
    QCOMPARE(home.sync(0), TRunOutcome::Completed);

    const QMap<QString, QString> central = centralContent(server);
    for (int i = 0; i < dives; ++i)
        QCOMPARE(central.value(QStringLiteral("W%1").arg(i)), QStringLiteral("Web %1").arg(i));
    // Forty W dives plus one L dive per run means nothing was lost or doubled.
    QCOMPARE(central.size(), dives + runs);
    home.at(0, [&](TestDatabase &) { QCOMPARE(localContent(), central); });
    // The installation never edits a W dive, so a set-aside version here would mean a web save was
    // treated as a conflict.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLogSetAside")).toInt(), 0);
    qInfo("%d web saves (%d made again after a stale page) during %d runs", saved.load(),
          stale.load(), runs);
}

QTEST_MAIN(TestSyncHousehold)
#include "tst_synchousehold.moc"
