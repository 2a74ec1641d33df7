/*
 * Qt Test cases that check how the reference-table download fills a local logbook database from a
 * central server. Most cases build a fresh TestDatabase and TestCentral and pass REQUIRE_CENTRAL.
 * They open the remote connection and seed differences on the server (adminExec) and locally
 * (exec). Then they run one download step into a DetailView, such as subTableDownload,
 * subLocationRegions, subOperatorRegions or subRatings, and query the local tables with local and
 * localInt. The last cases drive whole runs through DownloadRun and check the outcome, the
 * progress lines, and that a failing write leaves the sites and their stamp unchanged.
 */
#include "referencefixture.h"

#include "foundation/queries.h"
#include "platform/clipboard.h"
#include "platform/dberror.h"
#include "sync/centraltime.h"
#include "sync/referencedownload.h"
#include "sync/remoteconnection.h"
#include "sync/transfersteps.h"
#include "sync/withdrawncleanup.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

using namespace synchronise;
using namespace synctest;

namespace {

// Stamps are held as fractional days, so comparing doubles directly would trip on rounding; this
// turns them into whole milliseconds first, e.g. 0.5 days gives 43200000.
qint64 ms(double days)
{
    return qRound64(days * 86400000.0);
}

// Every value of every dive site, as one text, to see that nothing moved.
QString sitesSnapshot()
{
    // Each row becomes seq:ID:name:stamp:flag, in Location_Seq order, with a null stamp shown as
    // empty text. Two snapshots are equal only if no row changed, appeared or vanished.
    return local(QStringLiteral("SELECT group_concat(Location_Seq || ':' || Location_ID || ':' || "
                                "Location_Name || ':' || ifnull(Change_DateTime, '') || ':' || "
                                "Delete_Record, '|') FROM (SELECT * FROM tblLocation ORDER BY "
                                "Location_Seq)"))
        .toString();
}

} // namespace

// Each private slot is one test case. A slot ending in _data supplies the rows that QFETCH reads
// in the slot of the same name.
class TestReferenceDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowStamps_data();
    void rowStamps();
    void guardedRowsKept_data();
    void guardedRowsKept();
    void withdrawnRowsNotAdded_data();
    void withdrawnRowsNotAdded();
    void withdrawnPlaceNamedByALog_data();
    void withdrawnPlaceNamedByALog();
    void newRowsTakeTheNextLocalNumber_data();
    void newRowsTakeTheNextLocalNumber();
    void submissionsUnderReviewLeftOut_data();
    void submissionsUnderReviewLeftOut();
    void operatorLinksFollowTheCentralOnes();
    void siteLinks_data();
    void siteLinks();
    void ratingsSet();
    void valuesRoundTrip();
    void slowLogbookOutlastsTheStatementTimeOut();
    void cleanUpGoesOnAfterAFailure();
    void faultLeavesTheTableAsBefore_data();
    void faultLeavesTheTableAsBefore();
    void changedCatalogueArrives();
};

// Offsets are milliseconds from the central stamp. Only an exact match keeps the local edit; one
// millisecond either way, or no local stamp at all, makes the download rewrite the row.
void TestReferenceDownload::rowStamps_data()
{
    QTest::addColumn<int>("localOffsetMs");
    QTest::addColumn<bool>("emptyLocal");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("equal to the millisecond") << 0 << false << false;
    QTest::newRow("local a millisecond earlier") << -1 << false << true;
    QTest::newRow("local a millisecond later") << 1 << false << true;
    QTest::newRow("local a day later") << 86400000 << false << true;
    QTest::newRow("local empty") << 0 << true << true;
}

