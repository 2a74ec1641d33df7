/*
 * Tests dive import from UDDF and Subsurface files, and export to UDDF and CSV, each against a
 * fresh logbook. Each test builds a Logbook, which opens the seed database and prepares the shared
 * country catalogue. It then imports fixtures or files written into temporary folders, and
 * compares the live tblLog rows read back by liveDives, with shown rendering each value as text.
 * Files that cannot be read raise ImportRefused. Database faults raise DbError and must leave the
 * rows, counts, sync stamp and catalogue as they were. The last test drives import and export
 * through the logbook window's menu actions, with the file choice replaced.
 */
#include "common/testdatabase.h"
#include "engine/recalculation.h"
#include "foundation/queries.h"
#include "interchange/diveexport.h"
#include "interchange/diveimport.h"
#include "interchange/importrefused.h"
#include "locations/catalogue.h"
#include "locations/country.h"
#include "logbook/frmlogbook.h"
#include "logbook/tfilter.h"
#include "logbookgenerator.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "platform/progress.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <tuple>

namespace daytime = platform::daytime;

namespace {

// The folder of the sample files, fixed when the tests are compiled. Every fixture path is built
// from it.
const QString fixtures = QStringLiteral(THALASSIX_FIXTURES);

// The columns an import fills and an export writes.
const QStringList exchangedColumns{
    QStringLiteral("Log_Dive_Number"),  QStringLiteral("Log_Date"),
    QStringLiteral("Log_Dive_Time_In"), QStringLiteral("Log_Bottom_Time"),
    QStringLiteral("Log_Depth"),        QStringLiteral("Log_Pressure_Start"),
    QStringLiteral("Log_Pressure_End"), QStringLiteral("Tank_ID"),
    QStringLiteral("Mix_ID"),           QStringLiteral("Log_Country"),
    QStringLiteral("Log_Region"),       QStringLiteral("Log_Location"),
    QStringLiteral("Log_Buddy"),        QStringLiteral("Log_Leader"),
    QStringLiteral("Log_Visibility"),   QStringLiteral("Log_Rating"),
    QStringLiteral("Log_Observations")};

// A logbook from the seed database with the shared country list, as at start.
struct Logbook
{
    // The database is opened before the catalogue is prepared on its context, so the catalogue
    // works on a live connection.
    Logbook()
    {
        db.open();
        locations::subPrepareCatalogue(db.context);
    }

    // Returns the counts of added, skipped and refused dives. Whole-file refusals and database
    // faults come out as exceptions, as the tests below expect.
    interchange::ImportSummary import(const QString &path)
    {
        return interchange::fnImportDives(path, db.context);
    }

