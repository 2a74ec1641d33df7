/*
 * Tests the dive-location browser, first through pure helpers (map hit areas, the choice of map
 * picture, position text rules, difficulty levels, operator captions and queries) and then against
 * a seeded database. Each database test builds its own Catalogue, adds rows with exec, addRegion
 * and addSite, and then calls the save, delete and search functions or drives the widgets
 * (TfrmLocations, TfrmLocation, TfrmRegion, TfrmAddLocation). It checks both the table rows and
 * the QTreeWidget nodes. Message boxes are recorded in db.dialogs, which the tests read with
 * texts() and answer ahead of time with queueAnswer. SQLite triggers that raise ABORT make one
 * chosen write fail, so a test can check that a failed save or delete leaves nothing half written.
 */
#include "common/testdatabase.h"
#include "foundation/queries.h"
#include "locations/addplace.h"
#include "locations/catalogue.h"
#include "locations/country.h"
#include "locations/difficulty.h"
#include "locations/mapprojection.h"
#include "locations/operators.h"
#include "locations/placedelete.h"
#include "locations/placesave.h"
#include "locations/placesearch.h"
#include "locations/placesql.h"
#include "locations/position.h"
#include "locations/sitepicture.h"
#include "locations/widgets/frmaddlocation.h"
#include "locations/widgets/frmlocation.h"
#include "locations/widgets/frmlocations.h"
#include "locations/widgets/frmregion.h"
#include "locations/widgets/operatorcards.h"
#include "locations/widgets/placetreewidget.h"
#include "locations/worldmap.h"
#include "locations/worldoutline.h"
#include "platform/dataset.h"
#include "platform/dberror.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

using namespace locations;

namespace {

// The seed database opened by the data module, with the catalogue readied as at start.
struct Catalogue
{
    // The database is opened before the catalogue is prepared from its context. Each Catalogue
    // owns its TestDatabase, so every test that builds one starts from the seed as this
    // constructor leaves it.
    Catalogue()
    {
        db.open();
        subPrepareCatalogue(db.context);
    }
    // Returns the context's own list by reference. Tests therefore read and change the same
    // country records the widgets use, and can compare node pointers against them.
    TCountryList &countries() { return *db.context.countryList; }
    // The data module holds the shared qryLocation dataset and the imgFlags image list that the
    // place trees are built with.
    foundation::TfrmData &data() { return *db.data; }

    // Gives access to the open database, its context (passed to every form) and the dialogs
    // recorder whose texts the tests compare.
    TestDatabase db;
};

// Returns the single integer the query yields on the local connection. It is used for COUNT(*) and
// also for reading one column of one row, such as Location_Level, Country_Diving or
// Location_Private.
int count(const QString &sql, const QVariantMap &params = {})
{
    return foundation::fnLocalInteger(sql, params);
}

// Runs a statement only for its effect on the local database; the rows it returns are dropped.
void exec(const QString &sql, const QVariantMap &params = {})
{
    foundation::fnLocalRows(sql, params);
}

// A local region with its sites, written as the diver's own places.
qint32 addRegion(TCountry &country, const QString &name)
{
    // The new Region_Seq comes from fnNextSeq, so it cannot clash with a seeded region.
    const qint32 seq = fnNextSeq(QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
    // Region_ID 0 together with Region_Private 1 is the same pair newSiteInNewRegion expects on a
    // region the save code creates, so these rows look like regions the diver added.
    exec(QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name, "
                        "Region_Private) VALUES (:seq, 0, :country, :name, 1)"),
         {{QStringLiteral("seq"), seq},
          {QStringLiteral("country"), country.ID},
          {QStringLiteral("name"), name}});
    // Callers pass this sequence to addSite and use it in later link and row queries.
    return seq;
}

// Writes the site row and its first link to a region. Tests that need a site listed under two
// regions insert the second tblLocationRegion row themselves. Location_Private is not set here.
qint32 addSite(qint32 regionSeq, const QString &name, qint32 id = 0)
{
    const qint32 seq = fnNextSeq(QStringLiteral("tblLocation"), QStringLiteral("Location_Seq"));
    exec(
        QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) "
                       "VALUES (:seq, :id, :name)"),
        {{QStringLiteral("seq"), seq}, {QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    exec(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) "
                        "VALUES (:site, :region)"),
         {{QStringLiteral("site"), seq}, {QStringLiteral("region"), regionSeq}});
    return seq;
}

// Collects the first-column text of the direct children in tree order, so a test can check both
// the contents and the sort order.
QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

// Returns the first top-level item with exactly this text, or nullptr when no country of that name
// is shown.
QTreeWidgetItem *rootNamed(QTreeWidget &tree, const QString &text)
{
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        if (tree.topLevelItem(i)->text(0) == text)
            return tree.topLevelItem(i);
    return nullptr;
}

// A new row of qryLocation, as the editor starts it.
platform::DataSet &newSiteRow(Catalogue &catalogue, const QString &name)
{
    platform::DataSet &site = *catalogue.data().qryLocation;
    // qryLocation is the data module's shared dataset. It is closed and reopened with Location_Seq
    // 0 before the append, whatever an earlier step left it on.
    site.close();
    site.setParam(QStringLiteral("Location_Seq"), 0);
    site.open();
    site.append();
    // ID 0 and Private 1 start the row as a new local site, matching the values the region helper
    // uses.
    site.setValue(QStringLiteral("Location_ID"), 0);
    site.setValue(QStringLiteral("Location_Private"), 1);
    site.setValue(QStringLiteral("Location_Name"), name);
    // subSaveSite is handed this same shared dataset, so what it writes and the state it leaves
    // the dataset in can be checked through catalogue.data().qryLocation.
    return site;
}

// Builds an AskDiver callback that gives the same answer to every question. When asked is given,
// the callback appends each question to that list first. The pointer is captured by value, so the
// list must outlive every use of the callback.
AskDiver answering(bool yes, QStringList *asked = nullptr)
{
    return [yes, asked](const QString &question) {
        if (asked)
            asked->append(question);
        return yes;
    };
}

// A JPEG whose header claims the given size, without the pixels to back it.
QByteArray jpegClaiming(QSize claimed)
{
    // A real 8 × 8 JPEG is encoded first so that everything except the size fields is valid for a
    // decoder.
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPEG");
    // Finds the baseline start-of-frame marker, bytes FF C0, which holds the frame size in the
    // JPEG format.
    const int sof = int(bytes.indexOf(QByteArray("\xff\xc0", 2)));
    // After the two marker bytes come a two-byte segment length and a one-byte sample precision,
    // and then height and width as big-endian 16-bit values, hence offsets 5 to 8. For a height of
    // 8688: 8688 >> 8 is 33 and 8688 & 0xff is 240.
    bytes[sof + 5] = char(claimed.height() >> 8);
    bytes[sof + 6] = char(claimed.height() & 0xff);
    bytes[sof + 7] = char(claimed.width() >> 8);
    bytes[sof + 8] = char(claimed.width() & 0xff);
    // The returned bytes claim the new size while still carrying only 8 × 8 pixels of data, so a
    // reader that trusts the header has to deal with a picture much larger than the data behind
    // it.
    return bytes;
}

} // namespace

// Qt Test runs each private slot as one test. Every slot ending in _data fills rows that the slot
// of the same name fetches with QFETCH, and that slot then runs once per row.
class TestLocationsBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hitTest_data();
    void hitTest();
    void lowerHorizontalEdgeIsOutside_data();
    void lowerHorizontalEdgeIsOutside();
    void closingDuplicateVertexChangesNothing();
    void mapPictureToShow_data();
    void mapPictureToShow();
    void mapPicturesSortByNameOnce();
    void seedHoldsEveryMapPicture();
    void continentsLieInTheirAreas();
    void operatorsCaption_data();
    void operatorsCaption();
    void operatorsOfAPlace_data();
    void operatorsOfAPlace();
    void operatorCardLinks_data();
    void operatorCardLinks();
    void positionForms_data();
    void positionForms();
    void positionFieldsShowWhatIsWrong_data();
    void positionFieldsShowWhatIsWrong();
    void difficulty_data();
    void difficulty();
    void searchListsEveryPlaceOfTheName_data();
    void searchListsEveryPlaceOfTheName();
    void newSiteInNewRegion();
    void newSiteInUnopenedCountryAddsNoNodes();
    void newRegionInCountryNotShown();
    void savingASiteIsWholeOrNothing_data();
    void savingASiteIsWholeOrNothing();
    void preserveQuestion_data();
    void preserveQuestion();
    void namesAreKeptExactly();
    void deletingARegionKeepsOnlySitesListedElsewhere();
    void deletingIsWholeOrNothing();
    void deletingASiteKeepsItWhereStillLinked();
    void oneBrowserAtATime();
    void browserMapClick_data();
    void browserMapClick();
    void browserHoverChangesPictureOnlyWhenItExists();
    void browserRefusesToDeleteGlobalPlaces_data();
    void browserRefusesToDeleteGlobalPlaces();
    void browserEditReturnsFromSearchToSharedList();
    void browserOverviewEditsItsOwnRow();
    void browserDeletesALocalRegion();
    void newPlaceDialog_data();
    void newPlaceDialog();
    void editorDifficulty();
    void editorPictures_data();
    void editorPictures();
    void editorValidation_data();
    void editorValidation();
    void regionEditorKeepsGlobalNames();
    void regionEditorValidation_data();
    void regionEditorValidation();
    void editorRenamesTheNodeItSaves();
    void editorKeepsAStoredPositionOfAnotherForm();
    void unknownCountryIsEmptiedOnLeaving();
};

// Each row is a map pixel and the area number fnHitTest must give it: 1 to 6 for the continents in
// the order the rows name them, and 0 for sea or open ocean.
void TestLocationsBrowser::hitTest_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("area");
    QTest::newRow("north america") << 60 << 60 << 1;
    QTest::newRow("nowhere") << 5 << 220 << 0;
    QTest::newRow("south america") << 130 << 170 << 2;
    QTest::newRow("europe") << 220 << 50 << 3;
    QTest::newRow("africa") << 220 << 140 << 4;
    QTest::newRow("asia") << 320 << 80 << 5;
    QTest::newRow("oceania") << 360 << 180 << 6;
    QTest::newRow("mid atlantic") << 160 << 100 << 0;
    QTest::newRow("left of everything") << 0 << 0 << 0;
}