// The demo catalogue stamps its regions 2026-01-01 12:00:00; the local row is edited with
// its stamp around that.
void TestReferenceDownload::rowStamps()
{
    QFETCH(int, localOffsetMs);
    QFETCH(bool, emptyLocal);
    QFETCH(bool, rewritten);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    // The offset is divided by 86400000 because stamps are in days, so -1 ms becomes about
    // -1.16e-8 days. A null QVariant writes NULL for the empty case.
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblRegion SET Region_Name = 'Edited here', Change_DateTime = :t "
                       "WHERE Region_ID = 1"),
        {{QStringLiteral("t"),
          emptyLocal ? QVariant() : QVariant(day(2026, 1, 1, 12) + localOffsetMs / 86400000.0)}});
    DetailView view;
    subTableDownload(view, 2, QStringLiteral("tblRegion"));
    // A rewritten row shows the central name again; a kept one still shows the local edit.
    QCOMPARE(local(QStringLiteral("SELECT Region_Name FROM tblRegion WHERE Region_ID = 1")),
             QVariant(rewritten ? QStringLiteral("Ras Mohammed") : QStringLiteral("Edited here")));
    // A rewritten row takes the central stamp. A kept row keeps the central stamp plus its offset,
    // e.g. one day later adds 86400000 ms.
    QCOMPARE(ms(local(QStringLiteral("SELECT Change_DateTime FROM tblRegion WHERE Region_ID = 1"))
                    .toDouble()),
             ms(day(2026, 1, 1, 12)) + (rewritten ? 0 : localOffsetMs));
}

// A null flag means no flag column is set locally. Private and to-publish rows keep their local
// values, while published or unflagged rows take the central change.
void TestReferenceDownload::guardedRowsKept_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("kept");
    QTest::newRow("private region") << "tblRegion"
                                    << "Region_Private" << true;
    QTest::newRow("region to publish") << "tblRegion"
                                       << "Region_Publish" << true;
    QTest::newRow("published region") << "tblRegion"
                                      << "Region_Published" << false;
    QTest::newRow("plain region") << "tblRegion" << QString() << false;
    QTest::newRow("private site") << "tblLocation"
                                  << "Location_Private" << true;
    QTest::newRow("site to publish") << "tblLocation"
                                     << "Location_Publish" << true;
    QTest::newRow("plain site") << "tblLocation" << QString() << false;
}

void TestReferenceDownload::guardedRowsKept()
{
    QFETCH(QString, table);
    QFETCH(QString, flag);
    QFETCH(bool, kept);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    // Dropping the three-letter prefix turns "tblRegion" into "Region", from which Region_Name and
    // Region_ID are built.
    const QString entity = table.mid(3);
    const QString name = entity + QStringLiteral("_Name");
    const QString where = QStringLiteral(" WHERE %1_ID = 2").arg(entity);
    // The local value is read before the central change, so the kept case compares against the row
    // as it was.
    const QString before =
        local(QStringLiteral("SELECT %1 FROM %2").arg(name, table) + where).toString();
    server.adminExec(QStringLiteral("UPDATE %1 SET %2 = 'Changed centrally'").arg(table, name) +
                     where);
    // Plain cases leave every flag unset, so the row should follow the server.
    if (!flag.isEmpty())
        exec({QStringLiteral("UPDATE %1 SET %2 = 1").arg(table, flag) + where});
    DetailView view;
    subTableDownload(view, 2, table);
    QCOMPARE(local(QStringLiteral("SELECT %1 FROM %2").arg(name, table) + where).toString(),
             kept ? before : QStringLiteral("Changed centrally"));
}

// The method column passes 1 for dive centres and 2 for regions and sites to subTableDownload. The
// columns value names the ID and name columns for the central insert.
void TestReferenceDownload::withdrawnRowsNotAdded_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("columns");
    QTest::newRow("dive centre") << "tblOperator" << 1 << "Operator_ID, Operator_Name";
    QTest::newRow("region") << "tblRegion" << 2 << "Region_ID, Region_Name";
    QTest::newRow("dive site") << "tblLocation" << 2 << "Location_ID, Location_Name";
}

void TestReferenceDownload::withdrawnRowsNotAdded()
{
    QFETCH(QString, table);
    QFETCH(int, method);
    QFETCH(QString, columns);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    // Two new central rows are added: 900 withdrawn and 901 current. Only the current one should
    // be added locally.
    server.adminExec(QStringLiteral("INSERT INTO %1 (%2, Delete_Record) VALUES (900, 'Withdrawn', "
                                    "true), (901, 'Current', false)")
                         .arg(table, columns));
    DetailView view;
    subTableDownload(view, method, table);
    const QString id = table.mid(3) + QStringLiteral("_ID");
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 900").arg(table, id)), 0);
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 901").arg(table, id)), 1);
}