    TestDatabase db;
};

QVariant scalar(const QString &sql)
{
    return foundation::fnLocalText(sql);
}

// The table name is spliced into the SQL, so only fixed table names are passed here.
int count(const QString &table)
{
    return foundation::fnLocalInteger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
}

// A column's value as text: dates as yyyy-MM-dd, times as HH:mm, a rating not given as 0.
QString shown(const QString &column, const QVariant &value)
{
    // A missing visibility or rating renders as "0", so it compares equal to an explicit 0. The
    // second UDDF 3.2 dive, for example, expects "0", "0".
    if (value.isNull() &&
        (column == QLatin1String("Log_Visibility") || column == QLatin1String("Log_Rating")))
        return QStringLiteral("0");
    // Dates and times are stored as numbers, and daytime turns them back into a date or a time of
    // day before formatting.
    if (column == QLatin1String("Log_Date"))
        return daytime::toDate(value.toDouble()).toString(Qt::ISODate);
    if (column == QLatin1String("Log_Dive_Time_In"))
        return daytime::toTime(value.toDouble()).toString(QStringLiteral("HH:mm"));
    return value.toString();
}

// The exchanged columns of every live dive in date-time order.
QList<QStringList> liveDives(const QStringList &columns = exchangedColumns)
{
    // Rows with Log_Sync_Status 3 are left out. Log_Seq breaks ties between dives at the same date
    // and time, so a dive's position in the list is stable between calls.
    QSqlQuery rows =
        foundation::fnLocalRows(QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Sync_Status <> 3 "
                                               "ORDER BY Log_Date, Log_Dive_Time_In, Log_Seq")
                                    .arg(columns.join(QStringLiteral(", "))));
    QList<QStringList> dives;
    while (rows.next()) {
        QStringList dive;
        for (int i = 0; i < columns.size(); ++i)
            dive.append(shown(columns.at(i), rows.value(i)));
        dives.append(dive);
    }
    return dives;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // Returns an empty path if the file cannot be opened or is not written in full.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

QByteArray fixture(const QString &name)
{
    QFile file(fixtures + QLatin1Char('/') + name);
    // A missing fixture yields an empty array rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A UDDF 3.2 file of one sound dive and one dive with `dive` inside its <dive>, and
// `people` as more buddies.
QByteArray uddfWith(const QByteArray &dive, const QByteArray &people = {})
{
    // The first dive ('good', 2020-01-01, 10 m, 1800 s) always imports, so tests built on this
    // file expect one dive added besides whatever happens to the 'bad' one. The people bytes go
    // inside <diver> after the owner, so the second dive can link to them by id.
    return "<?xml version='1.0'?><uddf xmlns='http://www.streit.cc/uddf/3.2/' version='3.2.0'>"
           "<generator><name>test</name></generator>"
           "<diver><owner id='me'><personal><firstname>A</firstname><lastname>B</lastname>"
           "</personal></owner>" +
           people +
           "</diver><divesite><site id='s'><name>Reef</name><geography><location>Dahab"
           "</location></geography></site></divesite>"
           "<profiledata><repetitiongroup id='g'>"
           "<dive id='good'><informationbeforedive><datetime>2020-01-01T09:00:00</datetime>"
           "</informationbeforedive><informationafterdive><greatestdepth>10</greatestdepth>"
           "<diveduration>1800</diveduration></informationafterdive></dive>"
           "<dive id='bad'>" +
           dive + "</dive></repetitiongroup></profiledata></uddf>";
}

// Wraps the given bytes in the before-dive and after-dive blocks of a UDDF dive.
QByteArray soundDiveWith(const QByteArray &before, const QByteArray &after)
{
    return "<informationbeforedive>" + before + "</informationbeforedive>" +
           "<informationafterdive>" + after + "</informationafterdive>";
}

// Records each progress window opened as "title maximum". For example, open(1000, "Importing
// Dives") records "Importing Dives 1000". Steps and closing are ignored.
class RecordingProgress : public platform::ProgressSink
{
public:
    void open(int maximum, const QString &title) override
    {
        opened.append(QStringLiteral("%1 %2").arg(title).arg(maximum));
    }
    void step() override {}
    void close() override {}

    QStringList opened;
};

// A generated logbook of a thousand dives, some with names and notes that need escaping,
// numbered in order.
void fillGeneratedLogbook()
{
    // Generates one thousand dives dated from 2001-01-01 on the local connection.
    bench::generateLogbook(QLatin1String(foundation::localConnection),
                           bench::LogbookShape{1000, 7, false, false, QDate(2001, 1, 1)});
    // Every seventh dive gets an apostrophe, a non-ASCII letter, XML special characters, an empty
    // line and leading spaces. Its rating, visibility and mix also vary, so the export has to
    // escape and keep them. For Log_Seq 14 that gives rating 2, visibility 4 and Mix_ID 3.
    QVERIFY(foundation::fnExecSQL(QStringLiteral(
        "UPDATE tblLog SET Log_Buddy = 'Zoë O''Neil', Log_Leader = 'Ahmed Ali', "
        "Log_Observations = 'Saw <two> sharks & a \"ray\"' || char(10) || '' || char(10) || "
        "'  indented line', Log_Rating = Log_Seq % 6, Log_Visibility = Log_Seq % 5, "
        "Mix_ID = 1 + Log_Seq % 3 WHERE Log_Seq % 7 = 0")));
    // Dive numbers are among the exchanged columns, so they are renumbered before the export is
    // compared with the import.
    engine::subRenumberDives();
}

} // namespace

class TestInterchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixtureFields_data();
    void fixtureFields();
    void placesAreRegistered();
    void divesAreLinkedToTheSiteOfTheirPlace_data();
    void divesAreLinkedToTheSiteOfTheirPlace();
    void badFilesAreRefused_data();
    void badFilesAreRefused();
    void largeFileIsRefused();
    void uddfVersions_data();
    void uddfVersions();
    void badDivesAreRefused_data();
    void badDivesAreRefused();
    void duplicatesAreSkipped();
    void faultLeavesLogbookUnchanged_data();
    void faultLeavesLogbookUnchanged();
    void roundTripKeepsEveryField();
    void exportValidatesAgainstSchema();
    void csvExport();
    void browserMenuImportsAndExports();
};