void TestLocationsBrowser::hitTest()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, area);
    // fnHitTest takes integer map pixels, the same pixel coordinates the browser's mouse handlers
    // receive.
    QCOMPARE(fnHitTest(x, y), area);
}

// The rows show a half-open rule on the 10 × 10 square: points on the top and left edges are
// inside, while points on the bottom and right edges are outside. For example, (5, 9) is inside
// and (5, 10) is not. Two neighbouring areas that share an edge therefore never both claim a point
// on it.
void TestLocationsBrowser::lowerHorizontalEdgeIsOutside_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("top edge") << QPoint(5, 0) << true;
    QTest::newRow("just above bottom") << QPoint(5, 9) << true;
    QTest::newRow("bottom edge") << QPoint(5, 10) << false;
    QTest::newRow("left edge") << QPoint(0, 5) << true;
    QTest::newRow("right edge") << QPoint(10, 5) << false;
}

void TestLocationsBrowser::lowerHorizontalEdgeIsOutside()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    // Corner order is (0,0), (10,0), (10,10), (0,10); the square is given open, without repeating
    // its first vertex.
    const QPolygon square({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    QCOMPARE(fnInsideArea(square, point.x(), point.y()), inside);
}

void TestLocationsBrowser::closingDuplicateVertexChangesNothing()
{
    // The second hit area is stored closed, with its last vertex equal to its first, as the next
    // check requires.
    const QPolygon area2 = fnHitAreas().at(1);
    QCOMPARE(area2.first(), area2.last());
    // The open copy drops only that repeated last vertex, so any difference between the two
    // results would come from the extra zero-length edge.
    const QPolygon open = area2.mid(0, area2.size() - 1);
    int inside = 0;
    // Every pixel of the map is compared, not a sample, so an edge case anywhere along the
    // boundary would show up.
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x) {
            QCOMPARE(fnInsideArea(area2, x, y), fnInsideArea(open, x, y));
            inside += fnInsideArea(area2, x, y) ? 1 : 0;
        }
    // The count of inside pixels makes sure the area really covers part of the map; two empty
    // results would otherwise pass the comparison trivially.
    QVERIFY(inside > 1000);
}

// fnMapPictureToShow returns the index of the picture to draw, or -1 when nothing should change.
// The rows fit the picture number selected × 7 + hovered: 1 × 7 + 2 = 9 and 6 × 7 + 6 = 48. With
// only 10 pictures, index 9 is still shown, but 1 × 7 + 3 = 10 and 4 × 7 + 0 = 28 are not. The
// result is also -1 when 9 is already current or when there are no pictures at all.
void TestLocationsBrowser::mapPictureToShow_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("hovered");
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("shown");
    QTest::newRow("full set") << 1 << 2 << 49 << 0 << 9;
    QTest::newRow("last of full set") << 6 << 6 << 49 << 0 << 48;
    QTest::newRow("already shown") << 1 << 2 << 49 << 9 << -1;
    QTest::newRow("short set, picture exists") << 1 << 2 << 10 << 0 << 9;
    QTest::newRow("short set, index equals count") << 1 << 3 << 10 << 0 << -1;
    QTest::newRow("short set, beyond") << 4 << 0 << 10 << 5 << -1;
    QTest::newRow("no pictures") << 0 << 0 << 0 << 0 << -1;
}

void TestLocationsBrowser::mapPictureToShow()
{
    QFETCH(int, selected);
    QFETCH(int, hovered);
    QFETCH(int, pictures);
    QFETCH(int, current);
    QFETCH(int, shown);
    QCOMPARE(fnMapPictureToShow(selected, hovered, pictures, current), shown);
}

// Adding "a" after "A" leaves a single entry, and the first image stays: at(0) is the red picture
// added under "A", not the green one added under "a". Names come back sorted without regard to
// case, so A, b, C.
void TestLocationsBrowser::mapPicturesSortByNameOnce()
{
    TMapPictures pictures;
    QImage first(1, 1, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(1, 1, QImage::Format_RGB32);
    second.fill(Qt::green);
    pictures.add(QStringLiteral("b"), first);
    pictures.add(QStringLiteral("A"), first);
    pictures.add(QStringLiteral("a"), second);
    pictures.add(QStringLiteral("C"), first);
    QCOMPARE(pictures.names(), QStringList({"A", "b", "C"}));
    QCOMPARE(pictures.at(0).pixelColor(0, 0), QColor(Qt::red));
}

void TestLocationsBrowser::seedHoldsEveryMapPicture()
{
    // The catalogue is built first so the seed database is open while Load reads the pictures.
    Catalogue catalogue;
    TMapPictures pictures;
    pictures.Load();
    // The 49 pictures are one for each pair of selected and hovered values from 0 to
    // continentCount, so the loops below visit every picture.
    QCOMPARE(pictures.count(), 49);
    for (int selected = 0; selected <= continentCount; ++selected)
        for (int hovered = 0; hovered <= continentCount; ++hovered) {
            const int number = fnMapPictureNumber(selected, hovered);
            QCOMPARE(pictures.names().at(number), fnMapPictureName(selected, hovered));
            // Every picture must have the same size as the map, because the hit areas are given in
            // map pixels.
            QCOMPARE(pictures.at(number).size(), QSize(mapWidth, mapHeight));
        }
    // The selected continent is drawn strongly: Africa's middle changes colour.
    QVERIFY(pictures.at(fnMapPictureNumber(4, 0)).pixel(222, 140) !=
            pictures.at(0).pixel(222, 140));
    // A North America point (60, 60, as in hitTest) must look the same with Africa selected as
    // with nothing selected, so selecting one continent does not recolour another.
    QCOMPARE(pictures.at(fnMapPictureNumber(4, 0)).pixel(60, 60), pictures.at(0).pixel(60, 60));
}

// Each country's centre on the map lies in the area of a continent that lists it, but for
// these: Antarctica and the French Southern Territories, below every area; Timor-Leste,
// between Asia's area and Oceania's; Trinidad, off Venezuela and outside North America's.
void TestLocationsBrowser::continentsLieInTheirAreas()
{
    Catalogue catalogue;
    // These keys are compared with each outline's key, not with the country code the CSV maps it
    // to.
    const QSet<QString> exceptions{"010" /* Antarctica */, "260" /* French Southern Territories */,
                                   "626" /* Timor-Leste */, "780" /* Trinidad and Tobago */};
    QHash<QString, int> continentByCode;
    // Maps each seeded country code to its Continent_ID. QHash::value returns 0 for a code the
    // seed lacks, and the check below relies on that.
    for (QSqlQuery rows = foundation::fnLocalRows(
             QStringLiteral("SELECT Country_Code, Continent_ID FROM tblCountry"));
         rows.next();)
        continentByCode.insert(rows.value(0).toString(), rows.value(1).toInt());
    QHash<QString, QString> codeByKey;
    QFile codes(QStringLiteral(THALASSIX_MAP_FOLDER "/outline_countries.csv"));
    QVERIFY(codes.open(QIODevice::ReadOnly));
    // The first line of the CSV is a header and is skipped.
    codes.readLine();
    while (!codes.atEnd()) {
        // Each line is trimmed and split on plain commas: field 0 is the outline key and field 1
        // is the country code. Quoted fields are not handled.
        const QStringList fields = QString::fromUtf8(codes.readLine()).trimmed().split(',');
        codeByKey.insert(fields.at(0), fields.at(1));
    }

    const QVector<TCountryOutline> outlines =
        fnReadOutlines(QStringLiteral(THALASSIX_MAP_FOLDER "/countries-110m.json"));
    // The projection read from the anchor file turns outline coordinates into map pixels, the
    // space fnHitTest works in.
    const TMapProjection projection =
        TMapProjection::fromFile(QStringLiteral(THALASSIX_MAP_FOLDER "/map_anchors.csv"));
    int checked = 0;
    QStringList misplaced;
    for (const TCountryOutline &outline : outlines) {
        const QString code = codeByKey.value(outline.key);
        const int continent = continentByCode.value(code);
        // This check runs before the exception test, so even the listed exceptions must map to a
        // seeded country that has a continent.
        QVERIFY2(continent != 0, qPrintable(outline.key));
        if (exceptions.contains(outline.key))
            continue;
        const QPointF centre = fnOutlineCentre(outline);
        const QPointF at = projection.at(centre.x(), centre.y());
        // std::floor, rather than a plain cast, sends a fractional pixel to the pixel on its left
        // or above, also for negative values off the map's edge.
        const int area = fnHitTest(int(std::floor(at.x())), int(std::floor(at.y())));
        // A country that also lies on the continent it was hit in (fnAlsoOnContinent) is not
        // counted as misplaced.
        if (area != continent && !fnAlsoOnContinent(code, area))
            misplaced.append(outline.key);
        ++checked;
    }
    // Keys are gathered instead of failing at the first one, so a failure lists every misplaced
    // outline at once.
    QCOMPARE(misplaced, QStringList());
    // Makes sure the loop checked most of the world and did not pass because few outlines were
    // read.
    QVERIFY(checked > 150);
}

// Zero gives the word "No" and one gives the singular "Operator". Any other count is written as a
// number with the plural.
void TestLocationsBrowser::operatorsCaption_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("caption");
    QTest::newRow("none") << 0 << "No Operators found in Red Sea";
    QTest::newRow("one") << 1 << "1 Operator found in Red Sea";
    QTest::newRow("many") << 12 << "12 Operators found in Red Sea";
}

void TestLocationsBrowser::operatorsCaption()
{
    QFETCH(int, count);
    QFETCH(QString, caption);
    QCOMPARE(fnOperatorsCaption(count, QStringLiteral("Red Sea")), caption);
}

