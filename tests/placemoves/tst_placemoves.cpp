/*
 * Tests renaming and drag-and-drop moving of regions and dive sites in the locations tree, against
 * a small catalogue of invented countries. Each test builds a Logbook fixture, which inserts rows
 * into the test database, loads the country lists and fills a QtPlaceTree over a QTreeWidget. The
 * test then calls fnMayRename, fnDragSource, fnPlaceDrop, subRenamePlace or subDropPlace, or
 * drives a TfrmLocations browser. Results are read three ways: the tree's text, the lists the
 * nodes hold, and the database through the SQL helpers. The dialogs record every message, and
 * answers queued with queueAnswer decide confirmations, so a question with nothing queued is
 * answered No.
 */
#include "common/testdatabase.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "locations/country.h"
#include "locations/placemoves.h"
#include "locations/widgets/frmlocations.h"
#include "locations/widgets/placetreewidget.h"
#include "platform/dberror.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace locations;

namespace {

constexpr double before = 1.0;  // the change time of every dive in the fixture
// logsText tests for this value with the literal 46000.5 in its SQL, so the two must change
// together.
constexpr double now = 46000.5; // the change time a rename or drop gives

// Runs a statement for its effect and drops any rows; used for fixture inserts and for creating
// fault triggers.
void exec(const QString &sql)
{
    foundation::fnLocalRows(sql);
}

QString text(const QString &sql)
{
    return foundation::fnLocalText(sql);
}

// Two diving countries of their own, the diver's regions and sites in them, one region and
// site of the internet catalogue, and dives that name them:
//   Atlantis: North (Cave, Reef, Wreck), South (Arch, Cave)
//   Lemuria:  Dahab (Canyon), Hurghada (Giftun; both global)
// Cave is linked to both regions of Atlantis.
// With namesakes, places of names used elsewhere join them, with a dive each:
//   Lemuria: North (Reef), its Reef named by dive 4 already and by dive 7
//   Atlantis: South also has a "reef" (dive 8)
struct Logbook
{
    // Every fixture row is inserted before subPrepareCatalogue runs and the country lists are
    // loaded. lemuriaLoaded false still adds Lemuria's node but loads none of its regions, which
    // dropOnAnUnopenedCountryShowsItsRegionsOnce needs. namesakes true adds the extra rows
    // described above.
    explicit Logbook(bool lemuriaLoaded = true, bool namesakes = false)
    {
        db.open();
        // Both countries share one Continent_ID, so the browser tests find them together on the
        // map.
        exec("INSERT INTO tblCountry (Country_ID, Country_Name, Country_Diving, "
             "Country_FlagIndex, Continent_ID) VALUES (9001, 'Atlantis', 1, 0, 4), "
             "(9002, 'Lemuria', 1, 0, 4)");
        // Region_Seq values start above 9100 because databaseText and the later checks keep only
        // rows above that bound. Hurghada is the only region given a nonzero Region_ID, and it is
        // the region the tests expect to be refused for renaming and dragging.
        exec("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) VALUES "
             "(9101, 0, 9001, 'North'), (9102, 0, 9001, 'South'), (9103, 0, 9002, 'Dahab'), "
             "(9104, 900, 9002, 'Hurghada')");
        // Location_Seq values start above 9200 for the same filtering. Giftun alone has a nonzero
        // Location_ID, matching Hurghada on the region side.
        exec("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) VALUES "
             "(9201, 0, 'Reef'), (9202, 0, 'Wreck'), (9203, 0, 'Cave'), (9204, 0, 'Arch'), "
             "(9205, 0, 'Canyon'), (9206, 901, 'Giftun')");
        // Cave (9203) is linked to both North (9101) and South (9102), so one site record appears
        // under two region nodes.
        exec("INSERT INTO tblLocationRegion (Location_Seq, Location_ID, Region_Seq, Region_ID) "
             "VALUES (9201, 0, 9101, 0), (9202, 0, 9101, 0), (9203, 0, 9101, 0), "
             "(9203, 0, 9102, 0), (9204, 0, 9102, 0), (9205, 0, 9103, 0), "
             "(9206, 901, 9104, 900)");
        // Clears any dives the test database already holds, so logsText shows only the six below,
        // in Log_Seq order.
        exec("DELETE FROM tblLog");
        // The sync statuses differ so the rename tests can show which ones change: the expected
        // rows turn 0 into 2 and keep 1, 2 and 3. Dive 4 names Lemuria/North/Reef although Lemuria
        // has no North here, so a change to Atlantis/North must leave it alone.
        exec("INSERT INTO tblLog (Log_Seq, Diver_Seq, Log_Country, Log_Region, Log_Location, "
             "Log_Sync_Status, Change_DateTime) VALUES "
             "(1, 1, 'Atlantis', 'North', 'Reef', 0, 1.0), "
             "(2, 1, 'Atlantis', 'North', 'Wreck', 1, 1.0), "
             "(3, 1, 'Atlantis', 'North', 'Reef', 3, 1.0), "
             "(4, 1, 'Lemuria', 'North', 'Reef', 0, 1.0), "
             "(5, 1, 'Atlantis', 'South', 'Arch', 2, 1.0), "
             "(6, 1, 'Atlantis', 'North', 'Cave', 0, 1.0)");
        // The lowercase "reef" under South tests name clashes that ignore case. Lemuria's North
        // region shares its name with Atlantis's North.
        if (namesakes) {
            exec("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) VALUES "
                 "(9105, 0, 9002, 'North')");
            exec("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) VALUES "
                 "(9207, 0, 'Reef'), (9208, 0, 'reef')");
            exec("INSERT INTO tblLocationRegion (Location_Seq, Location_ID, Region_Seq, "
                 "Region_ID) VALUES (9207, 0, 9105, 0), (9208, 0, 9102, 0)");
            exec("INSERT INTO tblLog (Log_Seq, Diver_Seq, Log_Country, Log_Region, Log_Location, "
                 "Log_Sync_Status, Change_DateTime) VALUES "
                 "(7, 1, 'Lemuria', 'North', 'Reef', 0, 1.0), "
                 "(8, 1, 'Atlantis', 'South', 'reef', 0, 1.0)");
        }
        // Sets tblLog's registry stamp to the fixture time, so logStamp can show whether an
        // operation wrote the new time.
        exec("UPDATE tblSynchronise SET Change_DateTime = 1.0 "
             "WHERE Synchronise_Table_Name = 'tblLog'");
        subPrepareCatalogue(db.context);
        tree.setNamesEditable(true);
        // Each country gets a top-level node before the check on lemuriaLoaded, so an unloaded
        // Lemuria is still in the tree, only without region children.
        for (const QString name : {"Atlantis", "Lemuria"}) {
            const auto country = db.context.countryList->FindByName(name);
            PlaceNode *node = tree.addNode(nullptr, name, 0, country);
            if (name == QLatin1String("Lemuria") && !lemuriaLoaded)
                continue;
            // Loads each region's sites before AddToTree, so every region node has a sites list
            // and treeText prints it in brackets.
            country->LoadRegions();
            for (const auto &region : *country->Regions)
                region->LoadLocations();
            country->Regions->AddToTree(tree, node);
        }
    }

