#include "cuttingproxy.h"
#include "referencefixture.h"

#include "platform/clipboard.h"
#include "platform/error.h"
#include "sync/referencedownload.h"
#include "sync/remoteconnection.h"
#include "sync/withdrawncleanup.h"

#include <QMap>
#include <QTest>

using namespace synctest;

// Rows the catalogue withdraws and puts back: the clean-up takes their links along and keeps
// the dive sites and regions that dives name, and a restored row comes back into the row
// kept. Blue Hole (dive site 16) lies in Dahab (region 5) in Egypt, which dive centre 2
// serves; the seed and the demo catalogue number both with the same IDs.
class TestWithdrawnRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void removedRowsTakeTheirLinks_data();
    void removedRowsTakeTheirLinks();
    void withdrawnSiteNamedByADive_data();
    void withdrawnSiteNamedByADive();
    void restoredRowComesBackIntoTheKeptOne_data();
    void restoredRowComesBackIntoTheKeptOne();
    void removedRowsComeBackLinked_data();
    void removedRowsComeBackLinked();
    void cleanUpStepIsWholeOrNothing_data();
    void cleanUpStepIsWholeOrNothing();
    void cutRunLeavesTheSiteWhole_data();
    void cutRunLeavesTheSiteWhole();
};

namespace {

constexpr int cutPoints = 10;

const QString withdrawSite =
    QStringLiteral("UPDATE tblLocation SET Delete_Record = true WHERE Location_ID = 16");
const QString withdrawRegion =
    QStringLiteral("UPDATE tblRegion SET Delete_Record = true WHERE Region_ID = 5");
const QString withdrawCentre =
    QStringLiteral("UPDATE tblOperator SET Delete_Record = true WHERE Operator_ID = 2");

// Blue Hole as the catalogue has it, withdrawn and not yet cleaned up, and kept as the
// diver's own: each row that stands for it as Seq/ID/withdrawn ID/mark, then its links as
// site-region:site ID,region ID.
const QString siteInCatalogue = QStringLiteral("16/16/-/0 16-5:16,5");
const QString siteMarked = QStringLiteral("16/16/-/1 16-5:16,5");
const QString siteKept = QStringLiteral("16/0/16/0 16-5:-,5");

QString siteState()
{
    return local(
               QStringLiteral(
                   "SELECT group_concat(state, ' ') FROM (SELECT s.Location_Seq || '/' || "
                   "s.Location_ID || '/' || ifnull(s.Location_Withdrawn_ID, '-') || '/' || "
                   "s.Delete_Record || ' ' || ifnull((SELECT group_concat(l.Location_Seq || "
                   "'-' || l.Region_Seq || ':' || ifnull(l.Location_ID, '-') || ',' || "
                   "ifnull(l.Region_ID, '-'), ' ') FROM tblLocationRegion l WHERE "
                   "l.Location_Seq = s.Location_Seq), 'unlinked') AS state FROM tblLocation s "
                   "WHERE 16 IN (s.Location_Seq, s.Location_ID, s.Location_Withdrawn_ID) ORDER BY "
                   "s.Location_Seq)"))
        .toString();
}

// The links of Blue Hole and of Dahab, site and dive-centre links, by their central IDs.
QString blueHoleAndDahabLinks()
{
    return local(QStringLiteral("SELECT group_concat(link, ' ') FROM (SELECT Location_ID || ',' "
                                "|| Region_ID AS link FROM tblLocationRegion WHERE Location_ID = "
                                "16 OR Region_ID = 5 UNION ALL SELECT 'centre ' || Operator_ID "
                                "FROM tblOperatorRegion WHERE Region_ID = 5 ORDER BY 1)"))
        .toString();
}

// Links that name a dive site, region or dive centre that is not here, or a central ID
// other than their row's.
int strayLinks()
{
    return localInt(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM tblLocationRegion l WHERE NOT EXISTS (SELECT 1 FROM "
        "tblLocation s WHERE s.Location_Seq = l.Location_Seq AND ifnull(l.Location_ID, 0) IN "
        "(0, s.Location_ID)) OR NOT EXISTS (SELECT 1 FROM tblRegion r WHERE r.Region_Seq = "
        "l.Region_Seq AND ifnull(l.Region_ID, 0) IN (0, r.Region_ID))) + (SELECT COUNT(*) FROM "
        "tblOperatorRegion o WHERE NOT EXISTS (SELECT 1 FROM tblOperator x WHERE x.Operator_ID = "
        "o.Operator_ID) OR NOT EXISTS (SELECT 1 FROM tblRegion r WHERE r.Region_ID = "
        "o.Region_ID))"));
}

int allLinks()
{
    return localInt(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblLocationRegion) + "
                                   "(SELECT COUNT(*) FROM tblOperatorRegion)"));
}

