/*
 * Checks the clickable world map against real places, against its drawn and stored pictures, and
 * against the continents each country is listed under. Function-local statics hold the projection
 * read from the anchor file, the country outlines and the drawing made from both, and every test
 * after the first use shares them. pixelOf turns latitude and longitude into a pixel, and
 * fnHitTest maps that pixel to an area number, with 0 for none. The tests place dive sites on the
 * map, compare lit pictures with the unlit one pixel by pixel, and measure how far colours change.
 * initTestCase must run first, because it opens the test database and loads the country list and
 * stored pictures that the tests read.
 */
#include "common/testdatabase.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "locations/country.h"
#include "locations/mapprojection.h"
#include "locations/operators.h"
#include "locations/widgets/frmlocations.h"
#include "locations/worldmap.h"
#include "locations/worldmapdrawing.h"
#include "locations/worldoutline.h"
#include "platform/error.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <memory>

using namespace locations;

namespace {

// Numbered from 1 so each value can be compared directly with fnHitTest's area number and with a
// country's ContinentID, which leaves 0 free for a pixel in no area.
enum Continent { NorthAmerica = 1, SouthAmerica, Europe, Africa, Asia, Oceania };

// The folder is fixed at build time by a macro, and all three data files below are read from it.
const QString mapFolder = QStringLiteral(THALASSIX_MAP_FOLDER);

const TMapProjection &projection()
{
    // Built on the first call and shared by every later call, so the anchor file is read only
    // once; if fromFile throws, the error surfaces in whichever test first asks for the
    // projection.
    static const TMapProjection map =
        TMapProjection::fromFile(mapFolder + QStringLiteral("/map_anchors.csv"));
    return map;
}

const QVector<TCountryOutline> &outlines()
{
    // Read once, like the projection; pixelsByArea and countriesAreListedWhereTheirLandLies walk
    // these same outlines.
    static const QVector<TCountryOutline> all =
        fnReadOutlines(mapFolder + QStringLiteral("/countries-110m.json"));
    return all;
}

const TWorldMapDrawing &drawing()
{
    // The arguments build the outlines and projection statics first, so they always exist before
    // the drawing does.
    static const TWorldMapDrawing map(outlines(), projection());
    return map;
}

QPoint pixelOf(double latitude, double longitude)
{
    // at() takes longitude first, as x, then latitude, so the order is swapped here; callers pass
    // latitude first, as the data rows are written.
    const QPointF at = projection().at(longitude, latitude);
    // Flooring picks the pixel that holds the projected point: 12.7 becomes 12 and -0.3 becomes
    // -1, where a plain int cast would give 0.
    return {int(std::floor(at.x())), int(std::floor(at.y()))};
}

double distance(QRgb a, QRgb b)
{
    // Euclidean distance over red, green and blue, with alpha ignored. From black to white it is
    // about 441.7, so the thresholds of 24, 32, 60 and 80 used below are small fractions of the
    // full scale.
    return std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b));
}

// The area of a pixel, or -1 when an area's border lies within the given distance, where a
// JPEG picture blurs one side into the other.
int areaAwayFromBorders(int x, int y, int distance)
{
    // With distance 3 this checks a 7 by 7 square, 49 hit tests including the centre itself, and
    // returns -1 at the first neighbour that lies in a different area.
    const int area = fnHitTest(x, y);
    for (int dy = -distance; dy <= distance; ++dy)
        for (int dx = -distance; dx <= distance; ++dx)
            if (fnHitTest(x + dx, y + dy) != area)
                return -1;
    return area;
}

