/*
 * Checks the rules for naming regions and dive sites, and what follows from them. The tests cover
 * editors that refuse bad names, renames carried over to dive logs, lookups that ignore case,
 * refused and allowed deletes, window sizes with long names, tree expanders, and search results.
 * Places builds a fresh test database with the diver's own regions and sites beside the global
 * catalogue, plus four dives that name them. Each test that needs this state builds its own
 * Places. Helpers run SQL through foundation's queries, describe all dives as one text, and walk
 * the browser tree by a slash-separated path, while dialog messages are read back from the test
 * database's recorded texts.
 */
#include "common/testdatabase.h"
#include "foundation/queries.h"
#include "locations/addplace.h"
#include "locations/catalogue.h"
#include "locations/country.h"
#include "locations/placedelete.h"
#include "locations/placenames.h"
#include "locations/placesave.h"
#include "locations/placesearch.h"
#include "locations/placesql.h"
#include "locations/widgets/frmaddlocation.h"
#include "locations/widgets/frmlocation.h"
#include "locations/widgets/frmlocations.h"
#include "locations/widgets/frmregion.h"
#include "locations/widgets/placeeditorparts.h"
#include "locations/widgets/placetreewidget.h"
#include "platform/dataset.h"
#include "platform/dberror.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

using namespace locations;

namespace {

// Country IDs from the seed catalogue, used as the parents of new regions and in the name-rule
// rows.
constexpr qint32 egyptId = 66;
constexpr qint32 maltaId = 136;
constexpr qint32 dahabSeq = 5;     // a region of the internet catalogue in Egypt
constexpr qint32 blueHoleSeq = 16; // a site of Dahab

// Runs a statement against the local database and discards any rows it returns.
void exec(const QString &sql, const QVariantMap &params = {})
{
    foundation::fnLocalRows(sql, params);
}

// Returns the query's result as one string, which the tests compare directly or convert to a
// number.
QString text(const QString &sql, const QVariantMap &params = {})
{
    return foundation::fnLocalText(sql, params);
}

qint32 addRegion(qint32 countryId, const QString &name)
{
    // The next free Region_Seq is fetched before the insert, so the value returned is the new
    // row's seq.
    const qint32 seq = fnNextSeq(QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
    // The region is written with Region_ID 0 and Region_Private 1; only the seq identifies it
    // afterwards.
    exec(QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name, "
                        "Region_Private) VALUES (:seq, 0, :country, :name, 1)"),
         {{QStringLiteral("seq"), seq},
          {QStringLiteral("country"), countryId},
          {QStringLiteral("name"), name}});
    return seq;
}

qint32 addSite(qint32 regionSeq, const QString &name)
{
    const qint32 seq = fnNextSeq(QStringLiteral("tblLocation"), QStringLiteral("Location_Seq"));
    exec(QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name, "
                        "Location_Private) VALUES (:seq, 0, :name, 1)"),
         {{QStringLiteral("seq"), seq}, {QStringLiteral("name"), name}});
    // A site belongs to a region only through this link row, and deletingARegion counts these rows
    // to see what a delete left behind.
    exec(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Location_ID, Region_Seq, "
                        "Region_ID) VALUES (:site, 0, :region, 0)"),
         {{QStringLiteral("site"), seq}, {QStringLiteral("region"), regionSeq}});
    return seq;
}

// The seed catalogue with the diver's own places beside its global ones, and dives:
//   Egypt: Dahab (global: Blue Hole, ...), My Bay (My Reef, Wall)
//   Malta: My Bay (My Reef), a namesake of Egypt's
// Dive n is "Dive n of" May n, 2024.
struct Places
{
    Places()
    {
        // The database must be open before any of the inserts below.
        db.open();
        myBay = addRegion(egyptId, QStringLiteral("My Bay"));
        myReef = addSite(myBay, QStringLiteral("My Reef"));
        wall = addSite(myBay, QStringLiteral("Wall"));
        // A second "My Bay" holding a "My Reef", this one in Malta, so tests can see that renames
        // and deletes leave the namesake alone.
        maltaBay = addRegion(maltaId, QStringLiteral("My Bay"));
        maltaReef = addSite(maltaBay, QStringLiteral("My Reef"));
        // The seed's own dives are removed, so only the four below exist and logsText always gives
        // the same text.
        exec(QStringLiteral("DELETE FROM tblLog"));
        // The Wall dive starts at sync status 1 and the others at 0, so a test can see which
        // statuses a rename changes. Every Change_DateTime starts at 1.0, the base that logsText's
        // star compares against.
        exec(QStringLiteral(
            "INSERT INTO tblLog (Log_Seq, Diver_Seq, Log_Dive_Number, Log_Date, Log_Country, "
            "Log_Region, Log_Location, Log_Sync_Status, Change_DateTime) VALUES "
            "(1, 1, 1, 45413, 'Egypt', 'My Bay', 'My Reef', 0, 1.0), "
            "(2, 1, 2, 45414, 'Egypt', 'My Bay', 'Wall', 1, 1.0), "
            "(3, 1, 3, 45415, 'Malta', 'My Bay', 'My Reef', 0, 1.0), "
            "(4, 1, 4, 45416, 'Egypt', 'Dahab', 'Blue Hole', 0, 1.0)"));
        // The table's change time also starts at 1.0, so logStamped turns true only once something
        // writes a later time.
        exec(QStringLiteral("UPDATE tblSynchronise SET Change_DateTime = 1.0 "
                            "WHERE Synchronise_Table_Name = 'tblLog'"));
        // The catalogue is prepared last, after all the rows it must see are in place.
        subPrepareCatalogue(db.context);
    }