    // The node at a path such as "Atlantis/North/Reef".
    PlaceNode *node(const QString &path)
    {
        // The search starts from null, so the first name is looked up among the top-level nodes.
        // For example, "Atlantis/North/Reef" takes three findChild steps. The first name not found
        // yields null, and namesakes relies on that to tell a new name from a path.
        PlaceNode *found = nullptr;
        for (const QString &name : path.split(QLatin1Char('/'))) {
            found = tree.findChild(found, name);
            if (!found)
                return nullptr;
        }
        return found;
    }

    TPlaceChange change()
    {
        // Builds a new TPlaceChange on each call, carrying the tree, the data, the recording
        // dialogs, the time now and the country list that the rename and drop functions use.
        return {tree, *db.data, db.dialogs, now, db.context.countryList.get()};
    }

    // The path of the tree's current node, and whether it is the one node selected.
    QString selectedPath() const
    {
        // Climbs from the current item to its root, prepending each name, which gives a path such
        // as "Atlantis/South/Reef".
        QStringList path;
        for (const QTreeWidgetItem *item = widget.currentItem(); item; item = item->parent())
            path.prepend(item->text(0));
        // True only when the selection is exactly the current item. Any other selection adds a
        // suffix, so a failing comparison shows why it failed.
        const bool alone = widget.selectedItems() == QList{widget.currentItem()};
        return path.join('/') + (alone ? "" : " (not selected alone)");
    }

    // With a path that names no node, fnDragSource receives null.
    TDragSource dragging(const QString &path) { return fnDragSource(tree, node(path)); }

    // The tree as text; a region whose sites were never shown has no brackets.
    QString treeText(PlaceNode *parent = nullptr) const
    {
        // Countries are always bracketed and regions only when their sites list exists, while
        // sites are never bracketed. An unloaded Lemuria that later gains South prints as
        // "Lemuria(Dahab,Hurghada,South(Arch,Cave))".
        QStringList parts;
        for (PlaceNode *child : tree.children(parent)) {
            QString part = tree.text(child);
            const auto region = child->region();
            if (child->country() || (region && region->Locations))
                part += QLatin1Char('(') + treeText(child) + QLatin1Char(')');
            parts.append(part);
        }
        return parts.join(QLatin1Char(','));
    }

    // The same, read from the lists the nodes hold; equal to treeText while they are in step.
    QString listText() const
    {
        // Built from the country's Regions and each region's Locations rather than from the tree.
        // Comparing it with treeText catches a node moved in the tree but not in its list, or the
        // reverse. A country with no Regions list prints as "Name()".
        QStringList countries;
        for (PlaceNode *countryNode : tree.children(nullptr)) {
            const auto country = countryNode->country();
            QStringList regions;
            if (country->Regions)
                for (const auto &region : *country->Regions) {
                    QString part = region->Name;
                    if (region->Locations)
                        part += QLatin1Char('(') + region->Locations->NameList().join(',') +
                                QLatin1Char(')');
                    regions.append(part);
                }
            countries.append(country->Name + QLatin1Char('(') + regions.join(',') +
                             QLatin1Char(')'));
        }
        return countries.join(QLatin1Char(','));
    }

    // The members are initialised in declaration order, so db and widget exist before tree is
    // built from them.
    TestDatabase db;
    QTreeWidget widget;
    QtPlaceTree tree{&widget, db.data->imgFlags};
};

// Every dive as "Country/Region/Location:status", with * when it took the new change time.
QString logsText()
{
    // Rows are taken in Log_Seq order so they line up with logsBefore and the expected strings.
    // The sync status follows the colon, and a star marks a row stamped with now.
    return text("SELECT group_concat(Log_Country || '/' || Log_Region || '/' || Log_Location || "
                "':' || Log_Sync_Status || CASE WHEN Change_DateTime = 46000.5 THEN '*' "
                "ELSE '' END, ' | ') FROM (SELECT * FROM tblLog ORDER BY Log_Seq)");
}

double logStamp()
{
    // Reads the registry's change time for tblLog. It stays at before until an operation writes
    // now.
    return text("SELECT Change_DateTime FROM tblSynchronise "
                "WHERE Synchronise_Table_Name = 'tblLog'")
        .toDouble();
}

// The catalogue rows of the fixture and the dives, as text.
QString databaseText()
{
    // Joins the fixture's regions, sites, links, dives and log stamp into one string. Tests take
    // it before and after an operation to show that nothing at all changed. A null Region_ID in a
    // link prints as '-'.
    return text("SELECT group_concat(Region_Seq || ':' || Country_ID || ':' || Region_Name, ' ') "
                "FROM (SELECT * FROM tblRegion WHERE Region_Seq > 9100 ORDER BY Region_Seq)") +
           " | " +
           text("SELECT group_concat(Location_Seq || ':' || Location_Name, ' ') FROM "
                "(SELECT * FROM tblLocation WHERE Location_Seq > 9200 ORDER BY Location_Seq)") +
           " | " +
           text("SELECT group_concat(Location_Seq || '>' || Region_Seq || ':' || "
                "ifnull(Region_ID, '-'), ' ') FROM (SELECT * FROM tblLocationRegion "
                "WHERE Location_Seq > 9200 ORDER BY Location_Seq, Region_Seq)") +
           " | " + logsText() + " | " + QString::number(logStamp());
}

// The links of the fixture's sites, "site>region" with the names.
QString linksText()
{
    // Shows links by name and only for fixture sites, ordered by site then region. That is why
    // Cave appears twice, as Cave>North then Cave>South.
    return text("SELECT group_concat(l.Location_Name || '>' || r.Region_Name, ' ') FROM "
                "(SELECT * FROM tblLocationRegion ORDER BY Location_Seq, Region_Seq) AS link "
                "JOIN tblLocation AS l ON l.Location_Seq = link.Location_Seq "
                "JOIN tblRegion AS r ON r.Region_Seq = link.Region_Seq "
                "WHERE link.Location_Seq > 9200");
}

// logsText of the untouched fixture: no stars, because every change time is still before.
const QString logsBefore =
    QStringLiteral("Atlantis/North/Reef:0 | Atlantis/North/Wreck:1 | Atlantis/North/Reef:3 | "
                   "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/North/Cave:0");
// Sites are listed sorted by name within each region: North shows Cave,Reef,Wreck although the
// rows went in as Reef, Wreck, Cave.
const QString treeBefore = QStringLiteral("Atlantis(North(Cave,Reef,Wreck),South(Arch,Cave)),"
                                          "Lemuria(Dahab(Canyon),Hurghada(Giftun))");

} // namespace

