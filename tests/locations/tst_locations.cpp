/*
 * Exercises the locations module with Qt Test: the country, region and site lists, adding and
 * finding places, the rows the records write, the place tree and its pictures, the location picker
 * dialog and the spiral backdrop. Most tests build a Catalogue, call module code, then check the
 * result against values read from the local tables through count(). Picker tests that go through
 * the modal SelectLocation or SelectCountryRegion first call whenPickerShows, so a timer callback
 * works the dialog while its own event loop runs. Data-driven slots take their rows from the
 * matching _data slot.
 */
#include "common/testdatabase.h"
#include "foundation/queries.h"
#include "locations/addplace.h"
#include "locations/catalogue.h"
#include "locations/country.h"
#include "locations/locationqueries.h"
#include "locations/placematch.h"
#include "locations/widgets/frmselectlocation.h"
#include "locations/widgets/placetreewidget.h"
#include "locations/widgets/spiralimagecontrol.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace locations;

namespace {

// The seed database opened by the data module, with the catalogue readied as at start.
struct Catalogue
{
    // The database is opened before subPrepareCatalogue runs on its context, so every test starts
    // from the seeded tables and a readied country list.
    Catalogue()
    {
        db.open();
        subPrepareCatalogue(db.context);
    }
    // Dereferences the context's country list with no null check, so it must not be called once
    // recordOutlivesItsListWhileANodeHoldsIt has reset that pointer.
    TCountryList &countries() { return *db.context.countryList; }
    // The image list whose pictures the place trees use; tests compare tree icons against pixmaps
    // taken from it by index.
    const platform::ImageList &flags() { return db.data->imgFlags; }

    // Also gives access to the data module's datasets, which votesText opens directly.
    TestDatabase db;
};

// Runs a single-value query with the map's entries bound as named parameters and returns the
// integer. It serves both COUNT(*) checks and reads of one integer column such as
// Country_FlagIndex.
int count(const QString &sql, const QVariantMap &params = {})
{
    return foundation::fnLocalInteger(sql, params);
}

// Builds a detached region record carrying only Seq and Name, enough for the list lookup and
// removal tests; no table row is written.
std::shared_ptr<TRegion> region(qint32 seq, const QString &name)
{
    auto r = std::make_shared<TRegion>();
    r->Seq = seq;
    r->Name = name;
    return r;
}

// Texts are collected in display order, so comparisons check the order as well as the content.
QStringList topLevelTexts(const QTreeWidget &tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts.append(tree.topLevelItem(i)->text(0));
    return texts;
}

// Same as topLevelTexts, but for the direct children of one node.
QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

// Gives the top-level list FillTree is expected to show: countries with Diving set, in list order.
// Continent 0 turns the continent filter off; any other value keeps only the countries for which
// OnContinent holds.
QStringList divingCountries(const TCountryList &countries, qint32 continent)
{
    QStringList names;
    for (const auto &c : countries)
        if (c->Diving && (continent == 0 || c->OnContinent(continent)))
            names.append(c->Name);
    return names;
}

// A region of the country with one dive site of the internet catalogue (central ID `id`).
void addCataloguedSite(const QString &country, const QString &region, const QString &site,
                       qint32 id)
{
    // One parameter map serves all three statements below, which must run in this order.
    const QVariantMap place{{"country", country}, {"region", region}, {"site", site}, {"id", id}};
    // Adds the region with the next Region_Seq (MAX + 1) and Region_ID 0, unless a region of that
    // name already exists. The name check ignores the country, so passing Dahab reuses the seeded
    // Dahab row.
    foundation::fnLocalRows(
        "INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) "
        "SELECT MAX(Region_Seq) + 1, 0, (SELECT Country_ID FROM tblCountry "
        "WHERE Country_Name = :country), :region FROM tblRegion "
        "WHERE NOT EXISTS (SELECT 1 FROM tblRegion WHERE Region_Name = :region)",
        place);
    // Appends the site with the next Location_Seq and the given catalogue ID as its Location_ID.
    foundation::fnLocalRows("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) "
                            "SELECT MAX(Location_Seq) + 1, :id, :site FROM tblLocation",
                            place);
    // Links the row just inserted, found again as MAX(Location_Seq), to the region looked up by
    // name. It relies on the previous insert having made that row the highest.
    foundation::fnLocalRows("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq, Location_ID) "
                            "SELECT MAX(Location_Seq), (SELECT Region_Seq FROM tblRegion WHERE "
                            "Region_Name = :region), :id FROM tblLocation",
                            place);
}

QImage pictureOf(const QTreeWidgetItem *item)
{
    // Renders the icon at 16×11, the size of the flag pictures, so the result can be compared with
    // a pixmap taken straight from the image list.
    return item->icon(0).pixmap(QSize(16, 11)).toImage();
}

// Runs `act` on the picker once it is shown modally.
void whenPickerShows(std::function<void(TfrmSelectLocation &)> act)
{
    // The timer is armed before the modal call, so it fires from inside the dialog's event loop.
    // If no picker is visible yet on a given shot, the callback tries again 10 ms later.
    QTimer::singleShot(10, [act] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *picker = qobject_cast<TfrmSelectLocation *>(window);
                picker && picker->isVisible()) {
                act(*picker);
                if (picker->isVisible()) // whatever went wrong, do not hang the test
                    picker->reject();
                return;
            }
        // Keeps polling until a visible picker turns up.
        whenPickerShows(act);
    });
}

QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    // Searches all levels for an exact text. If a name occurs more than once, such as a site name
    // used in two regions, the first match in tree order is returned; nullptr means no node has
    // that text.
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// Each slot whose name ends in _data supplies the rows for the slot of the same name without it.
class TestLocations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findByNameIsExact_data();
    void findByNameIsExact();
    void removeTakesOutOnlyTheSameSeqAndName_data();
    void removeTakesOutOnlyTheSameSeqAndName();
    void addingPlacesToEmptyTablesStartsAtOne();
    void addingAPlaceTwiceMakesNothingTwice();
    void addedCountryAppearsInTrees();
    void findPlaceKeepsToItsCountryAndRegion_data();
    void findPlaceKeepsToItsCountryAndRegion();
    void addingAPlaceSpeltOtherwiseFindsIt_data();
    void addingAPlaceSpeltOtherwiseFindsIt();
    void saveLinksASiteOnceToEachRegion();
    void savingAnExistingPlaceKeepsItsSharing();
    void fillTreeByContinent_data();
    void fillTreeByContinent();
    void treeShowsLoadedLevelsWithTheirPictures();
    void recordOutlivesItsListWhileANodeHoldsIt();
    void votesText_data();
    void votesText();
    void starPictures_data();
    void starPictures();
    void everyCountryHasItsOwnFlag();
    void starterCatalogueIsWellFormed();
    void pickerPreselects_data();
    void pickerPreselects();
    void pickerWithoutSitesShowsNoSites();
    void pickerCopiesTheChosenLevel_data();
    void pickerCopiesTheChosenLevel();
    void pickerCancelLeavesTheTexts_data();
    void pickerCancelLeavesTheTexts();
    void spiralRepeatsEvery25Pixels();
};

// These rows show the lookup is sensitive to case and to surrounding blanks, and that a name with
// an apostrophe is found as it is.
void TestLocations::findByNameIsExact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("same") << "Reef" << true;
    QTest::newRow("lower case") << "reef" << false;
    QTest::newRow("trailing space") << "Reef " << false;
    QTest::newRow("quote") << "Diver's Rock" << true;
}

void TestLocations::findByNameIsExact()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    TRegionList regions;
    regions.append(region(1, QStringLiteral("Reef")));
    regions.append(region(2, QStringLiteral("Diver's Rock")));
    QCOMPARE(regions.FindByName(name) != nullptr, found);

    // The same exactness is checked on the country list loaded from the seed: "egypt" must not
    // find Egypt.
    Catalogue catalogue;
    QVERIFY(catalogue.countries().FindByName(QStringLiteral("Egypt")));
    QVERIFY(!catalogue.countries().FindByName(QStringLiteral("egypt")));
}

// Remove must match both Seq and Name. A row that agrees on only one of them leaves all three
// entries in place.
void TestLocations::removeTakesOutOnlyTheSameSeqAndName_data()
{
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("left");
    const QStringList all{"1 Reef", "2 Reef", "3 Wall"};
    QTest::newRow("same seq and name") << 2 << "Reef" << QStringList{"1 Reef", "3 Wall"};
    QTest::newRow("same seq, other name") << 2 << "Wall" << all;
    QTest::newRow("same name, other seq") << 9 << "Reef" << all;
}

void TestLocations::removeTakesOutOnlyTheSameSeqAndName()
{
    QFETCH(int, seq);
    QFETCH(QString, name);
    QFETCH(QStringList, left);
    TRegionList regions;
    // Builds the list 1 Reef, 2 Reef, 3 Wall, where two entries share a name so that only Seq
    // tells them apart.
    for (const auto &[s, n] : {std::pair{1, "Reef"}, {2, "Reef"}, {3, "Wall"}})
        regions.append(region(s, QLatin1String(n)));
    // Holds its own reference to the second entry, so the record can be checked after it leaves
    // the list.
    const auto held = regions.at(1);

    // A separate object, not one from the list, so the match is made on Seq and Name rather than
    // on the pointer.
    TRegion gone;
    gone.Seq = seq;
    gone.Name = name;
    regions.Remove(gone);

    QStringList rest;
    for (const auto &r : regions)
        rest.append(QString::number(r->Seq) + QLatin1Char(' ') + r->Name);
    QCOMPARE(rest, left);
    QCOMPARE(held->Name, QStringLiteral("Reef")); // taken out, not destroyed
}