    // Declared before the seqs, and opened in the constructor body before any of them is filled.
    TestDatabase db;
    qint32 myBay = 0;
    qint32 myReef = 0;
    qint32 wall = 0;
    qint32 maltaBay = 0;
    qint32 maltaReef = 0;
};

// Every dive as "Country/Region/Location:status", with * when it took a new change time.
QString logsText()
{
    // The inner query orders by Log_Seq and feeds group_concat, so the parts follow the dives'
    // order; the star appears only on dives whose own change time went above 1.0.
    return text(QStringLiteral(
        "SELECT group_concat(Log_Country || '/' || Log_Region || '/' || Log_Location || ':' || "
        "Log_Sync_Status || CASE WHEN Change_DateTime > 1.0 THEN '*' ELSE '' END, ' | ') "
        "FROM (SELECT * FROM tblLog ORDER BY Log_Seq)"));
}

// The exact text logsText gives right after Places is built, before any test changes a dive.
const QString logsBefore = QStringLiteral("Egypt/My Bay/My Reef:0 | Egypt/My Bay/Wall:1 | "
                                          "Malta/My Bay/My Reef:0 | Egypt/Dahab/Blue Hole:0");

bool logStamped()
{
    // True once the tblLog row of tblSynchronise carries a change time later than the 1.0 Places
    // set.
    return text(QStringLiteral("SELECT Change_DateTime FROM tblSynchronise "
                               "WHERE Synchronise_Table_Name = 'tblLog'"))
               .toDouble() > 1.0;
}

// The browser showing Africa, with the node at a path such as "Egypt/My Bay/Wall" selected.
QTreeWidgetItem *selectPath(TfrmLocations &browser, const QString &path)
{
    QTreeWidget &tree = *browser.tvLocations;
    QTreeWidgetItem *parent = tree.invisibleRootItem();
    QTreeWidgetItem *found = nullptr;
    // Each part of the path is matched against the current node's children by exact text, and the
    // first match wins.
    for (const QString &name : path.split(QLatin1Char('/'))) {
        found = nullptr;
        for (int i = 0; i < parent->childCount() && !found; ++i)
            if (parent->child(i)->text(0) == name)
                found = parent->child(i);
        // Returns null as soon as a part is not found; the nodes made current up to then stay
        // selected.
        if (!found)
            return nullptr;
        // Each node is made current before its children are searched, in the same order a diver
        // would click down the tree.
        tree.setCurrentItem(found);
        parent = found;
    }
    return found;
}

QString nodePath(const QTreeWidgetItem *node)
{
    QStringList path;
    // Walks up to the top-level node, so a null node gives an empty text, and Egypt over Dahab
    // over Blue Hole gives "Egypt/Dahab/Blue Hole".
    for (; node; node = node->parent())
        path.prepend(node->text(0));
    return path.join(QLatin1Char('/'));
}

QString fishes(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("\U0001F420");
    return text;
}

} // namespace

// Each test builds its own Places or TestDatabase, so rows one test adds or changes never reach
// the next.
class TestLocationsNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nameRules_data();
    void nameRules();
    void editorsRefuseNamesThatBreakTheRules_data();
    void editorsRefuseNamesThatBreakTheRules();
    void editorRenameCarriesTheDives_data();
    void editorRenameCarriesTheDives();
    void failedEditorRenameChangesNothing();
    void oldLongNameStaysUntilTheDiverRenamesIt();
    void addingAPlaceFromADiveFindsItInAnyCase();
    void deletingARegion_data();
    void deletingARegion();
    void browserRefusesToDeleteWhatDivesName_data();
    void browserRefusesToDeleteWhatDivesName();
    void longNamesKeepTheWindowsSizes();
    void countryShowsAnExpanderOnlyWithRegions();
    void searchShowsWhatItFound_data();
    void searchShowsWhatItFound();
};