// Each slot builds its own Logbook, and each _data slot supplies rows that the matching test reads
// with QFETCH.
class TestPlaceMoves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whatMayBeRenamedOrDragged_data();
    void whatMayBeRenamedOrDragged();
    void dropAcceptance_data();
    void dropAcceptance();
    void rename_data();
    void rename();
    void drops_data();
    void drops();
    void dropOnAnUnopenedCountryShowsItsRegionsOnce();
    void dropOnItselfDoesNothing_data();
    void dropOnItselfDoesNothing();
    void failedDropChangesNothing_data();
    void failedDropChangesNothing();
    void failedRenameChangesNothing();
    void browserRenamesAndDragsOnlyInTheFullTree();
    void namesakes_data();
    void namesakes();
    void siteLinkedToTwoRegionsIsRenamedUnderBoth();
    void dropSelectsTheDroppedPlace_data();
    void dropSelectsTheDroppedPlace();
    void pointerCarryingAPlaceSelectsNothingElse();
};

// Level 0 is a country, 1 a region and 2 a site. Only the diver's own regions and sites may be
// renamed or dragged.
void TestPlaceMoves::whatMayBeRenamedOrDragged_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("level");
    QTest::newRow("country") << "Atlantis" << false << 0;
    QTest::newRow("local region") << "Atlantis/North" << true << 1;
    QTest::newRow("local site") << "Atlantis/North/Reef" << true << 2;
    QTest::newRow("global region") << "Lemuria/Hurghada" << false << 1;
    QTest::newRow("global site") << "Lemuria/Hurghada/Giftun" << false << 2;
}

// Checks that fnMayRename and fnDragSource agree on every row, and that a drag source carries the
// right level.
void TestPlaceMoves::whatMayBeRenamedOrDragged()
{
    QFETCH(QString, path);
    QFETCH(bool, allowed);
    QFETCH(int, level);
    Logbook logbook;
    PlaceNode *node = logbook.node(path);
    QVERIFY(node);
    QCOMPARE(fnMayRename(node), allowed);
    const TDragSource source = logbook.dragging(path);
    QCOMPARE(source.allowed, allowed);
    QCOMPARE(source.level, level);
    // A country source has no region or site to check, so the test stops here.
    if (level == 0)
        return;
    // section picks one path segment, such as "Atlantis" at index 0 and "North" at index 1.
    QCOMPARE(source.country->Name, path.section('/', 0, 0));
    QCOMPARE(source.region->Name, path.section('/', 1, 1));
    // Only a level-2 source names a site.
    QCOMPARE(source.site != nullptr, level == 2);
    QCOMPARE(source.node, node);
}

// Maps each source and target pair to the kind of drop fnPlaceDrop reports. A region dropped on
// itself is reported as a merge here, while dropOnItselfDoesNothing shows that subDropPlace still
// changes nothing. A global region can take a merge but is never accepted as a source.
void TestPlaceMoves::dropAcceptance_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<PlaceDrop>("drop");
    QTest::newRow("region on its own country") << "Atlantis/North"
                                               << "Atlantis" << PlaceDrop::Refused;
    QTest::newRow("region on another country") << "Atlantis/North"
                                               << "Lemuria" << PlaceDrop::MoveRegion;
    QTest::newRow("region on a region of its country")
        << "Atlantis/North"
        << "Atlantis/South" << PlaceDrop::MergeRegions;
    QTest::newRow("region on a global region") << "Atlantis/North"
                                               << "Lemuria/Hurghada" << PlaceDrop::MergeRegions;
    QTest::newRow("region on itself") << "Atlantis/North"
                                      << "Atlantis/North" << PlaceDrop::MergeRegions;
    QTest::newRow("region on a site") << "Atlantis/North"
                                      << "Atlantis/South/Arch" << PlaceDrop::Refused;
    QTest::newRow("site on a country") << "Atlantis/North/Reef"
                                       << "Lemuria" << PlaceDrop::Refused;
    QTest::newRow("site on its own region") << "Atlantis/North/Reef"
                                            << "Atlantis/North" << PlaceDrop::Refused;
    QTest::newRow("site on another region") << "Atlantis/North/Reef"
                                            << "Atlantis/South" << PlaceDrop::MoveSite;
    QTest::newRow("site on a site") << "Atlantis/North/Reef"
                                    << "Lemuria/Hurghada/Giftun" << PlaceDrop::MergeSites;
    QTest::newRow("global region anywhere") << "Lemuria/Hurghada"
                                            << "Atlantis/North" << PlaceDrop::Refused;
    QTest::newRow("global site anywhere") << "Lemuria/Hurghada/Giftun"
                                          << "Atlantis/North" << PlaceDrop::Refused;
}

void TestPlaceMoves::dropAcceptance()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(PlaceDrop, drop);
    Logbook logbook;
    // Both calls build the drag source afresh from the same fixture.
    QCOMPARE(fnPlaceDrop(logbook.dragging(source), logbook.node(target)), drop);
    // A drop with no target node is refused for every source in the table.
    QCOMPARE(fnPlaceDrop(logbook.dragging(source), nullptr), PlaceDrop::Refused);
}