// Checks that seq numbering starts at 1 on empty tables, and that a new place is written as
// private with the current diver as author.
void TestLocations::addingPlacesToEmptyTablesStartsAtOne()
{
    Catalogue catalogue;
    // The link table is emptied first, then the sites, then the regions.
    for (const char *table : {"tblLocationRegion", "tblLocation", "tblRegion"})
        QVERIFY(foundation::fnExecSQL(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
    // Every diver row gets this ID, so the new rows must carry 4711 as their author.
    QVERIFY(foundation::fnExecSQL("UPDATE tblDiver SET Diver_ID = 4711"));
    // Reloads the countries so the in-memory lists match the emptied tables before subAddPlace
    // looks in them.
    catalogue.countries().Load();

    const TPlaceChain added =
        subAddPlace(catalogue.countries(), QStringLiteral("France"), QStringLiteral("Côte d'Azur"),
                    QStringLiteral("L'Esquine"));

    // Both a region and a site must have been created, since none existed before.
    QVERIFY(added.region && added.location);
    QCOMPARE(added.region->Seq, 1);
    QCOMPARE(added.location->Seq, 1);
    QCOMPARE(added.region->ID, 0);
    // The region row must be private, authored by 4711 and tied to France's Country_ID.
    QCOMPARE(count("SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = 1 AND Region_Name = :n "
                   "AND Region_Private = 1 AND Region_Author_ID = 4711 AND Country_ID = :c",
                   {{"n", QStringLiteral("Côte d'Azur")}, {"c", added.country->ID}}),
             1);
    QCOMPARE(count("SELECT COUNT(*) FROM tblLocation WHERE Location_Seq = 1 AND Location_ID = 0 "
                   "AND Location_Name = :n AND Location_Private = 1 AND Location_Author_ID = 4711",
                   {{"n", QStringLiteral("L'Esquine")}}),
             1);
    // Exactly one link from site 1 to region 1 must exist.
    QCOMPARE(
        count("SELECT COUNT(*) FROM tblLocationRegion WHERE Location_Seq = 1 AND Region_Seq = 1"),
        1);
    // The new region must be the very object in France's region list, not a copy.
    QCOMPARE(added.country->Regions->FindByName(QStringLiteral("Côte d'Azur")), added.region);
}

// Adding the same country, region and site twice must reuse what the first call made.
void TestLocations::addingAPlaceTwiceMakesNothingTwice()
{
    Catalogue catalogue;
    const int regions = count("SELECT COUNT(*) FROM tblRegion");
    const int sites = count("SELECT COUNT(*) FROM tblLocation");
    // The site seq the first add must take: one past the highest in the seed.
    const int nextSite = count("SELECT MAX(Location_Seq) FROM tblLocation") + 1;

    const auto first = subAddPlace(catalogue.countries(), QStringLiteral("Egypt"),
                                   QStringLiteral("Dahab"), QStringLiteral("Lighthouse Reef"));
    const auto second = subAddPlace(catalogue.countries(), QStringLiteral("Egypt"),
                                    QStringLiteral("Dahab"), QStringLiteral("Lighthouse Reef"));

    // The second call finds the existing site and returns the same shared object.
    QCOMPARE(second.location, first.location);
    QCOMPARE(first.location->Seq, nextSite);
    // Dahab already exists, so no region is added, and the site table grows by one only.
    QCOMPARE(count("SELECT COUNT(*) FROM tblRegion"), regions);
    QCOMPARE(count("SELECT COUNT(*) FROM tblLocation"), sites + 1);
    // The region's site list must hold Lighthouse Reef once, alongside the seeded sites.
    QCOMPARE(first.region->Locations->NameList(),
             (QStringList{"Blue Hole", "Lighthouse Reef", "The Bells", "The Canyon"}));
}

// The seed holds a Blue Hole in Egypt (Dahab, ID 16) and in Malta (Malta and Gozo, ID 158).
void TestLocations::findPlaceKeepsToItsCountryAndRegion_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("id");
    // Palau's Blue Hole exists only because the test adds it with ID 900.
    QTest::newRow("Malta") << "Malta"
                           << "Malta and Gozo"
                           << "Blue Hole" << 158;
    QTest::newRow("Egypt") << "Egypt"
                           << "Dahab"
                           << "Blue Hole" << 16;
    QTest::newRow("Palau") << "Palau"
                           << "Koror"
                           << "Blue Hole" << 900;
    // Matching ignores case, surrounding blanks and runs of inner blanks, so this row still finds
    // Malta's Blue Hole, 158.
    QTest::newRow("case and blanks") << "  malta"
                                     << "MALTA AND GOZO "
                                     << "blue   hole" << 158;
    // An exact spelling wins over a case-insensitive one: Dahab holds both the seeded Blue Hole
    // (16) and the added blue hole (901), and this row must give 901.
    QTest::newRow("exact spelling first") << "Egypt"
                                          << "Dahab"
                                          << "blue hole" << 901;
    // These rows expect 0: the region or site exists, but not under the given country or region,
    // or a needed level is empty or unknown.
    QTest::newRow("region of another country") << "Malta"
                                               << "Dahab"
                                               << "Blue Hole" << 0;
    QTest::newRow("site of another region") << "Malta"
                                            << "Malta and Gozo"
                                            << "The Canyon" << 0;
    QTest::newRow("no country") << ""
                                << "Dahab"
                                << "Blue Hole" << 0;
    QTest::newRow("no region") << "Egypt"
                               << ""
                               << "Blue Hole" << 0;
    QTest::newRow("unknown country") << "Atlantis"
                                     << "Dahab"
                                     << "Blue Hole" << 0;
}

void TestLocations::findPlaceKeepsToItsCountryAndRegion()
{
    QFETCH(QString, country);
    QFETCH(QString, region);
    QFETCH(QString, site);
    QFETCH(int, id);
    Catalogue catalogue;
    // Written straight into the tables through addCataloguedSite, after the Catalogue is built.
    // The second call reuses the seeded Dahab region because a region of that name exists.
    addCataloguedSite(QStringLiteral("Palau"), QStringLiteral("Koror"), QStringLiteral("Blue Hole"),
                      900);
    addCataloguedSite(QStringLiteral("Egypt"), QStringLiteral("Dahab"), QStringLiteral("blue hole"),
                      901);

    // fnLocationIdOf returns 0 when no place matches.
    QCOMPARE(fnLocationIdOf(catalogue.countries(), country, region, site), id);
    const TPlaceChain found = fnFindPlace(catalogue.countries(), country, region, site);
    // fnFindPlace must yield a site exactly when fnLocationIdOf found a nonzero ID.
    QCOMPARE(bool(found.location), id != 0);
    // The chain's region must be the object held in its country's region list, looked up again by
    // seq.
    if (found.location)
        QCOMPARE(found.country->Regions->FindBySeq(found.region->Seq), found.region);
}

void TestLocations::addingAPlaceSpeltOtherwiseFindsIt_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("newRegions");
    QTest::addColumn<int>("newSites");
    // Region and site are matched regardless of case and blanks, so these rows add nothing. An
    // all-blank region with no site adds nothing either.
    QTest::newRow("region in other case") << " dahab"
                                          << "The Canyon" << 0 << 0;
    QTest::newRow("site in other case and blanks") << "Dahab"
                                                   << "the  canyon " << 0 << 0;
    QTest::newRow("blank region") << "   "
                                  << "" << 0 << 0;
    // DAHAB matches the existing region, but Lighthouse Reef is new, so exactly one site row is
    // added.
    QTest::newRow("new site") << "DAHAB"
                              << "Lighthouse Reef" << 0 << 1;
}

