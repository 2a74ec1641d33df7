/*
 * Tests the publishing step of synchronisation against a central test server: local regions and
 * dive sites marked for sharing are submitted, wait for review, are accepted or rejected by admin
 * functions on the server, and their central IDs are then taken over into the local rows and
 * links. Helpers in the anonymous namespace write local entries with plain SQL as the editors save
 * them, read back a local "ID/Publish/Published" triple, and query the server's catalogue and _NEW
 * waiting tables through the Central wrapper. Failures are forced with server triggers, local
 * SQLite triggers and a CuttingProxy that drops the connection after a byte budget. Each test then
 * checks that a later run finishes the work without leaving a second central row. Each test passes
 * REQUIRE_CENTRAL on its TestCentral before it uses the server.
 */
#include "cuttingproxy.h"
#include "syncfixture.h"
#include "testcentral.h"

#include "engine/changetracking.h"
#include "foundation/queries.h"
#include "locations/placetree.h"
#include "locations/region.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "platform/error.h"
#include "sync/publishing.h"
#include "sync/remoteconnection.h"
#include "sync/synchroniserun.h"
#include "sync/transfersteps.h"

#include <QMap>
#include <QTest>

using namespace synchronise;
using namespace synctest;

namespace {

// The window's view, with the sizes the publishing steps gave the detail gauge.
class GaugedView : public RecordedView
{
public:
    // Called on each move of the detail gauge, but only moves made while the last status line is
    // the publishing one count. A position of 0 starts a new gauge, so its maximum is recorded;
    // later positions are only checked against the current maximum. Example: a run that sends one
    // site with two links and no regions records {2, 0}.
    void setDetail(int position, int maximum) override
    {
        // The isEmpty test comes first because last() on an empty list is undefined.
        if (lines.isEmpty() || !lines.last().startsWith(QStringLiteral("Uploading published")))
            return;
        if (position == 0)
            publishingSizes.append(maximum);
        else
            QCOMPARE_LE(position, maximum);
    }
    // Maximums of the gauges started during publishing, in order; sitesGoUpOncePerLink expects the
    // dive-site gauge before the region gauge.
    QList<int> publishingSizes;
};

using Sync = TransferRun<GaugedView>;

// A run whose only transfer step is publishing, so that a cut falls within it.
class PublishingSteps : public TSyncSteps
{
public:
    // Only a reference is kept, so the view must outlive these steps.
    explicit PublishingSteps(TSyncView &view) : m_view(view) {}
    void publish(TRemoteProcedures &procedures, int diverId) override
    {
        // Passes the remote procedures the run supplies, together with the stored view, to
        // subPublish, so status lines and gauge moves land in the view of this run.
        subPublish(procedures, m_view, diverId);
    }

private:
    TSyncView &m_view;
};

// Members are built in declaration order, so view, prompts and steps exist before run is handed
// references to them; declaring run first would give it unconstructed objects.
struct PublishingRun
{
    explicit PublishingRun(TestDatabase &db) : run(db.context, view, prompts, steps) {}
    // Always a Normal-mode run; the connection string decides whether it reaches the server
    // directly or through a CuttingProxy.
    TRunOutcome go(const QString &connection) { return run.run(TSyncMode::Normal, connection); }
    RecordedView view;
    ScriptedPrompts prompts;
    PublishingSteps steps{view};
    TSynchroniseRun run;
};

// A named diver's logbook that has met the internet logbook once; the diver's central ID.
int knownDiver(TestDatabase &db, TestCentral &server)
{
    // The sync links the named diver to the server, after which tblDiver holds the Diver_ID that
    // the added entries use as their author.
    nameDiver(db);
    Sync(db).go(server.sharedString());
    return local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt();
}

// Next free local sequence number of the table named by the prefix: one above the highest, or 1 on
// an empty table because COALESCE turns the MAX of no rows into 0. Example: Region_Seq values 1
// and 2 give 3. The prefix is pasted into the SQL, so it must be a table stem such as Region or
// Location.
int nextSeq(const QString &prefix)
{
    return foundation::fnLocalInteger(
        QStringLiteral("SELECT COALESCE(MAX(%1_Seq), 0) + 1 FROM tbl%1").arg(prefix));
}

// A region of the diver's own in Egypt, as the region editor saves a new one.
int addRegion(int diverId, const QString &name)
{
    // Region_ID 0 marks an entry with no central ID yet, which localState shows as its leading 0;
    // Region_Private 1 makes it the diver's own. The function returns the local Seq, not an ID.
    const int seq = nextSeq(QStringLiteral("Region"));
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name, "
                       "Region_Overview, Region_Private, Region_Author_ID, Region_Author_Name) "
                       "VALUES (:seq, 0, 66, :name, 'Reefs off the town', 1, :author, "
                       "'Alex Marlin')"),
        {{QStringLiteral("seq"), seq},
         {QStringLiteral("name"), name},
         {QStringLiteral("author"), diverId}});
    return seq;
}

// A dive site of the diver's own, linked to the regions of the given sequence numbers.
int addSite(int diverId, const QString &name, const QList<int> &regionSeqs,
            const QByteArray &map = {})
{
    const int seq = nextSeq(QStringLiteral("Location"));
    // An empty map is bound as a null QVariant, so Location_Map stays NULL rather than holding a
    // zero-length blob.
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name, "
                       "LocationType_ID, Location_Depth, Location_Level, Location_Drift, "
                       "Location_Map, Location_Private, Location_Author_ID) "
                       "VALUES (:seq, 0, :name, 1, 24, 2, 1, :map, 1, :author)"),
        {{QStringLiteral("seq"), seq},
         {QStringLiteral("name"), name},
         {QStringLiteral("map"), map.isEmpty() ? QVariant() : QVariant(map)},
         {QStringLiteral("author"), diverId}});
    // Each link copies the region's current Region_ID: 0 for an own region not yet taken over, the
    // seed ID for a seed region. A Seq with no region row inserts no link and raises no error.
    for (int region : regionSeqs)
        foundation::fnLocalRows(
            QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq, "
                           "Location_ID, Region_ID) SELECT :site, Region_Seq, 0, Region_ID "
                           "FROM tblRegion WHERE Region_Seq = :region"),
            {{QStringLiteral("site"), seq}, {QStringLiteral("region"), region}});
    return seq;
}

// Ticks "I want to share..." and saves, as the Sharing page of the editors does.
void markForSharing(const QString &prefix, int seq)
{
    // One time value serves both the row's Change_DateTime and the table stamp written after it,
    // so the two agree.
    const double now = platform::daytime::now();
    foundation::fnLocalRows(QStringLiteral("UPDATE tbl%1 SET %1_Publish = 1, Change_DateTime = "
                                           ":now WHERE %1_Seq = :seq")
                                .arg(prefix),
                            {{QStringLiteral("now"), now}, {QStringLiteral("seq"), seq}});
    engine::subStampTable(QStringLiteral("tbl") + prefix, now);
}