// The dive sites that the logbook's dives name, by a central ID (also one kept aside) or by
// their texts through a site's region and country.
QString sitesTheDivesName()
{
    return local(QStringLiteral(
                     "SELECT group_concat(Location_Seq) FROM (SELECT DISTINCT s.Location_Seq "
                     "FROM tblLog d JOIN tblLocation s ON (d.Location_ID > 0 AND d.Location_ID "
                     "IN (s.Location_ID, s.Location_Withdrawn_ID)) OR (d.Log_Location = "
                     "s.Location_Name AND EXISTS (SELECT 1 FROM tblLocationRegion l JOIN "
                     "tblRegion r ON r.Region_Seq = l.Region_Seq JOIN tblCountry c ON "
                     "c.Country_ID = r.Country_ID WHERE l.Location_Seq = s.Location_Seq AND "
                     "r.Region_Name = d.Log_Region AND c.Country_Name = d.Log_Country)) "
                     "ORDER BY s.Location_Seq)"))
        .toString();
}

// Every dive site, region and dive centre with its ID and marks, and every link.
QString catalogueSnapshot()
{
    return local(QStringLiteral(
                     "SELECT (SELECT group_concat(Location_Seq || '/' || Location_ID || '/' || "
                     "ifnull(Location_Withdrawn_ID, '-') || '/' || Delete_Record) FROM "
                     "tblLocation) || '|' || (SELECT group_concat(Region_Seq || '/' || "
                     "Region_ID || '/' || ifnull(Region_Withdrawn_ID, '-') || '/' || "
                     "Delete_Record) FROM tblRegion) || '|' || (SELECT group_concat(Operator_ID "
                     "|| '/' || Delete_Record) FROM tblOperator) || '|' || (SELECT "
                     "group_concat(Location_Seq || '-' || Region_Seq || ':' || "
                     "ifnull(Location_ID, '-') || ',' || ifnull(Region_ID, '-')) FROM "
                     "tblLocationRegion) || '|' || (SELECT group_concat(Operator_ID || '-' || "
                     "Region_ID) FROM tblOperatorRegion)"))
        .toString();
}

// A new dive at Blue Hole, named by its texts only, as a dive typed before the site had an
// ID is.
void diveAtBlueHole()
{
    exec({QStringLiteral("INSERT INTO tblLog (Diver_Seq, Log_Date, Log_Dive_Time_In, "
                         "Log_Bottom_Time, Log_Depth, Log_Country, Log_Region, Log_Location, "
                         "Location_ID, Log_Observations, Log_Sync_Status, Change_DateTime) "
                         "VALUES (1, 45717, 0.4, 40, 18.5, 'Egypt', 'Dahab', 'Blue Hole', 0, "
                         "'B1', 1, 45717.5)")});
}

// The catalogue steps of a run, in the registry's order, and the clean-up after them.
void downloadCatalogue()
{
    DetailView view;
    subTableDownload(view, 2, QStringLiteral("tblRegion"));
    subTableDownload(view, 1, QStringLiteral("tblOperator"));
    subOperatorRegions(view);
    subTableDownload(view, 2, QStringLiteral("tblLocation"));
    subLocationRegions(view);
    subWithdrawnCleanUp();
}

bool runCompletes(TestDatabase &db, const QString &connection)
{
    DownloadRun run(db);
    return run.go(connection) == TRunOutcome::Completed;
}