void TestLocationsNames::nameRules_data()
{
    QTest::addColumn<bool>("region");
    QTest::addColumn<int>("parent"); // the country of a region; the region a new site goes in
    QTest::addColumn<int>("seq");    // the place named, 0 for a new one
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    // The texts the rules should return; an empty problem means the name is accepted.
    const QString regionTaken = "Region with this name already exists.";
    const QString siteTaken = "Location with this name already exists.";
    QTest::newRow("region of a global region's name")
        << true << egyptId << 0 << "Dahab" << regionTaken;
    QTest::newRow("region of that name in another case, with blanks")
        << true << egyptId << 0 << "  dAHAB " << regionTaken;
    // The same name is allowed when it belongs to a region in another country.
    QTest::newRow("region of a name used in another country") << true << maltaId << 0 << "Dahab"
                                                              << "";
    // A region is never compared with itself, so keeping its own name in another case is no clash.
    QTest::newRow("region keeping its own name") << true << egyptId << dahabSeq << "dahab"
                                                 << "";
    QTest::newRow("region of blanks") << true << egyptId << 0 << "   "
                                      << "Please enter Region name.";
    // Fifty characters is the limit. One more brings a message that states the actual count.
    QTest::newRow("region of the longest name") << true << egyptId << 0 << QString(50, 'x') << "";
    QTest::newRow("region one character longer")
        << true << egyptId << 0 << QString(51, 'x')
        << "A region name can have at most 50 characters; this one has 51.";
    // Characters as the internet logbook counts them: a fish is one, not two halves.
    QTest::newRow("region of 50 fishes") << true << egyptId << 0 << fishes(50) << "";
    QTest::newRow("region of 51 fishes")
        << true << egyptId << 0 << fishes(51)
        << "A region name can have at most 50 characters; this one has 51.";
    QTest::newRow("new site of a sibling's name")
        << false << dahabSeq << 0 << "blue hole" << siteTaken;
    // Parent 0: a renamed site is found by its own seq, so no region needs to be given.
    QTest::newRow("site renamed to a sibling's name")
        << false << 0 << blueHoleSeq << "The Bells " << siteTaken;
    QTest::newRow("site keeping its own name in another case")
        << false << 0 << blueHoleSeq << "BLUE HOLE"
        << "";
    // Region seq 1 is not Dahab, so the name Blue Hole is free there.
    QTest::newRow("new site of a name used in another region") << false << 1 << 0 << "Blue Hole"
                                                               << "";
    QTest::newRow("site of nothing") << false << dahabSeq << 0 << ""
                                     << "Please select location Name.";
    QTest::newRow("site one character too long")
        << false << dahabSeq << 0 << QString(51, 'x')
        << "A dive site name can have at most 50 characters; this one has 51.";
}

// A region's name is its own among the regions of its country, global ones included, and a
// site's among the sites of its region, ignoring letter case and blanks around it; a name
// fits the 50 characters of a dive log's place texts.
void TestLocationsNames::nameRules()
{
    QFETCH(bool, region);
    QFETCH(int, parent);
    QFETCH(int, seq);
    QFETCH(QString, name);
    QFETCH(QString, problem);
    TestDatabase db;
    db.open();
    // The two functions take their arguments in different orders: the parent first for a region,
    // but the site's own seq first for a site.
    QCOMPARE(region ? fnRegionNameProblem(parent, seq, name) : fnSiteNameProblem(seq, parent, name),
             problem);
}

void TestLocationsNames::editorsRefuseNamesThatBreakTheRules_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("place"); // the place edited; a country (and region) for a new one
    QTest::addColumn<QString>("regionTyped");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    const QString regionTaken = "Region with this name already exists.";
    const QString siteTaken = "Location with this name already exists.";
    QTest::newRow("new region beside a global one of its name") << "region"
                                                                << "Egypt"
                                                                << ""
                                                                << "dahab " << regionTaken;
    QTest::newRow("new region of blanks") << "region"
                                          << "Egypt"
                                          << ""
                                          << "   "
                                          << "Please enter Region name.";
    QTest::newRow("new region too long")
        << "region"
        << "Egypt"
        << "" << QString(61, 'x')
        << "A region name can have at most 50 characters; this one has 61.";
    QTest::newRow("region renamed to a sibling's name") << "region"
                                                        << "Egypt/My Bay"
                                                        << ""
                                                        << "DAHAB" << regionTaken;
    QTest::newRow("new site beside one of its name") << "site"
                                                     << "Egypt/Dahab"
                                                     << ""
                                                     << "Blue Hole" << siteTaken;
    // The typed region "dahab" is matched to Dahab, so the name of Dahab's site The Bells clashes
    // even when typed in lower case.
    QTest::newRow("new site in a region typed in another case") << "site"
                                                                << "Egypt"
                                                                << "dahab"
                                                                << "the bells" << siteTaken;
    // The site name is fine here, so this row shows that a region name that is too long is refused
    // on its own account.
    QTest::newRow("new site in a new region whose name is too long")
        << "site"
        << "Egypt" << QString(51, 'r') << "Arch"
        << "A region name can have at most 50 characters; this one has 51.";
    QTest::newRow("new site of blanks in a new region") << "site"
                                                        << "Egypt"
                                                        << "New Bay"
                                                        << "  "
                                                        << "Please select location Name.";
    QTest::newRow("site renamed to a sibling's name") << "site"
                                                      << "Egypt/My Bay/My Reef"
                                                      << ""
                                                      << " wall" << siteTaken;
    QTest::newRow("site renamed too long")
        << "site"
        << "Egypt/My Bay/My Reef"
        << "" << QString(51, 's')
        << "A dive site name can have at most 50 characters; this one has 51.";
}