// "ID/Publish/Published" of a local region or dive site.
QString localState(const QString &prefix, int seq)
{
    // The prefix again names both the table and its columns, so only Region and Location fit.
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT %1_ID, %1_Publish, %1_Published FROM tbl%1 WHERE %1_Seq = :seq")
            .arg(prefix),
        {{QStringLiteral("seq"), seq}});
    // A missing row gives "gone" instead of a triple, so a deleted entry fails every state
    // comparison visibly.
    if (!query.next())
        return QStringLiteral("gone");
    // Examples: "0/1/0" marked but not sent, "0/0/1" submitted and waiting, "57/0/0" taken over
    // with central ID 57 and no marks left.
    return QStringLiteral("%1/%2/%3")
        .arg(query.value(0).toInt())
        .arg(query.value(1).toInt())
        .arg(query.value(2).toInt());
}

// The global identity of a local region or dive site.
QString identityOf(const QString &prefix, int seq)
{
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT %1_UUID FROM tbl%1 WHERE %1_Seq = :seq").arg(prefix),
        {{QStringLiteral("seq"), seq}});
    // An empty string when the row is missing; it then matches no central row.
    return query.next() ? query.value(0).toString() : QString();
}

// The central rows made from a local entry of the open logbook (known by its global
// identity): its copy waiting for review and the catalogue row it became.
struct Central
{
    // Held by reference, so the TestCentral must outlive this wrapper.
    TestCentral &server;

    // Reads the identity from whichever local logbook is open, so the entry's logbook must be the
    // open one.
    int rows(const QString &prefix, int seq, bool waitingOnly = false)
    {
        return rowsOf(prefix, identityOf(prefix, seq), waitingOnly);
    }
    // Counts the waiting copies plus the catalogue rows with the identity whose ID is not also in
    // the _NEW table, so a submission present in both tables counts once. Examples: one waiting
    // copy gives 1 + 0; after acceptance 0 + 1; an accepted entry resubmitted and waiting beside
    // its row gives 1 + 1 = 2.
    int rowsOf(const QString &prefix, const QString &identity, bool waitingOnly = false)
    {
        const QString waiting =
            QStringLiteral("(SELECT COUNT(*) FROM tbl%1_NEW WHERE %1_UUID = :u)").arg(prefix);
        const QString accepted =
            QStringLiteral(" + (SELECT COUNT(*) FROM tbl%1 x WHERE x.%1_UUID = :u AND NOT "
                           "EXISTS (SELECT 1 FROM tbl%1_NEW n WHERE n.%1_ID = x.%1_ID))")
                .arg(prefix);
        // The accepted term begins with " + ", so appending it turns the query into one sum;
        // waitingOnly leaves just the waiting subquery.
        return server
            .adminValue(QStringLiteral("SELECT ") + waiting + (waitingOnly ? QString() : accepted),
                        {{QStringLiteral("u"), identity}})
            .toInt();
    }
    // Uses the local identity of the entry, so the waiting copy made from it is found whichever
    // installation sent it.
    int waitingId(const QString &prefix, int seq)
    {
        return waitingIdOf(prefix, identityOf(prefix, seq));
    }
    int waitingIdOf(const QString &prefix, const QString &identity)
    {
        return server
            .adminValue(
                QStringLiteral("SELECT %1_ID FROM tbl%1_NEW WHERE %1_UUID = :u").arg(prefix),
                {{QStringLiteral("u"), identity}})
            .toInt();
    }
    // Tests read this text before and after a run; an unchanged value shows the run did not write
    // the central row again.
    QString stamp(const QString &prefix, int id)
    {
        return server
            .adminValue(QStringLiteral("SELECT CAST(Change_DateTime AS text) FROM tbl%1 WHERE "
                                       "%1_ID = :id")
                            .arg(prefix),
                        {{QStringLiteral("id"), id}})
            .toString();
    }
    // The catalogue row that the entry's first copy became (or is, while it waits).
    int catalogueIdOf(const QString &prefix, const QString &identity)
    {
        return server
            .adminValue(QStringLiteral("SELECT %1_ID FROM tbl%1 WHERE %1_UUID = :u").arg(prefix),
                        {{QStringLiteral("u"), identity}})
            .toInt();
    }
    // The regions a central dive site is linked to, waiting ones included.
    QString links(int locationId)
    {
        // Counts every link of the site, waiting ones too, as a sorted comma list such as "1,2".
        return server
            .adminValue(QStringLiteral("SELECT string_agg(CAST(Region_ID AS text), ',' ORDER BY "
                                       "Region_ID) FROM tblLocationRegion WHERE Location_ID = :id"),
                        {{QStringLiteral("id"), locationId}})
            .toString();
    }
    // Accepts every submission under review, regions first.
    void acceptAll()
    {
        // One statement per kind calls the accept function on every row of that kind's _NEW table.
        for (const char *kind : {"Region", "Location"})
            server.adminExec(QStringLiteral("SELECT fnReview_Accept_%1(%1_ID) FROM tbl%1_NEW")
                                 .arg(QLatin1String(kind)));
    }
    // Fails the test unless the server's accept function returns true; the QVERIFY only returns
    // from this helper, not from the calling test.
    void accept(const QString &prefix, int id)
    {
        QVERIFY(server
                    .adminValue(QStringLiteral("SELECT fnReview_Accept_%1(:id)").arg(prefix),
                                {{QStringLiteral("id"), id}})
                    .toBool());
    }
    // The regions of a central site's links, as a download sees them (submissions left out).
    QString downloadedLinks(int locationId)
    {
        // Drops links whose site or region is still in a _NEW table, so a link shows only once
        // both ends are accepted; an accepted site with a waiting region gives an empty string.
        return server
            .adminValue(
                QStringLiteral("SELECT string_agg(CAST(l.Region_ID AS text), ',' ORDER BY "
                               "l.Region_ID) FROM tblLocationRegion l WHERE l.Location_ID = :id "
                               "AND l.Location_ID NOT IN (SELECT Location_ID FROM tblLocation_NEW) "
                               "AND l.Region_ID NOT IN (SELECT Region_ID FROM tblRegion_NEW)"),
                {{QStringLiteral("id"), locationId}})
            .toString();
    }
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the rows for the slot of
// the same name without the suffix.
class TestPublishing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fullCycleThroughTheRun();
    void acceptedEntryReachesAnotherInstallation();
    void sitesGoUpOncePerLink_data();
    void sitesGoUpOncePerLink();
    void siteLinksToItsAuthorsRegion_data();
    void siteLinksToItsAuthorsRegion();
    void resubmissionOfAnAcceptedEntry_data();
    void resubmissionOfAnAcceptedEntry();
    void failedRegionCallKeepsItsMark();
    void failedLinkKeepsTheSiteMarked();
    void lostFlagWriteSubmitsOnce();
    void twoInstallationsNeverMeet();
    void cutAfterTheCentralWriteIsRecognised_data();
    void cutAfterTheCentralWriteIsRecognised();
    void cutRunsAreFinishedByTheNextRun();
};