// A synchronised logbook with a dive at Blue Hole, and the catalogue's change for the run
// that a test cuts: Blue Hole withdrawn, or put back after a run that kept it.
void prepareCutRun(TestDatabase &db, TestCentral &server, bool restoration)
{
    nameDiver(db);
    diveAtBlueHole();
    QVERIFY(runCompletes(db, server.sharedString()));
    server.adminExec(withdrawSite);
    if (!restoration)
        return;
    QVERIFY(runCompletes(db, server.sharedString()));
    QCOMPARE(siteState(), siteKept);
    server.adminExec(QStringLiteral("UPDATE tblLocation SET Delete_Record = false, "
                                    "Location_Overview = 'Back again' WHERE Location_ID = 16"));
}

// The bytes a whole run of the prepared kind moves, both ways.
qint64 wholeRunBytes(bool restoration)
{
    TestDatabase db;
    TestCentral server;
    if (!server.ready())
        return 0;
    prepareCutRun(db, server, restoration);
    CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
    proxy.arm(-1);
    if (!runCompletes(db, proxy.connectionString(server.sharedString())))
        return 0;
    return proxy.forwarded();
}

} // namespace

// The driver's complaints about the connections the proxy drops are expected here.
void TestWithdrawnRows::initTestCase()
{
    subIgnoreCutConnectionWarnings();
}

void TestWithdrawnRows::removedRowsTakeTheirLinks_data()
{
    QTest::addColumn<QStringList>("withdrawn");
    QTest::addColumn<QString>("theirLinks");
    const QString siteLinks =
        QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Location_Seq = 16");
    const QString regionLinks = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM tblLocationRegion WHERE Region_Seq = 5) + (SELECT COUNT(*) "
        "FROM tblOperatorRegion WHERE Region_ID = 5)");
    QTest::newRow("dive site") << QStringList{withdrawSite} << siteLinks;
    QTest::newRow("region") << QStringList{withdrawRegion} << regionLinks;
    QTest::newRow("dive centre") << QStringList{withdrawCentre}
                                 << "SELECT COUNT(*) FROM tblOperatorRegion WHERE Operator_ID = 2";
    QTest::newRow("dive site and its region")
        << QStringList{withdrawSite, withdrawRegion} << regionLinks;
}

// Rows named by no dive go with their links, and a later download of the links does not
// bring those back.
void TestWithdrawnRows::removedRowsTakeTheirLinks()
{
    QFETCH(QStringList, withdrawn);
    QFETCH(QString, theirLinks);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(runCompletes(db, server.sharedString()));
    const int links = allLinks();
    const int going = localInt(theirLinks);
    QVERIFY(going > 0);

    adminExec(server, withdrawn);
    QVERIFY(runCompletes(db, server.sharedString()));
    QCOMPARE(localInt(theirLinks), 0);
    QCOMPARE(allLinks(), links - going);
    QCOMPARE(strayLinks(), 0);

    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    DetailView view;
    subOperatorRegions(view);
    subLocationRegions(view);
    QCOMPARE(allLinks(), links - going);
    QCOMPARE(strayLinks(), 0);
}

void TestWithdrawnRows::withdrawnSiteNamedByADive_data()
{
    QTest::addColumn<QString>("dive");
    QTest::addColumn<bool>("named");
    const QString byTexts =
        QStringLiteral("INSERT INTO tblLog (Location_ID, Log_Country, Log_Region, Log_Location, "
                       "Log_Sync_Status) VALUES (0, 'Egypt', '%1', 'Blue Hole', %2)");
    QTest::newRow("by its central ID")
        << "INSERT INTO tblLog (Location_ID, Log_Sync_Status) VALUES (16, 2)" << true;
    QTest::newRow("by its texts, with no ID")
        << byTexts.arg(QStringLiteral("Dahab")).arg(1) << true;
    QTest::newRow("by the texts of a deleted dive")
        << byTexts.arg(QStringLiteral("Dahab")).arg(3) << true;
    QTest::newRow("a site of that name in another region")
        << byTexts.arg(QStringLiteral("Ras Mohammed")).arg(1) << false;
    QTest::newRow("by no dive") << QString() << false;
}