void TestLocations::addingAPlaceSpeltOtherwiseFindsIt()
{
    QFETCH(QString, region);
    QFETCH(QString, site);
    QFETCH(int, newRegions);
    QFETCH(int, newSites);
    Catalogue catalogue;
    const int regions = count("SELECT COUNT(*) FROM tblRegion");
    const int sites = count("SELECT COUNT(*) FROM tblLocation");

    const TPlaceChain added =
        subAddPlace(catalogue.countries(), QStringLiteral("Egypt"), region, site);

    QCOMPARE(count("SELECT COUNT(*) FROM tblRegion"), regions + newRegions);
    QCOMPARE(count("SELECT COUNT(*) FROM tblLocation"), sites + newSites);
    // When a region is matched, the chain keeps its stored spelling, Dahab, and not the spelling
    // given.
    if (!region.trimmed().isEmpty())
        QCOMPARE(added.region->Name, QStringLiteral("Dahab"));
}

// Mongolia is seeded with Diving off, so FillTree leaves it out until a place is added under it.
// Adding one must switch Diving on in the table and make the country appear with the new region as
// its only child.
void TestLocations::addedCountryAppearsInTrees()
{
    Catalogue catalogue;
    const QString mongolia = QStringLiteral("Mongolia");
    QVERIFY(!catalogue.countries().FindByName(mongolia)->Diving);
    QTreeWidget tree;
    QtPlaceTree places(&tree, catalogue.flags());
    catalogue.countries().FillTree(places, 0);
    QVERIFY(!topLevelTexts(tree).contains(mongolia));

    // An empty site name adds only the region.
    subAddPlace(catalogue.countries(), mongolia, QStringLiteral("Khövsgöl Lake"), QString());
    // The same tree is refilled; fillTreeByContinent shows that FillTree drops items it did not
    // add.
    catalogue.countries().FillTree(places, 0);

    QTreeWidgetItem *node = findNode(&tree, mongolia);
    QVERIFY(node);
    QCOMPARE(childTexts(node), QStringList{QStringLiteral("Khövsgöl Lake")});
    QCOMPARE(count("SELECT Country_Diving FROM tblCountry WHERE Country_Name = 'Mongolia'"), 1);
}

// Save(regionSeq) writes the site together with its link to that region. Saving again to the same
// region must not add a second link, while saving to another region adds one.
void TestLocations::saveLinksASiteOnceToEachRegion()
{
    Catalogue catalogue;
    TLocation site;
    // A seq past every seeded site, so the first Save creates a new row.
    site.Seq = count("SELECT MAX(Location_Seq) FROM tblLocation") + 1;
    // The name carries double quotes, so saving and reloading must keep them as written.
    site.Name = QStringLiteral("Lighthouse \"Old\" Reef");
    const QString links =
        QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Location_Seq = %1")
            .arg(site.Seq);

    site.Save(1);
    site.Save(1);
    QCOMPARE(count(links), 1);

    site.Save(2); // a site may lie in two regions
    QCOMPARE(count(links), 2);
    // Each region's freshly loaded list must hold the site with its full name.
    for (qint32 regionSeq : {1, 2}) {
        TLocationList list;
        list.LoadForRegion(regionSeq);
        QVERIFY(list.FindBySeq(site.Seq));
        QCOMPARE(list.FindBySeq(site.Seq)->Name, site.Name);
    }
}

// Saving existing records must keep their catalogue state. A renamed seeded region stays
// non-private with Region_ID equal to its seq, and a saved country keeps its flag index while
// Diving is written as 0.
void TestLocations::savingAnExistingPlaceKeepsItsSharing()
{
    Catalogue catalogue;
    auto egypt = catalogue.countries().FindByName(QStringLiteral("Egypt"));
    egypt->LoadRegions();
    auto dahab = egypt->Regions->FindByName(QStringLiteral("Dahab"));
    // The apostrophe in the new name also checks that the save writes quoted text intact.
    dahab->Name = QStringLiteral("Dahab's Coast");
    dahab->Save(egypt->ID);

    QCOMPARE(count("SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = :s AND Region_Name = :n "
                   "AND Region_Private = 0 AND Region_ID = :s",
                   {{"s", dahab->Seq}, {"n", dahab->Name}}),
             1);
    egypt->Name = QStringLiteral("Egypt");
    egypt->Diving = false;
    egypt->Save();
    QCOMPARE(count("SELECT Country_FlagIndex FROM tblCountry WHERE Country_ID = :id",
                   {{"id", egypt->ID}}),
             egypt->FlagIndex);
    QCOMPARE(
        count("SELECT Country_Diving FROM tblCountry WHERE Country_ID = :id", {{"id", egypt->ID}}),
        0);
}