// The cut runs below make the driver complain about the connections the proxy drops.
void TestPublishing::initTestCase()
{
    subIgnoreCutConnectionWarnings();
}

// Marked, submitted once, looked for while under review, accepted, and its ID taken over
// into the region, the site and their link; the region is then a global one.
void TestPublishing::fullCycleThroughTheRun()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // This first sync gives the diver a central ID, which must be positive for the entries to have
    // an author.
    const int diverId = knownDiver(db, server);
    QVERIFY(diverId > 0);
    Central central{server};
    const int region = addRegion(diverId, QStringLiteral("El Quseir"));
    const int site = addSite(diverId, QStringLiteral("Fury Shoal"), {region});
    markForSharing(QStringLiteral("Region"), region);
    markForSharing(QStringLiteral("Location"), site);

    Sync submit(db);
    QCOMPARE(submit.go(server.sharedString()), TRunOutcome::Completed);
    QVERIFY(submit.view.lines.contains(
        QStringLiteral("Uploading published Regions and Dive Sites... ")));
    // No ID yet, mark cleared, submitted flag set: the entry now waits for review.
    QCOMPARE(localState(QStringLiteral("Region"), region), QStringLiteral("0/0/1"));
    QCOMPARE(localState(QStringLiteral("Location"), site), QStringLiteral("0/0/1"));
    // The waiting copies are found by the local entries' identities.
    const int regionId = central.waitingId(QStringLiteral("Region"), region);
    const int siteId = central.waitingId(QStringLiteral("Location"), site);
    QVERIFY(regionId > 0 && siteId > 0);
    // The submitted region keeps the name and author name written locally.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT Region_Name || '/' || Region_Author_Name FROM "
                                            "tblRegion WHERE Region_ID = :id"),
                             {{QStringLiteral("id"), regionId}})
                 .toString(),
             QStringLiteral("El Quseir/Alex Marlin"));
    // Kept to prove that the run below, made while the copy waits, does not send the region again.
    const QString submittedAt = central.stamp(QStringLiteral("Region"), regionId);

    // Under review: not taken over, not sent again, still looked for.
    Sync waiting(db);
    QCOMPARE(waiting.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(localState(QStringLiteral("Region"), region), QStringLiteral("0/0/1"));
    QCOMPARE(localState(QStringLiteral("Location"), site), QStringLiteral("0/0/1"));
    QCOMPARE(central.stamp(QStringLiteral("Region"), regionId), submittedAt);
    QCOMPARE(central.rows(QStringLiteral("Region"), region), 1);

    central.accept(QStringLiteral("Region"), regionId);
    central.accept(QStringLiteral("Location"), siteId);
    // With both ends accepted, the link between them is visible to downloads.
    QCOMPARE(central.downloadedLinks(siteId), QString::number(regionId));
    Sync accepted(db);
    QCOMPARE(accepted.go(server.sharedString()), TRunOutcome::Completed);
    // The take-over writes the central ID and clears both flags.
    QCOMPARE(localState(QStringLiteral("Region"), region), QStringLiteral("%1/0/0").arg(regionId));
    QCOMPARE(localState(QStringLiteral("Location"), site), QStringLiteral("%1/0/0").arg(siteId));
    // The local link row takes over both central IDs as well.
    QCOMPARE(local(QStringLiteral("SELECT Location_ID || '/' || Region_ID FROM tblLocationRegion "
                                  "WHERE Location_Seq = %1")
                       .arg(site))
                 .toString(),
             QStringLiteral("%1/%2").arg(siteId).arg(regionId));
    // Loads the regions of the same country that addRegion writes, to find the region by its local
    // Seq.
    locations::TRegionList regions;
    regions.LoadForCountry(66);
    QVERIFY(regions.FindBySeq(region));
    // With a central ID the region gets the global place picture.
    QCOMPARE(locations::fnPlacePicture(regions.FindBySeq(region)->ID),
             locations::globalPlacePicture);

    // Out of the cycle: nothing more goes up.
    Sync after(db);
    QCOMPARE(after.go(server.sharedString()), TRunOutcome::Completed);
    // A run after the take-over submits nothing, so each entry still has exactly one central row.
    QCOMPARE(central.rows(QStringLiteral("Region"), region), 1);
    QCOMPARE(central.rows(QStringLiteral("Location"), site), 1);
}

// Shared by one diver and accepted, a region and its dive site come down to another diver's
// logbook as catalogue entries, linked, numbered locally, and never while under review.
void TestPublishing::acceptedEntryReachesAnotherInstallation()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    // The IDs live outside the block because the author's logbook ends with it.
    int regionId = 0;
    int siteId = 0;
    {
        TestDatabase author;
        const int diverId = knownDiver(author, server);
        Central central{server};
        const int region = addRegion(diverId, QStringLiteral("El Quseir"));
        const int site = addSite(diverId, QStringLiteral("Fury Shoal"), {region});
        markForSharing(QStringLiteral("Region"), region);
        markForSharing(QStringLiteral("Location"), site);
        QCOMPARE(Sync(author).go(server.sharedString()), TRunOutcome::Completed);
        regionId = central.waitingId(QStringLiteral("Region"), region);
        siteId = central.waitingId(QStringLiteral("Location"), site);
        QVERIFY(regionId > 0 && siteId > 0);
    }

    // A second logbook with another diver, who shares nothing.
    TestDatabase other;
    nameDiver(other, QStringLiteral("sam@example.org"));
    // One row when the region, the site and a link between them all exist locally under the
    // central IDs; its text shows both Private flags and the local Seqs of the link.
    const QString downloaded = QStringLiteral(
        "SELECT r.Region_Name || '/' || r.Region_Private || '/' || l.Location_Name || '/' || "
        "l.Location_Private || '/' || lr.Region_Seq || '/' || lr.Location_Seq "
        "FROM tblRegion r JOIN tblLocationRegion lr ON lr.Region_Seq = r.Region_Seq "
        "JOIN tblLocation l ON l.Location_Seq = lr.Location_Seq "
        "WHERE r.Region_ID = :region AND l.Location_ID = :site");
    const QVariantMap ids{{QStringLiteral("region"), regionId}, {QStringLiteral("site"), siteId}};
    QCOMPARE(Sync(other).go(server.sharedString()), TRunOutcome::Completed);
    // Under review nothing comes down: neither the joined row nor any region with that name.
    QVERIFY(!foundation::fnLocalRows(downloaded, ids).next());
    QCOMPARE(local(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Name = "
                                  "'El Quseir'"))
                 .toInt(),
             0);

    Central central{server};
    central.accept(QStringLiteral("Region"), regionId);
    central.accept(QStringLiteral("Location"), siteId);
    QCOMPARE(Sync(other).go(server.sharedString()), TRunOutcome::Completed);
    QSqlQuery arrived = foundation::fnLocalRows(downloaded, ids);
    QVERIFY(arrived.next());
    // Both arrive as catalogue entries (Private 0), and the link refers to the Seqs this logbook
    // gave them.
    QCOMPARE(arrived.value(0).toString(),
             QStringLiteral("El Quseir/0/Fury Shoal/0/%1/%2")
                 .arg(local(QStringLiteral("SELECT Region_Seq FROM tblRegion WHERE Region_ID = "
                                           "%1")
                                .arg(regionId))
                          .toInt())
                 .arg(local(QStringLiteral("SELECT Location_Seq FROM tblLocation WHERE "
                                           "Location_ID = %1")
                                .arg(siteId))
                          .toInt()));
}