void TestReferenceDownload::withdrawnPlaceNamedByALog_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("survives");
    // %1 fills the log's Log_Sync_Status. The case using 3 still expects the region to survive, so
    // a log at that status still counts as naming it.
    const QString regionLog = QStringLiteral(
        "INSERT INTO tblLog (Log_Country, Log_Region, Log_Sync_Status) VALUES ('Egypt', "
        "'Strait of Tiran', %1)");
    // A site log names the site by its Location_ID, here site 2.
    const QString siteLog =
        QStringLiteral("INSERT INTO tblLog (Location_ID, Log_Sync_Status) VALUES (2, %1)");
    QTest::newRow("region named by a dive") << "tblRegion" << regionLog.arg(2) << true;
    QTest::newRow("region named by a deleted dive") << "tblRegion" << regionLog.arg(3) << true;
    // A region is matched by country and name together, so a dive in Malta under the same region
    // name does not keep the Egyptian one.
    QTest::newRow("region of that name in another country")
        << "tblRegion"
        << "INSERT INTO tblLog (Log_Country, Log_Region) VALUES ('Malta', 'Strait of Tiran')"
        << false;
    QTest::newRow("region named by no dive") << "tblRegion" << QString() << false;
    QTest::newRow("site named by a dive") << "tblLocation" << siteLog.arg(1) << true;
    QTest::newRow("site named by no dive") << "tblLocation" << QString() << false;
}

// Region 2 is the Strait of Tiran in Egypt; dive site 2 the SS Dunraven.
void TestReferenceDownload::withdrawnPlaceNamedByALog()
{
    QFETCH(QString, table);
    QFETCH(QString, log);
    QFETCH(bool, survives);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    const QString entity = table.mid(3);
    // The row is found by _Seq = 2 rather than by ID, because a surviving row has its ID reset to
    // 0 and an ID filter would miss it.
    const QString seqWhere = QStringLiteral(" FROM %1 WHERE %2_Seq = 2").arg(table, entity);
    server.adminExec(
        QStringLiteral("UPDATE %1 SET Delete_Record = true WHERE %2_ID = 2").arg(table, entity));
    if (!log.isEmpty())
        exec({log});
    DetailView view;
    // The download only marks the local row withdrawn (Delete_Record 1); the row stays until
    // subWithdrawnCleanUp runs.
    subTableDownload(view, 2, table);
    QCOMPARE(localInt(QStringLiteral("SELECT Delete_Record") + seqWhere), 1);
    subWithdrawnCleanUp();
    // Clean-up deletes the withdrawn row unless a log names it. A survivor becomes a local-only
    // row with ID 0 and Delete_Record 0.
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*)") + seqWhere), survives ? 1 : 0);
    if (survives) {
        QCOMPARE(localInt(QStringLiteral("SELECT %1_ID").arg(entity) + seqWhere), 0);
        QCOMPARE(localInt(QStringLiteral("SELECT Delete_Record") + seqWhere), 0);
    }
}

// centralSeq is the central number given to both new rows: one equal to a local number, one far
// off, and NULL. The local numbers must ignore it in every case.
void TestReferenceDownload::newRowsTakeTheNextLocalNumber_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("centralSeq");
    QTest::newRow("region numbered like a local one") << "tblRegion"
                                                      << "1";
    QTest::newRow("region with a far number") << "tblRegion"
                                              << "50000";
    QTest::newRow("region without a number") << "tblRegion"
                                             << "NULL";
    QTest::newRow("site numbered like a local one") << "tblLocation"
                                                    << "3";
}

void TestReferenceDownload::newRowsTakeTheNextLocalNumber()
{
    QFETCH(QString, table);
    QFETCH(QString, centralSeq);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    const QString entity = table.mid(3);
    // Only the two rows below are new here (the demo catalogue's extras go), and a gap at
    // the top shows that the number is the largest plus one, not the count.
    server.adminExec(
        QStringLiteral("DELETE FROM %1 WHERE %2_ID IN (67, 179, 180)").arg(table, entity));
    // Both new rows carry the same central number, so copying it would give two equal numbers. The
    // expected 7001,7002 shows each takes the next free local number in turn.
    exec({QStringLiteral("UPDATE %1 SET %2_Seq = 7000 WHERE %2_Seq = 5").arg(table, entity)});
    server.adminExec(QStringLiteral("INSERT INTO %1 (%2_ID, %2_Seq, %2_Name) VALUES (900, %3, "
                                    "'New one'), (901, %3, 'Another')")
                         .arg(table, entity, centralSeq));
    DetailView view;
    subTableDownload(view, 2, table);
    // The local numbers of the new rows (IDs 900 and up) are listed in ascending order.
    const QString numbers = QStringLiteral("SELECT group_concat(%1_Seq) FROM (SELECT %1_Seq FROM "
                                           "%2 WHERE %1_ID >= 900 ORDER BY %1_Seq)")
                                .arg(entity, table);
    QCOMPARE(local(numbers).toString(), QStringLiteral("7001,7002"));
}