// A withdrawn site that a dive names stays in its region, whichever way the dive names it,
// also once the catalogue drops the site's link; one named by no dive goes whole. The dive
// stays as the diver left it.
void TestWithdrawnRows::withdrawnSiteNamedByADive()
{
    QFETCH(QString, dive);
    QFETCH(bool, named);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    if (!dive.isEmpty())
        exec({dive});
    const QString dives = QStringLiteral(
        "SELECT group_concat(Log_Seq || '/' || Location_ID || '/' || Log_Sync_Status || '/' || "
        "ifnull(Change_DateTime, '-')) FROM tblLog");
    const QString divesBefore = local(dives).toString();

    server.adminExec(withdrawSite);
    downloadCatalogue();
    QCOMPARE(siteState(), named ? siteKept : QString());
    QCOMPARE(sitesTheDivesName(), named ? QStringLiteral("16") : QString());
    QCOMPARE(strayLinks(), 0);
    QCOMPARE(local(dives).toString(), divesBefore);

    server.adminExec(QStringLiteral("DELETE FROM tblLocationRegion WHERE Location_ID = 16"));
    downloadCatalogue();
    QCOMPARE(siteState(), named ? siteKept : QString());
    QCOMPARE(sitesTheDivesName(), named ? QStringLiteral("16") : QString());
}

void TestWithdrawnRows::restoredRowComesBackIntoTheKeptOne_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("guarded");
    QTest::newRow("dive site") << "tblLocation" << 16 << false;
    QTest::newRow("dive site the diver guards") << "tblLocation" << 16 << true;
    QTest::newRow("region") << "tblRegion" << 5 << false;
    QTest::newRow("region the diver guards") << "tblRegion" << 5 << true;
}

// A withdrawn dive site or region kept for a dive and then put back centrally is the same
// row again: no second row, its central ID and links back, and the central values unless
// the diver guards it ("Ignore updates").
void TestWithdrawnRows::restoredRowComesBackIntoTheKeptOne()
{
    QFETCH(QString, table);
    QFETCH(int, key);
    QFETCH(bool, guarded);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    diveAtBlueHole();
    QVERIFY(runCompletes(db, server.sharedString()));
    const QString entity = table.mid(3);
    const auto row = [&](const QString &columns) {
        return local(QStringLiteral("SELECT %1 FROM %2 WHERE %3_Seq = %4")
                         .arg(columns, table, entity)
                         .arg(key))
            .toString();
    };
    const QString overview = QStringLiteral("ifnull(%1_Overview, '')").arg(entity);
    const QString ids = QStringLiteral("%1_ID || '/' || ifnull(%1_Withdrawn_ID, '-')").arg(entity);
    const QString overviewBefore = row(overview);
    const QString linksBefore = blueHoleAndDahabLinks();

    server.adminExec(QStringLiteral("UPDATE %1 SET Delete_Record = true WHERE %2_ID = %3")
                         .arg(table, entity)
                         .arg(key));
    QVERIFY(runCompletes(db, server.sharedString()));
    QCOMPARE(row(ids), QStringLiteral("0/%1").arg(key));
    if (guarded)
        exec({QStringLiteral("UPDATE %1 SET %2_Private = 1 WHERE %2_Seq = %3")
                  .arg(table, entity)
                  .arg(key)});

    server.adminExec(QStringLiteral("UPDATE %1 SET Delete_Record = false, %2_Overview = 'Back "
                                    "again' WHERE %2_ID = %3")
                         .arg(table, entity)
                         .arg(key));
    QVERIFY(runCompletes(db, server.sharedString()));
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2_ID = %3 OR "
                                     "%2_Withdrawn_ID = %3")
                          .arg(table, entity)
                          .arg(key)),
             1);
    QCOMPARE(row(ids), QStringLiteral("%1/-").arg(key));
    QCOMPARE(row(overview), guarded ? overviewBefore : QStringLiteral("Back again"));
    QCOMPARE(blueHoleAndDahabLinks(), linksBefore);
    QCOMPARE(strayLinks(), 0);
}

