#include "commands.h"
#include "peakmemory.h"
#include "scratchfolder.h"

#include "databasefile.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "platform/dberror.h"
#include "sync/referencecolumns.h"
#include "sync/referencedownload.h"
#include "sync/remoteconnection.h"
#include "sync/syncsteps.h"
#include "sync/testcentral.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace bench {

namespace {

constexpr int regionCount = 2000;
constexpr int siteCount = 50000;
constexpr int rounds = 3;

class QuietView : public synchronise::TSyncView
{
public:
    void addLine(const QString &) override {}
    void appendText(const QString &) override {}
    void setOverall(int, int) override {}
    void setDetail(int, int) override {}
};

// Regions 100001.. and dive sites 200001.. with the texts a real catalogue carries, each
// site linked to one region.
void fillCentral(TestCentral &central)
{
    central.adminExec(
        QStringLiteral("INSERT INTO tblRegion (Region_ID, Region_Seq, Country_ID, Region_Name, "
                       "Region_Overview, Region_Water_Temp, Region_Best_Time) "
                       "SELECT 100000 + i, i, 1 + i % 200, 'Region ' || i, "
                       "repeat('Sheltered bays and offshore reefs. ', 6), '24-28 C', "
                       "'April to November' FROM generate_series(1, %1) i")
            .arg(regionCount));
    central.adminExec(
        QStringLiteral(
            "INSERT INTO tblLocation (Location_ID, Location_Seq, Location_Name, LocationType_ID, "
            "Location_Latitude, Location_Longitude, Location_Depth, Location_Level, "
            "Location_Access, Location_Drift, Location_Overview, Location_What_To_See) "
            "SELECT 200000 + i, i, 'Dive site ' || i, 1 + i % 5, (i % 90) || ' N', "
            "(i % 180) || ' E', 5 + i % 40, i % 4, 1 + i % 3, i % 2 = 0, "
            "repeat('A wall with overhangs and a sandy plateau. ', 5), "
            "'Turtles, reef sharks and schools of jacks.' FROM generate_series(1, %1) i")
            .arg(siteCount));
    central.adminExec(QStringLiteral("INSERT INTO tblLocationRegion (Location_ID, Region_ID) "
                                     "SELECT 200000 + i, 100001 + i % %1 "
                                     "FROM generate_series(1, %2) i")
                          .arg(regionCount)
                          .arg(siteCount));
}

double millisecondsOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// The program's download of regions, dive sites and their links.
void downloadCatalogue()
{
    QuietView view;
    synchronise::subTableDownload(view, 2, QStringLiteral("tblRegion"));
    synchronise::subTableDownload(view, 2, QStringLiteral("tblLocation"));
    synchronise::subLocationRegions(view);
}

QSqlQuery prepared(const QString &sql)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    if (!query.prepare(sql))
        throw platform::DbError(query.lastError().text(), sql);
    return query;
}

// Reads every central row of a table (the columns both sides have) and inserts it with a
// prepared statement under the next local number; the central ID to local number of each.
QHash<qint64, qint64> copyRows(const QString &table)
{
    const QString entity = table.mid(3);
    const QStringList local = synchronise::fnLocalColumns(table);
    QStringList select;
    QStringList insert;
    QStringList placeholders;
    QVector<synchronise::TValueKind> kinds;
    int idPlace = -1;
    for (const synchronise::TCentralColumn &column :
         synchronise::fnCentralColumns(table, synchronise::TColumnAccess::Readable)) {
        if (!local.contains(column.name, Qt::CaseInsensitive) ||
            column.name == (entity + QStringLiteral("_Seq")).toLower())
            continue;
        if (column.name == (entity + QStringLiteral("_ID")).toLower())
            idPlace = int(select.size());
        select.append(synchronise::fnCentralSelect(column));
        insert.append(column.name);
        placeholders.append(QStringLiteral(":p%1").arg(placeholders.size()));
        kinds.append(column.kind);
    }
    insert.append(entity + QStringLiteral("_Seq"));
    placeholders.append(QStringLiteral(":seq"));
    QSqlQuery write = prepared(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, insert.join(QLatin1Char(',')), placeholders.join(QLatin1Char(','))));
    qint64 seq =
        foundation::fnLocalInteger(QStringLiteral("SELECT MAX(%1_Seq) FROM %2").arg(entity, table));
    QHash<qint64, qint64> seqs;
    QSqlQuery read =
        foundation::fnRemoteRows(QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) +
                                 QStringLiteral(" FROM ") + table);
    while (read.next()) {
        for (int i = 0; i < kinds.size(); ++i)
            write.bindValue(placeholders.at(i),
                            synchronise::fnLocalValue(kinds.at(i), read.value(i)));
        write.bindValue(QStringLiteral(":seq"), ++seq);
        platform::execOrThrow(write);
        seqs.insert(read.value(idPlace).toLongLong(), seq);
    }
    return seqs;
}