void TestLocations::fillTreeByContinent_data()
{
    // Continent 0 lists every diving country; the other rows filter by one continent.
    QTest::addColumn<int>("continent");
    QTest::addColumn<QString>("alsoListed"); // a country of another continent, lit with this one
    QTest::newRow("all") << 0 << QString();
    QTest::newRow("Europe") << 3 << "Türkiye";
    QTest::newRow("Asia") << 5 << "Russian Federation";
    QTest::newRow("Australia and Oceania") << 6 << QString();
}

void TestLocations::fillTreeByContinent()
{
    QFETCH(int, continent);
    QFETCH(QString, alsoListed);
    Catalogue catalogue;
    QTreeWidget tree;
    QtPlaceTree places(&tree, catalogue.flags());
    // A stray item that FillTree must clear, since the expected list holds only diving countries.
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("left over")}));

    catalogue.countries().FillTree(places, continent);

    // Order and content must match exactly, which also proves the stray item is gone.
    QCOMPARE(topLevelTexts(tree), divingCountries(catalogue.countries(), continent));
    QVERIFY(!topLevelTexts(tree).contains(QStringLiteral("Afghanistan"))); // no diving
    if (!alsoListed.isEmpty())
        QVERIFY(topLevelTexts(tree).contains(alsoListed));
    // The tree must be left accepting updates once filling is done.
    QVERIFY(tree.updatesEnabled());
}

// The tree shows children only for levels already loaded into memory, and each node's picture
// depends on its level and origin.
void TestLocations::treeShowsLoadedLevelsWithTheirPictures()
{
    Catalogue catalogue;
    auto egypt = catalogue.countries().FindByName(QStringLiteral("Egypt"));
    egypt->LoadRegions();
    const auto dahab = egypt->Regions->FindByName(QStringLiteral("Dahab"));
    // Dahab's sites are loaded before Eel Garden is added, so the tree must show the added site
    // next to the seeded ones.
    dahab->LoadLocations();
    subAddPlace(catalogue.countries(), QStringLiteral("Egypt"), QStringLiteral("Dahab"),
                QStringLiteral("Eel Garden"));

    QTreeWidget tree;
    QtPlaceTree places(&tree, catalogue.flags());
    // Filled for continent 4; the lookups below expect Egypt and its regions to be in this tree.
    catalogue.countries().FillTree(places, 4);

    QTreeWidgetItem *egyptNode = findNode(&tree, QStringLiteral("Egypt"));
    QCOMPARE(childTexts(egyptNode), egypt->Regions->NameList());
    QTreeWidgetItem *dahabNode = findNode(&tree, QStringLiteral("Dahab"));
    QCOMPARE(childTexts(dahabNode), dahab->Locations->NameList());
    // Brothers Islands' sites were never loaded, so its node has no children.
    QCOMPARE(findNode(&tree, QStringLiteral("Brothers Islands"))->childCount(), 0); // not loaded

    // A country node shows its own flag, a seeded region the global place picture, and the site
    // added by the user the local one.
    QCOMPARE(pictureOf(egyptNode), catalogue.flags().pixmap(egypt->FlagIndex).toImage());
    QCOMPARE(pictureOf(dahabNode), catalogue.flags().pixmap(globalPlacePicture).toImage());
    QCOMPARE(pictureOf(findNode(&tree, QStringLiteral("Eel Garden"))),
             catalogue.flags().pixmap(localPlacePicture).toImage());
    // The node must hold the same region object as the country's list.
    QCOMPARE(fnPlaceNode(dahabNode)->region(), dahab);
}

// A tree node holds a shared reference to its record, so the record outlives every list that held
// it until the node is destroyed.
void TestLocations::recordOutlivesItsListWhileANodeHoldsIt()
{
    Catalogue catalogue;
    auto egypt = catalogue.countries().FindByName(QStringLiteral("Egypt"));
    egypt->LoadRegions();
    QTreeWidget tree;
    QtPlaceTree places(&tree, catalogue.flags());
    catalogue.countries().FillTree(places, 0);
    PlaceNode *node = fnPlaceNode(findNode(&tree, QStringLiteral("Dahab")));
    std::weak_ptr<TRegion> watched = node->region();

    // Takes the record out of Egypt's region list; the reference held by the watched node keeps it
    // alive.
    egypt->Regions->Remove(*node->region());
    egypt.reset();
    // Drops the whole country list. The region is still alive because the node holds a reference
    // to it.
    catalogue.db.context.countryList.reset();

    QVERIFY(!watched.expired());
    QCOMPARE(node->region()->Name, QStringLiteral("Dahab"));
    // Clearing the tree destroys the node and releases the last reference.
    tree.clear();
    QVERIFY(watched.expired());
}

void TestLocations::votesText_data()
{
    // Zero votes has its own text, one uses the singular, and larger counts are printed in full
    // with no grouping.
    QTest::addColumn<int>("votes");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "(No votes)";
    QTest::newRow("one") << 1 << "1 vote";
    QTest::newRow("two") << 2 << "2 votes";
    QTest::newRow("many") << 1234 << "1234 votes";
}