// The region and site editors refuse a name that breaks the rules: the message says what is
// wrong, the line under the field says it too, and nothing is saved.
void TestLocationsNames::editorsRefuseNamesThatBreakTheRules()
{
    QFETCH(QString, editor);
    QFETCH(QString, place);
    QFETCH(QString, regionTyped);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Places places;
    QTreeWidget widget;
    QtPlaceTree tree(&widget, places.db.data->imgFlags);
    TBrowserTree browser{tree, nullptr};
    const QStringList path = place.split(QLatin1Char('/'));
    // A snapshot of every region and site name and the number of links, compared again at the end
    // to show nothing was written.
    const QString before = text(
        QStringLiteral("SELECT (SELECT group_concat(Region_Name, '|') FROM tblRegion) || '#' || "
                       "(SELECT group_concat(Location_Name, '|') FROM tblLocation) || '#' || "
                       "(SELECT COUNT(*) FROM tblLocationRegion)"));
    QLineEdit *field = nullptr;
    QLineEdit *nameField = nullptr;
    std::function<void()> save;
    std::unique_ptr<QDialog> dialog;
    if (editor == QLatin1String("region")) {
        auto *frm = new TfrmRegion(places.db.context, browser);
        dialog.reset(frm);
        // A one-part path opens a new region in that country, while a two-part path opens My Bay
        // to rename it.
        frm->subOpen(path.at(0), path.size() > 1 ? places.myBay : 0);
        nameField = field = frm->txtRegion_Name;
        save = [frm] { frm->cmdSaveClick(); };
    } else {
        auto *frm = new TfrmLocation(places.db.context, browser);
        dialog.reset(frm);
        // The region is the path's second part when there is one, otherwise the typed region. A
        // three-part path edits My Reef, and shorter paths make a new site.
        frm->subOpen(path.at(0), path.size() > 1 ? path.at(1) : regionTyped,
                     path.size() > 2 ? places.myReef : 0);
        nameField = frm->txtLocation_Name;
        // The hint checked below belongs to the field the message is about: the region box for a
        // region message, otherwise the site name.
        field = message.startsWith(QLatin1String("A region")) ? frm->cboRegion_Name
                                                              : frm->txtLocation_Name;
        save = [frm] { frm->cmdSaveClick(); };
    }
    // With the current text selected, the typed keys replace it.
    nameField->selectAll();
    QTest::keyClicks(nameField, name);
    QCOMPARE(nameField->text(), name); // nothing typed is cut
    save();
    // Exactly one message is recorded, and it is the expected one.
    QCOMPARE(places.db.dialogs.texts(), QStringList{message});
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The hint label is found by the field's object name with "Hint" added.
    auto *hint = dialog->findChild<QLabel *>(field->objectName() + QStringLiteral("Hint"));
    QVERIFY(hint);
    // For a blank name the hint shows a count instead of the message: three blanks give "3 of 50
    // characters".
    QCOMPARE(hint->text(), name.trimmed().isEmpty()
                               ? QStringLiteral("%1 of 50 characters").arg(name.size())
                               : message);
    QCOMPARE(text(QStringLiteral(
                 "SELECT (SELECT group_concat(Region_Name, '|') FROM tblRegion) || '#' || "
                 "(SELECT group_concat(Location_Name, '|') FROM tblLocation) || '#' || "
                 "(SELECT COUNT(*) FROM tblLocationRegion)")),
             before);
    QCOMPARE(logsText(), logsBefore);
}

void TestLocationsNames::editorRenameCarriesTheDives_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("logs");
    // In the expected logs, a dive at status 0 moves to 2 when its place is renamed, while one at
    // 1 stays at 1. A star marks each dive that got a new change time.
    QTest::newRow("region") << "Egypt/My Bay"
                            << "Sunny Bay"
                            << "Sunny Bay(My Reef,Wall)"
                            << "Egypt/Sunny Bay/My Reef:2* | Egypt/Sunny Bay/Wall:1* | "
                               "Malta/My Bay/My Reef:0 | Egypt/Dahab/Blue Hole:0";
    QTest::newRow("region to another case of its name")
        << "Egypt/My Bay"
        << "my bay"
        << "my bay(My Reef,Wall)"
        << "Egypt/my bay/My Reef:2* | Egypt/my bay/Wall:1* | Malta/My Bay/My Reef:0 | "
           "Egypt/Dahab/Blue Hole:0";
    QTest::newRow("site") << "Egypt/My Bay/My Reef"
                          << "House Reef"
                          << "My Bay(House Reef,Wall)"
                          << "Egypt/My Bay/House Reef:2* | Egypt/My Bay/Wall:1 | "
                             "Malta/My Bay/My Reef:0 | Egypt/Dahab/Blue Hole:0";
    // Saving the same name changes no dive, so nothing is stamped.
    QTest::newRow("name kept") << "Egypt/My Bay/My Reef"
                               << "My Reef"
                               << "My Bay(My Reef,Wall)" << logsBefore;
}