// The continent row and the country row (id 66) both expect Busy Divers (sales 50) ahead of Blue
// Hole Diving (sales 5). Closed Shop is linked to both Egyptian regions and has the largest sales,
// yet it is inactive and never appears. Region 2 lists only the operator linked to it, and
// OperatorPlace::None gives no rows.
void TestLocationsBrowser::operatorsOfAPlace_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("names");
    // Regions 1 and 2 are in Egypt (Africa), 28 in Australia.
    QTest::newRow("continent") << int(OperatorPlace::Continent) << 4
                               << QStringList{"Busy Divers", "Blue Hole Diving"};
    QTest::newRow("country") << int(OperatorPlace::Country) << 66
                             << QStringList{"Busy Divers", "Blue Hole Diving"};
    QTest::newRow("region") << int(OperatorPlace::Region) << 2 << QStringList{"Blue Hole Diving"};
    QTest::newRow("other continent")
        << int(OperatorPlace::Continent) << 6 << QStringList{"Reef Runners"};
    QTest::newRow("none") << int(OperatorPlace::None) << 0 << QStringList{};
}

void TestLocationsBrowser::operatorsOfAPlace()
{
    QFETCH(int, place);
    QFETCH(int, id);
    QFETCH(QStringList, names);
    Catalogue catalogue;
    // Inserts the operator row and then one tblOperatorRegion link for each region in the list.
    const auto addOperator = [](int operatorId, const QString &name, bool active, double sales,
                                QList<int> regions) {
        exec(QStringLiteral("INSERT INTO tblOperator (Operator_ID, Operator_Name, "
                            "Operator_Active, Operator_Sales_In_Period) "
                            "VALUES (:id, :name, :active, :sales)"),
             {{QStringLiteral("id"), operatorId},
              {QStringLiteral("name"), name},
              {QStringLiteral("active"), active ? 1 : 0},
              {QStringLiteral("sales"), sales}});
        for (int region : regions)
            exec(QStringLiteral("INSERT INTO tblOperatorRegion (Operator_ID, Region_ID) "
                                "VALUES (:id, :region)"),
                 {{QStringLiteral("id"), operatorId}, {QStringLiteral("region"), region}});
    };
    addOperator(1, QStringLiteral("Blue Hole Diving"), true, 5, {1, 2});
    addOperator(2, QStringLiteral("Busy Divers"), true, 50, {1});
    addOperator(3, QStringLiteral("Closed Shop"), false, 99, {1, 2});
    addOperator(4, QStringLiteral("Reef Runners"), true, 0, {28});
    // fnOperatorQuery only builds the SQL and its parameters; the test runs them on the local
    // connection itself.
    const OperatorQuery query = fnOperatorQuery(OperatorPlace(place), id);
    QSqlQuery rows = foundation::fnLocalRows(query.sql, query.params);
    QStringList found;
    // Names are collected in the order the query returns them, and QCOMPARE checks that order too.
    while (rows.next())
        found.append(rows.value(QStringLiteral("Operator_Name")).toString());
    QCOMPARE(found, names);
}

void TestLocationsBrowser::operatorCardLinks_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("href"); // empty: shown as plain text, no link
    QTest::newRow("web page") << "Internet"
                              << "www.reef.org"
                              << "http://www.reef.org";
    QTest::newRow("markup in the address") << "Internet"
                                           << "reef.org/\"><b>x</b>"
                                           << "http://www.reef.org/%22%3E%3Cb%3Ex%3C/b%3E";
    QTest::newRow("script") << "Internet"
                            << "javascript:alert(1)" << QString();
    QTest::newRow("file") << "Internet"
                          << "file:///etc/passwd" << QString();
    QTest::newRow("mail") << "Email"
                          << "ann@reef.org"
                          << "mailto:ann@reef.org";
    QTest::newRow("no address") << "Email" << QString() << QString();
}

// The typed text is shown as it was typed; it is a link only where the address opens.
void TestLocationsBrowser::operatorCardLinks()
{
    QFETCH(QString, caption);
    QFETCH(QString, typed);
    QFETCH(QString, href);
    // A bare TestDatabase is enough here: cards read only tblOperator, so no catalogue is
    // prepared.
    TestDatabase db;
    db.open();
    // The same typed text goes into both the e-mail and the web column, so the row of either
    // caption shows it.
    exec(QStringLiteral("INSERT INTO tblOperator (Operator_ID, Operator_Name, Operator_Email, "
                        "Operator_WWW, Operator_Active) VALUES (1, 'Reef Runners', :typed, "
                        ":typed, 1)"),
         {{QStringLiteral("typed"), typed}});
    // The cards are built from a dataset over every operator row; with one row inserted, exactly
    // one card is expected.
    platform::DataSet operators(QLatin1String(foundation::localConnection));
    operators.setSql(QStringLiteral("SELECT * FROM tblOperator"));
    operators.open();
    TOperatorCards cards(operators);
    QCOMPARE(cards.cardCount(), 1);

    auto *form = cards.widget()->findChild<QFormLayout *>();
    QVERIFY(form);
    QLabel *field = nullptr;
    // Searches the card's form for the row whose label reads the caption. A form row can lack a
    // label item, hence the null check before taking its widget.
    for (int row = 0; row < form->rowCount(); ++row) {
        auto *label =
            qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)
                                       ? form->itemAt(row, QFormLayout::LabelRole)->widget()
                                       : nullptr);
        if (label && label->text() == caption)
            field = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::FieldRole)->widget());
    }
    QVERIFY(field);
    // An empty href means no link is expected: the label must be plain text showing exactly what
    // was typed.
    if (href.isEmpty()) {
        QCOMPARE(field->textFormat(), Qt::PlainText);
        QCOMPARE(field->text(), typed);
        return;
    }
    QCOMPARE(field->textFormat(), Qt::RichText);
    // The rich text is parsed into a document so the visible text and the link target can be
    // checked separately, without comparing raw HTML.
    QTextDocument shown;
    shown.setHtml(field->text());
    QCOMPARE(shown.toPlainText(), typed);
    // Reads the anchor of the first fragment in the first block, which is where the single link
    // sits.
    QCOMPARE(shown.begin().begin().fragment().charFormat().anchorHref(), href);
}

// Each row says whether the text is accepted as a latitude and whether it is accepted as a
// longitude. A latitude may go up to 90° with N or S, and a longitude up to 180° with E or W.
// Degrees may have one digit, but minutes and seconds must be under 60. Seconds allow at most two
// decimals, and the hemisphere letter must be upper case. The seconds sign is required, and a
// trailing space is refused. "hemisphere swapped" is accepted only as a longitude.
void TestLocationsBrowser::positionForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("latitude");
    QTest::addColumn<bool>("longitude");
    QTest::newRow("example latitude") << "32°03'34.11\"S" << true << false;
    QTest::newRow("example longitude") << "115°48'20.31\"E" << false << true;
    QTest::newRow("pole") << "90°00'00\"N" << true << false;
    QTest::newRow("91 degrees") << "91°00'00\"N" << false << false;
    QTest::newRow("one-digit latitude") << "5°10'00\"S" << true << false;
    QTest::newRow("180 longitude") << "180°00'00\"E" << false << true;
    QTest::newRow("past 180") << "180°00'00.01\"W" << false << false;
    QTest::newRow("past the pole") << "90°00'01\"S" << false << false;
    QTest::newRow("one-digit longitude") << "5°00'00\"E" << false << true;
    QTest::newRow("lower-case hemisphere") << "10°00'00\"n" << false << false;
    QTest::newRow("179 longitude") << "179°59'59.9\"W" << false << true;
    QTest::newRow("two-digit longitude") << "45°00'00\"E" << false << true;
    QTest::newRow("minutes 60") << "10°60'00\"N" << false << false;
    QTest::newRow("three decimals") << "10°00'00.123\"N" << false << false;
    QTest::newRow("hemisphere swapped") << "10°00'00\"E" << false << true;
    QTest::newRow("no seconds sign") << "10°00'00N" << false << false;
    QTest::newRow("trailing space") << "10°00'00\"N " << false << false;
}

void TestLocationsBrowser::positionForms()
{
    QFETCH(QString, text);
    QFETCH(bool, latitude);
    QFETCH(bool, longitude);
    // An empty problem text means the position is accepted; otherwise the text says what is wrong.
    QCOMPARE(fnPositionProblem(text, PositionAxis::Latitude).isEmpty(), latitude);
    QCOMPARE(fnPositionProblem(text, PositionAxis::Longitude).isEmpty(), longitude);
}

// Every key stays, the signs no keyboard has are made of d, * and two apostrophes, the note
// beside the field says what is wrong, and a save with a wrong position stores nothing.
void TestLocationsBrowser::positionFieldsShowWhatIsWrong_data()
{
    QTest::addColumn<QString>("latitudeKeys");
    QTest::addColumn<QString>("longitudeKeys");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("latitudeProblem");
    QTest::addColumn<QString>("longitudeProblem");
    // This general message appears when the text does not have the latitude form at all, as in the
    // half-typed row and the row ending in E. The rows with a range error get a specific message
    // instead.
    const QString latitudeForm = QStringLiteral(
        "Type the latitude as degrees°minutes'seconds\" and N or S, for example 32°03'34.11\"S.");
    QTest::newRow("91 degrees") << "91d00'00''N"
                                << ""
                                << "91°00'00\"N"
                                << ""
                                << "A latitude is at most 90°."
                                << "";
    QTest::newRow("pole") << "90*00'00''S"
                          << ""
                          << "90°00'00\"S"
                          << ""
                          << ""
                          << "";
    QTest::newRow("180 longitude") << ""
                                   << "180d00'00''E"
                                   << ""
                                   << "180°00'00\"E"
                                   << ""
                                   << "";
    QTest::newRow("181 longitude") << ""
                                   << "181d00'00''W"
                                   << ""
                                   << "181°00'00\"W"
                                   << ""
                                   << "A longitude is at most 180°.";
    QTest::newRow("minutes 60") << "10d60'00''N"
                                << ""
                                << "10°60'00\"N"
                                << ""
                                << "Minutes must be under 60."
                                << "";
    QTest::newRow("seconds 60") << "10d00'60''N"
                                << ""
                                << "10°00'60\"N"
                                << ""
                                << "Seconds must be under 60."
                                << "";
    QTest::newRow("half typed") << "32d03'"
                                << ""
                                << "32°03'"
                                << "" << latitudeForm << "";
    QTest::newRow("hemisphere of a longitude") << "32d03'34.11''E"
                                               << ""
                                               << "32°03'34.11\"E"
                                               << "" << latitudeForm << "";
}