// Each row names a fixture, the index of one of its two dives in liveDives order, and that dive's
// expected values.
void TestInterchange::fixtureFields_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("expected");

    // Columns in the order of exchangedColumns.
    QTest::newRow("UDDF 3.2, first dive") << "two_dives_3_2.uddf" << 0
                                          << QStringList{"1",
                                                         "2019-05-02",
                                                         "10:15",
                                                         "50",
                                                         "20",
                                                         "200",
                                                         "50",
                                                         "2",
                                                         "2",
                                                         "Egypt",
                                                         "Hurghada",
                                                         "Carless Reef",
                                                         "John Smith",
                                                         "Anna Berg",
                                                         "3",
                                                         "4",
                                                         "Turtle at 15 m.\nStrong current & cold."};
    // The expected bottom time of 46 shows that 45.5 minutes is stored rounded up.
    QTest::newRow("UDDF 3.2, second dive: zone ignored, country by code, 45.5 min")
        << "two_dives_3_2.uddf" << 1
        << QStringList{"2",     "2019-05-02", "14:30",     "46", "12.34", "210", "70", "5", "1",
                       "Malta", "Gozo",       "Blue Hole", "",   "",      "0",   "0",  ""};
    QTest::newRow("UDDF 3.1, nitrox and a middle name") << "dives_3_1.uddf" << 0
                                                        << QStringList{"1",
                                                                       "2018-11-20",
                                                                       "09:00",
                                                                       "40",
                                                                       "30.5",
                                                                       "200",
                                                                       "60",
                                                                       "3",
                                                                       "3",
                                                                       "Philippines",
                                                                       "Anilao",
                                                                       "Twin Rocks",
                                                                       "Maria de la Cruz",
                                                                       "",
                                                                       "4",
                                                                       "2",
                                                                       ""};
    // A dive without an end pressure reads back as "0".
    QTest::newRow("UDDF 3.1, trimix, twin tank, no end pressure")
        << "dives_3_1.uddf" << 1
        << QStringList{"2",           "2018-11-20", "14:10",      "30", "45", "230", "0", "8", "5",
                       "Philippines", "Anilao",     "Twin Rocks", "",   "",   "0",   "0", ""};
    QTest::newRow("Subsurface, in a trip, country from the position")
        << "trips.ssrf" << 0
        << QStringList{"1",
                       "2017-06-10",
                       "09:05",
                       "53",
                       "28.4",
                       "220",
                       "60",
                       "3",
                       "2",
                       "Egypt",
                       "",
                       "Shark Reef",
                       "Tom Jones",
                       "Ahmed Ali",
                       "4",
                       "5",
                       "Sharks!\nTwo of them."};
    QTest::newRow("Subsurface, outside trips, region from the site")
        << "trips.ssrf" << 1
        << QStringList{"2",     "2017-08-01", "11:20",     "40", "18", "200", "80", "2", "1",
                       "Malta", "Gozo",       "Blue Hole", "",   "",   "2",   "3",  ""};
}

// Every fixture used here holds exactly two dives, none refused. Values are compared column by
// column, so a failure names the column that differs.
void TestInterchange::fixtureFields()
{
    QFETCH(QString, file);
    QFETCH(int, position);
    QFETCH(QStringList, expected);
    Logbook logbook;
    const interchange::ImportSummary summary = logbook.import(fixtures + QLatin1Char('/') + file);
    QCOMPARE(summary.added, 2);
    QCOMPARE(summary.refused.size(), 0);
    const QList<QStringList> dives = liveDives();
    QCOMPARE(dives.size(), 2);
    for (int i = 0; i < exchangedColumns.size(); ++i)
        QVERIFY2(
            dives.at(position).at(i) == expected.at(i),
            qPrintable(QStringLiteral("%1: %2, expected %3")
                           .arg(exchangedColumns.at(i), dives.at(position).at(i), expected.at(i))));
}