// The outline key of each country code (the ISO numeric code or the name of the outline).
QHash<QString, QString> codeByOutline()
{
    QHash<QString, QString> codes;
    // Maps the first column to the second. countriesAreListedWhereTheirLandLies looks outline keys
    // up here to get country codes.
    QFile file(mapFolder + QStringLiteral("/outline_countries.csv"));
    // An unreadable file gives an empty map, so every key looks up an empty code, and the listing
    // test then fails on its first outline.
    if (!file.open(QIODevice::ReadOnly))
        return codes;
    // Drops the header line.
    file.readLine();
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u',');
        // Each line needs at least two comma-separated fields. If a first field repeats, the later
        // line's value replaces the earlier one.
        codes.insert(fields.at(0), fields.at(1));
    }
    return codes;
}

// How many pixels of a country's land lie in each area (0 = none).
QVector<int> pixelsByArea(const TCountryOutline &outline)
{
    // Each ring becomes its own closed subpath. QPainterPath fills with the odd-even rule by
    // default, so a ring inside another is left as a hole.
    QPainterPath land;
    for (const QPolygonF &ring : outline.rings) {
        QPolygonF projected;
        for (const QPointF &point : ring)
            projected.append(projection().at(point.x(), point.y()));
        land.addPolygon(projected);
        land.closeSubpath();
    }
    // The land is painted white on a black mask the size of the map; antialiasing leaves the edge
    // pixels grey.
    QImage mask(mapWidth, mapHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(land, Qt::white);
    painter.end();
    // Slot 0 collects land that lies in no area, and slots 1 and up collect land in each area.
    QVector<int> pixels(continentCount + 1, 0);
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x)
            if (mask.constScanLine(y)[x] >= 128)
                ++pixels[fnHitTest(x, y)];
    return pixels;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failed open returns from this helper only. The test is already marked as failed, but
    // anchorFileErrors goes on to its own checks.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Test slots run in declaration order after initTestCase, and the three members hold what it loads
// for all of them.
class TestLocationsMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void destinationsSelectTheirContinent_data();
    void destinationsSelectTheirContinent();
    void remoteSitesSelectNoOtherContinent_data();
    void remoteSitesSelectNoOtherContinent();
    void litPixelsAreTheClickArea_data();
    void litPixelsAreTheClickArea();
    void storedPicturesLightTheirArea_data();
    void storedPicturesLightTheirArea();
    void hoverIsClearlyVisible_data();
    void hoverIsClearlyVisible();
    void countriesAreListedWhereTheirLandLies();
    void clickOnSiberiaListsRussia();
    void anchorFileErrors_data();
    void anchorFileErrors();

private:
    // Keeps the test database open for the whole run, because m_countries and m_pictures are
    // loaded from it.
    std::unique_ptr<TestDatabase> m_db;
    TCountryList m_countries;
    // The stored map pictures, looked up by the index fnMapPictureNumber gives for a selected and
    // hovered pair.
    TMapPictures m_pictures;
};

void TestLocationsMap::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // The database must be open before the two loads read from it.
    m_db->open();
    m_countries.Load();
    m_pictures.Load();
    // The seed holds this many pictures. A different count means the stored set no longer matches
    // what fnMapPictureNumber indexes.
    QCOMPARE(m_pictures.count(), 49);
}