void TestLocationsBrowser::positionFieldsShowWhatIsWrong()
{
    QFETCH(QString, latitudeKeys);
    QFETCH(QString, longitudeKeys);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, latitudeProblem);
    QFETCH(QString, longitudeProblem);
    Catalogue catalogue;
    // Private: a save asks nothing.
    exec(QStringLiteral("UPDATE tblLocation SET Location_Latitude = '', Location_Longitude = '', "
                        "Location_Private = 1 "
                        "WHERE Location_Seq = 1"));
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmLocation editor(catalogue.db.context, browser);
    // Opens site 1 of the seeded Egyptian region for editing.
    editor.subOpen(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 1);
    // The editor is shown and exposed because a refused save is later checked by the editor still
    // being visible.
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Reads both stored columns at once, joined by a bar, so one comparison covers latitude and
    // longitude.
    const auto stored = [] {
        return foundation::fnLocalText(
            QStringLiteral("SELECT Location_Latitude || '|' || Location_Longitude FROM tblLocation "
                           "WHERE Location_Seq = 1"));
    };
    const QString before = stored();
    QTest::keyClicks(editor.txtLocation_Latitude, latitudeKeys);
    QTest::keyClicks(editor.txtLocation_Longitude, longitudeKeys);
    // The editor is put on its first page before saving. A refused save must bring the tsDetails
    // page forward, where the notes are.
    editor.pgLocation->setCurrentIndex(0);

    QCOMPARE(editor.txtLocation_Latitude->text(), latitude);
    QCOMPARE(editor.txtLocation_Longitude->text(), longitude);
    QCOMPARE(editor.lblLatitudeProblem->text(), latitudeProblem);
    // The problem note is hidden exactly when it has no text.
    QCOMPARE(editor.lblLatitudeProblem->isHidden(), latitudeProblem.isEmpty());
    QCOMPARE(editor.lblLongitudeProblem->text(), longitudeProblem);
    QCOMPARE(editor.lblLongitudeProblem->isHidden(), longitudeProblem.isEmpty());
    editor.cmdSaveClick();
    // Problems appear only in the notes beside the fields, and a private site raises no question,
    // so no message box is expected in any row.
    QCOMPARE(catalogue.db.dialogs.texts(), QStringList());
    if (latitudeProblem.isEmpty() && longitudeProblem.isEmpty()) {
        // On success the stored text is the converted one, with the typed d, * and two apostrophes
        // turned into °, and ".
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(stored(), latitude + QLatin1Char('|') + longitude);
    } else {
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.pgLocation->currentWidget(), editor.tsDetails);
        QCOMPARE(stored(), before);
    }
}

// x is the pointer position across the difficulty stars. The rows give 0 → 1, 16 → 2 and both 40
// and 47 → 3, the last at the right edge.
void TestLocationsBrowser::difficulty_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("level");
    QTest::newRow("first star") << 0 << 1;
    QTest::newRow("second star") << 16 << 2;
    QTest::newRow("x = 40") << 40 << 3;
    QTest::newRow("right edge") << 47 << 3;
}

void TestLocationsBrowser::difficulty()
{
    QFETCH(int, x);
    QFETCH(int, level);
    QCOMPARE(fnHoverLevel(x), level);
    // Level 0 is "Not set", so fnLevelWord is indexed directly by the level.
    QCOMPARE(fnLevelWord(level),
             QStringList({"Not set", "Easy", "Moderate", "Advanced"}).at(level));
}

// Each expected entry is a path of country/region/site. A region search stops at the region, and a
// country search at the country. "Twin" finds nothing, so names are matched whole and not by
// prefix.
void TestLocationsBrowser::searchListsEveryPlaceOfTheName_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tree");
    QTest::newRow("site in two regions")
        << int(SearchKind::Location) << "Twin Arches"
        << QStringList{"Malta/East Coast/Twin Arches", "Malta/North Coast/Twin Arches"};
    QTest::newRow("region of that name only")
        << int(SearchKind::Region) << "East Coast" << QStringList{"Malta/East Coast"};
    QTest::newRow("country") << int(SearchKind::Country) << "Malta" << QStringList{"Malta"};
    QTest::newRow("no such name") << int(SearchKind::Location) << "Twin" << QStringList{};
}

void TestLocationsBrowser::searchListsEveryPlaceOfTheName()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QStringList, tree);
    Catalogue catalogue;
    TCountry &malta = *catalogue.countries().FindByName(QStringLiteral("Malta"));
    // Two regions of Malta share one site through a second link row, and North Coast gets a
    // further site of another name.
    const qint32 east = addRegion(malta, QStringLiteral("East Coast"));
    const qint32 north = addRegion(malta, QStringLiteral("North Coast"));
    const qint32 site = addSite(east, QStringLiteral("Twin Arches"));
    exec(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) VALUES (:s, :r)"),
         {{QStringLiteral("s"), site}, {QStringLiteral("r"), north}});
    addSite(north, QStringLiteral("Other Reef"));

    TCountryList results;
    subSearchPlaces(results, SearchKind(kind), name);
    QStringList paths;
    // Flattens the results into paths: a country whose Regions is missing or empty appears alone,
    // and a region without a Locations list ends its own path.
    for (const auto &country : results) {
        if (!country->Regions || country->Regions->isEmpty())
            paths.append(country->Name);
        else
            for (const auto &region : *country->Regions) {
                if (!region->Locations)
                    paths.append(country->Name + '/' + region->Name);
                else
                    for (const auto &place : *region->Locations)
                        paths.append(country->Name + '/' + region->Name + '/' + place->Name);
            }
    }
    // Only the set of results is compared, so the paths are sorted first.
    paths.sort();
    QCOMPARE(paths, tree);
    // The names offered for this search kind contain the name exactly when the search finds
    // something.
    QVERIFY(fnSearchNames(SearchKind(kind)).contains(name) == !tree.isEmpty());
}

void TestLocationsBrowser::newSiteInNewRegion()
{
    Catalogue catalogue;
    TCountryList &countries = catalogue.countries();
    const auto egypt = countries.FindByName(QStringLiteral("Egypt"));
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    // Fills the tree with the countries of area 4, the area hitTest gives to Africa, where Egypt
    // lies.
    countries.FillTree(tree, 4);
    QTreeWidgetItem *egyptNode = rootNamed(widget, QStringLiteral("Egypt"));
    // Egypt's regions are loaded and added under its node, so the country is open in the tree as a
    // diver would see it.
    egypt->LoadRegions();
    egypt->Regions->AddToTree(tree, fnPlaceNode(egyptNode));
    const int regionsBefore = egyptNode->childCount();

    platform::DataSet &site = newSiteRow(catalogue, QStringLiteral("Coral Garden"));
    // The record passes the shared dataset, country name, region name, level 2 and changed true.
    // "Abu Dabbab" is not among the seeded regions, so the save must also create the region.
    PlaceNode *node = subSaveSite(
        countries, {tree, nullptr},
        {site, QStringLiteral("Egypt"), QStringLiteral("Abu Dabbab"), 2, true}, answering(false));
    QVERIFY(node);
    QCOMPARE(egyptNode->childCount(), regionsBefore + 1);
    QTreeWidgetItem *regionNode = nullptr;
    for (int i = 0; i < egyptNode->childCount(); ++i)
        if (egyptNode->child(i)->text(0) == QLatin1String("Abu Dabbab"))
            regionNode = egyptNode->child(i);
    QVERIFY(regionNode);
    QCOMPARE(childTexts(regionNode), QStringList{"Coral Garden"});
    // The new site's node becomes the current item.
    QCOMPARE(widget.currentItem(), regionNode->child(0));
    // After the insert, the regions under Egypt must still be in fnNameLess order.
    QStringList sorted = childTexts(egyptNode);
    std::sort(sorted.begin(), sorted.end(), fnNameLess);
    QCOMPARE(childTexts(egyptNode), sorted);

    const qint32 regionSeq = fnPlaceNode(regionNode)->region()->Seq;
    const qint32 siteSeq = node->location()->Seq;
    // The created region is local (Private 1, ID 0) and written under Country_ID 66, the id this
    // test suite gives Egypt.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = :r AND "
                                  "Region_Private = 1 AND Region_ID = 0 AND Country_ID = 66"),
                   {{QStringLiteral("r"), regionSeq}}),
             1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Region_Seq = :r "
                                  "AND Location_Seq = :s"),
                   {{QStringLiteral("r"), regionSeq}, {QStringLiteral("s"), siteSeq}}),
             1);
    QCOMPARE(count(QStringLiteral("SELECT Location_Level FROM tblLocation WHERE Location_Seq = :s"),
                   {{QStringLiteral("s"), siteSeq}}),
             2);
    // Besides the tree and the tables, the country record's own region list gains the new region.
    QVERIFY(egypt->Regions->FindByName(QStringLiteral("Abu Dabbab")));
}

void TestLocationsBrowser::newSiteInUnopenedCountryAddsNoNodes()
{
    Catalogue catalogue;
    TCountryList &countries = catalogue.countries();
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    countries.FillTree(tree, 4);
    QTreeWidgetItem *egyptNode = rootNamed(widget, QStringLiteral("Egypt"));
    // Egypt's node has no children, since its regions were never added to the tree.
    QCOMPARE(egyptNode->childCount(), 0);
    const int links = count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion"));

    platform::DataSet &site = newSiteRow(catalogue, QStringLiteral("Ras Ghozlani"));
    PlaceNode *node = subSaveSite(
        countries, {tree, nullptr},
        {site, QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 0, true}, answering(false));
    // With the country not open, subSaveSite adds no node and returns nullptr. The link row is
    // still written to the existing region with Region_Seq 1.
    QVERIFY(!node);
    QCOMPARE(egyptNode->childCount(), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion")), links + 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation l JOIN tblLocationRegion k "
                                  "ON k.Location_Seq = l.Location_Seq WHERE k.Region_Seq = 1 AND "
                                  "l.Location_Name = 'Ras Ghozlani'")),
             1);
}