// Each row gives the new name, whether the rename succeeds, the messages shown, and the expected
// tree and dives afterwards. An empty messages list means nothing was shown.
void TestPlaceMoves::rename_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("logs");
    const QStringList none;
    // Every dive of North is restamped, and the statuses change as the fixture shows: the two 0s
    // become 2 while 1 and 3 stay.
    QTest::newRow("region marks its dives by status")
        << "Atlantis/North"
        << "Zenith" << true << none
        << "Atlantis(South(Arch,Cave),Zenith(Cave,Reef,Wreck)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Atlantis/Zenith/Reef:2* | Atlantis/Zenith/Wreck:1* | Atlantis/Zenith/Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/Zenith/Cave:2*";
    // A change of case alone is accepted and rewrites the dives like any other rename.
    QTest::newRow("region to another case of its name")
        << "Atlantis/North"
        << "north" << true << none
        << "Atlantis(north(Cave,Reef,Wreck),South(Arch,Cave)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Atlantis/north/Reef:2* | Atlantis/north/Wreck:1* | Atlantis/north/Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/north/Cave:2*";
    QTest::newRow("region to a sibling's name")
        << "Atlantis/North"
        << "South" << false << QStringList{"Region with this name already exists."} << treeBefore
        << logsBefore;
    // Renaming a region to its current name is neither applied nor reported.
    QTest::newRow("region to its own name") << "Atlantis/North"
                                            << "North" << false << none << treeBefore << logsBefore;
    QTest::newRow("region to blanks")
        << "Atlantis/North"
        << "   " << false << QStringList{"Please enter Region name."} << treeBefore << logsBefore;
    // " SOUTH " clashes with South, so the name is compared after the blanks are trimmed and case
    // is ignored.
    QTest::newRow("region to a sibling's name in another case and with blanks")
        << "Atlantis/North"
        << " SOUTH " << false << QStringList{"Region with this name already exists."} << treeBefore
        << logsBefore;
    // The clash check also covers global regions of the same country: Dahab may not take
    // Hurghada's name in any case.
    QTest::newRow("region to the name of a global region of its country")
        << "Lemuria/Dahab"
        << "hurghada" << false << QStringList{"Region with this name already exists."} << treeBefore
        << logsBefore;
    // Fifty characters is the limit, and the message reports the length typed, here 51.
    QTest::newRow("region to a name one character too long")
        << "Atlantis/North" << QString(51, 'n') << false
        << QStringList{"A region name can have at most 50 characters; this one has 51."}
        << treeBefore << logsBefore;
    // The expected dives are written with "/N/" and then expanded to the 50-character name, to
    // keep the row readable.
    QTest::newRow("region to a name of the longest length")
        << "Atlantis/North" << QString(50, 'n') << true << none
        << "Atlantis(" + QString(50, 'n') +
               "(Cave,Reef,Wreck),South(Arch,Cave)),"
               "Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << QString("Atlantis/N/Reef:2* | Atlantis/N/Wreck:1* | Atlantis/N/Reef:3* | "
                   "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/N/Cave:2*")
               .replace("/N/", "/" + QString(50, 'n') + "/");
    // Only dives 1 and 3 name Reef, so only they get stars. Wreck's dive keeps status 1 and its
    // old time.
    QTest::newRow("site marks only its dives")
        << "Atlantis/North/Reef"
        << "Blue Reef" << true << none
        << "Atlantis(North(Blue Reef,Cave,Wreck),South(Arch,Cave)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Atlantis/North/Blue Reef:2* | Atlantis/North/Wreck:1 | Atlantis/North/Blue Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/North/Cave:0";
    QTest::newRow("site to a sibling's name")
        << "Atlantis/North/Reef"
        << "Wreck" << false << QStringList{"Location with this name already exists."} << treeBefore
        << logsBefore;
    QTest::newRow("site to a sibling's name in another case")
        << "Atlantis/North/Reef"
        << "wreck" << false << QStringList{"Location with this name already exists."} << treeBefore
        << logsBefore;
    // Cave is also listed under South, so a clash with South's Arch is refused even though the
    // rename starts from North.
    QTest::newRow("site linked to two regions, to a name of its other region")
        << "Atlantis/North/Cave"
        << "Arch" << false << QStringList{"Location with this name already exists."} << treeBefore
        << logsBefore;
    QTest::newRow("site to a name one character too long")
        << "Atlantis/North/Reef" << QString(51, 'r') << false
        << QStringList{"A dive site name can have at most 50 characters; this one has 51."}
        << treeBefore << logsBefore;
    QTest::newRow("site to nothing")
        << "Atlantis/North/Reef"
        << "" << false << QStringList{"Please select location Name."} << treeBefore << logsBefore;
    // A name used only in another region is allowed, so North and South can each hold an Arch.
    QTest::newRow("site to a name used in another region")
        << "Atlantis/North/Reef"
        << "Arch" << true << none
        << "Atlantis(North(Arch,Cave,Wreck),South(Arch,Cave)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Atlantis/North/Arch:2* | Atlantis/North/Wreck:1 | Atlantis/North/Arch:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/North/Cave:0";
    // Global places are refused without any message.
    QTest::newRow("global region") << "Lemuria/Hurghada"
                                   << "Mine" << false << none << treeBefore << logsBefore;
    QTest::newRow("global site") << "Lemuria/Hurghada/Giftun"
                                 << "Mine" << false << none << treeBefore << logsBefore;
}

// After each call, compares the messages, both tree readings, the dives, the registry stamp and
// the stored name.
void TestPlaceMoves::rename()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(bool, renamed);
    QFETCH(QStringList, messages);
    QFETCH(QString, tree);
    QFETCH(QString, logs);
    Logbook logbook;
    PlaceNode *node = logbook.node(path);
    // The tree has already taken the typed text when the edit ends.
    QtPlaceTree::fnItem(node)->setText(0, name);
    // subRenamePlace receives the node after its item already shows the typed name.
    QCOMPARE(subRenamePlace(logbook.change(), node, name), renamed);
    // For a place that may not be renamed, the test restores the item's text itself. For a refused
    // local rename, the expected treeBefore shows that subRenamePlace restored it.
    if (!fnMayRename(node))
        QtPlaceTree::fnItem(node)->setText(0, path.section('/', -1));
    QCOMPARE(logbook.db.dialogs.texts(), messages);
    QCOMPARE(logbook.treeText(), tree);
    QCOMPARE(logbook.listText(), tree);
    QCOMPARE(logsText(), logs);
    // The registry is stamped with now only when the rename succeeded.
    QCOMPARE(logStamp(), renamed ? now : before);
    // Reads the stored name straight from the renamed row. column.section gives "Region" or
    // "Location", so the key becomes Region_Seq or Location_Seq, as in SELECT Region_Name FROM
    // tblRegion WHERE Region_Seq = 9101.
    const QString table = node->region() ? "tblRegion" : "tblLocation";
    const QString column = node->region() ? "Region_Name" : "Location_Name";
    const qint32 seq = node->region() ? node->region()->Seq : node->location()->Seq;
    QCOMPARE(text(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                      .arg(column, table, column.section('_', 0, 0) + "_Seq")
                      .arg(seq)),
             renamed ? name : path.section('/', -1));
}