void TestLocations::votesText()
{
    QFETCH(int, votes);
    QFETCH(QString, text);
    Catalogue catalogue;
    // Site seq 1 gets the row's vote count. Votes_Verbose must then read the same in both the
    // detail query and the list query.
    QVERIFY(foundation::fnExecSQL(
        "UPDATE tblLocation SET Location_Votes = :v WHERE Location_Seq = 1", {{"v", votes}}));
    platform::DataSet &qryLocation = *catalogue.db.data->qryLocation;
    qryLocation.setParam(QStringLiteral("Location_Seq"), 1);
    qryLocation.open();
    QCOMPARE(qryLocation.value(QStringLiteral("Votes_Verbose")).toString(), text);

    platform::DataSet &qryLocationList = *catalogue.db.data->qryLocationList;
    qryLocationList.open();
    QVERIFY(qryLocationList.locate(QStringLiteral("Location_Seq"), 1));
    QCOMPARE(qryLocationList.value(QStringLiteral("Votes_Verbose")).toString(), text);
}

void TestLocations::starPictures_data()
{
    // Out-of-range counts give an empty optional, meaning the shown stars are left unchanged; an
    // empty list marks such rows.
    QTest::addColumn<int>("stars");
    QTest::addColumn<QList<int>>("pictures");
    QTest::newRow("none lit") << 0 << QList<int>{0, 0, 0, 0, 0};
    // For example, three stars give 1, 1, 1, 0, 0: the first three of five pictures lit.
    QTest::newRow("three") << 3 << QList<int>{1, 1, 1, 0, 0};
    QTest::newRow("all") << 5 << QList<int>{1, 1, 1, 1, 1};
    QTest::newRow("seven: unchanged") << 7 << QList<int>{};
    QTest::newRow("negative: unchanged") << -1 << QList<int>{};
}

void TestLocations::starPictures()
{
    QFETCH(int, stars);
    QFETCH(QList<int>, pictures);
    const auto shown = fnStarPictures(stars);
    // A value is returned exactly for counts 0 to 5.
    QCOMPARE(shown.has_value(), !pictures.isEmpty());
    if (shown)
        QCOMPARE(QList<int>(shown->begin(), shown->end()), pictures);
}

// Checks the flag pictures: height 11, a valid index for every country that is not one of the two
// place pictures, and one image collected per country.
void TestLocations::everyCountryHasItsOwnFlag()
{
    Catalogue catalogue;
    const platform::ImageList &flags = catalogue.flags();
    QCOMPARE(flags.height(), 11);
    QSet<qint64> seen;
    for (const auto &country : catalogue.countries()) {
        QVERIFY2(country->FlagIndex > 0 && country->FlagIndex != localPlacePicture &&
                     country->FlagIndex != globalPlacePicture,
                 qPrintable(country->Name));
        const QImage flag = flags.pixmap(country->FlagIndex).toImage();
        int painted = 0;
        for (int y = 0; y < flag.height(); ++y)
            for (int x = 0; x < 15; ++x)
                painted += flag.pixelColor(x, y).alpha() > 0;
        QVERIFY2(painted > 15 * flag.height() / 2,
                 qPrintable(country->Name)); // Nepal is no rectangle
        // Gathers one cache key per country; the set size must equal the country count.
        seen.insert(flag.cacheKey());
    }
    QCOMPARE(seen.size(), catalogue.countries().count());
    const QImage local = flags.pixmap(localPlacePicture).toImage();
    const QImage global = flags.pixmap(globalPlacePicture).toImage();
    // The two place pictures must differ from each other and from picture 0, and each must have
    // paint at the given spot.
    QVERIFY(local != global);
    QVERIFY(local != flags.pixmap(0).toImage());
    QVERIFY(local.pixelColor(8, 3).alpha() > 0 && global.pixelColor(8, 5).alpha() > 0);
    // France's and Italy's flags must differ in their pixels.
    QVERIFY(flags.pixmap(catalogue.countries().FindByName("France")->FlagIndex).toImage() !=
            flags.pixmap(catalogue.countries().FindByName("Italy")->FlagIndex).toImage());
}