void TestPublishing::sitesGoUpOncePerLink_data()
{
    QTest::addColumn<QList<int>>("regionSeqs");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("calls");
    // Regions are given as seed Seqs; each row names the expected local state and the number of
    // site submissions, one per link.
    QTest::newRow("no link stays marked") << QList<int>{} << "0/1/0" << 0;
    QTest::newRow("one region") << QList<int>{1} << "0/0/1" << 1;
    QTest::newRow("two regions, submitted twice") << QList<int>{1, 2} << "0/0/1" << 2;
}

// A marked dive site goes up once per region it lies in, with that region, its map whole;
// one without a region is not sent and keeps its mark.
void TestPublishing::sitesGoUpOncePerLink()
{
    QFETCH(QList<int>, regionSeqs);
    QFETCH(QString, state);
    QFETCH(int, calls);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    Central central{server};
    // The map mixes a zero byte and bytes above 0x7F, 15 bytes in all (8 + 1 + 6), so the equality
    // check below shows it travels as unchanged binary.
    QByteArray map("\x89PNG\r\n\x1a\n", 8);
    map.append('\0').append("\xff\xfe map", 6);
    const int site = addSite(diverId, QStringLiteral("Fury Shoal"), regionSeqs, map);
    markForSharing(QStringLiteral("Location"), site);

    Sync sync(db);
    QCOMPARE(sync.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(localState(QStringLiteral("Location"), site), state);
    // Without a link the site gauge still starts, with maximum 0, giving {0, 0}.
    QCOMPARE(sync.view.publishingSizes, (QList<int>{calls, 0})); // dive sites, then regions
    // Two links still make only one central site row.
    QCOMPARE(central.rows(QStringLiteral("Location"), site), calls ? 1 : 0);
    if (!calls)
        return;
    const int siteId = central.waitingId(QStringLiteral("Location"), site);
    QStringList expected;
    for (int region : regionSeqs)
        expected.append(QString::number(region)); // the seed's regions have ID = Seq
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT string_agg(CAST(Region_ID AS text), ',' "
                                            "ORDER BY Region_ID) FROM tblLocationRegion WHERE "
                                            "Location_ID = :id"),
                             {{QStringLiteral("id"), siteId}})
                 .toString(),
             expected.join(QLatin1Char(',')));
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT Location_Map FROM tblLocation WHERE "
                                            "Location_ID = :id"),
                             {{QStringLiteral("id"), siteId}})
                 .toByteArray(),
             map);
    // The local Location_Drift of 1 reads back centrally as true.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT Location_Depth || '/' || Location_Level || "
                                            "'/' || Location_Drift FROM tblLocation WHERE "
                                            "Location_ID = :id"),
                             {{QStringLiteral("id"), siteId}})
                 .toString(),
             QStringLiteral("24/2/true"));
    // The site still waits, so a download sees none of its links.
    QCOMPARE(central.downloadedLinks(siteId), QString());
}

void TestPublishing::siteLinksToItsAuthorsRegion_data()
{
    QTest::addColumn<int>("regionRun"); // the run in which the region is marked: 0, 1 or 2
    QTest::newRow("region sent a run before") << 0;
    QTest::newRow("both in one run") << 1;
    QTest::newRow("region sent a run after") << 2;
}

// A site in a region of the diver's own that has no central ID yet is linked centrally to
// that region's submission, so the link is there once both are accepted.
void TestPublishing::siteLinksToItsAuthorsRegion()
{
    QFETCH(int, regionRun);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    Central central{server};
    const int region = addRegion(diverId, QStringLiteral("El Quseir"));
    const int site = addSite(diverId, QStringLiteral("Fury Shoal"), {region});
    // Three runs per row; the site is always marked in run 1 and the region in run regionRun, so
    // the site goes up before, with or after its region. Each run uses a fresh Sync.
    for (int run = 0; run <= 2; ++run) {
        if (run == regionRun)
            markForSharing(QStringLiteral("Region"), region);
        if (run == 1)
            markForSharing(QStringLiteral("Location"), site);
        Sync sync(db);
        QCOMPARE(sync.go(server.sharedString()), TRunOutcome::Completed);
    }
    const int regionId = central.waitingId(QStringLiteral("Region"), region);
    const int siteId = central.waitingId(QStringLiteral("Location"), site);
    QVERIFY(regionId > 0 && siteId > 0);
    // Site accepted first: its link stays hidden while the region waits.
    central.accept(QStringLiteral("Location"), siteId);
    QCOMPARE(central.downloadedLinks(siteId), QString());
    central.accept(QStringLiteral("Region"), regionId);
    QCOMPARE(central.downloadedLinks(siteId), QString::number(regionId));
    // Once both are accepted no link is left in the pending table.
    QCOMPARE(
        server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion_Pending")).toInt(),
        0);

    Sync sync(db);
    // The next run takes over both IDs, and the local link holds them.
    QCOMPARE(sync.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(local(QStringLiteral("SELECT Location_ID || '/' || Region_ID FROM tblLocationRegion "
                                  "WHERE Location_Seq = %1")
                       .arg(site))
                 .toString(),
             QStringLiteral("%1/%2").arg(siteId).arg(regionId));
}

void TestPublishing::resubmissionOfAnAcceptedEntry_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("region accepted") << "Region" << true;
    QTest::newRow("region rejected") << "Region" << false;
    QTest::newRow("dive site accepted") << "Location" << true;
    QTest::newRow("dive site rejected") << "Location" << false;
}