void TestInterchange::placesAreRegistered()
{
    Logbook logbook;
    logbook.import(fixtures + QStringLiteral("/two_dives_3_2.uddf"));
    // New dives, with the figures of a full recalculation: 200 to 50 bar of a 12 l tank
    // at 20 m for 50 minutes uses 12 l a minute.
    QCOMPARE(liveDives({QStringLiteral("Log_Sync_Status"), QStringLiteral("Log_Air_Consumption"),
                        QStringLiteral("Log_Bottom_Time_TD"), QStringLiteral("Log_Units")}),
             (QList<QStringList>{{"1", "12", "50", "1"}, {"1", "15", "96", "1"}}));
    // Each place must exist exactly once as a site, joined through its region to a country marked
    // for diving.
    for (const auto &[site, region, country] : {std::tuple{"Carless Reef", "Hurghada", "Egypt"},
                                                std::tuple{"Blue Hole", "Gozo", "Malta"}})
        QCOMPARE(foundation::fnLocalInteger(
                     QStringLiteral(
                         "SELECT COUNT(*) FROM tblLocation INNER JOIN tblLocationRegion ON "
                         "tblLocation.Location_Seq = tblLocationRegion.Location_Seq INNER JOIN "
                         "tblRegion ON tblLocationRegion.Region_Seq = tblRegion.Region_Seq "
                         "INNER JOIN tblCountry ON tblRegion.Country_ID = tblCountry.Country_ID "
                         "WHERE Location_Name = :site AND Region_Name = :region AND "
                         "Country_Name = :country AND Country_Diving = 1"),
                     {{QStringLiteral("site"), site},
                      {QStringLiteral("region"), region},
                      {QStringLiteral("country"), country}}),
                 1);
    // The import must flag the logbook as changed.
    QVERIFY(logbook.db.context.logbookChanged);
}

// The seed holds one Blue Hole in Egypt (Dahab, central ID 16) and one in Malta's region
// "Malta and Gozo"; the file's second dive is at Malta, Gozo, Blue Hole.
void TestInterchange::divesAreLinkedToTheSiteOfTheirPlace_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("linked");
    QTest::addColumn<int>("newRegions");
    QTest::newRow("no such region in the catalogue") << ""
                                                     << "" << 0 << 2;
    QTest::newRow("region in the catalogue") << "Gozo"
                                             << "Blue Hole" << 700 << 1;
    QTest::newRow("spelt otherwise") << " GOZO"
                                     << "blue hole" << 700 << 1;
}

void TestInterchange::divesAreLinkedToTheSiteOfTheirPlace()
{
    QFETCH(QString, region);
    QFETCH(QString, site);
    QFETCH(int, linked);
    QFETCH(int, newRegions);
    Logbook logbook;
    // Seeds a region under country 136 and a site with Location_ID 700. The link insert must come
    // last, because it takes the largest Location_Seq and Region_Seq, which are the two rows just
    // added.
    if (!region.isEmpty()) {
        const QVariantMap place{{QStringLiteral("region"), region}, {QStringLiteral("site"), site}};
        foundation::fnLocalRows(
            QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) "
                           "SELECT MAX(Region_Seq) + 1, 0, 136, :region FROM tblRegion"),
            place);
        foundation::fnLocalRows(
            QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) "
                           "SELECT MAX(Location_Seq) + 1, 700, :site FROM tblLocation"),
            place);
        foundation::fnLocalRows(QStringLiteral(
            "INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) "
            "SELECT MAX(Location_Seq), (SELECT MAX(Region_Seq) FROM tblRegion) FROM tblLocation"));
    }
    // Counted after seeding, so the final comparison measures only what the import adds.
    const int regions = count(QStringLiteral("tblRegion"));

    logbook.import(fixtures + QStringLiteral("/two_dives_3_2.uddf"));

    // The Hurghada dive has no site in the catalogue and keeps Location_ID 0.
    QCOMPARE(liveDives({QStringLiteral("Log_Region"), QStringLiteral("Location_ID")}),
             (QList<QStringList>{{"Hurghada", "0"}, {"Gozo", QString::number(linked)}}));
    QCOMPARE(count(QStringLiteral("tblRegion")), regions + newRegions);
}