// Each row gives the exact confirmation text, and the tree, site links and dives after the drop is
// confirmed.
void TestPlaceMoves::drops_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("logs");
    // Links of the untouched fixture, in linksText order.
    const QString linksBefore = "Reef>North Wreck>North Cave>North Cave>South Arch>South "
                                "Canyon>Dahab Giftun>Hurghada";
    // Moving a region keeps its links, so links are unchanged. All four North dives move to
    // Lemuria, while dive 4, which already says Lemuria/North, keeps its time.
    QTest::newRow("region to another country")
        << "Atlantis/North"
        << "Lemuria"
        << "Do you want to move region North and all it's diving locations  from Atlantis to "
           "Lemuria?"
        << "Atlantis(South(Arch,Cave)),Lemuria(Dahab(Canyon),Hurghada(Giftun),"
           "North(Cave,Reef,Wreck))"
        << linksBefore
        << "Lemuria/North/Reef:2* | Lemuria/North/Wreck:1* | Lemuria/North/Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Lemuria/North/Cave:2*";
    // Cave was already linked to South, so after the merge Cave>South appears once, not twice.
    QTest::newRow("region merged into a region already linked to a site")
        << "Atlantis/North"
        << "Atlantis/South"
        << "Do you want to merge region North with South and move all diving locations to "
           "South?"
        << "Atlantis(South(Arch,Cave,Reef,Wreck)),Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Reef>South Wreck>South Cave>South Arch>South Canyon>Dahab Giftun>Hurghada"
        << "Atlantis/South/Reef:2* | Atlantis/South/Wreck:1* | Atlantis/South/Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/South/Cave:2*";
    // Only dive 5 names Atlantis/South, so only it is rewritten. Cave leaves South for Dahab but
    // stays linked to North.
    QTest::newRow("region merged into another country's region")
        << "Atlantis/South"
        << "Lemuria/Dahab"
        << "Do you want to merge region South with Dahab and move all diving locations to "
           "Dahab?"
        << "Atlantis(North(Cave,Reef,Wreck)),Lemuria(Dahab(Arch,Canyon,Cave),Hurghada(Giftun))"
        << "Reef>North Wreck>North Cave>North Cave>Dahab Arch>Dahab Canyon>Dahab "
           "Giftun>Hurghada"
        << "Atlantis/North/Reef:0 | Atlantis/North/Wreck:1 | Atlantis/North/Reef:3 | "
           "Lemuria/North/Reef:0 | Lemuria/Dahab/Arch:2* | Atlantis/North/Cave:0";
    // Only the dives naming North/Reef move, and Cave's two links are untouched.
    QTest::newRow("site to another region moves only its dives")
        << "Atlantis/North/Reef"
        << "Atlantis/South"
        << "Do you want to move location Reef from North to South?"
        << "Atlantis(North(Cave,Wreck),South(Arch,Cave,Reef)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Reef>South Wreck>North Cave>North Cave>South Arch>South Canyon>Dahab "
           "Giftun>Hurghada"
        << "Atlantis/South/Reef:2* | Atlantis/North/Wreck:1 | Atlantis/South/Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/North/Cave:0";
    // Cave's link to North goes and its South link remains single. Only dive 6 is rewritten.
    QTest::newRow("site to a region that already lists it")
        << "Atlantis/North/Cave"
        << "Atlantis/South"
        << "Do you want to move location Cave from North to South?"
        << "Atlantis(North(Reef,Wreck),South(Arch,Cave)),Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Reef>North Wreck>North Cave>South Arch>South Canyon>Dahab Giftun>Hurghada"
        << "Atlantis/North/Reef:0 | Atlantis/North/Wreck:1 | Atlantis/North/Reef:3 | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/South/Cave:2*";
    // Reef's row and links vanish, and dives 1 and 3 now name South/Arch with their new statuses.
    QTest::newRow("site merged into a site of another region")
        << "Atlantis/North/Reef"
        << "Atlantis/South/Arch"
        << "Do you want to merge location Reef with Arch and move all diving logs to Arch?"
        << "Atlantis(North(Cave,Wreck),South(Arch,Cave)),Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Wreck>North Cave>North Cave>South Arch>South Canyon>Dahab Giftun>Hurghada"
        << "Atlantis/South/Arch:2* | Atlantis/North/Wreck:1 | Atlantis/South/Arch:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/North/Cave:0";
    // Merging into a global site in another country rewrites the dive's country and region as well
    // as its site.
    QTest::newRow("site merged into a global site")
        << "Atlantis/North/Wreck"
        << "Lemuria/Hurghada/Giftun"
        << "Do you want to merge location Wreck with Giftun and move all diving logs to Giftun?"
        << "Atlantis(North(Cave,Reef),South(Arch,Cave)),Lemuria(Dahab(Canyon),Hurghada(Giftun))"
        << "Reef>North Cave>North Cave>South Arch>South Canyon>Dahab Giftun>Hurghada"
        << "Atlantis/North/Reef:0 | Lemuria/Hurghada/Giftun:1* | Atlantis/North/Reef:3 | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/North/Cave:0";
}

// Each row is run twice on fresh fixtures: first with no answer queued, then with Yes.
void TestPlaceMoves::drops()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, question);
    QFETCH(QString, tree);
    QFETCH(QString, links);
    QFETCH(QString, logs);
    {
        // Answered No: nothing changes.
        Logbook logbook;
        // Taken before the drop, so the comparison proves that a declined question leaves every
        // fixture row and the stamp as they were.
        const QString unchanged = databaseText();
        QVERIFY(!subDropPlace(logbook.change(), logbook.dragging(source), logbook.node(target)));
        QCOMPARE(logbook.db.dialogs.texts(), QStringList{question});
        QCOMPARE(databaseText(), unchanged);
        QCOMPARE(logbook.treeText(), treeBefore);
    }
    Logbook logbook;
    logbook.db.dialogs.queueAnswer(true);
    // Kept from before the drop because the checks below need the dragged record's Seq and name
    // afterwards.
    const TDragSource dragged = logbook.dragging(source);
    QVERIFY(subDropPlace(logbook.change(), dragged, logbook.node(target)));
    QCOMPARE(logbook.db.dialogs.texts(), QStringList{question});
    QCOMPARE(logbook.treeText(), tree);
    QCOMPARE(logbook.listText(), tree);
    QCOMPARE(linksText(), links);
    QCOMPARE(logsText(), logs);
    QCOMPARE(logStamp(), now);
    // A moved node and its new parent's list hold the same record.
    if (dragged.level == 1 && !logbook.node(target)->region()) {
        PlaceNode *moved = logbook.node(target + '/' + dragged.region->Name);
        QCOMPARE(moved->region(),
                 logbook.node(target)->country()->Regions->FindByName(dragged.region->Name));
        QCOMPARE(text(QStringLiteral("SELECT Country_ID FROM tblRegion WHERE Region_Seq = %1")
                          .arg(dragged.region->Seq))
                     .toInt(),
                 logbook.node(target)->country()->ID);
    }
    // A region merged into another region leaves no row behind.
    if (dragged.level == 1 && logbook.node(target)->region())
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = %1")
                          .arg(dragged.region->Seq))
                     .toInt(),
                 0);
    // A site merged into another site leaves no row behind.
    if (dragged.level == 2 && logbook.node(target)->location())
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_Seq = %1")
                          .arg(dragged.site->Seq))
                     .toInt(),
                 0);
}

// Lemuria's regions are loaded by the drop. Dahab and Hurghada print without brackets because
// their sites were never loaded, and South appears once, not twice.
void TestPlaceMoves::dropOnAnUnopenedCountryShowsItsRegionsOnce()
{
    Logbook logbook(false);
    logbook.db.dialogs.queueAnswer(true);
    QVERIFY(subDropPlace(logbook.change(), logbook.dragging("Atlantis/South"),
                         logbook.node("Lemuria")));
    const QString tree =
        "Atlantis(North(Cave,Reef,Wreck)),Lemuria(Dahab,Hurghada,South(Arch,Cave))";
    QCOMPARE(logbook.treeText(), tree);
    QCOMPARE(logbook.listText(), tree);
}

void TestPlaceMoves::dropOnItselfDoesNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("region") << "Atlantis/North";
    QTest::newRow("site") << "Atlantis/North/Reef";
}