// Each case adds site or region 900 and one link to it centrally. The under-review cases also put
// the ID into tblLocation_NEW or tblRegion_NEW.
void TestReferenceDownload::submissionsUnderReviewLeftOut_data()
{
    QTest::addColumn<QStringList>("central");
    QTest::addColumn<bool>("underReview");
    const QStringList site{
        QStringLiteral("INSERT INTO tblLocation (Location_ID, Location_Name) VALUES (900, 'S')"),
        QStringLiteral("INSERT INTO tblLocationRegion VALUES (900, 1)")};
    const QStringList region{
        QStringLiteral("INSERT INTO tblRegion (Region_ID, Country_ID, Region_Name) VALUES (900, "
                       "66, 'R')"),
        QStringLiteral("INSERT INTO tblLocationRegion VALUES (1, 900)")};
    QTest::newRow("dive site under review")
        << (site + QStringList{QStringLiteral("INSERT INTO tblLocation_NEW VALUES (900)")}) << true;
    QTest::newRow("accepted dive site") << site << false;
    QTest::newRow("region under review")
        << (region + QStringList{QStringLiteral("INSERT INTO tblRegion_NEW VALUES (900)")}) << true;
    QTest::newRow("accepted region") << region << false;
}

void TestReferenceDownload::submissionsUnderReviewLeftOut()
{
    QFETCH(QStringList, central);
    QFETCH(bool, underReview);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    adminExec(server, central);
    DetailView view;
    // Regions and sites are fetched before the links. As siteLinks shows, a link whose site or
    // region is not here is dropped, so reversing the order would lose links.
    subTableDownload(view, 2, QStringLiteral("tblRegion"));
    subTableDownload(view, 2, QStringLiteral("tblLocation"));
    subLocationRegions(view);
    // Only one of region 900 and site 900 exists in each case, so the summed count is 1 when
    // accepted and 0 under review.
    const int arrived = underReview ? 0 : 1;
    QCOMPARE(
        localInt(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblRegion WHERE Region_ID = 900) "
                                "+ (SELECT COUNT(*) FROM tblLocation WHERE Location_ID = 900)")),
        arrived);
    // The link follows its row: it is added only if the row arrived.
    QCOMPARE(
        localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Location_ID = 900 "
                                "OR Region_ID = 900")),
        arrived);
}

// The demo catalogue links dive centres 1 to regions 1 and 2, 2 to 5 and 3 to 67.
void TestReferenceDownload::operatorLinksFollowTheCentralOnes()
{
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    // Local links start wrong: pair 3-5 is absent centrally and appears twice, and 1-2, 2-5 and
    // 3-67 are missing. After the download they must match the central set exactly, with the
    // duplicate gone.
    exec({QStringLiteral("DELETE FROM tblOperatorRegion"),
          QStringLiteral("INSERT INTO tblOperatorRegion VALUES (1, 1), (3, 5), (3, 5)")});
    DetailView view;
    subOperatorRegions(view);
    QCOMPARE(local(QStringLiteral("SELECT group_concat(Operator_ID || '-' || Region_ID) FROM "
                                  "(SELECT * FROM tblOperatorRegion ORDER BY 1, 2)"))
                 .toString(),
             QStringLiteral("1-1,1-2,2-5,3-67"));
    // The last progress pair reads four of four, matching the four central links.
    QCOMPARE(view.details.last(), qMakePair(4, 4));
}