// An entry of the catalogue that its author marks again goes up with its ID and waits for
// review beside the catalogue row; accepted, it replaces that row (links included) instead
// of adding a second one. Either way the author's entry leaves the submitted state.
void TestPublishing::resubmissionOfAnAcceptedEntry()
{
    QFETCH(QString, prefix);
    QFETCH(bool, accepted);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    Central central{server};
    const bool isRegion = prefix == QLatin1String("Region");
    // A site is linked to seed regions 1 and 2.
    const int seq = isRegion ? addRegion(diverId, QStringLiteral("El Quseir"))
                             : addSite(diverId, QStringLiteral("Fury Shoal"), {1, 2});
    const QString text =
        isRegion ? QStringLiteral("Region_Overview") : QStringLiteral("Location_Overview");
    const QString name = isRegion ? QStringLiteral("Region_Name") : QStringLiteral("Location_Name");
    markForSharing(prefix, seq);
    // First submission, acceptance and take-over, so the entry below is a catalogue row with
    // central ID id.
    Sync(db).go(server.sharedString());
    const int id = central.waitingId(prefix, seq);
    central.accept(prefix, id);
    Sync(db).go(server.sharedString());
    QCOMPARE(localState(prefix, seq), QStringLiteral("%1/0/0").arg(id));
    // The central link to region 2 is removed while the local site keeps both links; only an
    // accepted resubmission brings it back.
    if (!isRegion)
        server.adminExec(QStringLiteral("DELETE FROM tblLocationRegion WHERE Location_ID = :id "
                                        "AND Region_ID = 2"),
                         {{QStringLiteral("id"), id}});
    // Counted before the resubmission, to show that reviewing the copy leaves the row count as it
    // was.
    const int catalogueRows =
        server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tbl") + prefix).toInt();

    foundation::fnLocalRows(QStringLiteral("UPDATE tbl%1 SET %2 = 'Best in spring' WHERE "
                                           "%1_Seq = :seq")
                                .arg(prefix, text),
                            {{QStringLiteral("seq"), seq}});
    markForSharing(prefix, seq);
    Sync(db).go(server.sharedString());
    // The entry keeps its central ID while it is flagged as submitted again.
    QCOMPARE(localState(prefix, seq), QStringLiteral("%1/0/1").arg(id));
    const int copy = central.waitingId(prefix, seq);
    // The waiting copy is a new row whose ID is above that of the row it may replace.
    QVERIFY(copy > id);
    // Reads "text/name" of the catalogue row, not of the copy.
    const auto catalogueText = [&] {
        return server
            .adminValue(QStringLiteral("SELECT concat(%2, '/', %3) FROM tbl%1 WHERE %1_ID = :id")
                            .arg(prefix, text, name),
                        {{QStringLiteral("id"), id}})
            .toString();
    };
    const QString before = catalogueText();
    // The catalogue row must not show the new text while the copy waits.
    QVERIFY(!before.startsWith(QStringLiteral("Best in spring")));

    // Waiting: the author's entry stays submitted and is not sent again.
    const QString sentAt = central.stamp(prefix, copy);
    Sync(db).go(server.sharedString());
    QCOMPARE(localState(prefix, seq), QStringLiteral("%1/0/1").arg(id));
    QCOMPARE(central.stamp(prefix, copy), sentAt);

    // Builds the review call from the outcome and prefix, e.g. fnReview_Reject_Location.
    server.adminExec(
        QStringLiteral("SELECT fnReview_%1_%2(:id)")
            .arg(accepted ? QStringLiteral("Accept") : QStringLiteral("Reject"), prefix),
        {{QStringLiteral("id"), copy}});
    // Either way the copy does not remain as an extra row.
    QCOMPARE(server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tbl") + prefix).toInt(),
             catalogueRows);
    // Accepted: the new text with the name unchanged, the name taken as what follows the first '/'
    // of the earlier text. Rejected: the earlier text.
    QCOMPARE(catalogueText(),
             accepted ? QStringLiteral("Best in spring/") + before.section(QLatin1Char('/'), 1)
                      : before);
    if (!isRegion)
        QCOMPARE(central.downloadedLinks(id),
                 accepted ? QStringLiteral("1,2") : QStringLiteral("1"));
    // The next run leaves the submitted state in both cases and keeps the ID.
    Sync(db).go(server.sharedString());
    QCOMPARE(localState(prefix, seq), QStringLiteral("%1/0/0").arg(id));
    QCOMPARE(central.rows(prefix, seq), 1);
}

// A call that fails stops the publishing there: regions sent before it count as submitted,
// the failing one and those after it keep their marks and go up at the next run, once.
void TestPublishing::failedRegionCallKeepsItsMark()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    Central central{server};
    const int first = addRegion(diverId, QStringLiteral("El Quseir"));
    const int failing = addRegion(diverId, QStringLiteral("Refused"));
    const int last = addRegion(diverId, QStringLiteral("Marsa Alam"));
    for (int seq : {first, failing, last})
        markForSharing(QStringLiteral("Region"), seq);
    // A server trigger refuses any region named Refused, making that one insert fail.
    server.adminExec(QStringLiteral(
        "CREATE FUNCTION tstRefuseRegion() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'region refused'; END $$"));
    server.adminExec(QStringLiteral("CREATE TRIGGER tstRefuseRegion BEFORE INSERT ON tblRegion "
                                    "FOR EACH ROW WHEN (NEW.Region_Name = 'Refused') "
                                    "EXECUTE FUNCTION tstRefuseRegion()"));

    Sync failed(db);
    // The failure reaches the caller as a DbError.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, failed.go(server.sharedString()));
    // Only the region before the failing one is submitted; the test relies on the run reaching the
    // failing region before the last one.
    QCOMPARE(localState(QStringLiteral("Region"), first), QStringLiteral("0/0/1"));
    QCOMPARE(localState(QStringLiteral("Region"), failing), QStringLiteral("0/1/0"));
    QCOMPARE(localState(QStringLiteral("Region"), last), QStringLiteral("0/1/0"));
    const QString sentAt =
        central.stamp(QStringLiteral("Region"), central.waitingId(QStringLiteral("Region"), first));

    // Renamed locally so the retry passes the trigger, which stays installed.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblRegion SET Region_Name = 'Safaga' WHERE "
                                           "Region_Seq = :seq"),
                            {{QStringLiteral("seq"), failing}});
    Sync again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    for (int seq : {first, failing, last}) {
        QCOMPARE(localState(QStringLiteral("Region"), seq), QStringLiteral("0/0/1"));
        // One waiting copy each, and the stamp check below shows the first was not written again.
        QCOMPARE(central.rows(QStringLiteral("Region"), seq, true), 1);
    }
    QCOMPARE(
        central.stamp(QStringLiteral("Region"), central.waitingId(QStringLiteral("Region"), first)),
        sentAt);
}