void TestLocationsBrowser::newRegionInCountryNotShown()
{
    Catalogue catalogue;
    TCountryList &countries = catalogue.countries();
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    // Area 6 holds no Malta, so the country has no node before the save.
    countries.FillTree(tree, 6);
    QVERIFY(!rootNamed(widget, QStringLiteral("Malta")));

    // A standalone dataset over tblRegion is built with its update table and key set, so the
    // appended row can be written back.
    platform::DataSet region(QLatin1String(foundation::localConnection));
    region.setSql(QStringLiteral("SELECT * FROM tblRegion WHERE Region_Seq = :Region_Seq"));
    region.setUpdateTable(QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
    region.setParam(QStringLiteral("Region_Seq"), 0);
    region.open();
    region.append();
    region.setValue(QStringLiteral("Region_ID"), 0);
    region.setValue(QStringLiteral("Region_Private"), 1);
    region.setValue(QStringLiteral("Region_Name"), QStringLiteral("Gozo"));
    // Here the third field of the record is false. With no node for Malta, the save must add the
    // country to the tree.
    PlaceNode *node = subSaveRegion(countries, {tree, nullptr},
                                    {region, QStringLiteral("Malta"), false}, answering(false));
    QTreeWidgetItem *malta = rootNamed(widget, QStringLiteral("Malta"));
    QVERIFY(malta);
    // The country's node lists all its regions, as opening it would.
    const auto maltaRecord = countries.FindByName(QStringLiteral("Malta"));
    QCOMPARE(childTexts(malta), maltaRecord->Regions->NameList());
    QVERIFY(childTexts(malta).contains(QStringLiteral("Gozo")));
    QCOMPARE(widget.currentItem()->text(0), QStringLiteral("Gozo"));
    QCOMPARE(node->region()->Name, QStringLiteral("Gozo"));
    // Saving a region into Malta turns on its Diving flag in the record.
    QVERIFY(countries.FindByName(QStringLiteral("Malta"))->Diving);
}

// Each row names the table whose write is refused partway through the save.
void TestLocationsBrowser::savingASiteIsWholeOrNothing_data()
{
    QTest::addColumn<QString>("failingTable");
    QTest::newRow("link refused") << "tblLocationRegion";
    QTest::newRow("site row refused") << "tblLocation";
    QTest::newRow("stamp refused") << "tblSynchronise";
}

void TestLocationsBrowser::savingASiteIsWholeOrNothing()
{
    QFETCH(QString, failingTable);
    Catalogue catalogue;
    TCountryList &countries = catalogue.countries();
    const auto malta = countries.FindByName(QStringLiteral("Malta"));
    // wasDiving is read but not used.
    const bool wasDiving = malta->Diving;
    // Malta is turned off both in the table and in the record, so the save has to turn it on
    // again, and a refused save must leave it off in both.
    exec(QStringLiteral("UPDATE tblCountry SET Country_Diving = 0 WHERE Country_Name = 'Malta'"));
    malta->Diving = false;
    // The stamp in tblSynchronise is refused on UPDATE and the other tables on INSERT. The
    // exception expected below shows that each table is written that way.
    const QString trigger = failingTable == QLatin1String("tblSynchronise")
                                ? QStringLiteral("UPDATE")
                                : QStringLiteral("INSERT");
    // SQLite's RAISE(ABORT) fails the statement. subSaveSite must let this through as
    // platform::DbError.
    exec(QStringLiteral("CREATE TRIGGER fault BEFORE %1 ON %2 BEGIN "
                        "SELECT RAISE(ABORT, 'disk full'); END")
             .arg(trigger, failingTable));
    const int regions = count(QStringLiteral("SELECT COUNT(*) FROM tblRegion"));
    const int sites = count(QStringLiteral("SELECT COUNT(*) FROM tblLocation"));
    const int links = count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion"));
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);

    platform::DataSet &site = newSiteRow(catalogue, QStringLiteral("Blue Hole"));
    QVERIFY_THROWS_EXCEPTION(platform::DbError, subSaveSite(countries, {tree, nullptr},
                                                            {site, QStringLiteral("Malta"),
                                                             QStringLiteral("Gozo"), 1, true},
                                                            answering(false)));
    // Nothing from the refused save may remain: the same counts of regions, sites and links, Malta
    // still not diving, no Gozo in the record and no nodes in the tree.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion")), regions);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation")), sites);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion")), links);
    QCOMPARE(count(QStringLiteral("SELECT Country_Diving FROM tblCountry WHERE Country_Name = "
                                  "'Malta'")),
             0);
    QVERIFY(!malta->Diving);
    QVERIFY(!malta->Regions || !malta->Regions->FindByName(QStringLiteral("Gozo")));
    QCOMPARE(widget.topLevelItemCount(), 0);
    // The dataset stays in Insert state, so the very same row can be saved again.
    QCOMPARE(site.state(), platform::DataSet::State::Insert);

    // The fault mended, the same row saves once.
    exec(QStringLiteral("DROP TRIGGER fault"));
    // With the trigger dropped, one save adds exactly one region, one site and one link; the
    // earlier attempt left nothing behind to duplicate.
    subSaveSite(countries, {tree, nullptr},
                {site, QStringLiteral("Malta"), QStringLiteral("Gozo"), 1, true}, answering(false));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion")), regions + 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation")), sites + 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion")), links + 1);
    Q_UNUSED(wasDiving);
}

// changed means the shared details were edited. The question is asked only when they changed and
// the site is not published. Answering yes keeps the site private. A stamp is written in every row
// except "only my notes", where neither changed nor published is set.
void TestLocationsBrowser::preserveQuestion_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("publish");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("keptPrivate");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("shared details, yes") << true << false << true << true << true << true;
    QTest::newRow("shared details, no") << true << false << false << true << false << true;
    QTest::newRow("only my notes") << false << false << true << false << false << false;
    QTest::newRow("published notes") << false << true << true << false << false << true;
    QTest::newRow("published details") << true << true << true << false << false << true;
}

void TestLocationsBrowser::preserveQuestion()
{
    QFETCH(bool, changed);
    QFETCH(bool, publish);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, keptPrivate);
    QFETCH(bool, stamped);
    Catalogue catalogue;
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    platform::DataSet &site = *catalogue.data().qryLocation;
    // Seeded site 1 is opened for editing with Private 0, so it starts as a shared site.
    site.setParam(QStringLiteral("Location_Seq"), 1);
    site.open();
    site.edit();
    site.setValue(QStringLiteral("Location_Publish"), publish ? 1 : 0);
    site.setValue(QStringLiteral("Location_Private"), 0);
    QStringList questions;
    subSaveSite(catalogue.countries(), {tree, nullptr},
                {site, QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 0, changed},
                answering(answer, &questions));
    // A save asks at most one question, and only fnPreserveSiteQuestion.
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(questions.first(), fnPreserveSiteQuestion());
    QCOMPARE(count(QStringLiteral("SELECT Location_Private FROM tblLocation WHERE "
                                  "Location_Seq = 1")),
             keptPrivate ? 1 : 0);
    // Change_DateTime is read as text and converted. Any value above 0 counts as stamped, both on
    // the site row and on the tblSynchronise row for tblLocation.
    const double stamp =
        foundation::fnLocalText(QStringLiteral("SELECT Change_DateTime FROM tblLocation "
                                               "WHERE Location_Seq = 1"))
            .toDouble();
    QCOMPARE(stamp > 0, stamped);
    const double registry =
        foundation::fnLocalText(QStringLiteral("SELECT Change_DateTime FROM tblSynchronise "
                                               "WHERE Synchronise_Table_Name = 'tblLocation'"))
            .toDouble();
    QCOMPARE(registry > 0, stamped);
}

void TestLocationsBrowser::namesAreKeptExactly()
{
    Catalogue catalogue;
    // The name holds an apostrophe, a percent sign, underscores, double quotes, accented letters
    // and an emoji, all characters SQL quoting or LIKE patterns treat specially. It is used for
    // both the new region and the site.
    const QString name = QStringLiteral("Joe's 100% _Reef_ \"Ñandú\" 🐠");
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    platform::DataSet &site = newSiteRow(catalogue, name);
    subSaveSite(catalogue.countries(), {tree, nullptr},
                {site, QStringLiteral("Malta"), name, 0, true}, answering(false));
    QVERIFY(fnSearchNames(SearchKind::Location).contains(name));
    QVERIFY(fnSearchNames(SearchKind::Region).contains(name));
    TCountryList results;
    subSearchPlaces(results, SearchKind::Location, name);
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.at(0)->Regions->at(0)->Name, name);
    QCOMPARE(results.at(0)->Regions->at(0)->Locations->at(0)->Name, name);
    // A pattern that would match if % and _ were wildcards finds nothing, so the search compares
    // the name literally.
    subSearchPlaces(results, SearchKind::Location, QStringLiteral("Joe's 1__% _Reef_%"));
    QCOMPARE(results.count(), 0);
}

// The sites only the region lists go with it; one another region lists stays there.
void TestLocationsBrowser::deletingARegionKeepsOnlySitesListedElsewhere()
{
    Catalogue catalogue;
    TCountry &malta = *catalogue.countries().FindByName(QStringLiteral("Malta"));
    const qint32 region = addRegion(malta, QStringLiteral("Comino"));
    const qint32 gozo = addRegion(malta, QStringLiteral("Gozo"));
    addSite(region, QStringLiteral("Blue Lagoon"));
    const qint32 caves = addSite(region, QStringLiteral("Santa Maria Caves"));
    // Santa Maria Caves is linked to Gozo too, while Blue Lagoon is listed only under Comino.
    exec(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) VALUES (:s, :r)"),
         {{QStringLiteral("s"), caves}, {QStringLiteral("r"), gozo}});
    // The record list is dropped and reloaded so that it includes the regions just written by SQL.
    malta.Regions.reset();
    malta.LoadRegions();
    const auto comino = malta.Regions->FindByName(QStringLiteral("Comino"));
    const int sites = count(QStringLiteral("SELECT COUNT(*) FROM tblLocation"));
    subDeleteRegion(*comino, malta.Regions.get());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = :r"),
                   {{QStringLiteral("r"), region}}),
             0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Region_Seq = :r"),
                   {{QStringLiteral("r"), region}}),
             0);
    // Exactly one site row goes, Blue Lagoon's; the caves, still listed under Gozo, stay.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation")), sites - 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_Seq = :s"),
                   {{QStringLiteral("s"), caves}}),
             1);
    QVERIFY(!malta.Regions->FindByName(QStringLiteral("Comino")));
}