// Renaming a place in its editor carries its dives over to the new name, as the tree does,
// marked for the internet logbook; namesakes in other countries keep theirs, and the tree and
// lists show the new name.
void TestLocationsNames::editorRenameCarriesTheDives()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, tree);
    QFETCH(QString, logs);
    Places places;
    TfrmLocations browser(places.db.context);
    // selectPath needs the browser on the continent that lists Egypt, and a click at this pixel
    // puts it there.
    browser.imgWorldMouseDown(QPoint(220, 140));
    QTreeWidgetItem *node = selectPath(browser, path);
    QVERIFY(node);
    TBrowserTree browserTree = browser.fnBrowserTree();
    // Two slashes mark a site path, and one marks a region path.
    const bool site = path.count(QLatin1Char('/')) == 2;
    if (site) {
        TfrmLocation editor(places.db.context, browserTree);
        // The editor always opens My Reef, because the data rows give only My Reef as a site path.
        editor.subOpen("Egypt", "My Bay", places.myReef);
        editor.txtLocation_Name->selectAll();
        QTest::keyClicks(editor.txtLocation_Name, name);
        editor.cmdSaveClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    } else {
        TfrmRegion editor(places.db.context, browserTree);
        editor.subOpen("Egypt", places.myBay);
        editor.txtRegion_Name->selectAll();
        QTest::keyClicks(editor.txtRegion_Name, name);
        editor.cmdSaveClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    // No message is shown at all: the rename goes through without a dialog.
    QCOMPARE(places.db.dialogs.texts(), QStringList());
    QCOMPARE(logsText(), logs);
    // The table is stamped exactly when some dive changed.
    QCOMPARE(logStamped(), logs != logsBefore);
    // Both the tree node and the catalogue region behind it must show the expected name and the
    // same sites in the same order.
    QTreeWidgetItem *regionNode = site ? node->parent() : node;
    QStringList sites;
    for (int i = 0; i < regionNode->childCount(); ++i)
        sites.append(regionNode->child(i)->text(0));
    QCOMPARE(regionNode->text(0) + '(' + sites.join(',') + ')', tree);
    const auto region = fnPlaceNode(regionNode)->region();
    QCOMPARE(region->Name + '(' + region->Locations->NameList().join(',') + ')', tree);
}