// Each case gives central statements, local set-up statements, a check query and its expected text
// as a string.
void TestReferenceDownload::siteLinks_data()
{
    QTest::addColumn<QStringList>("central");
    QTest::addColumn<QStringList>("localSetUp");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");
    // Region 2 and its links are renumbered locally to 500. The new link must use the local number
    // 500, not the central one, giving "1/500".
    QTest::newRow("new link of known site and region")
        << QStringList{QStringLiteral("INSERT INTO tblLocationRegion VALUES (1, 2)")}
        << QStringList{QStringLiteral("UPDATE tblRegion SET Region_Seq = 500 WHERE Region_ID = 2"),
                       QStringLiteral("UPDATE tblLocationRegion SET Region_Seq = 500 "
                                      "WHERE Region_Seq = 2")}
        << "SELECT group_concat(Location_Seq || '/' || Region_Seq) FROM tblLocationRegion "
           "WHERE Location_ID = 1 AND Region_ID = 2"
        << "1/500";
    // A link whose site is absent locally is not added.
    QTest::newRow("site not here")
        << QStringList{QStringLiteral("INSERT INTO tblLocation (Location_ID) VALUES (900)"),
                       QStringLiteral("INSERT INTO tblLocationRegion VALUES (900, 1)")}
        << QStringList() << "SELECT COUNT(*) FROM tblLocationRegion WHERE Location_ID = 900"
        << "0";
    QTest::newRow("region not here")
        << QStringList{QStringLiteral("INSERT INTO tblRegion (Region_ID) VALUES (900)"),
                       QStringLiteral("INSERT INTO tblLocationRegion VALUES (1, 900)")}
        << QStringList() << "SELECT COUNT(*) FROM tblLocationRegion WHERE Region_ID = 900"
        << "0";
    // A link removed centrally is removed locally.
    QTest::newRow("link gone centrally")
        << QStringList{QStringLiteral(
               "DELETE FROM tblLocationRegion WHERE Location_ID = 1 AND Region_ID = 1")}
        << QStringList()
        << "SELECT COUNT(*) FROM tblLocationRegion WHERE Location_ID = 1 AND Region_ID = 1"
        << "0";
    // A local-only private site with ID 0 has a link (seqs 700 and 1, IDs 0 and 1) that is unknown
    // centrally. It must stay.
    QTest::newRow("the diver's own link")
        << QStringList()
        << QStringList{QStringLiteral(
                           "INSERT INTO tblLocation (Location_Seq, Location_ID, "
                           "Location_Name, Location_Private) VALUES (700, 0, 'Mine', 1)"),
                       QStringLiteral("INSERT INTO tblLocationRegion VALUES (700, 1, 0, 1)")}
        << "SELECT COUNT(*) FROM tblLocationRegion WHERE Location_Seq = 700"
        << "1";
    // A local link holds seqs but no IDs. The download fills IDs 1 and 2 on that same row rather
    // than adding a second, so the count stays 1.
    QTest::newRow("link made before the IDs came")
        << QStringList{QStringLiteral("INSERT INTO tblLocationRegion VALUES (1, 2)")}
        << QStringList{QStringLiteral(
               "INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) VALUES (1, 2)")}
        << "SELECT COUNT(*) || ':' || MIN(Location_ID) || ',' || MIN(Region_ID) FROM "
           "tblLocationRegion WHERE Location_Seq = 1 AND Region_Seq = 2"
        << "1:1,2";
}

void TestReferenceDownload::siteLinks()
{
    QFETCH(QStringList, central);
    QFETCH(QStringList, localSetUp);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    adminExec(server, central);
    exec(localSetUp);
    const int before = localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion"));
    DetailView view;
    subLocationRegions(view);
    QCOMPARE(local(check).toString(), expected);
    // The seed's links are the demo catalogue's: apart from the case, nothing else moves.
    const int moved = localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion")) - before;
    QVERIFY2(qAbs(moved) <= 1, qPrintable(QString::number(moved)));
}

// Demo votes: site 1 has 5, 4 and 5; site 2 has 4; site 4 has 3; site 179 is not in the
// seed.
void TestReferenceDownload::ratingsSet()
{
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    // This adds a second vote of 4 for site 4. Site 4 then has 3 and 4: a mean of 3.5, expected as
    // 4 stars from 2 votes. Site 1's 5, 4 and 5 average about 4.67 and are expected as 5.
    server.adminExec(QStringLiteral("INSERT INTO tblRating VALUES (4, -9, 4)"));
    DetailView view;
    subRatings(view);
    // Site 3 has no votes, and its expected 0/0 shows unrated sites get zeros rather than NULL.
    QCOMPARE(local(QStringLiteral("SELECT group_concat(Location_ID || ':' || Location_Stars || "
                                  "'/' || Location_Votes) FROM (SELECT * FROM tblLocation WHERE "
                                  "Location_ID IN (1, 2, 3, 4) ORDER BY Location_ID)"))
                 .toString(),
             QStringLiteral("1:5/3,2:4/1,3:0/0,4:4/2"));
    // Progress starts at none of four and ends at all four.
    QCOMPARE(view.details.first(), qMakePair(0, 4));
    QCOMPARE(view.details.last(), qMakePair(4, 4));
}