void TestLocationsBrowser::deletingIsWholeOrNothing()
{
    Catalogue catalogue;
    TCountry &malta = *catalogue.countries().FindByName(QStringLiteral("Malta"));
    const qint32 region = addRegion(malta, QStringLiteral("Comino"));
    const qint32 siteSeq = addSite(region, QStringLiteral("Blue Lagoon"));
    malta.LoadRegions();
    const auto comino = malta.Regions->FindByName(QStringLiteral("Comino"));
    comino->LoadLocations();
    // Both the region delete and the site delete are made to fail at their own table.
    exec(QStringLiteral("CREATE TRIGGER fault BEFORE DELETE ON tblRegion BEGIN "
                        "SELECT RAISE(ABORT, 'disk full'); END"));
    exec(QStringLiteral("CREATE TRIGGER fault2 BEFORE DELETE ON tblLocation BEGIN "
                        "SELECT RAISE(ABORT, 'disk full'); END"));
    QVERIFY_THROWS_EXCEPTION(platform::DbError, subDeleteRegion(*comino, malta.Regions.get()));
    const auto site = comino->Locations->at(0);
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             subDeleteSite(*site, region, comino->Locations.get()));
    // The link row must still exist after both refusals, so no part of either delete is kept.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Region_Seq = :r "
                                  "AND Location_Seq = :s"),
                   {{QStringLiteral("r"), region}, {QStringLiteral("s"), siteSeq}}),
             1);
    // The record lists are also left as they were: the region is still found and still holds its
    // one site.
    QVERIFY(malta.Regions->FindByName(QStringLiteral("Comino")));
    QCOMPARE(comino->Locations->count(), 1);
}

void TestLocationsBrowser::deletingASiteKeepsItWhereStillLinked()
{
    Catalogue catalogue;
    TCountry &malta = *catalogue.countries().FindByName(QStringLiteral("Malta"));
    const qint32 east = addRegion(malta, QStringLiteral("East"));
    const qint32 north = addRegion(malta, QStringLiteral("North"));
    const qint32 site = addSite(east, QStringLiteral("Twin Arches"));
    exec(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) VALUES (:s, :r)"),
         {{QStringLiteral("s"), site}, {QStringLiteral("r"), north}});
    // The site is built by hand, with only its sequence and name. A null list means there is no
    // record list to update.
    TLocation twin;
    twin.Seq = site;
    twin.Name = QStringLiteral("Twin Arches");
    // Deleting the site from one of its two regions removes only that link, and the site row
    // stays.
    subDeleteSite(twin, east, nullptr);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_Seq = :s"),
                   {{QStringLiteral("s"), site}}),
             1);
    // Removing the last link removes the site row itself.
    subDeleteSite(twin, north, nullptr);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_Seq = :s"),
                   {{QStringLiteral("s"), site}}),
             0);
}

void TestLocationsBrowser::oneBrowserAtATime()
{
    Catalogue catalogue;
    // ShowLocations called a second time returns the same window instead of opening another. The
    // QPointer lets the test notice when that window is deleted.
    ShowLocations(catalogue.db.context);
    QPointer<TfrmLocations> first = frmLocations();
    QVERIFY(first);
    ShowLocations(catalogue.db.context);
    QCOMPARE(frmLocations(), first.data());
    // Selecting a country again does not load its regions twice.
    first->imgWorldMouseDown(QPoint(220, 140));
    QTreeWidgetItem *egypt = rootNamed(*first->tvLocations, QStringLiteral("Egypt"));
    first->tvLocations->setCurrentItem(egypt);
    const int regions = egypt->childCount();
    QVERIFY(regions > 0);
    // Moving away and coming back to Egypt must not add its regions under the node a second time.
    first->tvLocations->setCurrentItem(first->tvLocations->topLevelItem(0));
    first->tvLocations->setCurrentItem(egypt);
    QCOMPARE(egypt->childCount(), regions);

    first->close();
    // Closing deletes the window later, so QTRY waits until the pointer clears, after which
    // frmLocations reports none.
    QTRY_VERIFY(!first);
    QVERIFY(!frmLocations());
    ShowLocations(catalogue.db.context);
    QVERIFY(frmLocations());
    // The new window is deleted here, before the catalogue and its database go out of scope.
    delete frmLocations();
}

// A click in the sea selects no continent and shows all countries with the panNothing panel.
void TestLocationsBrowser::browserMapClick_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("continent");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("panel");
    QTest::newRow("north america") << QPoint(60, 60) << 1 << "North America"
                                   << "panContinent";
    QTest::newRow("sea") << QPoint(5, 220) << 0 << "All Countries"
                         << "panNothing";
}

void TestLocationsBrowser::browserMapClick()
{
    QFETCH(QPoint, at);
    QFETCH(int, continent);
    QFETCH(QString, caption);
    QFETCH(QString, panel);
    Catalogue catalogue;
    TfrmLocations browser(catalogue.db.context);
    browser.imgWorldMouseDown(at);
    QCOMPARE(browser.selectedContinent(), continent);
    QCOMPARE(browser.panMapCaption->text(), caption);
    QCOMPARE(browser.panDetails->currentWidget()->objectName(), panel);
    QStringList expected;
    // Expected countries are those with Diving set, on the clicked continent or on any continent
    // for 0, in the order of the catalogue list.
    for (const auto &country : catalogue.countries())
        if (country->Diving && (continent == 0 || country->OnContinent(continent)))
            expected.append(country->Name);
    QStringList shown;
    for (int i = 0; i < browser.tvLocations->topLevelItemCount(); ++i)
        shown.append(browser.tvLocations->topLevelItem(i)->text(0));
    QCOMPARE(shown, expected);
    // With no continent the operators panel asks for a choice. Otherwise the seed gives no
    // operators, so the caption is the "No Operators" form.
    if (continent == 0)
        QCOMPARE(browser.panOperators->text(),
                 QStringLiteral("Select Continent or Country to list Operators"));
    else
        QCOMPARE(browser.panOperators->text(), "No Operators found in " + caption);
    // The picture shown is the one for the selected continent with nothing hovered.
    QCOMPARE(browser.currentMapPicture(), fnMapPictureNumber(continent, 0));
}

void TestLocationsBrowser::browserHoverChangesPictureOnlyWhenItExists()
{
    Catalogue catalogue;
    TfrmLocations browser(catalogue.db.context);
    // Hovering over Africa, with nothing selected, shows picture 4, which is 0 × 7 + 4.
    browser.imgWorldMouseMove(QPoint(220, 140));
    QCOMPARE(browser.hoveredContinent(), 4);
    QCOMPARE(browser.currentMapPicture(), 4);
    // Off the continents the picture of no hover comes back; the pointer leaving the map
    // keeps the last picture.
    browser.imgWorldMouseMove(QPoint(160, 100));
    // The mid-Atlantic point hits no area, so the picture with no hover, 0, returns.
    QCOMPARE(browser.currentMapPicture(), 0);
    browser.imgWorldMouseMove(QPoint(220, 50));
    // Europe, area 3, brings picture 3.
    QCOMPARE(browser.currentMapPicture(), 3);
}

// Both rows walk down to a seeded place, and each expects its own refusal message.
void TestLocationsBrowser::browserRefusesToDeleteGlobalPlaces_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("message");
    QTest::newRow("region") << QStringList{"Egypt", "Ras Mohammed"}
                            << "This is a global region and can't be deleted";
    QTest::newRow("site") << QStringList{"Egypt", "Ras Mohammed", "SS Dunraven"}
                          << "This is a global location and can't be deleted";
}

void TestLocationsBrowser::browserRefusesToDeleteGlobalPlaces()
{
    QFETCH(QStringList, path);
    QFETCH(QString, message);
    Catalogue catalogue;
    TfrmLocations browser(catalogue.db.context);
    browser.imgWorldMouseDown(QPoint(220, 140));
    // Each node on the path is made current in turn, so the browser loads its children before the
    // next name is searched.
    QTreeWidgetItem *node = rootNamed(*browser.tvLocations, path.first());
    browser.tvLocations->setCurrentItem(node);
    for (const QString &text : path.mid(1)) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->text(0) == text)
                next = node->child(i);
        QVERIFY(next);
        browser.tvLocations->setCurrentItem(next);
        node = next;
    }
    // Row counts are taken before the delete so that any change it makes would show.
    const int regions = count(QStringLiteral("SELECT COUNT(*) FROM tblRegion"));
    const int links = count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion"));
    browser.cmdDeleteClick();
    QCOMPARE(catalogue.db.dialogs.texts(), QStringList{message});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion")), regions);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion")), links);
    // The refused delete leaves the selection where it was.
    QCOMPARE(browser.tvLocations->currentItem(), node);
}