// A rename whose dives cannot be written leaves the name and the dives as they were.
void TestLocationsNames::failedEditorRenameChangesNothing()
{
    Places places;
    QTreeWidget widget;
    QtPlaceTree tree(&widget, places.db.data->imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmRegion editor(places.db.context, browser);
    editor.subOpen("Egypt", places.myBay);
    editor.txtRegion_Name->selectAll();
    QTest::keyClicks(editor.txtRegion_Name, QStringLiteral("Sunny Bay"));
    // The trigger aborts any update to dive 2, one of the two dives the rename must rewrite.
    exec(QStringLiteral("CREATE TRIGGER fault BEFORE UPDATE ON tblLog WHEN OLD.Log_Seq = 2 "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The database error reaches the caller as an exception.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, editor.cmdSaveClick());
    // Dive 1 is unchanged and the region keeps its old name, so the rename and the dive updates
    // were undone together.
    QCOMPARE(logsText(), logsBefore);
    QCOMPARE(text(QStringLiteral("SELECT Region_Name FROM tblRegion WHERE Region_Seq = :seq"),
                  {{QStringLiteral("seq"), places.myBay}}),
             QStringLiteral("My Bay"));
    QVERIFY(!logStamped());
}

// A name longer than a dive log holds, kept by an older program, is shown whole and saved
// unchanged with the rest of its place; the line under it says it is too long, and the diver
// who shortens it carries its dives to the shorter name.
void TestLocationsNames::oldLongNameStaysUntilTheDiverRenamesIt()
{
    Places places;
    const QString longName =
        QStringLiteral("The long bay north of the old harbour, where the ferry "
                       "lands."); // 61 characters
    // Guards the literal: the messages below expect exactly 61 characters.
    QCOMPARE(longName.size(), 61);
    exec(QStringLiteral("UPDATE tblRegion SET Region_Name = :name WHERE Region_Seq = :seq"),
         {{QStringLiteral("name"), longName}, {QStringLiteral("seq"), places.myBay}});
    // The first two dives name the long region, so a later rename must carry them over.
    exec(QStringLiteral("UPDATE tblLog SET Log_Region = :name WHERE Log_Seq IN (1, 2)"),
         {{QStringLiteral("name"), longName}});
    QTreeWidget widget;
    QtPlaceTree tree(&widget, places.db.data->imgFlags);
    TBrowserTree browser{tree, nullptr};
    const QString tooLong = "A region name can have at most 50 characters; this one has 61.";
    {
        // The first editor changes only the notes. The long name is saved as it stands, while its
        // hint already says it is too long.
        TfrmRegion editor(places.db.context, browser);
        editor.subOpen("Egypt", places.myBay);
        QCOMPARE(editor.txtRegion_Name->text(), longName);
        QCOMPARE(editor.lblRegion_NameHint->text(), tooLong);
        editor.memRegion_Notes->setPlainText(QStringLiteral("Calm in the morning"));
        editor.cmdSaveClick();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(text(QStringLiteral("SELECT Region_Name || '|' || Region_Notes FROM tblRegion "
                                     "WHERE Region_Seq = :seq"),
                      {{QStringLiteral("seq"), places.myBay}}),
                 longName + QStringLiteral("|Calm in the morning"));
    }
    {
        TfrmRegion editor(places.db.context, browser);
        editor.subOpen("Egypt", places.myBay);
        // Appending one character gives 62, and the save is refused with that count.
        QTest::keyClick(editor.txtRegion_Name, Qt::Key_End);
        QTest::keyClicks(editor.txtRegion_Name, QStringLiteral("!"));
        editor.cmdSaveClick();
        QCOMPARE(places.db.dialogs.texts(),
                 QStringList{"A region name can have at most 50 characters; this one has 62."});
        // Clears the recorded messages, so the next check sees only what the second save produces.
        places.db.dialogs.clear();
        editor.txtRegion_Name->selectAll();
        QTest::keyClicks(editor.txtRegion_Name, QStringLiteral("Harbour Bay"));
        editor.cmdSaveClick();
        QCOMPARE(places.db.dialogs.texts(), QStringList());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    // Both dives that named the long region now name Harbour Bay, with the same statuses and stars
    // as an ordinary rename.
    QCOMPARE(logsText(), "Egypt/Harbour Bay/My Reef:2* | Egypt/Harbour Bay/Wall:1* | "
                         "Malta/My Bay/My Reef:0 | Egypt/Dahab/Blue Hole:0");
}

// A dive log that names a place in another letter case, or with blanks around it, names the
// place the catalogue has: no second region or site is made beside it.
void TestLocationsNames::addingAPlaceFromADiveFindsItInAnyCase()
{
    Places places;
    const QString counts = QStringLiteral("SELECT (SELECT COUNT(*) FROM tblRegion) || '/' || "
                                          "(SELECT COUNT(*) FROM tblLocation)");
    const QString before = text(counts);
    // Blanks around the names and another letter case still find Dahab and Blue Hole, and the
    // unchanged counts show nothing was added.
    const TPlaceChain chain =
        subAddPlace(*places.db.context.countryList, "Egypt", "DAHAB ", " blue hole");
    QCOMPARE(text(counts), before);
    QCOMPARE(chain.region->Seq, dahabSeq);
    QCOMPARE(chain.location->Seq, blueHoleSeq);
    // A blank region with a known site name adds no region or site either.
    subAddPlace(*places.db.context.countryList, "Egypt", "   ", "Blue Hole");
    QCOMPARE(text(counts), before);
}

void TestLocationsNames::deletingARegion_data()
{
    QTest::addColumn<QString>("dives"); // an UPDATE of the fixture's dives before the delete
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("sitesLeft"); // the fixture's own sites left afterwards
    // Dives 1 and 2 name Egypt's My Bay. Dive 3 names Malta's My Bay and is not listed.
    QTest::newRow("dives name its sites")
        << ""
        << "The region My Bay can't be deleted while dives name it: Dive 1 of 2024-05-01, "
           "Dive 2 of 2024-05-02. Drop it on another region to merge the two, or give those "
           "dives another place first."
        << "";
    // All four dives are moved to Egypt's My Bay; the message lists three of them and counts the
    // rest.
    QTest::newRow("many dives name it")
        << "UPDATE tblLog SET Log_Country = 'Egypt', Log_Region = 'My Bay'"
        << "The region My Bay can't be deleted while dives name it: Dive 1 of 2024-05-01, "
           "Dive 2 of 2024-05-02, Dive 3 of 2024-05-03 and 1 more. Drop it on another region "
           "to merge the two, or give those dives another place first."
        << "";
    // A dive that names the region but no site still blocks the delete, while dive 1, moved
    // elsewhere, no longer does.
    QTest::newRow("a dive names it without a site")
        << "UPDATE tblLog SET Log_Region = 'Elsewhere' WHERE Log_Seq = 1; "
           "UPDATE tblLog SET Log_Location = '' WHERE Log_Seq = 2"
        << "The region My Bay can't be deleted while dives name it: Dive 2 of 2024-05-02. "
           "Drop it on another region to merge the two, or give those dives another place "
           "first."
        << "";
    // Dives at status 3 do not block. The delete then removes Egypt's My Reef, Wall and Extra,
    // which only My Bay lists, and keeps Malta's My Reef and Twin.
    QTest::newRow("only deleted dives name it")
        << "UPDATE tblLog SET Log_Sync_Status = 3 WHERE Log_Seq IN (1, 2)"
        << ""
        << "My Reef|Twin";
    QTest::newRow("no dive names it")
        << "UPDATE tblLog SET Log_Country = 'Malta' WHERE Log_Seq IN (1, 2)"
        << ""
        << "My Reef|Twin";
}

// Deleting one of the diver's regions is refused while dives name it, telling which; else it
// goes with the sites that only it lists, and a site another region lists stays there.
void TestLocationsNames::deletingARegion()
{
    QFETCH(QString, dives);
    QFETCH(QString, refusal);
    QFETCH(QString, sitesLeft);
    Places places;
    // Extra is listed only by My Bay, so it must go with the region.
    addSite(places.myBay, QStringLiteral("Extra"));
    // Twin belongs to Malta's bay and is also linked to Egypt's My Bay, so the delete must leave
    // it.
    const qint32 twin = addSite(places.maltaBay, QStringLiteral("Twin"));
    exec(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) "
                        "VALUES (:site, :region)"),
         {{QStringLiteral("site"), twin}, {QStringLiteral("region"), places.myBay}});
    // A data row's SQL may hold several statements separated by "; ".
    for (const QString &statement : dives.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        exec(statement);
    TCountry &egypt = *places.db.context.countryList->FindByName(QStringLiteral("Egypt"));
    // The regions are loaded before the region is looked up by seq.
    egypt.LoadRegions();
    const auto bay = egypt.Regions->FindBySeq(places.myBay);
    QCOMPARE(fnRegionDeleteRefusal(QStringLiteral("Egypt"), *bay), refusal);
    // When the delete is refused, the test stops here; the delete itself is only tried when
    // nothing refuses it.
    if (!refusal.isEmpty())
        return;
    subDeleteRegion(*bay, egypt.Regions.get());
    QVERIFY(!egypt.Regions->FindBySeq(places.myBay));
    QCOMPARE(text(QStringLiteral("SELECT group_concat(Location_Name, '|') FROM (SELECT "
                                 "Location_Name FROM tblLocation WHERE Location_Seq >= :first "
                                 "ORDER BY Location_Name)"),
                  {{QStringLiteral("first"), places.myReef}}),
             sitesLeft);
    // No link to the deleted region remains, and no link points to a site that was removed.
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Region_Seq = :r "
                                 "OR Location_Seq NOT IN (SELECT Location_Seq FROM tblLocation)"),
                  {{QStringLiteral("r"), places.myBay}}),
             QStringLiteral("0"));
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = :r"),
                  {{QStringLiteral("r"), places.myBay}}),
             QStringLiteral("0"));
}