// The floor: the same rows read over the same kind of connection and written to SQLite with
// prepared statements in one transaction, without comparing anything.
void floorCopy()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(foundation::localConnection));
    db.transaction();
    const QHash<qint64, qint64> regions = copyRows(QStringLiteral("tblRegion"));
    const QHash<qint64, qint64> sites = copyRows(QStringLiteral("tblLocation"));
    QSqlQuery link = prepared(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, "
                                             "Region_Seq, Location_ID, Region_ID) VALUES "
                                             "(:ls, :rs, :l, :r)"));
    QSqlQuery read = foundation::fnRemoteRows(
        QStringLiteral("SELECT Location_ID, Region_ID FROM tblLocationRegion"));
    while (read.next()) {
        const qint64 site = read.value(0).toLongLong();
        const qint64 region = read.value(1).toLongLong();
        link.bindValue(QStringLiteral(":ls"), sites.value(site));
        link.bindValue(QStringLiteral(":rs"), regions.value(region));
        link.bindValue(QStringLiteral(":l"), site);
        link.bindValue(QStringLiteral(":r"), region);
        platform::execOrThrow(link);
    }
    if (!db.commit())
        throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
}

// Times `step` on a fresh copy of the seed database, connected to the central copy.
double timedOnFreshLogbook(const ScratchFolder &scratch, const QString &name,
                           const QString &central, const std::function<void()> &step,
                           const std::function<void()> &check = {})
{
    const QString file = scratch.filePath(name);
    if (!QFile::copy(QStringLiteral(THALASSIX_SEED_DATABASE), file))
        throw platform::Error(QStringLiteral("Cannot copy the seed database to %1.").arg(file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    DatabaseFile logbook(QLatin1String(foundation::localConnection), file);
    synchronise::RemoteConnectionGuard connection;
    if (!synchronise::fnOpenRemoteConnection(central))
        throw platform::Error(QStringLiteral("Cannot connect to the internet logbook."));
    const double ms = millisecondsOf(step);
    if (check)
        check();
    return ms;
}

void checkDownloaded()
{
    const int sites = foundation::fnLocalInteger(
        QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_ID > 200000"));
    const int links = foundation::fnLocalInteger(
        QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion lr JOIN tblLocation l ON "
                       "l.Location_Seq = lr.Location_Seq JOIN tblRegion r ON r.Region_Seq = "
                       "lr.Region_Seq WHERE l.Location_ID > 200000 AND r.Region_ID > 100000"));
    if (sites != siteCount || links != siteCount)
        throw platform::Error(
            QStringLiteral("The download brought %1 dive sites and %2 links, not %3 of each.")
                .arg(sites)
                .arg(links)
                .arg(siteCount));
}

} // namespace

int benchCatalogueDownload()
{
    // A copy of the internet logbook of its own, dropped at the end.
    TestCentral central;
    ScratchFolder scratch(QStringLiteral("sync-download"));
    if (!central.ready() || !scratch.isValid()) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(central.ready() ? QStringLiteral("Cannot make a scratch folder.")
                                                : central.why()));
        return 2;
    }
    foundation::Context context;
    foundation::Context::install(&context);
    try {
        fillCentral(central);
        // The machine is shared: each is timed three times, alternately, and the best kept.
        double downloadMs = 0;
        double floorMs = 0;
        for (int round = 0; round < rounds; ++round) {
            const double download =
                timedOnFreshLogbook(scratch, QStringLiteral("download%1.dat").arg(round),
                                    central.sharedString(), downloadCatalogue, checkDownloaded);
            const double floor =
                timedOnFreshLogbook(scratch, QStringLiteral("floor%1.dat").arg(round),
                                    central.sharedString(), floorCopy);
            downloadMs = round == 0 ? download : std::min(downloadMs, download);
            floorMs = round == 0 ? floor : std::min(floorMs, floor);
        }
        std::printf("catalogue download: %d regions, %d dive sites, %d links into a fresh "
                    "logbook\n",
                    regionCount, siteCount, siteCount);
        std::printf("download:     %.0f ms (best of %d)\n", downloadMs, rounds);
        std::printf("floor:        %.0f ms (best of %d: the same rows read and inserted with "
                    "prepared statements in one transaction)\n",
                    floorMs, rounds);
        std::printf("ratio:        %.2f (goal within 2)\n", downloadMs / floorMs);
        std::printf("peak memory:  %.1f MB (VmHWM)\n", peakMemoryMegabytes());
    } catch (const platform::Error &e) {
        foundation::Context::install(nullptr);
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    foundation::Context::install(nullptr);
    return 0;
}

} // namespace bench