void TestLocationsBrowser::browserEditReturnsFromSearchToSharedList()
{
    Catalogue catalogue;
    TfrmLocations browser(catalogue.db.context);
    browser.cboSearchIn->setCurrentIndex(int(SearchKind::Country));
    // With no name chosen, the search does not switch the tree to results.
    browser.cboLookFor->setCurrentIndex(-1);
    browser.cmdSearchClick();
    QVERIFY(!browser.showsSearchResults());
    browser.cboLookFor->setCurrentText(QStringLiteral("Egypt"));
    // Both the text and the index are set, so the search sees Egypt as chosen from the list.
    browser.cboLookFor->setCurrentIndex(browser.cboLookFor->findText(QStringLiteral("Egypt")));
    browser.cmdSearchClick();
    QVERIFY(browser.showsSearchResults());
    // Searching for a country gives a single result node.
    QCOMPARE(browser.tvLocations->topLevelItemCount(), 1);
    // Edit with a country selected: told to pick a place, and back on the shared list.
    browser.tvLocations->setCurrentItem(browser.tvLocations->topLevelItem(0));
    browser.cmdEditClick();
    QVERIFY(!browser.showsSearchResults());
    QCOMPARE(catalogue.db.dialogs.texts(),
             QStringList{"Please select location that you want to edit"});
    QCOMPARE(browser.tvLocations->currentItem()->text(0), QStringLiteral("Egypt"));
    QVERIFY(browser.tvLocations->topLevelItemCount() > 1);
    // After the switch back, the current node points at the catalogue's own Egypt record, not at a
    // copy from the search results.
    QCOMPARE(fnPlaceNode(browser.tvLocations->currentItem())->country(),
             catalogue.countries().FindByName(QStringLiteral("Egypt")));
}

// A place added from a dive log after the browser opened is not in the browser's
// queries yet: its overview must not edit the row that happens to be current.
void TestLocationsBrowser::browserOverviewEditsItsOwnRow()
{
    Catalogue catalogue;
    TfrmLocations browser(catalogue.db.context);
    browser.imgWorldMouseDown(QPoint(220, 140));
    // The region and site are added after the browser opened, as the comment above describes.
    subAddPlace(catalogue.countries(), QStringLiteral("Egypt"), QStringLiteral("El Quseir"),
                QStringLiteral("Elphinstone"));
    QTreeWidgetItem *egypt = rootNamed(*browser.tvLocations, QStringLiteral("Egypt"));
    browser.tvLocations->setCurrentItem(egypt);
    QTreeWidgetItem *quseir = nullptr;
    for (int i = 0; i < egypt->childCount(); ++i)
        if (egypt->child(i)->text(0) == QLatin1String("El Quseir"))
            quseir = egypt->child(i);
    QVERIFY(quseir);
    browser.tvLocations->setCurrentItem(quseir);
    // Selecting the new region makes its overview editable and empty.
    QVERIFY(!browser.memRegion_Overview->isReadOnly());
    QCOMPARE(browser.memRegion_Overview->toPlainText(), QString());
    QTest::keyClicks(browser.memRegion_Overview, QStringLiteral("Sheltered bay"));
    // Moving the selection away is what writes the typed overview.
    browser.tvLocations->setCurrentItem(egypt);
    QCOMPARE(foundation::fnLocalText(QStringLiteral("SELECT Region_Overview FROM tblRegion "
                                                    "WHERE Region_Name = 'El Quseir'")),
             QStringLiteral("Sheltered bay"));
    // Exactly one region holds the text, so no other row, such as the current one, got it as well.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Overview = "
                                  "'Sheltered bay'")),
             1);
}

void TestLocationsBrowser::browserDeletesALocalRegion()
{
    Catalogue catalogue;
    TCountry &egyptRecord = *catalogue.countries().FindByName(QStringLiteral("Egypt"));
    const qint32 region = addRegion(egyptRecord, QStringLiteral("My Bay"));
    addSite(region, QStringLiteral("My Reef"));
    TfrmLocations browser(catalogue.db.context);
    browser.imgWorldMouseDown(QPoint(220, 140));
    QTreeWidgetItem *egypt = rootNamed(*browser.tvLocations, QStringLiteral("Egypt"));
    browser.tvLocations->setCurrentItem(egypt);
    const int regions = egypt->childCount();
    QTreeWidgetItem *bay = nullptr;
    for (int i = 0; i < egypt->childCount(); ++i)
        if (egypt->child(i)->text(0) == QLatin1String("My Bay"))
            bay = egypt->child(i);
    QVERIFY(bay);
    browser.tvLocations->setCurrentItem(bay);
    // The next confirmation is answered yes before Delete is clicked.
    catalogue.db.dialogs.queueAnswer(true);
    browser.cmdDeleteClick();
    QCOMPARE(catalogue.db.dialogs.texts(),
             QStringList{"Do you want to delete Region My Bay and ALL Locations within it?"});
    // The region's node is gone from the tree, and the country record no longer lists it.
    QCOMPARE(egypt->childCount(), regions - 1);
    QVERIFY(!egyptRecord.Regions->FindByName(QStringLiteral("My Bay")));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocationRegion WHERE Region_Seq = :r"),
                   {{QStringLiteral("r"), region}}),
             0);
    // My Reef was listed only under My Bay, so its site row goes too.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_Name = "
                                  "'My Reef'")),
             0);
    // The delete marks the logbook as changed, and the search box no longer offers the deleted
    // site.
    QVERIFY(catalogue.db.context.logbookChanged);
    QCOMPARE(browser.cboLookFor->findText(QStringLiteral("My Reef")), -1);
}

// texts holds, in order, the country label, the region label and the texts of the region and site
// radio buttons. Missing names read "Not selected". With a region given and kind 2, the site
// option starts chosen.
void TestLocationsBrowser::newPlaceDialog_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("siteChosen");
    QTest::newRow("nothing selected")
        << ""
        << "" << 0
        << QStringList{"Not selected", "Not selected", "Add new Region", "Add new Dive Site"}
        << false;
    QTest::newRow("country") << "Egypt"
                             << "" << 0
                             << QStringList{"Egypt", "Not selected", "Add new Region to Egypt",
                                            "Add new Dive Site"}
                             << false;
    QTest::newRow("dive site") << "Egypt"
                               << "Ras Mohammed" << 2
                               << QStringList{"Egypt", "Ras Mohammed", "Add new Region to Egypt",
                                              "Add new Dive Site to Ras Mohammed"}
                               << true;
}

void TestLocationsBrowser::newPlaceDialog()
{
    QFETCH(QString, country);
    QFETCH(QString, region);
    QFETCH(int, kind);
    QFETCH(QStringList, texts);
    QFETCH(bool, siteChosen);
    TfrmAddLocation dialog(country, region, kind);
    QCOMPARE(QStringList({dialog.lblCountry_Name->text(), dialog.lblRegion_Name->text(),
                          dialog.rbRegion->text(), dialog.rbSite->text()}),
             texts);
    QCOMPARE(dialog.rbSite->isChecked(), siteChosen);
    // fnKind follows the checked option: newSiteKind for the site option, newRegionKind otherwise.
    QCOMPARE(dialog.fnKind(), siteChosen ? newSiteKind : newRegionKind);
}

void TestLocationsBrowser::editorDifficulty()
{
    Catalogue catalogue;
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmLocation editor(catalogue.db.context, browser);
    // Site 0 opens a new site with no level set.
    editor.subOpen(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 0);
    QCOMPARE(editor.lblLevel->text(), QStringLiteral("Not set"));
    // Hovering at x = 40 shows level 3 but leaves the label on the committed word.
    editor.imgLevelMouseMove(40);
    QCOMPARE(editor.shownLevel(), 3);
    QCOMPARE(editor.lblLevel->text(), QStringLiteral("Not set"));
    // The click commits the shown level, and only then does the label change.
    editor.imgLevelMouseDown();
    QCOMPARE(editor.committedLevel(), 3);
    QCOMPARE(editor.lblLevel->text(), QStringLiteral("Advanced"));
    editor.imgLevelMouseMove(2);
    QCOMPARE(editor.shownLevel(), 1);
    // Leaving the panel returns the shown level to the committed one.
    editor.panLevelMouseMove();
    QCOMPARE(editor.shownLevel(), 3);
    // Committing a level does not mark the shared details as changed.
    QVERIFY(!editor.changed());
}

// Pictures of any size a camera makes are read scaled down and stored as wide as the photo
// control (560 pixels), at most maxStoredHeight high; one that cannot be read leaves the
// stored picture as it was.
void TestLocationsBrowser::editorPictures_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("message");
    // Encodes a plain picture of the given size as a PNG.
    const auto png = [](QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    };
    // Scaled to the control's width: 1000 × 500 → 560 × 280.
    QTest::newRow("png 1000 x 500") << png({1000, 500}) << QSize(560, 280) << "";
    // 8688 × 5792 has a ratio of 3:2, so 560 × 2 / 3 = 373.3, stored as 373.
    QTest::newRow("camera of 50 megapixels")
        << jpegClaiming(QSize(8688, 5792)) << QSize(560, 373) << "";
    QTest::newRow("20000 x 20000") << jpegClaiming(QSize(20000, 20000)) << QSize(560, 560) << "";
    // A 1 pixel wide picture is not widened, and its height is capped at maxStoredHeight.
    QTest::newRow("1 x 10000") << png({1, 10000}) << QSize(1, maxStoredHeight) << "";
    // 10000 × 1 scales to 560 wide and stays 1 pixel high.
    QTest::newRow("10000 x 1") << png({10000, 1}) << QSize(560, 1) << "";
    QTest::newRow("not a picture") << QByteArray("just some text\n") << QSize()
                                   << "The file picture.img is not a JPEG or PNG picture.";
    QTest::newRow("corrupt png") << QByteArray("\x89PNG\r\n\x1a\n garbled", 17) << QSize()
                                 << "The picture picture.img could not be read.";
    // A header claiming 65000 × 65000 is refused as unreadable, while 20000 × 20000 is read.
    QTest::newRow("beyond any camera") << jpegClaiming(QSize(65000, 65000)) << QSize()
                                       << "The picture picture.img could not be read.";
}