// An answer is queued, yet no question may be asked: the drop returns false before asking, and
// nothing changes.
void TestPlaceMoves::dropOnItselfDoesNothing()
{
    QFETCH(QString, path);
    Logbook logbook;
    logbook.db.dialogs.queueAnswer(true);
    const QString unchanged = databaseText();
    QVERIFY(!subDropPlace(logbook.change(), logbook.dragging(path), logbook.node(path)));
    QVERIFY(logbook.db.dialogs.texts().isEmpty());
    QCOMPARE(databaseText(), unchanged);
    QCOMPARE(logbook.treeText(), treeBefore);
}

// Each fault is the clause of a trigger created before the drop. The trigger fires partway through
// the work.
void TestPlaceMoves::failedDropChangesNothing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("fault");
    // Each fault strikes after the dives have already been rewritten, or halfway through.
    QTest::newRow("moving a region, stamping the registry") << "Atlantis/North"
                                                            << "Lemuria"
                                                            << "BEFORE UPDATE ON tblSynchronise";
    QTest::newRow("moving a region, at its second dive")
        << "Atlantis/North"
        << "Lemuria"
        << "BEFORE UPDATE OF Log_Country ON tblLog WHEN OLD.Log_Seq = 2";
    QTest::newRow("merging regions, deleting the region") << "Atlantis/North"
                                                          << "Atlantis/South"
                                                          << "BEFORE DELETE ON tblRegion";
    QTest::newRow("moving a site, stamping the registry") << "Atlantis/North/Reef"
                                                          << "Atlantis/South"
                                                          << "BEFORE UPDATE ON tblSynchronise";
    QTest::newRow("merging sites, deleting the site") << "Atlantis/North/Reef"
                                                      << "Atlantis/South/Arch"
                                                      << "BEFORE DELETE ON tblLocation";
}

// The trigger aborts the statement with an error, which must surface as DbError. The unchanged
// databaseText shows that dives rewritten before the fault did not remain. The tree and the lists
// must also be left as before.
void TestPlaceMoves::failedDropChangesNothing()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, fault);
    Logbook logbook;
    logbook.db.dialogs.queueAnswer(true);
    // The trigger is always named fault, so each test creates at most one.
    exec("CREATE TRIGGER fault " + fault + " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const QString unchanged = databaseText();
    QVERIFY_THROWS_EXCEPTION(
        platform::DbError,
        subDropPlace(logbook.change(), logbook.dragging(source), logbook.node(target)));
    QCOMPARE(databaseText(), unchanged);
    QCOMPARE(logbook.treeText(), treeBefore);
    QCOMPARE(logbook.listText(), treeBefore);
}

// The trigger fires when the registry is stamped, which is after the region and its dives have
// been written, yet the check below expects nothing written to remain.
void TestPlaceMoves::failedRenameChangesNothing()
{
    Logbook logbook;
    exec("CREATE TRIGGER fault BEFORE UPDATE ON tblSynchronise BEGIN "
         "SELECT RAISE(ABORT, 'disk full'); END");
    const QString unchanged = databaseText();
    PlaceNode *node = logbook.node("Atlantis/North");
    // The item shows the new name before the call, as it would after editing, and must show North
    // again after the failure.
    QtPlaceTree::fnItem(node)->setText(0, "Zenith");
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             subRenamePlace(logbook.change(), node, QStringLiteral("Zenith")));
    QCOMPARE(databaseText(), unchanged);
    QCOMPARE(logbook.treeText(), treeBefore);
    QCOMPARE(logbook.listText(), treeBefore);
}

void TestPlaceMoves::browserRenamesAndDragsOnlyInTheFullTree()
{
    Logbook logbook;
    // Drives the real browser: the map click fills the tree with the fixture countries.
    TfrmLocations browser(logbook.db.context);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.imgWorldMouseDown(QPoint(220, 140)); // Africa, where the fixture's countries lie
    QTreeWidget &tree = *browser.tvLocations;
    QTreeWidgetItem *atlantis = nullptr;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.topLevelItem(i)->text(0) == QLatin1String("Atlantis"))
            atlantis = tree.topLevelItem(i);
    QVERIFY(atlantis);
    // A first press, with nothing selected yet, picks nothing up.
    tree.setCurrentItem(nullptr);
    tree.scrollToItem(atlantis);
    // The offset of 4,4 keeps the press inside the item's rectangle.
    browser.tvLocationsMouseDown(tree.visualItemRect(atlantis).topLeft() + QPoint(4, 4));
    QVERIFY(!browser.dragSource().allowed);
    tree.setCurrentItem(atlantis);
    QTreeWidgetItem *north = atlantis->child(0);
    QCOMPARE(north->text(0), QStringLiteral("North"));
    // Countries are not editable in the browser, while local regions are.
    QVERIFY(!browser.tvLocationsEditing(atlantis));
    QVERIFY(browser.tvLocationsEditing(north));
    // Pressing the label of a local region picks it up; pressing right of it does not.
    tree.expandItem(atlantis);
    tree.scrollToItem(north);
    const QRect label = tree.visualItemRect(north);
    // The press lands at the label's left edge, halfway down the row. Pressing 2 pixels short of
    // the row's right edge lies past the label text.
    browser.tvLocationsMouseDown(label.topLeft() + QPoint(4, label.height() / 2));
    QVERIFY(browser.dragSource().allowed);
    browser.tvLocationsMouseDown(QPoint(label.right() - 2, label.center().y()));
    QVERIFY(!browser.dragSource().allowed);

    // The name typed in the tree's editor renames the region once the editor closes.
    QTest::ignoreMessage(QtWarningMsg, "edit: editing failed");
    tree.editItem(atlantis);
    QVERIFY(!tree.findChild<QLineEdit *>());
    // Cleared so the check after the edit shows the rename set it.
    logbook.db.context.logbookChanged = false;
    tree.setCurrentItem(north);
    tree.editItem(north);
    auto *editor = tree.findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Zenith"));
    // Return commits the editor. QTRY_COMPARE waits for the item text, since the rename runs after
    // the editor closes.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(north->text(0), QStringLiteral("Zenith"));
    QVERIFY(logbook.db.context.logbookChanged);
    // Dives 1, 2, 3 and 6 named North, so four rows now name Zenith.
    QCOMPARE(logsText().count("Zenith"), 4);

    // A site dropped beside a region's label stays; dropped on the label, it moves there.
    QTreeWidgetItem *reef = north->child(1);
    QCOMPARE(reef->text(0), QStringLiteral("Reef"));
    QTreeWidgetItem *south = atlantis->child(0); // Zenith now sorts after South
    QCOMPARE(south->text(0), QStringLiteral("South"));
    tree.setCurrentItem(reef);
    tree.scrollToItem(reef);
    const QRect reefLabel = tree.visualItemRect(reef);
    browser.tvLocationsMouseDown(reefLabel.topLeft() + QPoint(4, reefLabel.height() / 2));
    QVERIFY(browser.dragSource().allowed);
    const QRect southLabel = tree.visualItemRect(south);
    // Dragging over another region is accepted, and dragging over the site's own region is not.
    QVERIFY(browser.tvLocationsDragOver(southLabel.center()));
    QVERIFY(!browser.tvLocationsDragOver(tree.visualItemRect(north).center()));
    logbook.db.dialogs.queueAnswer(true);
    // A drop beside the label asks nothing, even with Yes queued.
    browser.tvLocationsDragDrop(QPoint(southLabel.right() - 2, southLabel.center().y()));
    QVERIFY(logbook.db.dialogs.texts().isEmpty());
    logbook.db.context.logbookChanged = false;
    // The flag is cleared again, so only this drop can set it.
    browser.tvLocationsDragDrop(southLabel.topLeft() + QPoint(4, southLabel.height() / 2));
    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{"Do you want to move location Reef from Zenith to South?"});
    // The item moves under South and stays current.
    QCOMPARE(reef->parent(), south);
    QCOMPARE(tree.currentItem(), reef);
    QVERIFY(logbook.db.context.logbookChanged);
    // Dives 1 and 3 named Reef under the renamed region.
    QCOMPARE(logsText().count("Atlantis/South/Reef"), 2);

    // Search results hold copies of the places: neither renamed nor dragged there.
    browser.cboSearchIn->setCurrentIndex(1);
    browser.cboSearchInChange();
    browser.cboLookFor->setCurrentIndex(browser.cboLookFor->findText(QStringLiteral("Zenith")));
    browser.cmdSearchClick();
    QVERIFY(browser.showsSearchResults());
    // The found region sits under the first result country.
    QTreeWidgetItem *found = tree.topLevelItem(0)->child(0);
    QCOMPARE(found->text(0), QStringLiteral("Zenith"));
    QVERIFY(!browser.tvLocationsEditing(found));
    tree.setCurrentItem(found);
    browser.tvLocationsMouseDown(tree.visualItemRect(found).topLeft() + QPoint(4, 4));
    QVERIFY(!browser.dragSource().allowed);
}