void TestInterchange::badFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // "cut short" keeps the first two thirds of a valid file, so the XML starts well but stops
    // mid-document.
    const QByteArray uddf = fixture(QStringLiteral("two_dives_3_2.uddf"));
    QTest::newRow("not XML") << QByteArray("Date,Depth\n2019-05-02,20\n") << "holds no XML";
    QTest::newRow("empty") << QByteArray() << "holds no XML";
    QTest::newRow("XML of another kind")
        << QByteArray("<?xml version='1.0'?><gpx><trk/></gpx>") << "another kind (<gpx>)";
    QTest::newRow("cut short") << uddf.left(uddf.size() * 2 / 3) << "ends too soon";
    QTest::newRow("not well formed")
        << QByteArray("<divelog><dives><dive></dives></divelog>") << "not well-formed";
    // The entities are small, but a file with a document type or entity declarations is refused
    // for holding them at all.
    QTest::newRow("entity declarations")
        << QByteArray("<?xml version='1.0'?><!DOCTYPE uddf [<!ENTITY a 'aaaaaaaaaa'>"
                      "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>]><uddf version='3.2.0'>&b;"
                      "</uddf>")
        << "document type or entities";
    QTest::newRow("undeclared entity")
        << QByteArray("<?xml version='1.0'?><uddf version='3.2.0'>&x;</uddf>") << "not well-formed";
    QTest::newRow("UDDF 3.3")
        << QByteArray("<uddf version='3.3.0'><generator><name>x</name></generator></uddf>")
        << "versions 3.0 to 3.2";
}

// If no ImportRefused is thrown, message stays empty and the check below fails, because every
// expected reason is non-empty. The row count shows that nothing was kept from a refused file.
void TestInterchange::badFilesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    Logbook logbook;
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("bad.uddf"), content);
    QString message;
    try {
        logbook.import(path);
    } catch (const interchange::ImportRefused &e) {
        message = e.message();
    }
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(count(QStringLiteral("tblLog")), 0);
}

void TestInterchange::largeFileIsRefused()
{
    Logbook logbook;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("huge.uddf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<uddf version='3.2.0'>");
    // 200 × 1024 × 1024 = 209,715,200 bytes. Only the opening tag is real content.
    QVERIFY(file.resize(200LL * 1024 * 1024)); // sparse: no disk is spent on it
    file.close();
    QVERIFY_THROWS_EXCEPTION(interchange::ImportRefused, logbook.import(file.fileName()));
    QCOMPARE(count(QStringLiteral("tblLog")), 0);
}

void TestInterchange::uddfVersions_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("read");
    QTest::newRow("3.0.0") << QByteArray("3.0.0") << true;
    QTest::newRow("3.1.2") << QByteArray("3.1.2") << true;
    QTest::newRow("3.2") << QByteArray("3.2") << true;
    QTest::newRow("2.2.0") << QByteArray("2.2.0") << false;
    QTest::newRow("3.20") << QByteArray("3.20") << false;
    QTest::newRow("none") << QByteArray() << false;
}

void TestInterchange::uddfVersions()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, read);
    Logbook logbook;
    QTemporaryDir dir;
    QByteArray content = uddfWith(soundDiveWith("<datetime>2020-01-02T09:00:00</datetime>",
                                                "<greatestdepth>10</greatestdepth>"
                                                "<diveduration>1800</diveduration>"));
    // Swaps in the tested version attribute; the "none" row leaves it empty. The rows require 3.2
    // to be read but 3.20 refused, so the minor number is taken whole, not by prefix.
    content.replace("version='3.2.0'", QByteArray("version='" + version + "'"));
    const QString path = writeFile(dir, QStringLiteral("dives.uddf"), content);
    // Both dives of the built file count when the version is accepted.
    if (read)
        QCOMPARE(logbook.import(path).added, 2);
    else
        QVERIFY_THROWS_EXCEPTION(interchange::ImportRefused, logbook.import(path));
}