// Checks the seed catalogue's shape: minimum sizes, IDs equal to seqs, regions only in diving
// countries, every site linked to a region, valid site types and overviews, and well-formed
// coordinates.
void TestLocations::starterCatalogueIsWellFormed()
{
    Catalogue catalogue;
    QVERIFY(count("SELECT COUNT(*) FROM tblRegion") >= 30);
    QVERIFY(count("SELECT COUNT(*) FROM tblLocation") >= 120);
    QVERIFY(count("SELECT COUNT(DISTINCT Country_ID) FROM tblRegion") >= 20);
    // Every seeded region and site is catalogued: its ID is positive and equals its seq.
    QCOMPARE(
        count("SELECT COUNT(*) FROM tblRegion WHERE Region_ID <> Region_Seq OR Region_ID <= 0"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM tblLocation WHERE Location_ID <> Location_Seq "
                   "OR Location_ID <= 0"),
             0);
    // The LEFT JOIN also catches a region whose country row is missing, since its Country_Diving
    // is then NULL and IS NOT 1 holds.
    QCOMPARE(count("SELECT COUNT(*) FROM tblRegion LEFT JOIN tblCountry "
                   "ON tblCountry.Country_ID = tblRegion.Country_ID WHERE "
                   "tblCountry.Country_Diving IS NOT 1"),
             0);
    // Every site needs a link whose Location_ID matches its own and whose region matches on both
    // seq and ID.
    QCOMPARE(
        count("SELECT COUNT(*) FROM tblLocation WHERE Location_Seq NOT IN "
              "(SELECT tblLocationRegion.Location_Seq FROM tblLocationRegion INNER JOIN tblRegion "
              "ON tblRegion.Region_Seq = tblLocationRegion.Region_Seq "
              "AND tblRegion.Region_ID = tblLocationRegion.Region_ID "
              "WHERE tblLocationRegion.Location_ID = tblLocation.Location_ID)"),
        0);
    QCOMPARE(count("SELECT COUNT(*) FROM tblLocation WHERE LocationType_ID NOT IN "
                   "(SELECT LocationType_ID FROM tblLocationType) OR Location_Overview IS NULL"),
             0);

    // Degrees, then minutes and seconds of 00 to 59, with up to two decimals of seconds, e.g.
    // 27°54'12.5" followed by a hemisphere letter.
    const QString minutesAndSeconds = QStringLiteral("°[0-5][0-9]'[0-5][0-9](\\.[0-9]{1,2})?\"");
    // Latitude degrees run 0 to 90 with an optional leading digit, then N or S.
    const QRegularExpression latitude(QStringLiteral("^(90|[0-8]?[0-9])") + minutesAndSeconds +
                                      QStringLiteral("[NS]$"));
    // Longitude degrees are either two digits or three digits from 000 to 179 ([01][0-7][0-9]),
    // then W or E. For example, 034 and 179 match but 180 does not.
    const QRegularExpression longitude(QStringLiteral("^([01][0-7][0-9]|[0-9]{2})") +
                                       minutesAndSeconds + QStringLiteral("[WE]$"));
    QSqlQuery rows = foundation::fnNewLocalQuery();
    QVERIFY(
        rows.exec("SELECT Location_Name, Location_Latitude, Location_Longitude FROM tblLocation"));
    int placed = 0;
    while (rows.next()) {
        const QString lat = rows.value(1).toString(), lon = rows.value(2).toString();
        // A site gives both coordinates or neither.
        QVERIFY2(lat.isEmpty() == lon.isEmpty(), qPrintable(rows.value(0).toString()));
        if (lat.isEmpty())
            continue;
        ++placed;
        QVERIFY2(latitude.match(lat).hasMatch(), qPrintable(lat));
        QVERIFY2(longitude.match(lon).hasMatch(), qPrintable(lon));
    }
    // At least one seeded site must carry coordinates.
    QVERIFY(placed > 0);
}

void TestLocations::pickerPreselects_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("site");
    // depth picks the field being edited, 0 country, 1 region and 2 site, as the row names show.
    // current is the text of the selected node, and expanded lists the open nodes in tree order.
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("expanded");

    QTest::newRow("site field, all known")
        << "Egypt"
        << "Dahab"
        << "The Bells" << 2 << "The Bells" << QStringList{"Egypt", "Dahab"};
    QTest::newRow("region field") << "Egypt"
                                  << "Dahab"
                                  << "The Bells" << 1 << "Dahab" << QStringList{"Egypt", "Dahab"};
    QTest::newRow("country field") << "Egypt"
                                   << "Dahab"
                                   << "" << 0 << "Egypt" << QStringList{"Egypt"};
    // The selection stops at the deepest level that is found: an unknown region leaves Egypt
    // selected, and an unknown or differently cased country selects nothing.
    QTest::newRow("unknown region") << "Egypt"
                                    << "Atlantis"
                                    << "The Bells" << 2 << "Egypt" << QStringList{"Egypt"};
    QTest::newRow("unknown country") << "Atlantis"
                                     << "Dahab"
                                     << "" << 1 << "" << QStringList{};
    QTest::newRow("name differs in case") << "egypt"
                                          << "Dahab"
                                          << "" << 1 << "" << QStringList{};
}

void TestLocations::pickerPreselects()
{
    QFETCH(QString, country);
    QFETCH(QString, region);
    QFETCH(QString, site);
    QFETCH(int, depth);
    QFETCH(QString, current);
    QFETCH(QStringList, expanded);
    Catalogue catalogue;
    // The picker fills its tree on construction with every diving country.
    TfrmSelectLocation picker(catalogue.countries(), catalogue.flags(), PlaceLevels::WithSites);
    QCOMPARE(topLevelTexts(*picker.tvLocations), divingCountries(catalogue.countries(), 0));

    picker.subPreselect(country, region, site, depth);

    const auto selected = picker.tvLocations->selectedItems();
    QCOMPARE(selected.isEmpty() ? QString() : selected.first()->text(0), current);
    QStringList open;
    // Walks every node in tree order, so the expected open list is ordered too.
    for (QTreeWidgetItemIterator it(picker.tvLocations); *it; ++it)
        if ((*it)->isExpanded())
            open.append((*it)->text(0));
    QCOMPARE(open, expanded);
}