// namesake fixture as treeText shows it. Sorting ignores case: South lists Cave before reef.
const QString namesakeTree =
    QStringLiteral("Atlantis(North(Cave,Reef,Wreck),South(Arch,Cave,reef)),"
                   "Lemuria(Dahab(Canyon),Hurghada(Giftun),North(Reef))");
// Dives 7 and 8 follow the original six.
const QString namesakeLogs = logsBefore + " | Lemuria/North/Reef:0 | Atlantis/South/reef:0";

// The target column holds either a path or a new name. The test treats it as a drop only when a
// node exists at that path.
void TestPlaceMoves::namesakes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target"); // a path to drop on, or the new name
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("logs");
    // Only Atlantis's North dives are rewritten. Dives 4 and 7, which name Lemuria/North, keep
    // their time.
    QTest::newRow("region renamed: the namesake region of another country keeps its dives")
        << "Atlantis/North"
        << "Zenith" << QStringList{}
        << "Atlantis(South(Arch,Cave,reef),Zenith(Cave,Reef,Wreck)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun),North(Reef))"
        << "Atlantis/Zenith/Reef:2* | Atlantis/Zenith/Wreck:1* | Atlantis/Zenith/Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/Zenith/Cave:2* | "
           "Lemuria/North/Reef:0 | Atlantis/South/reef:0";
    QTest::newRow("site renamed: namesake sites of other regions keep their dives")
        << "Atlantis/North/Reef"
        << "Blue Reef" << QStringList{}
        << "Atlantis(North(Blue Reef,Cave,Wreck),South(Arch,Cave,reef)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun),North(Reef))"
        << "Atlantis/North/Blue Reef:2* | Atlantis/North/Wreck:1 | Atlantis/North/Blue Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/North/Cave:0 | "
           "Lemuria/North/Reef:0 | Atlantis/South/reef:0";
    // "dahab " clashes with Dahab after trimming and ignoring case, so the namesake fixture stays
    // as it is.
    QTest::newRow("region renamed to a namesake's name with blanks")
        << "Lemuria/North"
        << "dahab " << QStringList{"Region with this name already exists."} << namesakeTree
        << namesakeLogs;
    // Refused with an explanation instead of a question, so no answer is consumed.
    QTest::newRow("region moved to a country that has its name")
        << "Atlantis/North"
        << "Lemuria"
        << QStringList{"Lemuria already has a region named North. Drop the region on it to "
                       "merge the two."}
        << namesakeTree << namesakeLogs;
    QTest::newRow("site moved to a region that has its name in another case")
        << "Atlantis/North/Reef"
        << "Atlantis/South"
        << QStringList{"South already has a location named reef. Drop the location on it to "
                       "merge the two."}
        << namesakeTree << namesakeLogs;
    // North's Reef and South's reef become one site under the target's spelling, "reef", and dives
    // 1 and 3 take that name. Wreck sorts after reef, which again shows that sorting ignores case.
    QTest::newRow("regions merged: their sites of one name become one")
        << "Atlantis/North"
        << "Atlantis/South"
        << QStringList{"Do you want to merge region North with South and move all diving "
                       "locations to South?\nDive sites of the same name in both regions "
                       "become one: reef."}
        << "Atlantis(South(Arch,Cave,reef,Wreck)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun),North(Reef))"
        << "Atlantis/South/reef:2* | Atlantis/South/Wreck:1* | Atlantis/South/reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Atlantis/South/Cave:2* | "
           "Lemuria/North/Reef:0 | Atlantis/South/reef:0";
    // North merges into Lemuria's North, whose Reef is kept. Dives 4 and 7 already named it and
    // keep their time.
    QTest::newRow("regions of one name merged across countries")
        << "Atlantis/North"
        << "Lemuria/North"
        << QStringList{"Do you want to merge region North with North and move all diving "
                       "locations to North?\nDive sites of the same name in both regions "
                       "become one: Reef."}
        << "Atlantis(South(Arch,Cave,reef)),"
           "Lemuria(Dahab(Canyon),Hurghada(Giftun),North(Cave,Reef,Wreck))"
        << "Lemuria/North/Reef:2* | Lemuria/North/Wreck:1* | Lemuria/North/Reef:3* | "
           "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | Lemuria/North/Cave:2* | "
           "Lemuria/North/Reef:0 | Atlantis/South/reef:0";
}