void TestInterchange::badDivesAreRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // Each row breaks one rule in the second dive only. The first dive must still be added.
    const QByteArray date = "<datetime>2020-01-02T09:00:00</datetime>";
    const QByteArray duration = "<diveduration>1800</diveduration>";
    QTest::newRow("negative depth")
        << uddfWith(soundDiveWith(date, "<greatestdepth>-5</greatestdepth>" + duration))
        << "its depth is negative";
    QTest::newRow("year 3000") << uddfWith(
                                      soundDiveWith("<datetime>3000-01-01T10:00:00</datetime>",
                                                    "<greatestdepth>10</greatestdepth>" + duration))
                               << "its date 3000-01-01 lies in the future";
    QTest::newRow("no date") << uddfWith(soundDiveWith("", "<greatestdepth>10</greatestdepth>" +
                                                               duration))
                             << "it has no date";
    QTest::newRow("depth not a number")
        << uddfWith(soundDiveWith(date, "<greatestdepth>deep</greatestdepth>" + duration))
        << "the greatest depth \"deep\" is not a number";
    // First and last names of 40 and 12 characters, 52 in all, exceed the 50-character buddy
    // column. The link in the before-dive block attaches this buddy to the dive.
    QTest::newRow("buddy longer than the column")
        << uddfWith(soundDiveWith("<link ref='long'/>" + date,
                                  "<greatestdepth>10</greatestdepth>" + duration),
                    "<buddy id='long'><personal><firstname>" + QByteArray(40, 'x') +
                        "</firstname><lastname>" + QByteArray(12, 'y') +
                        "</lastname></personal></buddy>")
        << "its buddy is longer than 50 characters";
    // The tank data sits between the before-dive and after-dive blocks, so this dive is built by
    // hand rather than with soundDiveWith. The pressure is far above 400 bar.
    QTest::newRow("pressure beyond any tank")
        << uddfWith("<informationbeforedive>" + date +
                    "</informationbeforedive><tankdata><tankpressurebegin>90000000"
                    "</tankpressurebegin></tankdata><informationafterdive><greatestdepth>10"
                    "</greatestdepth>" +
                    duration + "</informationafterdive>")
        << "its tank pressures are not between 0 and 400 bar";
}

void TestInterchange::badDivesAreRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    Logbook logbook;
    QTemporaryDir dir;
    const interchange::ImportSummary summary =
        logbook.import(writeFile(dir, QStringLiteral("dives.uddf"), content));
    // One dive is added and one refused. The summary names the refused dive by its place in the
    // file, and only the 2020-01-01 dive is stored.
    QCOMPARE(summary.added, 1);
    QCOMPARE(summary.refused.size(), 1);
    QCOMPARE(summary.refused.first().reason, reason);
    QVERIFY2(summary.text().contains(QStringLiteral("Dive 2 in the file")),
             qPrintable(summary.text()));
    QCOMPARE(liveDives({QStringLiteral("Log_Date")}), QList<QStringList>{{"2020-01-01"}});
}

// A second import of the same file must add nothing, report both dives as duplicates and leave the
// row count at 2.
void TestInterchange::duplicatesAreSkipped()
{
    Logbook logbook;
    const QString file = fixtures + QStringLiteral("/two_dives_3_2.uddf");
    logbook.import(file);
    const interchange::ImportSummary again = logbook.import(file);
    QCOMPARE(again.text(),
             QStringLiteral("Dives added: 0\nDuplicates skipped: 2\nDives refused: 0"));
    QCOMPARE(count(QStringLiteral("tblLog")), 2);
}

// Each trigger aborts the second import at a different stage: inserting a dive, linking a new
// site, or the recalculation's update of Log_Bottom_Time_TD. The first import leaves two rows in
// tblLog, so the first trigger fires on the second import's first dive insert.
void TestInterchange::faultLeavesLogbookUnchanged_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("second insert") << QStringLiteral(
        "CREATE TRIGGER fault BEFORE INSERT ON tblLog WHEN (SELECT COUNT(*) FROM tblLog) >= 2 "
        "BEGIN SELECT RAISE(ABORT, 'disk fault'); END");
    QTest::newRow("new dive site")
        << QStringLiteral("CREATE TRIGGER fault BEFORE INSERT ON tblLocationRegion "
                          "BEGIN SELECT RAISE(ABORT, 'disk fault'); END");
    QTest::newRow("recalculation")
        << QStringLiteral("CREATE TRIGGER fault BEFORE UPDATE OF Log_Bottom_Time_TD ON tblLog "
                          "BEGIN SELECT RAISE(ABORT, 'disk fault'); END");
}