// A dive site whose second link fails to go up is not yet submitted: the next run sends it
// with both regions, and the internet logbook still holds the site once.
void TestPublishing::failedLinkKeepsTheSiteMarked()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    Central central{server};
    const int site = addSite(diverId, QStringLiteral("Fury Shoal"), {1, 2});
    markForSharing(QStringLiteral("Location"), site);
    // Links to region 2 are refused, so the first link of the site can go up before the second
    // fails.
    server.adminExec(QStringLiteral(
        "CREATE FUNCTION tstRefuseLink() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'link refused'; END $$"));
    server.adminExec(QStringLiteral("CREATE TRIGGER tstRefuseLink BEFORE INSERT ON "
                                    "tblLocationRegion FOR EACH ROW WHEN (NEW.Region_ID = 2) "
                                    "EXECUTE FUNCTION tstRefuseLink()"));

    Sync failed(db);
    QVERIFY_THROWS_EXCEPTION(platform::DbError, failed.go(server.sharedString()));
    // The site keeps its mark and is not counted as submitted.
    QCOMPARE(localState(QStringLiteral("Location"), site), QStringLiteral("0/1/0"));

    server.adminExec(QStringLiteral("DROP TRIGGER tstRefuseLink ON tblLocationRegion"));
    Sync again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(localState(QStringLiteral("Location"), site), QStringLiteral("0/0/1"));
    // The retry leaves one central site, not one per attempt.
    QCOMPARE(central.rows(QStringLiteral("Location"), site), 1);
    // Both links are there after the retry.
    QCOMPARE(server
                 .adminValue(
                     QStringLiteral("SELECT string_agg(CAST(Region_ID AS text), ',' "
                                    "ORDER BY Region_ID) FROM tblLocationRegion WHERE "
                                    "Location_ID = :id"),
                     {{QStringLiteral("id"), central.waitingId(QStringLiteral("Location"), site)}})
                 .toString(),
             QStringLiteral("1,2"));
}

// The connection lost after a submission but before the flags were written: the entry goes
// up again and the internet logbook folds it into the copy already waiting.
void TestPublishing::lostFlagWriteSubmitsOnce()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    Central central{server};
    const int region = addRegion(diverId, QStringLiteral("El Quseir"));
    const int site = addSite(diverId, QStringLiteral("Fury Shoal"), {region});
    markForSharing(QStringLiteral("Region"), region);
    markForSharing(QStringLiteral("Location"), site);
    // A normal first run submits both entries.
    Sync(db).go(server.sharedString());

    // Rewinds the local flags to marked and not submitted, as if the flag write had been lost, and
    // changes the overview so the resend can be seen.
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblRegion SET Region_Publish = 1, Region_Published = 0, "
                       "Region_Overview = 'Sent twice' WHERE Region_Seq = :seq"),
        {{QStringLiteral("seq"), region}});
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblLocation SET Location_Publish = 1, Location_Published = 0 "
                       "WHERE Location_Seq = :seq"),
        {{QStringLiteral("seq"), site}});
    Sync again(db);
    QCOMPARE(again.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(localState(QStringLiteral("Region"), region), QStringLiteral("0/0/1"));
    QCOMPARE(localState(QStringLiteral("Location"), site), QStringLiteral("0/0/1"));
    QCOMPARE(central.rows(QStringLiteral("Region"), region), 1);
    QCOMPARE(central.rows(QStringLiteral("Location"), site), 1);
    // The resend does not duplicate the link.
    QCOMPARE(server
                 .adminValue(
                     QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE "
                                    "Location_ID = :id"),
                     {{QStringLiteral("id"), central.waitingId(QStringLiteral("Location"), site)}})
                 .toInt(),
             1);
    // The waiting copy now holds the resent text: it was folded in, not added beside it.
    QCOMPARE(server
                 .adminValue(
                     QStringLiteral("SELECT Region_Overview FROM tblRegion WHERE "
                                    "Region_ID = :id"),
                     {{QStringLiteral("id"), central.waitingId(QStringLiteral("Region"), region)}})
                 .toString(),
             QStringLiteral("Sent twice"));
}

// Laptop and desktop of one diver each write a region and a dive site in it under the same
// local numbers and share them. Both copies wait side by side, each site linked to its own
// installation's region; once accepted, each installation takes over the IDs of its own
// entries, never the other's, and the other's come down as catalogue entries with identities
// of this logbook's own.
void TestPublishing::twoInstallationsNeverMeet()
{
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    // The first logbook's login, used below to claim the same diver from the second logbook.
    const TWebLogin login{local(QStringLiteral("SELECT Login_Username FROM tblDiver")).toString(),
                          storedWebPassword()};
    foundation::DatabaseSettings desktopSettings = db.defaultSettings();
    // The second logbook lies in a subfolder of the same test folder.
    desktopSettings.databasePath = db.folder() + QStringLiteral("/desktop/Thalassix.dat");
    nameDiver(db, desktopSettings);
    Sync claim(db);
    // The prompt is answered yes and supplied with the login, so the second logbook joins the
    // existing central diver, as the next check proves.
    claim.prompts.answer = true;
    claim.prompts.login = login;
    QCOMPARE(claim.go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(local(QStringLiteral("SELECT Diver_ID FROM tblDiver")).toInt(), diverId);

    // Per logbook: settings, a region name, local Seqs, local identities and the central IDs found
    // for them.
    struct Installation
    {
        foundation::DatabaseSettings settings;
        QString name;
        int region = 0;
        int site = 0;
        QString regionIdentity = {};
        QString siteIdentity = {};
        int regionId = 0;
        int siteId = 0;
    };
    Installation laptop{db.defaultSettings(), QStringLiteral("El Quseir")};
    Installation desktop{desktopSettings, QStringLiteral("Safaga")};
    const QString region = QStringLiteral("Region");
    const QString site = QStringLiteral("Location");
    Central central{server};
    // Each logbook is opened in turn, writes its own region and site, records their identities and
    // syncs.
    for (Installation *at : {&desktop, &laptop}) {
        db.open(at->settings);
        at->region = addRegion(diverId, at->name);
        at->site = addSite(diverId, at->name + QStringLiteral(" Reef"), {at->region});
        markForSharing(region, at->region);
        markForSharing(site, at->site);
        at->regionIdentity = identityOf(region, at->region);
        at->siteIdentity = identityOf(site, at->site);
        QCOMPARE(Sync(db).go(server.sharedString()), TRunOutcome::Completed);
    }
    // Both logbooks used the same Seqs, so only the identities can tell the entries apart
    // centrally.
    QCOMPARE(laptop.region, desktop.region);
    QCOMPARE(laptop.site, desktop.site);
    for (Installation *at : {&laptop, &desktop}) {
        at->regionId = central.waitingIdOf(region, at->regionIdentity);
        at->siteId = central.waitingIdOf(site, at->siteIdentity);
        QVERIFY(at->regionId > 0 && at->siteId > 0);
        QCOMPARE(server
                     .adminValue(QStringLiteral("SELECT Region_Name FROM tblRegion WHERE "
                                                "Region_ID = :id"),
                                 {{QStringLiteral("id"), at->regionId}})
                     .toString(),
                 at->name);
        // Each waiting site is linked only to the region of its own installation.
        QCOMPARE(central.links(at->siteId), QString::number(at->regionId));
    }
    QVERIFY(laptop.regionId != desktop.regionId && laptop.siteId != desktop.siteId);

    central.acceptAll();
    // After acceptance each logbook syncs once to take over.
    for (const Installation *at : {&laptop, &desktop}) {
        db.open(at->settings);
        QCOMPARE(Sync(db).go(server.sharedString()), TRunOutcome::Completed);
    }
    for (const Installation *at : {&laptop, &desktop}) {
        const Installation *other = at == &laptop ? &desktop : &laptop;
        db.open(at->settings);
        // Each takes over the IDs of its own entries, never the other's.
        QCOMPARE(localState(region, at->region), QStringLiteral("%1/0/0").arg(at->regionId));
        QCOMPARE(localState(site, at->site), QStringLiteral("%1/0/0").arg(at->siteId));
        QCOMPARE(local(QStringLiteral("SELECT Location_ID || '/' || Region_ID FROM "
                                      "tblLocationRegion WHERE Location_Seq = %1")
                           .arg(at->site))
                     .toString(),
                 QStringLiteral("%1/%2").arg(at->siteId).arg(at->regionId));
        // The own identity is kept through the take-over.
        QCOMPARE(identityOf(region, at->region), at->regionIdentity);
        // Each of the two regions once, the other's downloaded under an identity of its own.
        QCOMPARE(local(QStringLiteral("SELECT group_concat(Region_Name, ',') FROM (SELECT "
                                      "Region_Name FROM tblRegion WHERE Region_ID IN (%1, %2) "
                                      "ORDER BY Region_Name)")
                           .arg(at->regionId)
                           .arg(other->regionId))
                     .toString(),
                 QStringLiteral("El Quseir,Safaga"));
        const QString downloaded =
            local(QStringLiteral("SELECT Region_UUID FROM tblRegion WHERE Region_ID = %1")
                      .arg(other->regionId))
                .toString();
        // The other logbook's region came down under an identity different from the one it has
        // there.
        QVERIFY(!downloaded.isEmpty() && downloaded != other->regionIdentity);
    }
}

void TestPublishing::cutAfterTheCentralWriteIsRecognised_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("acceptedBetween"); // before the run that sends it again
    QTest::newRow("region, still waiting") << "Region" << false;
    QTest::newRow("region, accepted meanwhile") << "Region" << true;
    QTest::newRow("dive site, still waiting") << "Location" << false;
    QTest::newRow("dive site, accepted meanwhile") << "Location" << true;
}