// Booleans, numbers, texts, pictures and change times arrive as the server holds them.
void TestReferenceDownload::valuesRoundTrip()
{
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    QVERIFY(fnOpenRemoteConnection(server.sharedString()));
    // The apostrophe, double quotes, newline and non-ASCII letters test both quoting and text
    // encoding.
    const QString notes = QStringLiteral("It's \"deep\"\nünïcödé ✓");
    // On the server, the map becomes every byte value 0 to 255 in order, and the picture becomes
    // NULL. The booleans are set both ways, the level is fractional, and the stamp has a
    // millisecond part.
    server.adminExec(
        QStringLiteral("UPDATE tblLocation SET Location_Map = (SELECT decode(string_agg(lpad("
                       "to_hex(i), 2, '0'), '' ORDER BY i), 'hex') FROM generate_series(0, 255) "
                       "i), Location_Picture = NULL, Location_Drift = true, Location_Night = "
                       "false, Location_Level = 2.5, Location_Depth = 31, Location_Notes = :notes, "
                       "Change_DateTime = '2026-03-04 05:06:07.089' WHERE Location_ID = 1"),
        {{QStringLiteral("notes"), notes}});
    // The local picture and night flag are given other values first, so the checks prove they were
    // overwritten. This includes NULL replacing a blob.
    exec({QStringLiteral("UPDATE tblLocation SET Location_Picture = x'00ff', Location_Night = 1 "
                         "WHERE Location_ID = 1")});
    DetailView view;
    subTableDownload(view, 2, QStringLiteral("tblLocation"));

    QSqlQuery row = foundation::fnLocalRows(
        QStringLiteral("SELECT Location_Map, Location_Picture, Location_Drift, Location_Night, "
                       "Location_Level, Location_Depth, Location_Notes, Change_DateTime "
                       "FROM tblLocation WHERE Location_ID = 1"));
    QVERIFY(row.next());
    QByteArray bytes;
    // The expected map is built as bytes 0 to 255, matching the server's generate_series.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    QCOMPARE(row.value(0).toByteArray(), bytes);
    QVERIFY(row.value(1).isNull());
    // Booleans arrive locally as 1 and 0.
    QCOMPARE(row.value(2).toInt(), 1);
    QCOMPARE(row.value(3).toInt(), 0);
    QCOMPARE(row.value(4).toDouble(), 2.5);
    QCOMPARE(row.value(5).toInt(), 31);
    QCOMPARE(row.value(6).toString(), notes);
    // The .089 second part must survive as 89 ms.
    QCOMPARE(ms(row.value(7).toDouble()), ms(day(2026, 3, 4, 5, 6, 7, 89)));
    // Progress runs from zero to the number of central sites.
    const int sites = server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLocation")).toInt();
    QCOMPARE(view.details.first(), qMakePair(0, sites));
    QCOMPARE(view.details.last(), qMakePair(sites, sites));
}