// Takes a snapshot of the live dives, four table counts and the tblLog sync stamp, then requires
// all of them unchanged after the failed import. A partly applied import would change at least one
// of them.
void TestInterchange::faultLeavesLogbookUnchanged()
{
    QFETCH(QString, trigger);
    Logbook logbook;
    logbook.import(fixtures + QStringLiteral("/dives_3_1.uddf"));
    const QList<QStringList> before = liveDives();
    const QStringList tables{QStringLiteral("tblLog"), QStringLiteral("tblRegion"),
                             QStringLiteral("tblLocation"), QStringLiteral("tblLocationRegion")};
    QList<int> counts;
    for (const QString &table : tables)
        counts.append(count(table));
    const QString stamp = scalar(QStringLiteral("SELECT Change_DateTime FROM tblSynchronise WHERE "
                                                "Synchronise_Table_Name = 'tblLog'"))
                              .toString();
    // The trigger is created after the first import, so only the import of trips.ssrf meets it.
    QVERIFY(foundation::fnExecSQL(trigger));

    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             logbook.import(fixtures + QStringLiteral("/trips.ssrf")));
    QCOMPARE(liveDives(), before);
    for (int i = 0; i < tables.size(); ++i)
        QCOMPARE(count(tables.at(i)), counts.at(i));
    QCOMPARE(scalar(QStringLiteral("SELECT Change_DateTime FROM tblSynchronise WHERE "
                                   "Synchronise_Table_Name = 'tblLog'"))
                 .toString(),
             stamp);
    // The shared list no longer holds the region the import made and lost.
    const auto malta = logbook.db.context.countryList->FindByName(QStringLiteral("Malta"));
    QVERIFY(malta);
    // Passes if Malta has no region list, or its list holds no Gozo, or tblRegion does hold a
    // Gozo. The in-memory list must not keep a region the database lost. Gozo can come only from
    // trips.ssrf, because dives_3_1 is set in the Philippines.
    QVERIFY(!malta->Regions || !malta->Regions->FindByName(QStringLiteral("Gozo")) ||
            foundation::fnLocalInteger(
                QStringLiteral("SELECT COUNT(*) FROM tblRegion WHERE Region_Name = 'Gozo'")) > 0);
}

void TestInterchange::roundTripKeepsEveryField()
{
    Logbook logbook;
    fillGeneratedLogbook();
    const QList<QStringList> exported = liveDives();
    QVERIFY(exported.size() > 900);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logbook.uddf"));
    const interchange::ExportSummary written = interchange::fnExportDives(path);
    QCOMPARE(written.written, int(exported.size()));

    // Every row is removed, so the import does not skip the dives as duplicates of what is already
    // stored.
    QVERIFY(foundation::fnExecSQL(QStringLiteral("DELETE FROM tblLog")));
    RecordingProgress progress;
    // The sink is set only around the import and reset straight after, so the context never keeps
    // a pointer to this local object.
    logbook.db.context.progress = &progress;
    const interchange::ImportSummary summary = logbook.import(path);
    logbook.db.context.progress = nullptr;
    QVERIFY2(summary.refused.isEmpty(), qPrintable(summary.text()));
    QCOMPARE(summary.added, int(exported.size()));
    // With 1000 exported dives, the expected entry is "Importing Dives 1000".
    QVERIFY(progress.opened.contains(QStringLiteral("Importing Dives %1").arg(exported.size())));

    const QList<QStringList> imported = liveDives();
    QCOMPARE(imported.size(), exported.size());
    // Compared row by row, so a failure names the first dive that differs.
    for (int i = 0; i < exported.size(); ++i)
        QCOMPARE(imported.at(i), exported.at(i));
}