// A run cut off right after the internet logbook took a submission, before the entry was
// marked submitted: the next run sends it again, with what the diver typed meanwhile, and
// the internet logbook knows it by its identity (the same waiting copy, or a new version of
// the row it was accepted as). Cut again after the acceptance, between the two local writes
// of the take-over: neither stays, and the next run takes the ID over. One catalogue row.
void TestPublishing::cutAfterTheCentralWriteIsRecognised()
{
    QFETCH(QString, prefix);
    QFETCH(bool, acceptedBetween);
    TestDatabase db;
    TestCentral server;
    REQUIRE_CENTRAL(server);
    const int diverId = knownDiver(db, server);
    Central central{server};
    const int region = addRegion(diverId, QStringLiteral("El Quseir"));
    const int site = addSite(diverId, QStringLiteral("Fury Shoal"), {region});
    // The entry under test; the other one stays unmarked.
    const int seq = prefix == QLatin1String("Region") ? region : site;
    const QString identity = identityOf(prefix, seq);
    markForSharing(prefix, seq);
    // A local write that fails, as when the program is stopped just before it.
    const auto cutAt = [](const QString &table, const QString &column) {
        foundation::fnLocalRows(QStringLiteral("CREATE TRIGGER tstCut BEFORE UPDATE OF %2 ON %1 "
                                               "BEGIN SELECT RAISE(ABORT, 'cut off'); END")
                                    .arg(table, column));
    };
    const auto mend = [] { foundation::fnLocalRows(QStringLiteral("DROP TRIGGER tstCut")); };

    // Blocks the Published flag write, so the server takes the submission but the local entry
    // stays marked.
    cutAt(QStringLiteral("tbl") + prefix, prefix + QStringLiteral("_Published"));
    Sync cutSubmission(db);
    QVERIFY_THROWS_EXCEPTION(platform::DbError, cutSubmission.go(server.sharedString()));
    // The cut run threw, yet the server already holds a waiting copy, read next.
    QCOMPARE(localState(prefix, seq), QStringLiteral("0/1/0"));
    const int first = central.waitingIdOf(prefix, identity);
    QVERIFY(first > 0);
    mend();
    // Text typed after the cut must reach the server with the resend.
    foundation::fnLocalRows(QStringLiteral("UPDATE tbl%1 SET %1_Overview = 'Typed after the cut' "
                                           "WHERE %1_Seq = :seq")
                                .arg(prefix),
                            {{QStringLiteral("seq"), seq}});
    if (acceptedBetween)
        central.accept(prefix, first);

    QCOMPARE(Sync(db).go(server.sharedString()), TRunOutcome::Completed);
    QCOMPARE(localState(prefix, seq), QStringLiteral("0/0/1"));
    const int copy = central.waitingIdOf(prefix, identity);
    QVERIFY(copy > 0);
    // Still waiting: the same copy is updated. Accepted meanwhile: a new copy of the accepted row.
    QCOMPARE(copy == first, !acceptedBetween);
    central.accept(prefix, copy);

    // Blocks the take-over's write to the link table, for a region the link's Region_ID and for a
    // site its Location_ID.
    cutAt(QStringLiteral("tblLocationRegion"), prefix + QStringLiteral("_ID"));
    Sync cutTakeOver(db);
    QVERIFY_THROWS_EXCEPTION(platform::DbError, cutTakeOver.go(server.sharedString()));
    // The entry's own ID write did not stay either: it still shows no ID and stays submitted.
    QCOMPARE(localState(prefix, seq), QStringLiteral("0/0/1"));
    mend();
    QCOMPARE(Sync(db).go(server.sharedString()), TRunOutcome::Completed);
    // The ID is first in both rows, since an accepted resubmission replaces the row that first
    // became.
    QCOMPARE(localState(prefix, seq), QStringLiteral("%1/0/0").arg(first));
    QCOMPARE(central.rowsOf(prefix, identity), 1);
    // One row by this author, holding the later text.
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT COUNT(*) || '/' || MAX(%1_Overview) FROM "
                                            "tbl%1 WHERE %1_Author_ID = :d")
                                 .arg(prefix),
                             {{QStringLiteral("d"), diverId}})
                 .toString(),
             QStringLiteral("1/Typed after the cut"));
}