void TestLocationsNames::browserRefusesToDeleteWhatDivesName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("told");
    QTest::newRow("region") << "Egypt/My Bay"
                            << "The region My Bay can't be deleted while dives name it: Dive 1 "
                               "of 2024-05-01, Dive 2 of 2024-05-02. Drop it on another region "
                               "to merge the two, or give those dives another place first.";
    QTest::newRow("site") << "Egypt/My Bay/Wall"
                          << "The location Wall can't be deleted while dives name it: Dive 2 of "
                             "2024-05-02. Drop it on another location to merge the two, or give "
                             "those dives another place first.";
}

// The browser tells the diver which dives name the place, before asking anything, and keeps
// the place in the database, the lists and the tree.
void TestLocationsNames::browserRefusesToDeleteWhatDivesName()
{
    QFETCH(QString, path);
    QFETCH(QString, told);
    Places places;
    TfrmLocations browser(places.db.context);
    browser.imgWorldMouseDown(QPoint(220, 140));
    QTreeWidgetItem *node = selectPath(browser, path);
    QVERIFY(node);
    const int siblings = node->parent()->childCount();
    // A yes is queued in case a confirmation is asked. The single expected text below shows that
    // only the refusal was given.
    places.db.dialogs.queueAnswer(true);
    browser.cmdDeleteClick();
    QCOMPARE(places.db.dialogs.texts(), QStringList{told});
    // The tree keeps the same number of siblings around the node.
    QCOMPARE(node->parent()->childCount(), siblings);
    // The region is still there with both of its site links, My Reef and Wall: "1/2".
    QCOMPARE(text(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = :r) "
                                 "|| '/' || (SELECT COUNT(*) FROM tblLocationRegion WHERE "
                                 "Region_Seq = :r)"),
                  {{QStringLiteral("r"), places.myBay}}),
             QStringLiteral("1/2"));
}

// Names as long as a region or site may have, or far longer from an older program, in one
// unbroken word, fold or end in "…": the browser, the editors and the new-place dialog keep
// their sizes.
void TestLocationsNames::longNamesKeepTheWindowsSizes()
{
    Places places;
    // "Reef" plus 46 e's makes 50 characters, the longest allowed; the older name is "Bay" plus
    // 247 y's, 250 characters.
    const QString longest = QStringLiteral("Reef") + QString(46, QLatin1Char('e'));
    const QString older = QStringLiteral("Bay") + QString(247, QLatin1Char('y'));
    exec(QStringLiteral("UPDATE tblRegion SET Region_Name = :name WHERE Region_Seq = :seq"),
         {{QStringLiteral("name"), older}, {QStringLiteral("seq"), places.myBay}});
    exec(QStringLiteral("UPDATE tblLocation SET Location_Name = :name WHERE Location_Seq = :seq"),
         {{QStringLiteral("name"), longest}, {QStringLiteral("seq"), places.myReef}});
    TfrmLocations browser(places.db.context);
    browser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    // The size once the window is exposed is the baseline that every selection must keep.
    const QSize size = browser.size();
    browser.imgWorldMouseDown(QPoint(220, 140));
    const QString regionPath = QStringLiteral("Egypt/") + older;
    for (const QString &path : QStringList{regionPath, regionPath + '/' + longest}) {
        QVERIFY(selectPath(browser, path));
        // Lets layout and painting events run before the size is compared.
        QCoreApplication::processEvents();
        QCOMPARE(browser.size(), size);
        // The layout's minimum width must also fit inside the window's width.
        QVERIFY(browser.minimumSizeHint().width() <= size.width());
    }
    // The label's text holds the whole name.
    QCOMPARE(browser.lblLocation_Name->text(), longest);
    QVERIFY(browser.panOperators->text().endsWith(longest));

    QTreeWidget widget;
    QtPlaceTree tree(&widget, places.db.data->imgFlags);
    // A tree with no browser behind it, so the editors and the new-place dialog can be opened on
    // their own.
    TBrowserTree detached{tree, nullptr};
    TfrmRegion region(places.db.context, detached);
    TfrmLocation site(places.db.context, detached);
    TfrmAddLocation add(QStringLiteral("Egypt"), older, newSiteKind);
    region.subOpen(QStringLiteral("Egypt"), places.myBay);
    site.subOpen(QStringLiteral("Egypt"), older, places.myReef);
    for (QDialog *dialog : std::initializer_list<QDialog *>{&region, &site, &add}) {
        // The width before showing. A dialog may show wider only up to 760 pixels, or up to its
        // own width when that is larger.
        const int width = dialog->width();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY2(dialog->width() <= std::max(width, 760), qPrintable(dialog->objectName()));
    }
}

