#include "cuttingproxy.h"
#include "divelogfixture.h"

#include "platform/error.h"
#include "sync/remoteconnection.h"
#include "sync/syncerror.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTest>

using namespace divelogtest;

// Cuts the connection to the internet logbook at points spread over a normal run, a
// recover and a rebuild, runs again without a fault and checks that no dive is lost,
// doubled or different between the two sides.
class TestSyncCuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cutRunsAreFinishedByTheNextRun_data();
    void cutRunsAreFinishedByTheNextRun();
    void stalledServerEndsTheRun_data();
    void stalledServerEndsTheRun();
};

namespace {

constexpr double firstDay = 45717; // 1 March 2025
constexpr double morning = 9.5 / 24;
constexpr int cutPointsPerMode = 20;

// What each side must hold at the end: tag and buddy of every dive.
using Expected = QStringList;

QStringList localBuddies()
{
    QStringList dives;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Observations || '=' || Log_Buddy FROM tblLog"));
    while (query.next())
        dives.append(query.value(0).toString());
    dives.sort();
    return dives;
}

QStringList centralBuddies(TestCentral &server)
{
    const QString joined =
        server
            .adminValue(QStringLiteral("SELECT string_agg(Log_Observations || '=' || Log_Buddy, "
                                       "',' ORDER BY Log_Observations) FROM tblLog WHERE "
                                       "Diver_ID = :diver AND Log_Sync_Status <> 3"),
                        {{QStringLiteral("diver"), diverId()}})
            .toString();
    QStringList dives = joined.isEmpty() ? QStringList() : joined.split(QLatin1Char(','));
    dives.sort();
    return dives;
}

// A synchronised logbook of four dives, then changes on both sides for the mode's run.
Expected prepare(TestDatabase &db, TestCentral &server, TSyncMode mode)
{
    nameDiver(db);
    for (int i = 1; i <= 4; ++i)
        addLocalDive(QStringLiteral("A%1").arg(i), firstDay + 2 * i, morning);
    LogRun first(db);
    if (first.go(server.sharedString()) != TRunOutcome::Completed)
        qFatal("the first run did not complete");
    // A dive added on the web site and taken in by the second run.
    addCentralDive(server, QStringLiteral("W0"), firstDay, QStringLiteral("1899-12-30T08:00:00"));
    letTimePass(server);
    LogRun second(db);
    if (second.go(server.sharedString()) != TRunOutcome::Completed)
        qFatal("the second run did not complete");
    letTimePass(server);
    const double later = platform::daytime::now() + 1;
    switch (mode) {
    case TSyncMode::Normal:
        editLocalDive(QStringLiteral("A1"), QStringLiteral("Local"));
        deleteLocalDive(QStringLiteral("A2"));
        addLocalDive(QStringLiteral("A5"), firstDay + 11, morning);
        addLocalDive(QStringLiteral("A6"), firstDay + 12, morning, QStringLiteral("Egypt"),
                     QStringLiteral("Elphinstone Reef"), QStringLiteral("North Plateau"));
        addCentralDive(server, QStringLiteral("W1"), firstDay + 3,
                       QStringLiteral("1899-12-30T10:00:00"));
        addCentralDive(server, QStringLiteral("W2"), firstDay + 13,
                       QStringLiteral("2025-03-14T11:00:00"), QStringLiteral("Egypt"),
                       QStringLiteral("Cut Reef"));
        changeCentralDive(server, QStringLiteral("A3"), 2, QStringLiteral("Central"), later);
        changeCentralDive(server, QStringLiteral("A4"), 3, QStringLiteral("Sam"), later);
        return {"A1=Local", "A3=Central", "A5=Sam", "A6=Sam", "W0=Web", "W1=Web", "W2=Web"};
    case TSyncMode::Recover:
        editLocalDive(QStringLiteral("A1"), QStringLiteral("Local"));
        addLocalDive(QStringLiteral("A5"), firstDay + 11, morning);
        addCentralDive(server, QStringLiteral("W1"), firstDay + 3,
                       QStringLiteral("1899-12-30T10:00:00"));
        changeCentralDive(server, QStringLiteral("A3"), 2, QStringLiteral("Central"), later);
        return {"A1=Sam", "A2=Sam", "A3=Central", "A4=Sam", "W0=Web", "W1=Web"};
    case TSyncMode::Rebuild:
        deleteLocalDive(QStringLiteral("A2"));
        addLocalDive(QStringLiteral("A5"), firstDay + 11, morning);
        addCentralDive(server, QStringLiteral("W1"), firstDay + 3,
                       QStringLiteral("1899-12-30T10:00:00"));
        return {"A1=Sam", "A3=Sam", "A4=Sam", "A5=Sam", "W0=Web"};
    }
    return {};
}

// The bytes a whole run of the mode moves, both ways.
qint64 wholeRunBytes(TSyncMode mode)
{
    TestDatabase db;
    TestCentral server;
    if (!server.ready())
        return 0;
    prepare(db, server, mode);
    CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
    proxy.arm(-1);
    LogRun whole(db);
    if (whole.go(proxy.connectionString(server.sharedString()), mode) != TRunOutcome::Completed)
        return 0;
    return proxy.forwarded();
}

// After a run that ended early, the next run without a fault finishes it: every dive once
// and the same on both sides, nothing left to send, the local file whole.
void checkFinishedByTheNextRun(TestDatabase &db, TestCentral &server, TSyncMode nextMode,
                               const Expected &expected, const QString &mayStay,
                               const QString &where)
{
    LogRun again(db);
    QCOMPARE(again.go(server.sharedString(), nextMode), TRunOutcome::Completed);
    QStringList kept = localBuddies();
    kept.removeOne(mayStay);
    QVERIFY2(kept == expected, qPrintable(where + QStringLiteral(": local ") +
                                          localBuddies().join(QLatin1Char(' '))));
    QVERIFY2(centralBuddies(server) == localBuddies(),
             qPrintable(where + QStringLiteral(": central ") +
                        centralBuddies(server).join(QLatin1Char(' '))));
    QVERIFY2(localDives() == centralDives(server), qPrintable(where));
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_ID = 0 OR "
                                  "Log_Sync_Status <> 0"))
                 .toInt(),
             0);
    QCOMPARE(local(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

} // namespace

void TestSyncCuts::initTestCase()
{
    subIgnoreCutConnectionWarnings();
}

void TestSyncCuts::cutRunsAreFinishedByTheNextRun_data()
{
    QTest::addColumn<TSyncMode>("mode");
    QTest::addColumn<TSyncMode>("nextMode");
    QTest::newRow("normal") << TSyncMode::Normal << TSyncMode::Normal;
    QTest::newRow("recover") << TSyncMode::Recover << TSyncMode::Recover;
    QTest::newRow("rebuild") << TSyncMode::Rebuild << TSyncMode::Rebuild;
    // A normal run after a cut rebuild keeps every local dive once; the web dive the rebuild
    // would have removed may come down instead.
    QTest::newRow("rebuild, then normal") << TSyncMode::Rebuild << TSyncMode::Normal;
}

void TestSyncCuts::cutRunsAreFinishedByTheNextRun()
{
    QFETCH(TSyncMode, mode);
    QFETCH(TSyncMode, nextMode);
    const QString mayStay = nextMode == mode ? QString() : QStringLiteral("W1=Web");
    {
        TestCentral server;
        REQUIRE_CENTRAL(server);
    }
    const qint64 runBytes = wholeRunBytes(mode);
    QVERIFY(runBytes > 1000);

    QMap<QString, int> outcomes;
    for (int k = 0; k < cutPointsPerMode; ++k) {
        const qint64 budget = runBytes * (2 * k + 1) / (2 * cutPointsPerMode);
        TestDatabase db;
        TestCentral server;
        REQUIRE_CENTRAL(server);
        const Expected expected = prepare(db, server, mode);
        const QStringList localBefore = localBuddies();
        const QStringList centralBefore = centralBuddies(server);
        const QString where = QStringLiteral("cut after %1 of %2 bytes").arg(budget).arg(runBytes);
        {
            CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
            proxy.arm(budget);
            LogRun cut(db);
            try {
                const TRunOutcome outcome =
                    cut.go(proxy.connectionString(server.sharedString()), mode);
                ++outcomes[outcome == TRunOutcome::Completed ? QStringLiteral("completed")
                                                             : QStringLiteral("no connection")];
            } catch (const platform::Error &) {
                ++outcomes[QStringLiteral("stopped by the cut")];
            }
            QVERIFY(!db.context.synchronising);
        }
        // Recover replaces the local logbook whole or not at all, rebuild the central one.
        if (mode == TSyncMode::Recover)
            QVERIFY2(localBuddies() == localBefore || localBuddies() == expected,
                     qPrintable(where + QStringLiteral(": local ") +
                                localBuddies().join(QLatin1Char(' '))));
        if (mode == TSyncMode::Rebuild)
            QVERIFY2(centralBuddies(server) == centralBefore || centralBuddies(server) == expected,
                     qPrintable(where));
        checkFinishedByTheNextRun(db, server, nextMode, expected, mayStay, where);
        if (QTest::currentTestFailed())
            return;
    }
    QStringList counts;
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        counts.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
    qInfo("%s: %d cut points over %lld bytes: %s", QTest::currentDataTag(), cutPointsPerMode,
          runBytes, qPrintable(counts.join(QStringLiteral(", "))));
}

void TestSyncCuts::stalledServerEndsTheRun_data()
{
    QTest::addColumn<TSyncMode>("mode");
    QTest::addColumn<int>("percent"); // of a whole run's bytes, after which the server is silent
    QTest::newRow("normal, early") << TSyncMode::Normal << 20;
    QTest::newRow("normal, late") << TSyncMode::Normal << 80;
    QTest::newRow("recover, half way") << TSyncMode::Recover << 50;
}

// The server stops answering and keeps the connection open: the run ends with the program's
// message once a call has waited the time-out, and the next run finishes the work.
void TestSyncCuts::stalledServerEndsTheRun()
{
    QFETCH(TSyncMode, mode);
    QFETCH(int, percent);
    {
        TestCentral server;
        REQUIRE_CENTRAL(server);
    }
    const qint64 budget = wholeRunBytes(mode) * percent / 100;
    QVERIFY(budget > 100);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const Expected expected = prepare(db, server, mode);
    const QStringList localBefore = localBuddies();
    {
        CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
        proxy.arm(budget, CuttingProxy::Fault::Stall);
        LogRun stalled(db);
        QElapsedTimer clock;
        clock.start();
        QString told;
        try {
            stalled.go(proxy.connectionString(server.sharedString()), mode);
        } catch (const platform::Error &error) {
            told = error.message();
        }
        QCOMPARE(told, QString::fromLatin1(msgServerStoppedAnswering));
        QVERIFY(proxy.cut());
        // Bounded: the time-out after the last byte, and the run's own work before it.
        QVERIFY2(clock.elapsed() < remoteCallTimeout.count() + 45000,
                 qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QVERIFY(!db.context.synchronising);
    }
    if (mode == TSyncMode::Recover)
        QVERIFY2(localBuddies() == localBefore || localBuddies() == expected,
                 qPrintable(localBuddies().join(QLatin1Char(' '))));
    checkFinishedByTheNextRun(db, server, mode, expected, QString(),
                              QStringLiteral("stalled after %1 bytes").arg(budget));
}

QTEST_MAIN(TestSyncCuts)
#include "tst_synccuts.moc"