// With CountriesAndRegions, region nodes never show sites or an expand indicator, even when a
// region's sites are already loaded. Preselecting a region must not load its sites either.
void TestLocations::pickerWithoutSitesShowsNoSites()
{
    Catalogue catalogue;
    auto egypt = catalogue.countries().FindByName(QStringLiteral("Egypt"));
    egypt->LoadRegions();
    egypt->Regions->FindByName(QStringLiteral("Dahab"))->LoadLocations(); // loaded elsewhere
    TfrmSelectLocation picker(catalogue.countries(), catalogue.flags(),
                              PlaceLevels::CountriesAndRegions);

    picker.subPreselect(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), QString(), 1);

    QCOMPARE(picker.tvLocations->selectedItems().value(0)->text(0), QStringLiteral("Ras Mohammed"));
    for (QTreeWidgetItem *regionNode : {picker.tvLocations->selectedItems().value(0),
                                        findNode(picker.tvLocations, QStringLiteral("Dahab"))}) {
        QCOMPARE(regionNode->childCount(), 0);
        QCOMPARE(regionNode->childIndicatorPolicy(),
                 QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
    // Ras Mohammed's site list is still unloaded after preselection.
    QVERIFY(!egypt->Regions->FindByName(QStringLiteral("Ras Mohammed"))->Locations);
}

void TestLocations::pickerCopiesTheChosenLevel_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QStringList>("texts");
    // Choosing a country replaces only the country text. Choosing a region sets the region and its
    // country. A double-clicked site fills all three.
    QTest::newRow("country keeps region and site")
        << "Malta" << false << QStringList{"Malta", "Dahab", "The Bells"};
    QTest::newRow("region sets its country")
        << "Ras Mohammed" << false << QStringList{"Egypt", "Ras Mohammed", "The Bells"};
    QTest::newRow("site by double-click")
        << "SS Dunraven" << true << QStringList{"Egypt", "Ras Mohammed", "SS Dunraven"};
}

void TestLocations::pickerCopiesTheChosenLevel()
{
    QFETCH(QString, chosen);
    QFETCH(bool, doubleClick);
    QFETCH(QStringList, texts);
    Catalogue catalogue;
    QString country = QStringLiteral("Egypt"), region = QStringLiteral("Dahab"),
            site = QStringLiteral("The Bells");

    // The lambda captures the strings and row values by reference; it runs inside SelectLocation's
    // modal loop.
    whenPickerShows([&](TfrmSelectLocation &picker) {
        // Makes Egypt and then Ras Mohammed current before chosen is looked up; the site row looks
        // for SS Dunraven, which lies under them.
        for (const QString &opened : {QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed")})
            picker.tvLocations->setCurrentItem(findNode(picker.tvLocations, opened));
        QTreeWidgetItem *node = findNode(picker.tvLocations, chosen);
        picker.tvLocations->setCurrentItem(node);
        if (doubleClick) {
            // Scrolls the node into view so its rect centre lies inside the viewport before the
            // mouse is used there.
            picker.tvLocations->scrollToItem(node);
            const QPoint at = picker.tvLocations->visualItemRect(node).center();
            QTest::mouseClick(picker.tvLocations->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(picker.tvLocations->viewport(), Qt::LeftButton, {}, at);
        } else {
            picker.cmdSelect->click();
        }
    });
    // SelectLocation starts from the texts below and writes the chosen levels back into them,
    // returning true when a choice is made.
    QVERIFY(SelectLocation(country, region, site, 2));
    QCOMPARE((QStringList{country, region, site}), texts);
}

void TestLocations::pickerCancelLeavesTheTexts_data()
{
    QTest::addColumn<bool>("select");
    QTest::newRow("cancel") << false;
    QTest::newRow("select with nothing selected") << true;
}

// Cancelling, or pressing Select with nothing selected, must return false and leave both texts as
// passed in.
void TestLocations::pickerCancelLeavesTheTexts()
{
    QFETCH(bool, select);
    Catalogue catalogue;
    QString country = QStringLiteral("Nowhere"), region = QStringLiteral("O'Brien's");

    whenPickerShows([&](TfrmSelectLocation &picker) {
        // Neither Nowhere nor O'Brien's exists, so the picker opens with no selection.
        QVERIFY(picker.tvLocations->selectedItems().isEmpty());
        if (select) {
            picker.cmdSelect->click();
            return;
        }
        // Making Egypt current before cancelling shows that a current node alone does not change
        // the texts.
        picker.tvLocations->setCurrentItem(findNode(picker.tvLocations, QStringLiteral("Egypt")));
        picker.cmdCancel->click();
    });
    QVERIFY(!SelectCountryRegion(country, region, 1));
    QCOMPARE(country, QStringLiteral("Nowhere"));
    QCOMPARE(region, QStringLiteral("O'Brien's"));
}

// The spiral control fills its 24×80 parent and tiles a 24×25 bitmap vertically. Every grabbed
// pixel must equal the one at y mod 25 in its column, so row 60 equals row 10, and not all pixels
// may share one colour.
void TestLocations::spiralRepeatsEvery25Pixels()
{
    QWidget pnSpiral;
    pnSpiral.resize(24, 80);
    TSpiralImageControl *spiral = subCreateSpiral(&pnSpiral, fnSpiralPicture());
    QCOMPARE(spiral->parentWidget(), &pnSpiral);
    // The bitmap keeps the parent's width and is 25 pixels high, the period checked below.
    QCOMPARE(spiral->Bitmap().size(), QSize(24, 25));

    pnSpiral.show();
    // The grab is taken only after the window is exposed, so the control has its final geometry
    // and has been painted.
    QVERIFY(QTest::qWaitForWindowExposed(&pnSpiral));
    QCOMPARE(spiral->geometry(), pnSpiral.rect());
    const QImage shown = spiral->grab().toImage();
    int repeated = 0, varied = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            repeated += shown.pixel(x, y) == shown.pixel(x, y % 25);
            varied += shown.pixel(x, y) != shown.pixel(0, 0);
        }
    QCOMPARE(repeated, shown.width() * shown.height());
    QVERIFY(varied > 0);
}

QTEST_MAIN(TestLocations)
#include "tst_locations.moc"