// Each central statement has a few seconds; a download that writes slowly (a big catalogue,
// a slow disk) still gets every row, with statements far shorter than the whole download.
void TestReferenceDownload::slowLogbookOutlastsTheStatementTimeOut()
{
    TestDatabase db;
    db.open();
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // Each server statement is limited to 300 ms through a connection option, far less than the
    // whole download is made to take.
    QVERIFY(fnOpenRemoteConnection(server.sharedString() +
                                   QStringLiteral(" options='-c statement_timeout=300'")));
    // 60 MB of maps, more than the connection holds in flight, written at a few ms a row.
    server.adminExec(QStringLiteral(
        "INSERT INTO tblLocation (Location_ID, Location_Name, Location_Map) SELECT 900 + i, "
        "'Big ' || i, decode(repeat('ab', 200000), 'hex') FROM generate_series(1, 300) i"));
    // Any warning now fails the test, so a timed-out or retried statement that logs one cannot
    // pass unnoticed.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    // This trigger runs a cross-join count on every local insert, slowing each write by a few
    // milliseconds.
    exec({QStringLiteral("CREATE TRIGGER slow AFTER INSERT ON tblLocation BEGIN SELECT COUNT(*) "
                         "FROM tblCountry, tblLocation; END")});
    QElapsedTimer timer;
    timer.start();
    DetailView view;
    subTableDownload(view, 2, QStringLiteral("tblLocation"));
    // Taking longer than 300 ms in total shows that the download outlasted one statement's limit.
    QVERIFY2(timer.elapsed() > 300, "the logbook wrote too fast to show anything");
    // Every map must arrive whole, at full length.
    QCOMPARE(
        localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE length(Location_Map) = "
                                "200000")),
        300);
}

void TestReferenceDownload::cleanUpGoesOnAfterAFailure()
{
    TestDatabase db;
    db.open();
    // A site, a region and a dive centre are marked withdrawn, then a trigger makes any site
    // deletion abort. No server is needed here.
    exec({QStringLiteral("UPDATE tblLocation SET Delete_Record = 1 WHERE Location_ID = 5"),
          QStringLiteral("UPDATE tblRegion SET Delete_Record = 1 WHERE Region_ID = 3"),
          QStringLiteral("INSERT INTO tblOperator (Operator_ID, Delete_Record) VALUES (77, 1)"),
          QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblLocation BEGIN "
                         "SELECT RAISE(ABORT, 'refused'); END")});
    subWithdrawnCleanUp();
    // The statement that failed is left on the clipboard as text.
    QCOMPARE(platform::clipboardText(),
             QStringLiteral("DELETE FROM tblLocation WHERE Delete_Record = TRUE"));
    // The site stays because its deletion failed, yet the region and dive centre are still
    // removed, so one failing table does not stop the rest.
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_ID = 5")), 1);
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_ID = 3")), 0);
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblOperator WHERE Operator_ID = 77")),
             0);
}

void TestReferenceDownload::faultLeavesTheTableAsBefore_data()
{
    QTest::addColumn<QString>("trigger");
    // The trigger aborts when one chosen new site is inserted; the last case aborts the update of
    // changed site 3. Together they cut the run at the first, middle or last new row or at a
    // changed row.
    const QString insert = QStringLiteral(
        "CREATE TRIGGER cut BEFORE INSERT ON tblLocation WHEN NEW.Location_ID = %1 BEGIN "
        "SELECT RAISE(ABORT, 'connection cut'); END");
    // Sites 179 and 180 of the demo catalogue and 900 to 904 are new here.
    QTest::newRow("first new site") << insert.arg(179);
    QTest::newRow("a new site in the middle") << insert.arg(902);
    QTest::newRow("last new site") << insert.arg(904);
    QTest::newRow("a changed site") << QStringLiteral(
        "CREATE TRIGGER cut BEFORE UPDATE ON tblLocation WHEN NEW.Location_ID = 3 BEGIN "
        "SELECT RAISE(ABORT, 'connection cut'); END");
}

// A dive-site download cut short leaves the sites and their registry stamp as they were, so
// the next run downloads them again and completes.
void TestReferenceDownload::faultLeavesTheTableAsBefore()
{
    QFETCH(QString, trigger);
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // The server gets five new sites, 900 to 904, and a changed name for each site with ID up to
    // 3.
    server.adminExec(
        QStringLiteral("INSERT INTO tblLocation (Location_ID, Location_Name) SELECT i, 'New ' || "
                       "i FROM generate_series(900, 904) i"));
    server.adminExec(QStringLiteral("UPDATE tblLocation SET Location_Name = Location_Name || "
                                    "' (changed)' WHERE Location_ID <= 3"));
    exec({trigger});
    // Rows and stamp are taken before the run, to compare after it fails.
    const QString before = sitesSnapshot();
    const double stampBefore = localStamp(QStringLiteral("tblLocation"));

    DownloadRun cut(db);
    // The run throws platform::DbError. Equal snapshots then show every write to the sites was
    // undone together, not just those after the fault.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, cut.go(server.sharedString()));
    QCOMPARE(sitesSnapshot(), before);
    // Exact equality is meant: the stamp must be untouched, not merely close.
    QVERIFY(localStamp(QStringLiteral("tblLocation")) == stampBefore);

    // With the trigger gone, a fresh run completes. It brings all five new sites and all three
    // changed names.
    exec({QStringLiteral("DROP TRIGGER cut")});
    DownloadRun again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_ID >= 900")),
             5);
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_Name LIKE "
                                     "'% (changed)'")),
             3);
    // The local stamp must equal the central tblChange stamp for tblLocation, read through
    // fnCentralTimeSql and fnLocalTime and compared in milliseconds.
    QCOMPARE(ms(localStamp(QStringLiteral("tblLocation"))),
             ms(fnLocalTime(server.adminValue(
                 QStringLiteral("SELECT ") + fnCentralTimeSql(QStringLiteral("Change_DateTime")) +
                 QStringLiteral(" FROM tblChange WHERE Change_Table_Name = 'tblLocation'")))));
}