// With places of one name in several countries and regions, a rename or move reaches only
// the dives of the place the diver changed; a move that would put two places of one name side
// by side is refused and says how to merge them, and a merge makes such sites one.
void TestPlaceMoves::namesakes()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QStringList, told);
    QFETCH(QString, tree);
    QFETCH(QString, logs);
    Logbook logbook(true, true);
    QCOMPARE(logbook.treeText(), namesakeTree);
    QCOMPARE(logsText(), namesakeLogs);
    logbook.db.dialogs.queueAnswer(true);
    PlaceNode *dropTarget = logbook.node(target);
    // A row whose expected tree equals the starting tree expects the call to report no change.
    const bool changed = tree != namesakeTree;
    if (dropTarget)
        QCOMPARE(subDropPlace(logbook.change(), logbook.dragging(source), dropTarget), changed);
    else
        QCOMPARE(subRenamePlace(logbook.change(), logbook.node(source), target), changed);
    QCOMPARE(logbook.db.dialogs.texts(), told);
    QCOMPARE(logbook.treeText(), tree);
    QCOMPARE(logbook.listText(), tree);
    QCOMPARE(logsText(), logs);
    // No region holds two sites of one name, in the database either.
    QCOMPARE(text("SELECT COUNT(*) FROM (SELECT 1 FROM tblLocationRegion AS link JOIN "
                  "tblLocation AS site ON site.Location_Seq = link.Location_Seq "
                  "GROUP BY link.Region_Seq, lower(trim(site.Location_Name)) HAVING COUNT(*) > 1)"),
             QStringLiteral("0"));
    // A merged-away site that no region lists any more is gone.
    QCOMPARE(text("SELECT COUNT(*) FROM tblLocation AS site WHERE site.Location_Seq > 9200 "
                  "AND NOT EXISTS (SELECT 1 FROM tblLocationRegion AS link "
                  "WHERE link.Location_Seq = site.Location_Seq)"),
             QStringLiteral("0"));
}

// A site listed under two regions is one place: renamed under one, it has the new name under
// both, in the database, the lists, the tree and the dives of either region.
void TestPlaceMoves::siteLinkedToTwoRegionsIsRenamedUnderBoth()
{
    Logbook logbook;
    // Dive 7 names Cave under Atlantis's South. Dive 8 names Cave under Lemuria's South, which
    // does not exist, so it must be left alone.
    exec("INSERT INTO tblLog (Log_Seq, Diver_Seq, Log_Country, Log_Region, Log_Location, "
         "Log_Sync_Status, Change_DateTime) VALUES (7, 1, 'Atlantis', 'South', 'Cave', 0, 1.0), "
         "(8, 1, 'Lemuria', 'South', 'Cave', 0, 1.0)");
    // The rename goes through the South node, yet the North node shows Grotto too because both
    // nodes hold the one record.
    QVERIFY(subRenamePlace(logbook.change(), logbook.node("Atlantis/South/Cave"), "Grotto"));
    const QString tree = "Atlantis(North(Grotto,Reef,Wreck),South(Arch,Grotto)),"
                         "Lemuria(Dahab(Canyon),Hurghada(Giftun))";
    QCOMPARE(logbook.treeText(), tree);
    QCOMPARE(logbook.listText(), tree);
    QCOMPARE(logsText(), "Atlantis/North/Reef:0 | Atlantis/North/Wreck:1 | Atlantis/North/Reef:3 | "
                         "Lemuria/North/Reef:0 | Atlantis/South/Arch:2 | "
                         "Atlantis/North/Grotto:2* | Atlantis/South/Grotto:2* | "
                         "Lemuria/South/Cave:0");
    // One row holds the site, so a single name check covers both regions.
    QCOMPARE(text("SELECT Location_Name FROM tblLocation WHERE Location_Seq = 9203"),
             QStringLiteral("Grotto"));
}

// After the drop, the expected selection is the place itself after a move, or the merge target
// after a merge.
void TestPlaceMoves::dropSelectsTheDroppedPlace_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("selected");
    QTest::newRow("region to another country") << "Atlantis/North"
                                               << "Lemuria"
                                               << "Lemuria/North";
    QTest::newRow("regions merged") << "Atlantis/North"
                                    << "Atlantis/South"
                                    << "Atlantis/South";
    QTest::newRow("site to another region") << "Atlantis/North/Reef"
                                            << "Atlantis/South"
                                            << "Atlantis/South/Reef";
    QTest::newRow("site to a region that already lists it") << "Atlantis/North/Cave"
                                                            << "Atlantis/South"
                                                            << "Atlantis/South/Cave";
    QTest::newRow("sites merged") << "Atlantis/North/Reef"
                                  << "Atlantis/South/Arch"
                                  << "Atlantis/South/Arch";
}

// After a drop, the tree's selection is the place the diver dropped (or merged into), and
// only that, whichever node was selected before.
void TestPlaceMoves::dropSelectsTheDroppedPlace()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, selected);
    // Runs once with the dragged place selected and once with an unrelated site selected, each on
    // a fresh fixture, and expects the same selection both times.
    for (const QString &before : {source, QStringLiteral("Atlantis/North/Wreck")}) {
        Logbook logbook;
        // The selection is set through the widget, as a click would set it, before the drop.
        logbook.widget.setCurrentItem(QtPlaceTree::fnItem(logbook.node(before)));
        logbook.db.dialogs.queueAnswer(true);
        QVERIFY(subDropPlace(logbook.change(), logbook.dragging(source), logbook.node(target)));
        QCOMPARE(logbook.selectedPath(), selected);
    }
}

// While the left button carries a place pressed in the tree, the tree does not select what the
// pointer passes over (as it would on its own): the selection stays on the dragged place.
void TestPlaceMoves::pointerCarryingAPlaceSelectsNothingElse()
{
    Logbook logbook;
    TfrmLocations browser(logbook.db.context);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.imgWorldMouseDown(QPoint(220, 140));
    QTreeWidget &tree = *browser.tvLocations;
    // findItems with exact match looks only at top-level items, which is where countries are.
    QTreeWidgetItem *atlantis =
        tree.findItems(QStringLiteral("Atlantis"), Qt::MatchExactly).value(0);
    QVERIFY(atlantis);
    tree.setCurrentItem(atlantis);
    QTreeWidgetItem *north = atlantis->child(0);
    // Expanding North puts its first site on the row just below North's label.
    tree.expandItem(north);
    tree.scrollToItem(north->child(0));
    const QRect label = tree.visualItemRect(north);
    // Pressed one pixel inside North's bottom edge, so the move to below is only a few pixels.
    const QPoint pressed(label.left() + 4, label.bottom() - 1);
    const QPoint below(pressed.x(), label.bottom() + 4); // on the next node, short of a drag
    // Confirms that the pointer will pass over a different node before relying on it.
    QCOMPARE(tree.itemAt(below), north->child(0));
    // The real mouse press selects North and picks it up as the drag source.
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, pressed);
    QCOMPARE(tree.currentItem(), north);
    QVERIFY(browser.dragSource().allowed);
    // Without a drag starting, the tree would normally select the node under the pointer. Here
    // North must stay the only node selected.
    QTest::mouseMove(tree.viewport(), below);
    QCOMPARE(tree.currentItem(), north);
    QCOMPARE(tree.selectedItems(), QList{north});
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, below);
}

// Creates the application and runs every private slot in order. The moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestPlaceMoves)
#include "tst_placemoves.moc"