void TestLocationsMap::destinationsSelectTheirContinent_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("continent");
    QTest::addColumn<QString>("country");
    // Each row gives a site's latitude and longitude in degrees, with south and west negative, the
    // area its pixel must fall in, and the country code that area's list must show.
    const auto row = [](const char *name, double latitude, double longitude, int continent,
                        const char *country) {
        QTest::newRow(name) << latitude << longitude << continent << QString::fromLatin1(country);
    };
    row("Cozumel", 20.42, -86.92, NorthAmerica, "MX");
    row("Socorro", 18.78, -110.95, NorthAmerica, "MX");
    row("Cabo Pulmo", 23.44, -109.43, NorthAmerica, "MX");
    row("Great Blue Hole", 17.32, -87.53, NorthAmerica, "BZ");
    row("Roatan", 16.32, -86.54, NorthAmerica, "HN");
    row("Grand Cayman", 19.31, -81.25, NorthAmerica, "KY");
    row("Jardines de la Reina", 20.85, -78.92, NorthAmerica, "CU");
    row("Nassau", 25.05, -77.35, NorthAmerica, "BS");
    row("Key Largo", 25.09, -80.45, NorthAmerica, "US");
    row("Monterey", 36.60, -121.89, NorthAmerica, "US");
    row("Port Hardy", 50.72, -127.50, NorthAmerica, "CA");
    row("Cocos Island", 5.53, -87.06, NorthAmerica, "CR");
    row("Bonaire", 12.15, -68.27, NorthAmerica, "BQ");
    row("Curacao", 12.11, -68.93, NorthAmerica, "CW");
    row("Dominica", 15.41, -61.37, NorthAmerica, "DM");
    row("RMS Rhone", 18.37, -64.53, NorthAmerica, "VG");
    row("Fernando de Noronha", -3.85, -32.42, SouthAmerica, "BR");
    row("Abrolhos", -17.96, -38.70, SouthAmerica, "BR");
    row("Arraial do Cabo", -22.97, -42.02, SouthAmerica, "BR");
    row("Bonito", -21.13, -56.48, SouthAmerica, "BR");
    row("Peninsula Valdes", -42.77, -65.03, SouthAmerica, "AR");
    row("Ushuaia", -54.80, -68.30, SouthAmerica, "AR");
    row("Silfra", 64.26, -21.12, Europe, "IS");
    row("Scapa Flow", 58.90, -3.20, Europe, "GB");
    row("St Abbs", 55.90, -2.13, Europe, "GB");
    row("Gozo Blue Hole", 36.05, 14.19, Europe, "MT");
    row("Medas Islands", 42.05, 3.22, Europe, "ES");
    row("Cabo de Palos", 37.63, -0.69, Europe, "ES");
    row("Portofino", 44.30, 9.21, Europe, "IT");
    row("Ustica", 38.70, 13.18, Europe, "IT");
    row("Scandola", 42.37, 8.55, Europe, "FR");
    row("Vis", 43.06, 16.18, Europe, "HR");
    row("Santorini", 36.40, 25.40, Europe, "GR");
    row("Gulen", 60.90, 5.00, Europe, "NO");
    row("White Sea", 66.34, 33.65, Europe, "RU");
    row("Zenobia", 34.90, 33.66, Europe, "CY");
    row("Kas", 36.20, 29.64, Europe, "TR");
    row("Hurghada", 27.26, 33.81, Africa, "EG");
    row("Marsa Alam", 25.07, 34.90, Africa, "EG");
    row("Brothers Islands", 26.31, 34.85, Africa, "EG");
    row("Ras Mohammed", 27.73, 34.25, Africa, "EG");
    row("Dahab Blue Hole", 28.57, 34.54, Africa, "EG");
    row("Sanganeb", 19.73, 37.44, Africa, "SD");
    row("Djibouti", 11.65, 43.00, Africa, "DJ");
    row("Mnemba", -5.82, 39.35, Africa, "TZ");
    row("Watamu", -3.35, 40.02, Africa, "KE");
    row("Tofo", -23.86, 35.55, Africa, "MZ");
    row("Sodwana Bay", -27.54, 32.68, Africa, "ZA");
    row("Aliwal Shoal", -30.27, 30.83, Africa, "ZA");
    row("Gansbaai", -34.58, 19.35, Africa, "ZA");
    row("Nosy Be", -13.32, 48.26, Africa, "MG");
    row("Eilat", 29.50, 34.92, Asia, "IL");
    row("Aqaba", 29.45, 34.98, Asia, "JO");
    row("Jeddah", 21.50, 39.15, Asia, "SA");
    row("Musandam", 26.20, 56.25, Asia, "OM");
    row("Fujairah", 25.13, 56.35, Asia, "AE");
    row("Maldives North Male", 4.17, 73.51, Asia, "MV");
    row("Maldives Ari", 3.90, 72.85, Asia, "MV");
    row("Havelock", 11.97, 92.99, Asia, "IN");
    row("Trincomalee", 8.57, 81.23, Asia, "LK");
    row("Similan Islands", 8.65, 97.64, Asia, "TH");
    row("Koh Tao", 10.10, 99.83, Asia, "TH");
    row("Sipadan", 4.11, 118.63, Asia, "MY");
    row("Tubbataha", 8.95, 119.92, Asia, "PH");
    row("Anilao", 13.76, 120.89, Asia, "PH");
    row("Malapascua", 11.33, 124.11, Asia, "PH");
    row("Tulamben", -8.28, 115.59, Asia, "ID");
    row("Komodo", -8.55, 119.49, Asia, "ID");
    row("Wakatobi", -5.47, 123.95, Asia, "ID");
    row("Lembeh Strait", 1.44, 125.22, Asia, "ID");
    row("Raja Ampat", -0.23, 130.52, Asia, "ID");
    row("Kerama Islands", 26.20, 127.30, Asia, "JP");
    row("Izu Peninsula", 34.90, 139.10, Asia, "JP");
    row("Lake Baikal", 51.90, 105.00, Asia, "RU");
    row("Kamchatka", 53.00, 158.70, Asia, "RU");
    row("Ningaloo Reef", -21.93, 113.93, Oceania, "AU");
    row("Rottnest Island", -32.00, 115.50, Oceania, "AU");
    row("Busselton Jetty", -33.63, 115.34, Oceania, "AU");
    row("Rowley Shoals", -17.30, 119.30, Oceania, "AU");
    row("Osprey Reef", -13.90, 146.60, Oceania, "AU");
    row("SS Yongala", -19.30, 147.62, Oceania, "AU");
    row("Julian Rocks", -28.61, 153.63, Oceania, "AU");
    row("Eaglehawk Neck", -43.00, 147.95, Oceania, "AU");
    row("Lord Howe Island", -31.55, 159.08, Oceania, "AU");
    row("Poor Knights Islands", -35.47, 174.73, Oceania, "NZ");
    row("Milford Sound", -44.67, 167.92, Oceania, "NZ");
    row("Kimbe Bay", -5.45, 150.10, Oceania, "PG");
    row("Gizo", -8.10, 156.84, Oceania, "SB");
    row("SS President Coolidge", -15.53, 167.20, Oceania, "VU");
    row("Noumea", -22.27, 166.45, Oceania, "NC");
    row("Beqa Lagoon", -18.30, 178.10, Oceania, "FJ");
}