void TestWithdrawnRows::removedRowsComeBackLinked_data()
{
    QTest::addColumn<QStringList>("withdrawn");
    QTest::addColumn<QStringList>("restored");
    const QString restoreSite =
        QStringLiteral("UPDATE tblLocation SET Delete_Record = false WHERE Location_ID = 16");
    QTest::newRow("dive site") << QStringList{withdrawSite} << QStringList{restoreSite};
    QTest::newRow("region and dive centre")
        << QStringList{withdrawRegion, withdrawCentre}
        << QStringList{
               QStringLiteral("UPDATE tblRegion SET Delete_Record = false WHERE Region_ID = 5"),
               QStringLiteral(
                   "UPDATE tblOperator SET Delete_Record = false WHERE Operator_ID = 2")};
}

// Rows named by no dive are removed, and come back as new rows with their links when the
// catalogue puts them back.
void TestWithdrawnRows::removedRowsComeBackLinked()
{
    QFETCH(QStringList, withdrawn);
    QFETCH(QStringList, restored);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(runCompletes(db, server.sharedString()));
    const QString linksBefore = blueHoleAndDahabLinks();
    adminExec(server, withdrawn);
    QVERIFY(runCompletes(db, server.sharedString()));
    QVERIFY(!blueHoleAndDahabLinks().contains(QLatin1String("16,5")));

    adminExec(server, restored);
    QVERIFY(runCompletes(db, server.sharedString()));
    QCOMPARE(blueHoleAndDahabLinks(), linksBefore);
    QCOMPARE(strayLinks(), 0);
}

void TestWithdrawnRows::cleanUpStepIsWholeOrNothing_data()
{
    QTest::addColumn<QStringList>("setUp");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("failing");
    const QString markSite =
        QStringLiteral("UPDATE tblLocation SET Delete_Record = 1 WHERE Location_Seq = 16");
    const QString dive = QStringLiteral("INSERT INTO tblLog (Log_Country, Log_Region, "
                                        "Log_Location) VALUES ('Egypt', 'Dahab', 'Blue Hole')");
    const QStringList centre{
        QStringLiteral("INSERT INTO tblOperator (Operator_ID, Operator_Name) VALUES (2, 'D')"),
        QStringLiteral("INSERT INTO tblOperatorRegion VALUES (2, 5)")};
    const QString refuse = QStringLiteral("CREATE TRIGGER fault BEFORE %1 ON %2 BEGIN "
                                          "SELECT RAISE(ABORT, 'cut'); END");
    QTest::newRow("site kept, its links cut")
        << QStringList{markSite, dive}
        << refuse.arg(QStringLiteral("UPDATE"), QStringLiteral("tblLocationRegion"))
        << "UPDATE tblLocationRegion";
    QTest::newRow("site kept, the site cut")
        << QStringList{markSite, dive}
        << refuse.arg(QStringLiteral("UPDATE"), QStringLiteral("tblLocation"))
        << "UPDATE tblLocation ";
    QTest::newRow("site removed, its links cut")
        << QStringList{markSite}
        << refuse.arg(QStringLiteral("DELETE"), QStringLiteral("tblLocationRegion"))
        << "DELETE FROM tblLocationRegion";
    QTest::newRow("region removed, its dive-centre links cut")
        << (centre + QStringList{QStringLiteral(
                         "UPDATE tblRegion SET Delete_Record = 1 WHERE Region_Seq = 5")})
        << refuse.arg(QStringLiteral("DELETE"), QStringLiteral("tblOperatorRegion"))
        << "DELETE FROM tblOperatorRegion";
    QTest::newRow("dive centre removed, its links cut")
        << (centre + QStringList{QStringLiteral(
                         "UPDATE tblOperator SET Delete_Record = 1 WHERE Operator_ID = 2")})
        << refuse.arg(QStringLiteral("DELETE"), QStringLiteral("tblOperatorRegion"))
        << "DELETE FROM tblOperatorRegion";
}