void TestLocationsBrowser::editorPictures()
{
    QFETCH(QByteArray, file);
    QFETCH(QSize, stored);
    QFETCH(QString, message);
    Catalogue catalogue;
    QTemporaryDir folder;
    // The file is named picture.img, so messages name it, and its extension says nothing about its
    // type.
    const QString path = folder.filePath(QStringLiteral("picture.img"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    const QByteArray before("stored before");
    // Both picture columns start with the same bytes, so a refusal can be checked to leave each
    // one unchanged.
    exec(QStringLiteral("UPDATE tblLocation SET Location_Picture = :before, Location_Map = :before "
                        "WHERE Location_Seq = 1"),
         {{QStringLiteral("before"), before}});
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmLocation editor(catalogue.db.context, browser);
    editor.subOpen(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 1);
    // The photo control is 560 pixels wide, the width stored pictures are scaled to.
    QCOMPARE(editor.imgLocation_Picture->width(), 560);
    platform::DataSet &site = *catalogue.data().qryLocation;
    // subSetPicture is called once with false and once with true, and each call reports whether it
    // stored a picture.
    QCOMPARE(editor.subSetPicture(path, false), stored.isValid());
    QCOMPARE(editor.subSetPicture(path, true), stored.isValid());
    const QByteArray photo = site.value(QStringLiteral("Location_Picture")).toByteArray();
    const QByteArray map = site.value(QStringLiteral("Location_Map")).toByteArray();
    if (!stored.isValid()) {
        // Every refusal adds the same closing sentence, and each of the two calls shows one
        // message.
        const QString told = message + QStringLiteral("\nThe dive site keeps the picture it has.");
        QCOMPARE(catalogue.db.dialogs.texts(), QStringList({told, told}));
        QCOMPARE(photo, before);
        QCOMPARE(map, before);
        QVERIFY(!editor.changed());
        return;
    }
    QCOMPARE(catalogue.db.dialogs.texts(), QStringList());
    QCOMPARE(QImage::fromData(photo).size(), stored);
    QCOMPARE(QImage::fromData(map).size(), stored);
    // The editor counts as changed after both pictures are set.
    QVERIFY(editor.changed()); // the map is a shared detail, the photo is not
}

void TestLocationsBrowser::editorValidation_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // Save checks the fields in order: country, then region, then name. The first empty or unknown
    // one gives the message.
    QTest::newRow("unknown country") << "Atlantis"
                                     << "Reef"
                                     << "Wall"
                                     << "Please select location Country.";
    QTest::newRow("no region") << "Egypt"
                               << ""
                               << "Wall"
                               << "Please select location Region.";
    QTest::newRow("no name") << "Egypt"
                             << "Reef"
                             << ""
                             << "Please select location Name.";
}

void TestLocationsBrowser::editorValidation()
{
    QFETCH(QString, country);
    QFETCH(QString, region);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Catalogue catalogue;
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmLocation editor(catalogue.db.context, browser);
    editor.subOpen(country, region, 0);
    QTest::keyClicks(editor.txtLocation_Name, name);
    const int sites = count(QStringLiteral("SELECT COUNT(*) FROM tblLocation"));
    editor.cmdSaveClick();
    QCOMPARE(catalogue.db.dialogs.texts(), QStringList{message});
    // A refused save adds no site and leaves the dialog result Rejected.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblLocation")), sites);
    QCOMPARE(editor.result(), int(QDialog::Rejected));
}

void TestLocationsBrowser::regionEditorKeepsGlobalNames()
{
    Catalogue catalogue;
    // Setting Diver_ID to 7 makes region 1 count as written by another diver, which the check of
    // the sharing check box below relies on.
    exec(QStringLiteral("UPDATE tblDiver SET Diver_ID = 7"));
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmRegion editor(catalogue.db.context, browser);
    editor.subOpen(QStringLiteral("Egypt"), 1);
    // For a global region the name and country appear as labels, and their edit and combo boxes
    // are hidden.
    QVERIFY(editor.txtRegion_Name->isHidden());
    QVERIFY(!editor.lblRegion_Name->isHidden());
    QVERIFY(editor.cboCountry_Name->isHidden());
    QCOMPARE(editor.lblCountry_Name->text(), QStringLiteral("Egypt"));
    QVERIFY(editor.pgRegion->indexOf(editor.tsSharing) >= 0);
    QVERIFY(!editor.findChild<QCheckBox *>()->isEnabled()); // written by another diver
}

void TestLocationsBrowser::regionEditorValidation_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no country") << ""
                                << "Gozo"
                                << "Please select Country.";
    QTest::newRow("no name") << "Malta"
                             << ""
                             << "Please enter Region name.";
    QTest::newRow("saved") << "Malta"
                           << "Gozo"
                           << "";
}

void TestLocationsBrowser::regionEditorValidation()
{
    QFETCH(QString, country);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Catalogue catalogue;
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmRegion editor(catalogue.db.context, browser);
    // Region 0 opens a new region with the given country already in the combo box.
    editor.subOpen(country, 0);
    QCOMPARE(editor.cboCountry_Name->currentText(), country);
    QTest::keyClicks(editor.txtRegion_Name, name);
    const int regions = count(QStringLiteral("SELECT COUNT(*) FROM tblRegion"));
    editor.cmdSaveClick();
    QCOMPARE(catalogue.db.dialogs.texts(),
             message.isEmpty() ? QStringList() : QStringList{message});
    // Only the "saved" row adds a region row.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion")),
             regions + (message.isEmpty() ? 1 : 0));
    if (message.isEmpty()) {
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The new region is private and written under Country_ID 136, the id this test suite gives
        // Malta; its node becomes current.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Name = 'Gozo' "
                                      "AND Region_Private = 1 AND Country_ID = 136")),
                 1);
        QCOMPARE(widget.currentItem()->text(0), QStringLiteral("Gozo"));
    }
}

void TestLocationsBrowser::editorRenamesTheNodeItSaves()
{
    Catalogue catalogue;
    TCountry &egyptRecord = *catalogue.countries().FindByName(QStringLiteral("Egypt"));
    const qint32 region = addRegion(egyptRecord, QStringLiteral("My Bay"));
    addSite(region, QStringLiteral("Alpha"));
    const qint32 site = addSite(region, QStringLiteral("Beta"));
    TfrmLocations browser(catalogue.db.context);
    browser.imgWorldMouseDown(QPoint(220, 140));
    QTreeWidgetItem *egypt = rootNamed(*browser.tvLocations, QStringLiteral("Egypt"));
    browser.tvLocations->setCurrentItem(egypt);
    QTreeWidgetItem *bay = nullptr;
    for (int i = 0; i < egypt->childCount(); ++i)
        if (egypt->child(i)->text(0) == QLatin1String("My Bay"))
            bay = egypt->child(i);
    browser.tvLocations->setCurrentItem(bay);
    // Beta, the second child of My Bay, is made current before the editor opens.
    browser.tvLocations->setCurrentItem(bay->child(1));
    QCOMPARE(childTexts(bay), QStringList({"Alpha", "Beta"}));

    // The editor gets the browser's own tree, so the save changes the nodes shown in the browser.
    TBrowserTree tree = browser.fnBrowserTree();
    TfrmLocation editor(catalogue.db.context, tree);
    editor.subOpen(QStringLiteral("Egypt"), QStringLiteral("My Bay"), site);
    // The old name is selected so the typed keys replace it.
    editor.txtLocation_Name->selectAll();
    QTest::keyClicks(editor.txtLocation_Name, QStringLiteral("Aardvark"));
    QVERIFY(editor.changed());
    // The preserve question is answered yes ahead of the save.
    catalogue.db.dialogs.queueAnswer(true);
    editor.cmdSaveClick();
    QCOMPARE(catalogue.db.dialogs.texts(), QStringList{fnPreserveSiteQuestion()});
    // The renamed node moves to its sorted place, ahead of Alpha, and stays current.
    QCOMPARE(childTexts(bay), QStringList({"Aardvark", "Alpha"}));
    QCOMPARE(browser.tvLocations->currentItem()->text(0), QStringLiteral("Aardvark"));
    const auto list = fnPlaceNode(bay)->region()->Locations->NameList();
    QCOMPARE(list, QStringList({"Aardvark", "Alpha"}));
    // Answering yes stored the site as private.
    QCOMPARE(count(QStringLiteral("SELECT Location_Private FROM tblLocation WHERE "
                                  "Location_Name = 'Aardvark'")),
             1);
}

// A position downloaded in another form does not stop the diver saving notes.
void TestLocationsBrowser::editorKeepsAStoredPositionOfAnotherForm()
{
    Catalogue catalogue;
    exec(QStringLiteral("UPDATE tblLocation SET Location_Latitude = '27.733 N' "
                        "WHERE Location_Seq = 1"));
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmLocation editor(catalogue.db.context, browser);
    editor.subOpen(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 1);
    // A stored position in another form is shown as it is, not converted.
    QCOMPARE(editor.txtLocation_Latitude->text(), QStringLiteral("27.733 N"));
    // The notes are set straight on the dataset, and the position field is left untouched.
    catalogue.data().qryLocation->setValue(QStringLiteral("Location_Notes"),
                                           QStringLiteral("Dived it twice"));
    editor.cmdSaveClick();
    // The save gives no message and stores the notes, even though the latitude is not in the typed
    // form.
    QCOMPARE(catalogue.db.dialogs.texts(), QStringList());
    QCOMPARE(foundation::fnLocalText(
                 QStringLiteral("SELECT Location_Notes FROM tblLocation WHERE Location_Seq = 1")),
             QStringLiteral("Dived it twice"));
}

void TestLocationsBrowser::unknownCountryIsEmptiedOnLeaving()
{
    Catalogue catalogue;
    QTreeWidget widget;
    QtPlaceTree tree(&widget, catalogue.data().imgFlags);
    TBrowserTree browser{tree, nullptr};
    TfrmLocation editor(catalogue.db.context, browser);
    editor.subOpen(QString(), QString(), 0);
    editor.cboCountry_Name->setText(QStringLiteral("Atlantis"));
    // Leaving the country field with a name the catalogue lacks empties it.
    editor.cboCountry_NameExit();
    QCOMPARE(editor.cboCountry_Name->text(), QString());
    editor.cboCountry_Name->setText(QStringLiteral("Egypt"));
    editor.cboCountry_NameExit();
    // A known country stays, and the region completer is then filled with that country's regions.
    QCOMPARE(editor.cboCountry_Name->text(), QStringLiteral("Egypt"));
    auto *model = qobject_cast<QStringListModel *>(editor.cboRegion_Name->completer()->model());
    QVERIFY(model);
    QVERIFY(model->stringList().contains(QStringLiteral("Ras Mohammed")));
}

// QTEST_MAIN builds the application object that the widgets need and runs every test slot in
// declaration order.
QTEST_MAIN(TestLocationsBrowser)
#include "tst_locations_browser.moc"
