#include "commands.h"
#include "peakmemory.h"
#include "scratchfolder.h"

#include "databasefile.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "locations/country.h"
#include "locations/flags.h"
#include "locations/widgets/placetreewidget.h"
#include "platform/dberror.h"
#include "platform/imagelist.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>

namespace bench {

namespace {

constexpr int regionCount = 2000;
constexpr int siteCount = 50000;

QSqlQuery prepared(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throw platform::DbError(query.lastError().text(), sql);
    return query;
}

// Replaces the starter catalogue with regions spread over every diving country and
// sites spread over the regions, with names of mixed case and accents.
void generateCatalogue()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(foundation::localConnection));
    db.transaction();
    QSqlQuery clear(db);
    for (const char *table : {"tblLocationRegion", "tblLocation", "tblRegion"})
        platform::execOrThrow(clear, QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    QVector<int> countries;
    platform::execOrThrow(
        clear, QStringLiteral("SELECT Country_ID FROM tblCountry WHERE Country_Diving = 1"));
    while (clear.next())
        countries.append(clear.value(0).toInt());

    const QStringList words{"Reef", "wall", "Grotte", "Bajo", "Île", "Shoal", "Pinnacle", "Écueil"};
    QSqlQuery region = prepared(db, QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, "
                                                   "Country_ID, Region_Name) VALUES (?, ?, ?, ?)"));
    for (int seq = 1; seq <= regionCount; ++seq) {
        region.addBindValue(seq);
        region.addBindValue(seq % 3 == 0 ? 0 : seq);
        region.addBindValue(countries.at(seq % countries.size()));
        region.addBindValue(
            QStringLiteral("%1 Area %2").arg(words.at(seq % words.size())).arg(seq));
        platform::execOrThrow(region);
    }
    QSqlQuery site =
        prepared(db, QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, "
                                    "Location_Name) VALUES (?, ?, ?)"));
    QSqlQuery link = prepared(db, QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, "
                                                 "Region_Seq) VALUES (?, ?)"));
    for (int seq = 1; seq <= siteCount; ++seq) {
        site.addBindValue(seq);
        site.addBindValue(seq % 4 == 0 ? 0 : seq);
        site.addBindValue(QStringLiteral("%1 %2")
                              .arg(words.at((seq * 7) % words.size()))
                              .arg(seq * 7919 % 100003));
        platform::execOrThrow(site);
        link.addBindValue(seq);
        link.addBindValue(1 + seq % regionCount);
        platform::execOrThrow(link);
    }
    if (!db.commit())
        throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
}

double millisecondsSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

void measure(const QString &file)
{
    DatabaseFile database(QLatin1String(foundation::localConnection), file);
    foundation::Context context;
    foundation::Context::install(&context);
    generateCatalogue();

    platform::ImageList imgFlags(16, 11);
    QElapsedTimer timer;
    timer.start();
    locations::subFillFlagPictures(imgFlags);
    const double flagsMs = millisecondsSince(timer);

    timer.restart();
    locations::TCountryList countries;
    countries.Load();
    for (const auto &country : countries) {
        country->LoadRegions();
        for (const auto &region : *country->Regions)
            region->LoadLocations();
    }
    const double loadMs = millisecondsSince(timer);

    timer.restart();
    QTreeWidget tree;
    locations::QtPlaceTree places(&tree, imgFlags);
    countries.FillTree(places, 0);
    const double fillMs = millisecondsSince(timer);

    int nodes = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++nodes;
    std::printf("catalogue: %d regions, %d dive sites, %d tree nodes\n", regionCount, siteCount,
                nodes);
    std::printf("flag pictures (start-up, not in the total): %.1f ms\n", flagsMs);
    std::printf("load country list, regions and sites:       %.1f ms\n", loadMs);
    std::printf("fill tree:                                  %.1f ms\n", fillMs);
    std::printf("total:                                      %.1f ms (goal under 1000 ms)\n",
                loadMs + fillMs);
    std::printf("peak memory (VmHWM):                        %.1f MB (goal under 200 MB)\n",
                peakMemoryMegabytes());
    foundation::Context::install(nullptr);
}

} // namespace

int runCatalogue(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScratchFolder scratch(QStringLiteral("catalogue"));
    const QString file = scratch.filePath(QStringLiteral("catalogue.dat"));
    if (!scratch.isValid() || !QFile::copy(QStringLiteral(THALASSIX_SEED_DATABASE), file)) {
        std::fprintf(stderr, "Cannot copy the seed database to %s.\n", qPrintable(file));
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    try {
        measure(file);
    } catch (const platform::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

} // namespace bench