// A clean-up cut in the middle of keeping or removing a row leaves the row and its links as
// they were, says which statement failed, and the next clean-up completes.
void TestWithdrawnRows::cleanUpStepIsWholeOrNothing()
{
    QFETCH(QStringList, setUp);
    QFETCH(QString, fault);
    QFETCH(QString, failing);
    TestDatabase db;
    db.open();
    exec(setUp);
    exec({fault});
    const QString before = catalogueSnapshot();
    subWithdrawnCleanUp();
    QCOMPARE(catalogueSnapshot(), before);
    QVERIFY2(platform::clipboardText().startsWith(failing), qPrintable(platform::clipboardText()));

    exec({QStringLiteral("DROP TRIGGER fault")});
    subWithdrawnCleanUp();
    QCOMPARE(localInt(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblLocation WHERE "
                                     "Delete_Record) + (SELECT COUNT(*) FROM tblRegion WHERE "
                                     "Delete_Record) + (SELECT COUNT(*) FROM tblOperator WHERE "
                                     "Delete_Record)")),
             0);
    QCOMPARE(strayLinks(), 0);
}

void TestWithdrawnRows::cutRunLeavesTheSiteWhole_data()
{
    QTest::addColumn<bool>("restoration");
    QTest::addColumn<QStringList>("whole");
    QTest::addColumn<QString>("finished");
    QTest::newRow("withdrawal") << false << QStringList{siteInCatalogue, siteMarked, siteKept}
                                << siteKept;
    // Between the site's step and the links' step the site is back and its link still the
    // diver's own, until the links' step takes it over.
    QTest::newRow("restoration") << true
                                 << QStringList{siteKept, QStringLiteral("16/16/-/0 16-5:-,5"),
                                                siteInCatalogue}
                                 << siteInCatalogue;
}

// A run that brings Blue Hole's withdrawal or restoration, cut at points spread over its
// bytes, leaves the site once, in a state a whole step leaves, with no stray link; the next
// run finishes it.
void TestWithdrawnRows::cutRunLeavesTheSiteWhole()
{
    QFETCH(bool, restoration);
    QFETCH(QStringList, whole);
    QFETCH(QString, finished);
    {
        TestCentral server;
        REQUIRE_CENTRAL(server);
    }
    const qint64 runBytes = wholeRunBytes(restoration);
    QVERIFY(runBytes > 1000);
    QMap<QString, int> states; // how many cuts left each state, to show where they fell
    for (int k = 0; k < cutPoints; ++k) {
        // Halving the bytes left each time: the dive-site download is most of a run, and
        // the steps after it are short.
        const qint64 budget = runBytes - (runBytes >> (k + 1));
        const QString where = QStringLiteral("cut after %1 of %2 bytes").arg(budget).arg(runBytes);
        TestDatabase db;
        TestCentral server;
        REQUIRE_CENTRAL(server);
        prepareCutRun(db, server, restoration);
        if (QTest::currentTestFailed())
            return;
        {
            CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
            proxy.arm(budget);
            try {
                runCompletes(db, proxy.connectionString(server.sharedString()));
            } catch (const platform::Error &) {
            }
        }
        ++states[siteState()];
        QVERIFY2(whole.contains(siteState()),
                 qPrintable(where + QLatin1String(": ") + siteState()));
        QVERIFY2(strayLinks() == 0, qPrintable(where));
        QCOMPARE(local(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

        QVERIFY2(runCompletes(db, server.sharedString()), qPrintable(where));
        QVERIFY2(siteState() == finished, qPrintable(where + QLatin1String(": ") + siteState()));
        QCOMPARE(sitesTheDivesName(), QStringLiteral("16"));
    }
    QStringList counts;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        counts.append(QStringLiteral("%1 \"%2\"").arg(it.value()).arg(it.key()));
    qInfo("%s: %d cuts over %lld bytes left %s", QTest::currentDataTag(), cutPoints, runBytes,
          qPrintable(counts.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestWithdrawnRows)
#include "tst_withdrawnrows.moc"