// A country shows that it opens only when it has regions, before they are loaded and after.
void TestLocationsNames::countryShowsAnExpanderOnlyWithRegions()
{
    Places places;
    // Atlantis is a made-up diving country on continent 4 with a single region, so its expander
    // can be watched as that region goes.
    exec(QStringLiteral("INSERT INTO tblCountry (Country_ID, Country_Name, Country_Diving, "
                        "Country_FlagIndex, Continent_ID) VALUES (9001, 'Atlantis', 1, 0, 4)"));
    const qint32 only = addRegion(9001, QStringLiteral("Only Bay"));
    // The list is reloaded so the browser sees the new country.
    places.db.context.countryList->Load();
    TfrmLocations browser(places.db.context);
    browser.imgWorldMouseDown(QPoint(-1, -1)); // every diving country
    QTreeWidget &tree = *browser.tvLocations;
    // More than ten top-level countries shows that the tree holds the full list.
    QVERIFY(tree.topLevelItemCount() > 10);
    int withRegions = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem *country = tree.topLevelItem(i);
        // Whether a country has regions is read from the database, whatever the tree has loaded so
        // far.
        const bool hasRegions =
            text(QStringLiteral("SELECT COUNT(*) FROM tblRegion JOIN tblCountry ON "
                                "tblCountry.Country_ID = tblRegion.Country_ID "
                                "WHERE Country_Name = :name"),
                 {{QStringLiteral("name"), country->text(0)}})
                .toInt() > 0;
        withRegions += hasRegions ? 1 : 0;
        QCOMPARE(country->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator, hasRegions);
    }
    // Both kinds of country must appear, or the check above would prove little.
    QVERIFY(withRegions > 1 && withRegions < tree.topLevelItemCount());
    // Once its last region is gone, the country shows nothing to open.
    QTreeWidgetItem *atlantis = selectPath(browser, QStringLiteral("Atlantis/Only Bay"));
    QVERIFY(atlantis);
    // Keeps the country node, because the region node goes away with the delete.
    atlantis = atlantis->parent();
    // Answers yes to the confirmation the delete asks for; no dive names Only Bay, so nothing
    // refuses it.
    places.db.dialogs.queueAnswer(true);
    browser.cmdDeleteClick();
    QCOMPARE(atlantis->childCount(), 0);
    QVERIFY(atlantis->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator);
    QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = :r"),
                  {{QStringLiteral("r"), only}}),
             QStringLiteral("0"));
}

void TestLocationsNames::searchShowsWhatItFound_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("caption");
    // The caption counts every match, and the first place found is the one selected.
    QTest::newRow("site of two countries") << int(SearchKind::Location) << "Blue Hole"
                                           << "Egypt/Dahab/Blue Hole"
                                           << "panLocation"
                                           << "2 Locations named Blue Hole";
    QTest::newRow("region of two countries") << int(SearchKind::Region) << "My Bay"
                                             << "Egypt/My Bay"
                                             << "panRegion"
                                             << "2 Regions named My Bay";
    QTest::newRow("country") << int(SearchKind::Country) << "Malta"
                             << "Malta"
                             << "panCountry"
                             << "1 Country named Malta";
    // Lost Reef is in no region, so nothing is selected and the empty details panel shows.
    QTest::newRow("site no region lists") << int(SearchKind::Location) << "Lost Reef"
                                          << ""
                                          << "panNothing"
                                          << "No Location named Lost Reef";
}

// After a search, the details, the operators and the map caption tell of what was found, the
// first place found selected, not of what was selected before.
void TestLocationsNames::searchShowsWhatItFound()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, selected);
    QFETCH(QString, panel);
    QFETCH(QString, caption);
    Places places;
    // Lost Reef is added with no region link, so the search finds a name that no tree node holds.
    exec(QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) "
                        "VALUES (9999, 0, 'Lost Reef')"));
    TfrmLocations browser(places.db.context);
    browser.imgWorldMouseDown(QPoint(220, 140));
    // Something else is selected first, so the test can see the search replace it.
    QVERIFY(selectPath(browser, QStringLiteral("Egypt/Ras Mohammed")));
    browser.cboSearchIn->setCurrentIndex(kind);
    browser.cboLookFor->setCurrentIndex(browser.cboLookFor->findText(name));
    QVERIFY(browser.cboLookFor->currentIndex() >= 0);
    browser.cmdSearchClick();
    QCOMPARE(nodePath(browser.tvLocations->currentItem()), selected);
    QCOMPARE(browser.panDetails->currentWidget()->objectName(), panel);
    QCOMPARE(browser.panMapCaption->text(), caption);
    // After a search, no continent stays selected on the map.
    QCOMPARE(browser.selectedContinent(), 0);
    // When nothing was found, the operator caption is not checked.
    if (!selected.isEmpty())
        QVERIFY(browser.panOperators->text().endsWith(selected.section('/', -1)));
}

QTEST_MAIN(TestLocationsNames)
#include "tst_locations_names.moc"