namespace {

// Two regions of the diver's own, each with a dive site in it: the first pair accepted but
// not yet taken over, the second newly marked for sharing.
struct CutFixture
{
    // Local Seqs; index 0 is the pair accepted but not taken over, index 1 the newly marked pair.
    int regions[2];
    int sites[2];
};

CutFixture prepareCutRun(TestDatabase &db, TestCentral &server)
{
    const int diverId = knownDiver(db, server);
    CutFixture fixture{};
    for (int i = 0; i < 2; ++i) {
        fixture.regions[i] = addRegion(diverId, QStringLiteral("Region %1").arg(i));
        fixture.sites[i] = addSite(diverId, QStringLiteral("Site %1").arg(i), {fixture.regions[i]});
        markForSharing(QStringLiteral("Region"), fixture.regions[i]);
        markForSharing(QStringLiteral("Location"), fixture.sites[i]);
        if (i == 0) {
            // Pair 0 is submitted by a publishing-only run and accepted before pair 1 exists, so
            // the next run both takes over pair 0 and submits pair 1.
            PublishingRun(db).go(server.sharedString());
            Central{server}.acceptAll();
        }
    }
    return fixture;
}

int serverPort(const TestCentral &server)
{
    // The proxy forwards to the port named in the server's connection string.
    return fnConnectionParts(server.sharedString()).value(QStringLiteral("port")).toInt();
}

// The bytes a whole publishing run of the fixture moves, both ways.
qint64 publishingRunBytes()
{
    // Its own logbook and server, so measuring leaves the cut runs' data untouched.
    TestDatabase db;
    TestCentral server;
    // 0 without a server or a completed run, which the caller's check rejects.
    if (!server.ready())
        return 0;
    prepareCutRun(db, server);
    CuttingProxy proxy(QStringLiteral("127.0.0.1"), serverPort(server));
    proxy.arm(-1);
    if (PublishingRun(db).go(proxy.connectionString(server.sharedString())) !=
        TRunOutcome::Completed)
        return 0;
    // All bytes forwarded in both directions, the basis for the cut budgets.
    return proxy.forwarded();
}

// Every entry of the fixture is one catalogue row whose ID the local entry holds, the sites
// linked to their regions on both sides, nothing waiting or left over.
void checkAllTakenOver(TestCentral &server, const CutFixture &fixture, const QString &where)
{
    Central central{server};
    for (int i = 0; i < 2; ++i) {
        // ids[0] is the region's central ID, ids[1] the site's.
        int ids[2] = {};
        const std::pair<QString, int> entries[2] = {{QStringLiteral("Region"), fixture.regions[i]},
                                                    {QStringLiteral("Location"), fixture.sites[i]}};
        for (int e = 0; e < 2; ++e) {
            const auto &[prefix, seq] = entries[e];
            const QString identity = identityOf(prefix, seq);
            ids[e] = central.catalogueIdOf(prefix, identity);
            // Exactly one central row per identity, and the local entry holds its ID with no marks
            // left.
            QVERIFY2(ids[e] > 0 && central.rowsOf(prefix, identity) == 1, qPrintable(where));
            QVERIFY2(localState(prefix, seq) == QStringLiteral("%1/0/0").arg(ids[e]),
                     qPrintable(where + QStringLiteral(": ") + localState(prefix, seq)));
        }
        // The central site links only its own region; the local link holds the same pair.
        QVERIFY2(central.links(ids[1]) == QString::number(ids[0]), qPrintable(where));
        QVERIFY2(local(QStringLiteral("SELECT Location_ID || '/' || Region_ID FROM "
                                      "tblLocationRegion WHERE Location_Seq = %1")
                           .arg(fixture.sites[i]))
                         .toString() == QStringLiteral("%1/%2").arg(ids[1]).arg(ids[0]),
                 qPrintable(where));
    }
    // Expected "2/2/0": two regions and two sites by this diver, and the three waiting and pending
    // counts summing to 0. The diver ID comes from the local logbook.
    QVERIFY2(
        server.adminValue(
                  QStringLiteral(
                      "SELECT (SELECT COUNT(*) FROM tblRegion WHERE Region_Author_ID = :d) || "
                      "'/' || (SELECT COUNT(*) FROM tblLocation WHERE Location_Author_ID = :d) "
                      "|| '/' || (SELECT COUNT(*) FROM tblRegion_NEW) + (SELECT COUNT(*) FROM "
                      "tblLocation_NEW) + (SELECT COUNT(*) FROM tblLocationRegion_Pending)"),
                  {{QStringLiteral("d"), local(QStringLiteral("SELECT Diver_ID FROM tblDiver"))}})
                .toString() == QStringLiteral("2/2/0"),
        qPrintable(where));
}

} // namespace

// The connection cut at points spread over a run that takes over accepted IDs and submits new
// entries: the next run finishes the work, and once all is reviewed every entry is one
// catalogue row whose ID its local entry holds, linked as it is locally.
void TestPublishing::cutRunsAreFinishedByTheNextRun()
{
    {
        // The block stops the test before measuring when there is no server; this TestCentral ends
        // with the block.
        TestCentral server;
        REQUIRE_CENTRAL(server);
    }
    const qint64 runBytes = publishingRunBytes();
    QVERIFY(runBytes > 1000);
    constexpr int cutPoints = 10;
    QMap<QString, int> outcomes;
    for (int k = 0; k < cutPoints; ++k) {
        // Midpoints of ten equal slices of the run: with 20000 bytes, k = 0 gives 1000 and k = 9
        // gives 19000.
        const qint64 budget = runBytes * (2 * k + 1) / (2 * cutPoints);
        const QString where = QStringLiteral("cut after %1 of %2 bytes").arg(budget).arg(runBytes);
        TestDatabase db;
        TestCentral server;
        REQUIRE_CENTRAL(server);
        const CutFixture fixture = prepareCutRun(db, server);
        {
            CuttingProxy proxy(QStringLiteral("127.0.0.1"), serverPort(server));
            proxy.arm(budget);
            try {
                const TRunOutcome outcome =
                    PublishingRun(db).go(proxy.connectionString(server.sharedString()));
                // A run may still complete, return another outcome, or throw; all three are
                // tallied for the log line.
                ++outcomes[outcome == TRunOutcome::Completed ? QStringLiteral("completed")
                                                             : QStringLiteral("no connection")];
            } catch (const platform::Error &) {
                ++outcomes[QStringLiteral("stopped by the cut")];
            }
            // After a completed run or an exception the context must no longer be synchronising,
            // or the next run could not start cleanly.
            QVERIFY(!db.context.synchronising);
        }
        // The proxy ended with the block, so this run reaches the server directly and must finish
        // the cut run's work.
        QCOMPARE(PublishingRun(db).go(server.sharedString()), TRunOutcome::Completed);
        Central{server}.acceptAll();
        // After acceptance a further run takes over every ID.
        QCOMPARE(PublishingRun(db).go(server.sharedString()), TRunOutcome::Completed);
        checkAllTakenOver(server, fixture, where);
        // The QVERIFY2 checks inside checkAllTakenOver only return from that helper, so the loop
        // checks for a failure itself and stops at the first cut point that fails.
        if (QTest::currentTestFailed())
            return;
    }
    QStringList counts;
    // QMap keeps the outcome names in alphabetical order, so the log line lists them in a fixed
    // order.
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        counts.append(QStringLiteral("%1 %2").arg(it.value()).arg(it.key()));
    qInfo("%d cut points over %lld bytes: %s", cutPoints, runBytes,
          qPrintable(counts.join(QStringLiteral(", "))));
}

// Builds main() for the test class; the moc include is needed because the class with Q_OBJECT is
// defined in this file.
QTEST_MAIN(TestPublishing)
#include "tst_publishing.moc"