void TestInterchange::exportValidatesAgainstSchema()
{
    const QString schema = QStringLiteral(THALASSIX_UDDF_SCHEMA);
    // A missing schema or xmllint skips the test instead of failing it.
    if (!QFile::exists(schema))
        QSKIP("The published UDDF 3.2 schema is not in tests/interchange/schema/.");
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        QSKIP("xmllint (libxml2-utils) is not installed.");
    Logbook logbook;
    fillGeneratedLogbook();
    // The fixture dives are added to the generated ones, so the export holds both kinds of data.
    logbook.import(fixtures + QStringLiteral("/two_dives_3_2.uddf"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logbook.uddf"));
    interchange::fnExportDives(path);
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--noout"), QStringLiteral("--schema"), schema, path});
    QVERIFY(xmllint.waitForFinished(60000));
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().left(2000).constData());
}

void TestInterchange::csvExport()
{
    Logbook logbook;
    logbook.import(fixtures + QStringLiteral("/trips.ssrf"));
    // The notes get a quote, a comma and a line break, and the dive centre an apostrophe. In the
    // expected CSV below, only the notes are quoted, with inner quotes doubled and the line break
    // kept. Rows end in CR LF.
    QVERIFY(foundation::fnExecSQL(QStringLiteral(
        "UPDATE tblLog SET Log_Observations = 'Said \"hi\", then' || char(10) || 'left', "
        "Log_Dive_Centre = 'Zoë''s Divers' WHERE Log_Dive_Number = 1")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logbook.csv"));
    const int first = foundation::fnLocalInteger(
        QStringLiteral("SELECT Log_Seq FROM tblLog WHERE Log_Dive_Number = 1"));
    // The set limits the export to the dive with that Log_Seq. Without it, both dives are written,
    // as the last check shows.
    QCOMPARE(interchange::fnExportDives(path, QSet<int>{first}).written, 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("Number,Date,Time In,Bottom Time,Depth,Pressure Start,Pressure End,"
                            "Tank,Tank Volume,Gas,Weights,Weights Units,Country,Region,Dive Site,"
                            "Buddy,Dive Leader,Dive Centre,Visibility,Rating,Notes\r\n"
                            "1,2017-06-10,09:05,53,28.40,220,60,15 Litre,15,Nitrox 32,0,Kg,Egypt,,"
                            "Shark Reef,Tom Jones,Ahmed Ali,Zoë's Divers,4,5,"
                            "\"Said \"\"hi\"\", then\nleft\"\r\n"));
    QCOMPARE(interchange::fnExportDives(path).written, 2);
}

void TestInterchange::browserMenuImportsAndExports()
{
    Logbook logbook;
    // A search filter is set before the window is shown.
    logbook.db.context.logbookFilter = logbook::fnNewSearchFilter();
    logbook::ShowLogbook(logbook.db.context);
    logbook::TfrmLogbook &window = *logbook::frmLogbook();
    QTemporaryDir dir;
    QString chosen = writeFile(dir, QStringLiteral("notes.txt"), "Just some notes");
    // No file dialog opens. Each action gets whatever path chosen holds at that moment, so
    // reassigning chosen steers the later actions.
    window.chooseFile = [&chosen](bool) { return chosen; };
    const auto trigger = [&window](const char *name) {
        window.findChild<QAction *>(QLatin1String(name))->trigger();
    };

    // A plain text file is refused, and the refusal reaches the diver as one dialog message.
    trigger("mnuImportDives");
    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{"No dives were imported from this file.\n\nThe file is not a dive file: "
                         "it holds no XML."});
    logbook.db.dialogs.clear();
    chosen = fixtures + QStringLiteral("/trips.ssrf");
    trigger("mnuImportDives");
    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{"Dives added: 2\nDuplicates skipped: 0\nDives refused: 0"});
    // After the import, the window's logbook query lists both new dives.
    QCOMPARE(logbook.db.data->qryLogbook->recordCount(), 2);

    // With the search listing one dive, the diver may export just that one.
    window.cmdFindClick();
    // Searching by country for Malta leaves exactly one dive listed.
    window.cboSearchIn->setCurrentIndex(window.cboSearchIn->findText(QStringLiteral("Country")));
    window.cboSearchInClick();
    window.cboLookFor->setCurrentText(QStringLiteral("Malta"));
    window.cmdSearchClick();
    QCOMPARE(logbook.db.data->qryLogbook->recordCount(), 1);
    logbook.db.dialogs.clear();
    // The queued yes answers the question of exporting only the listed dive.
    logbook.db.dialogs.queueAnswer(true);
    chosen = dir.filePath(QStringLiteral("listed.csv"));
    trigger("mnuExportDives");
    QCOMPARE(
        logbook.db.dialogs.texts(),
        (QStringList{"Export only the dive listed?\n(No exports the whole logbook of 2 dives.)",
                     "Dives exported: 1"}));
    QFile csv(chosen);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Two line ends: the header and the one listed dive.
    QCOMPARE(csv.readAll().count("\r\n"), 2);
    // Deletes the window that ShowLogbook created.
    delete logbook::frmLogbook();
}

QTEST_MAIN(TestInterchange)
#include "tst_interchange.moc"