// Two runs: the first brings the demo catalogue's extras, the second only what changed
// centrally in between, a withdrawn region included.
void TestReferenceDownload::changedCatalogueArrives()
{
    TestDatabase db;
    nameDiver(db);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    DownloadRun first(db);
    QCOMPARE(first.go(server.sharedString()), TRunOutcome::Completed);
    // The first run reports the dive sites as synchronised.
    QVERIFY(first.view.lines.contains(QStringLiteral("Synchronising Dive Sites... Done!")));
    // Sites 179 and 180 are joined through their local Location_Seq, and both must be linked to
    // region 67.
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Region_ID = 67 "
                                     "AND Location_Seq IN (SELECT Location_Seq FROM tblLocation "
                                     "WHERE Location_ID IN (179, 180))")),
             2);
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblOperator")), 3);
    QCOMPARE(
        localInt(QStringLiteral("SELECT Location_Stars FROM tblLocation WHERE Location_ID = 1")),
        5);

    // Between runs, the server changes region 67's overview, adds dive centre 4 with a link to
    // region 67, and withdraws region 4.
    adminExec(server,
              {QStringLiteral("UPDATE tblRegion SET Region_Overview = 'Dolphins at Samadai' WHERE "
                              "Region_ID = 67"),
               QStringLiteral("INSERT INTO tblOperator (Operator_ID, Operator_Name, "
                              "Operator_Active) VALUES (4, 'Demo Four (demo)', true)"),
               QStringLiteral("INSERT INTO tblOperatorRegion VALUES (4, 67)"),
               QStringLiteral("UPDATE tblRegion SET Delete_Record = true WHERE Region_ID = 4")});
    DownloadRun second(db);
    QCOMPARE(second.go(server.sharedString()), TRunOutcome::Completed);
    // The diver's own tables show a line at every run.
    QStringList synchronised = second.view.lines.filter(QStringLiteral("Synchronising"));
    for (const char *own : {"Diver Profile", "Diver Qualifications", "Dive Logs"})
        synchronised.removeAll(QStringLiteral("Synchronising %1... Done!").arg(QLatin1String(own)));
    // Only regions, dive centres and their links report. Dive sites and site links, unchanged
    // centrally since the first run, show no line.
    QCOMPARE(synchronised, (QStringList{QStringLiteral("Synchronising Regions... Done!"),
                                        QStringLiteral("Synchronising Dive Centres... Done!"),
                                        QStringLiteral("Synchronising Dive Centre - Region... "
                                                       "Done!")}));
    QCOMPARE(local(QStringLiteral("SELECT Region_Overview FROM tblRegion WHERE Region_ID = 67"))
                 .toString(),
             QStringLiteral("Dolphins at Samadai"));
    // The new centre's true Operator_Active arrives as 1.
    QCOMPARE(
        localInt(QStringLiteral("SELECT Operator_Active FROM tblOperator WHERE Operator_ID = 4")),
        1);
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblOperatorRegion WHERE Operator_ID = 4 "
                                     "AND Region_ID = 67")),
             1);
    // Withdrawn centrally and named by no dive: gone after the run's clean-up.
    QCOMPARE(localInt(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_ID = 4")), 0);
}

// QTEST_MAIN builds main, creates the application object and runs every slot of the class.
QTEST_MAIN(TestReferenceDownload)
#include "tst_referencedownload.moc"