// A well-known dive site lies in its continent's area on the map, and a click there lists
// its country.
void TestLocationsMap::destinationsSelectTheirContinent()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(int, continent);
    QFETCH(QString, country);
    // Only the site's own pixel is tested, not its neighbourhood, so a site close to an area's
    // edge still needs that exact pixel to be inside.
    const QPoint at = pixelOf(latitude, longitude);
    QCOMPARE(fnHitTest(at.x(), at.y()), continent);
    // The country is looked up by code in the list initTestCase loaded; a code the list lacks
    // fails at the next check.
    const auto found = std::find_if(m_countries.begin(), m_countries.end(),
                                    [&](const auto &c) { return c->Code == country; });
    QVERIFY(found != m_countries.end());
    // The country must be marked for diving and must list the continent, so that a click on that
    // area lists it.
    QVERIFY((*found)->Diving);
    QVERIFY((*found)->OnContinent(continent));
}

void TestLocationsMap::remoteSitesSelectNoOtherContinent_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("country");
    const auto row = [](const char *name, double latitude, double longitude, const char *country) {
        QTest::newRow(name) << latitude << longitude << QString::fromLatin1(country);
    };
    // These sites lie far from the continents, where the map may leave their pixel in no area at
    // all.
    row("Galapagos", -0.74, -90.31, "EC");
    row("Malpelo", 4.00, -81.60, "CO");
    row("Hawaii", 20.80, -156.30, "US");
    row("Tahiti", -17.60, -149.50, "PF");
    row("Azores", 38.50, -28.60, "PT");
    row("Canary Islands", 28.30, -16.50, "ES");
    row("Cape Verde", 16.70, -22.90, "CV");
    row("Seychelles", -4.60, 55.50, "SC");
    row("Mauritius", -20.30, 57.50, "MU");
    row("Socotra", 12.50, 53.90, "YE");
    row("Cocos (Keeling) Islands", -12.10, 96.90, "CC");
    row("Christmas Island", -10.49, 105.60, "CX");
    row("Palau", 7.14, 134.22, "PW");
    row("Chuuk", 7.42, 151.78, "FM");
    row("Guam", 13.40, 144.80, "GU");
}

// Islands beyond the areas select nothing, or a continent that lists their country: never
// one that leaves it out.
void TestLocationsMap::remoteSitesSelectNoOtherContinent()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, country);
    const QPoint at = pixelOf(latitude, longitude);
    const int area = fnHitTest(at.x(), at.y());
    const auto found = std::find_if(m_countries.begin(), m_countries.end(),
                                    [&](const auto &c) { return c->Code == country; });
    QVERIFY(found != m_countries.end());
    // Area 0 always passes; any other area passes only if the country lists it. On failure the
    // message prints the area number.
    QVERIFY2(area == 0 || (*found)->OnContinent(area), qPrintable(QString::number(area)));
}

void TestLocationsMap::litPixelsAreTheClickArea_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("hovered");
    // Each area appears twice, once hovered alone and once selected alone; the two rows after the
    // loop combine both states.
    for (int area = 1; area <= continentCount; ++area) {
        QTest::addRow("hovered %d", area) << 0 << area;
        QTest::addRow("selected %d", area) << area << 0;
    }
    QTest::newRow("selected and another hovered") << int(Asia) << int(Europe);
    // When the selected and hovered areas are the same, only that one area may change.
    QTest::newRow("selected and hovered alike") << int(Oceania) << int(Oceania);
}

// Exactly the pixels of the selected and the hovered areas change, land and sea.
void TestLocationsMap::litPixelsAreTheClickArea()
{
    QFETCH(int, selected);
    QFETCH(int, hovered);
    // The picture with nothing selected or hovered is the baseline that every lit pixel is
    // compared with.
    const QImage rest = drawing().picture(0, 0);
    const QImage lit = drawing().picture(selected, hovered);
    QStringList wrong;
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x) {
            const int area = fnHitTest(x, y);
            // Area 0 is never lit, even though a selected or hovered value of 0 equals it, because
            // 0 means none.
            const bool inLitArea = area != 0 && (area == selected || area == hovered);
            // A pixel fails when whether it changed does not match whether it lies in a lit area,
            // in either direction. Only the first five failures are kept, to keep the message
            // short.
            if ((lit.pixel(x, y) != rest.pixel(x, y)) != inLitArea && wrong.size() < 5)
                wrong.append(QStringLiteral("(%1,%2) in area %3").arg(x).arg(y).arg(area));
        }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void TestLocationsMap::storedPicturesLightTheirArea_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("hovered");
    for (int area = 1; area <= continentCount; ++area) {
        QTest::addRow("hovered %d", area) << 0 << area;
        QTest::addRow("selected %d", area) << area << 0;
    }
}

// The seed's JPEG pictures show the same: away from an area's border (where JPEG blurs),
// a pixel changes clearly when it lies in the lit area and hardly at all elsewhere.
void TestLocationsMap::storedPicturesLightTheirArea()
{
    QFETCH(int, selected);
    QFETCH(int, hovered);
    // Stored pictures are indexed by the same pair the drawing takes, and the unlit one sits at
    // the index for (0, 0).
    const QImage &rest = m_pictures.at(fnMapPictureNumber(0, 0));
    const QImage &lit = m_pictures.at(fnMapPictureNumber(selected, hovered));
    // Each row sets only one of the two, so their sum is the lit area: selected 0 with hovered 4
    // gives 4.
    const int litArea = selected + hovered;
    int checked = 0;
    QStringList wrong;
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x) {
            // Pixels within 3 of a border are skipped; everything else, sea included, is checked.
            const int area = areaAwayFromBorders(x, y, 3);
            if (area < 0)
                continue;
            ++checked;
            const double change = distance(lit.pixel(x, y), rest.pixel(x, y));
            // The gap between 24 and 32 leaves room for JPEG noise. A lit pixel must change by 32
            // or more, and any other pixel by no more than 24.
            const bool wrongPixel = area == litArea ? change < 32 : change > 24;
            if (wrongPixel && wrong.size() < 5)
                wrong.append(QStringLiteral("(%1,%2) in area %3 changed by %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(area)
                                 .arg(change));
        }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    // Makes sure the border skip left enough to test: more than half of the map's pixels must have
    // been checked.
    QVERIFY(checked > mapWidth * mapHeight / 2);
}

void TestLocationsMap::hoverIsClearlyVisible_data()
{
    QTest::addColumn<int>("area");
    for (int area = 1; area <= continentCount; ++area)
        QTest::addRow("area %d", area) << area;
}

// Every continent's land changes clearly under the mouse, and a selected continent looks
// different again from a hovered one.
void TestLocationsMap::hoverIsClearlyVisible()
{
    QFETCH(int, area);
    // For each area the test builds three pictures: unlit, hovered and selected.
    const QImage rest = drawing().picture(0, 0);
    const QImage hovered = drawing().picture(0, area);
    const QImage selected = drawing().picture(area, 0);
    double hoverChange = 0, selectChange = 0;
    int land = 0;
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x)
            if (fnHitTest(x, y) == area && drawing().isLand(QPoint(x, y))) {
                hoverChange += distance(hovered.pixel(x, y), rest.pixel(x, y));
                // Selected is measured against hovered, not against unlit, so the two lit states
                // must look apart from each other.
                selectChange += distance(selected.pixel(x, y), hovered.pixel(x, y));
                ++land;
            }
    // Without any land pixels, the averages below would divide by zero.
    QVERIFY(land > 0);
    // The averages are per land pixel: more than 80 for hovered against unlit, and more than 60
    // for selected against hovered, on distance's scale of 0 to about 442.
    QVERIFY2(hoverChange / land > 80, qPrintable(QString::number(hoverChange / land)));
    QVERIFY2(selectChange / land > 60, qPrintable(QString::number(selectChange / land)));
}

// A click on lit land lists the country it belongs to: a country is listed under every
// continent whose area holds a tenth or more of its land on the map, and only there.
void TestLocationsMap::countriesAreListedWhereTheirLandLies()
{
    const QHash<QString, QString> codes = codeByOutline();
    QStringList listedByMap, listedByCode;
    for (const TCountryOutline &outline : outlines()) {
        // An outline key missing from the file gives an empty code that no country has, so the
        // check below fails and names that key.
        const QString code = codes.value(outline.key);
        const auto country = std::find_if(m_countries.begin(), m_countries.end(),
                                          [&](const auto &c) { return c->Code == code; });
        QVERIFY2(country != m_countries.end(), qPrintable(outline.key));
        const QVector<int> pixels = pixelsByArea(outline);
        int total = 0;
        for (int count : pixels)
            total += count;
        for (int area = 1; area <= continentCount; ++area) {
            // Only continents other than the country's own are compared.
            if (area == (*country)->ContinentID)
                continue;
            const QString pair = QStringLiteral("%1 in %2").arg(code).arg(area);
            // A tenth or more: with 200 land pixels, 20 in an area puts the pair on the map's list
            // and 19 does not. A country with no land pixels adds nothing to that list.
            if (pixels.at(area) * 10 >= total && total > 0)
                listedByMap.append(pair);
            if ((*country)->OnContinent(area))
                listedByCode.append(pair);
        }
    }
    // Both lists are built in the same order of outlines and areas, so they are equal only when
    // the same "code in area" pairs appear in both.
    QCOMPARE(listedByCode, listedByMap);
}

// Siberia is lit with Asia, so a click there lists Russia, and its dive centres.
void TestLocationsMap::clickOnSiberiaListsRussia()
{
    // This test uses a database of its own, with the catalogue prepared before the rows below are
    // added.
    TestDatabase db;
    db.open();
    subPrepareCatalogue(db.context);
    // Region 900 is attached to Russia through a SELECT on its country code, so no country ID is
    // written out by hand.
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) "
                       "SELECT 900, 900, Country_ID, 'Lake Baikal' FROM tblCountry "
                       "WHERE Country_Code = 'RU'"));
    // An active operator linked to that region is the one the operator caption should count under
    // Asia.
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblOperator (Operator_ID, Operator_Name, Operator_Active, "
                       "Operator_Sales_In_Period) VALUES (1, 'Baikal Divers', 1, 0)"));
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblOperatorRegion (Operator_ID, Region_ID) VALUES (1, 900)"));
    TfrmLocations browser(db.context);
    // Latitude 62 north, longitude 100 east lies in Siberia.
    browser.imgWorldMouseDown(pixelOf(62.0, 100.0));
    QCOMPARE(browser.selectedContinent(), int(Asia));
    QStringList shown;
    for (int i = 0; i < browser.tvLocations->topLevelItemCount(); ++i)
        shown.append(browser.tvLocations->topLevelItem(i)->text(0));
    QVERIFY(shown.contains(QStringLiteral("Russian Federation")));
    // Türkiye, whose own continent is Europe in the map test's data, must also appear here, so it
    // has to list Asia as well; Egypt must not.
    QVERIFY(shown.contains(QStringLiteral("Türkiye")));
    QVERIFY(!shown.contains(QStringLiteral("Egypt")));
    QCOMPARE(browser.panOperators->text(), QStringLiteral("1 Operator found in Asia"));
}

void TestLocationsMap::anchorFileErrors_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QByteArray header = "Latitude,Longitude,X,Y,Place\n";
    // Three distinct anchors, enough to pass the count check, so each row's error comes from the
    // line it adds or changes.
    const QByteArray three = "0,0,200,130,a\n0,10,210,130,b\n10,0,200,118,c\n";
    // An empty text writes no file at all, so fromFile meets a path that does not exist.
    QTest::newRow("no file") << QByteArray() << "Cannot read the world map anchors";
    QTest::newRow("other header") << QByteArray("Lat,Lon,X,Y\n") + three
                                  << "does not start with Latitude,Longitude,X,Y,Place";
    QTest::newRow("text for a number") << header + three + "north,0,1,2,d\n"
                                       << "line 5 is not four numbers and a place";
    QTest::newRow("missing place") << header + "0,0,200,130\n"
                                   << "line 2 is not four numbers and a place";
    QTest::newRow("two anchors") << header + "0,0,200,130,a\n0,10,210,130,b\n"
                                 << "needs at least three anchors";
    // The added anchor repeats latitude 0, longitude 0 with different pixels, so two anchors share
    // one point.
    QTest::newRow("one point twice") << header + three + "0,0,201,131,d\n"
                                     << "Two anchors of the world map share a point";
}

void TestLocationsMap::anchorFileErrors()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // The temporary directory, and the file in it, are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anchors.csv"));
    if (!text.isEmpty())
        writeFile(path, text);
    try {
        // The projection returned is discarded; only the exception matters here.
        TMapProjection::fromFile(path);
        QFAIL("the anchors were accepted");
    } catch (const platform::Error &e) {
        // A substring match, so the full message may also carry the path or other context.
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

QTEST_MAIN(TestLocationsMap)
#include "tst_locations_map.moc"
