/*
 * Qt Test suite for the program's startup and data layer: seeding a private SQLite logbook on
 * first start, reading the settings file, refusing unusable files without changing them, upgrading
 * older schema versions, giving regions, dive sites and dives global identities, the SQL helpers,
 * reopening queries, command-line parsing and applying a pending update. Most tests build a
 * TestDatabase, open it with default or altered settings, then inspect the file through the named
 * local connection using the scalar and columnsOf helpers. Fixture files are written on their own
 * named connection, which is closed and removed before the code under test opens the same path.
 * definedColumns takes the expected table shape from the schema description, so the column checks
 * follow the schema as it changes.
 */
#include "common/testdatabase.h"
#include "foundation/queries.h"
#include "foundation/schema.h"
#include "foundation/startup.h"
#include "platform/clipboard.h"
#include "platform/dberror.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using foundation::schema::currentVersion;

namespace {

QSet<QString> columnsOf(QSqlDatabase db, const QString &table)
{
    QSet<QString> result;
    QSqlQuery q(db);
    // The table name is put into the text unquoted, so it must be a plain identifier.
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        result.insert(q.value(1).toString());
    return result;
}

// Collects the columns the schema description gives a table at one version. The range is
// half-open: a column with since 7 and until 9 is present at versions 7 and 8 and absent at 9.
QSet<QString> definedColumns(const QString &table, int version)
{
    QSet<QString> result;
    for (const auto &c : foundation::schema::table(table).columns)
        if (version >= c.since && version < c.until)
            result.insert(c.name);
    return result;
}

// Runs a query on the connection the code under test opened. If the query fails or finds no row,
// it returns an invalid QVariant, which reads as 0 through toInt and as an empty string through
// toString.
QVariant scalar(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(QLatin1String(foundation::localConnection)));
    // A failing statement is not reported here, so callers compare against the expected value
    // directly.
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// A logbook file written the way an older program version left it.
void writeFixture(const QString &path, int version)
{
    const QString name = QStringLiteral("fixture");
    {
        // The inner block lets db and q go out of scope before removeDatabase below, which needs
        // the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Files older than version 5 are written with version 5's tables but keep their own number
        // in tblSystem: version 4 gives shape 5 with System_Version 4, and version 0 gives shape 5
        // with System_Version 0.
        const int shape = std::max(version, 5);
        // A version newer than the program's gets the current tables but keeps its higher number
        // in the system row. For example, 12 is written with currentVersion's tables and
        // System_Version 12.
        for (const QString &s :
             foundation::schema::createStatements(std::min(shape, currentVersion)))
            QVERIFY2(q.exec(s), qPrintable(s));
        // Countries 1 and 2 carry two-character codes that the version 6 upgrade test expects to
        // become FR and US. Country 3 already has FR. Regions 1 and 2 carry Region_ID 0 and 40.
        const QStringList rows{
            "INSERT INTO tblSystem (System_Version, System_Web_Updates, "
            "System_Web_Updates_Interval) "
            "VALUES (" +
                QString::number(version) + ", 1, 7)",
            "INSERT INTO tblDiver (Diver_Seq, Diver_First_Name, Diver_Last_Name, Diver_Email, "
            "Diver_First_Dive_Number) VALUES (1, 'Ann', 'O''Hara', 'ann@example.org', 1)",
            "INSERT INTO tblCountry (Country_ID, Continent_ID, Country_Code, Country_Name) VALUES "
            "(1, 3, 'F2', 'France'), (2, 1, 'U2', 'United States'), (3, 3, 'FR', 'Old France')",
            "INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) VALUES "
            "(1, 0, 1, 'Côte d''Azur'), (2, 40, 2, 'Florida Keys')",
            "INSERT INTO tblSynchronise (Synchronise_Table_Name, Synchronise_Name, "
            "Synchronise_Method, Synchronise_Order) VALUES ('tblLog', 'Dive Log', 6, 30)"};
        for (const QString &s : rows)
            QVERIFY2(q.exec(s), qPrintable(s));
        // Only files shaped like version 5 get sites that carry their region in Region_Seq and
        // Region_ID. Site 9 has no Region_Seq, and the version 5 upgrade test expects it to get no
        // link row.
        if (shape == 5) {
            QVERIFY(
                q.exec("INSERT INTO tblLocation (Location_Seq, Location_ID, Region_Seq, Region_ID, "
                       "Livaboard_ID, Location_Name) VALUES (7, 0, 1, 0, 0, 'Le Sec'), "
                       "(8, 99, 2, 40, 0, 'Molasses Reef'), (9, 0, NULL, 0, 0, 'Loose Site')"));
            QVERIFY(
                q.exec("INSERT INTO tblOperatorRegion (Operator_ID, Region_ID) VALUES (5, 40)"));
        }
        db.close();
    }
    // Removing the connection name lets later fixtures reuse it.
    QSqlDatabase::removeDatabase(name);
}

// The schema and the system row of a file, read on a connection of its own.
QString contentOf(const QString &path)
{
    QString result;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        // Collects the SQL text of every schema object followed by System_Version, each ended by
        // ';'. Comparing the result before and after a start shows whether the schema or the
        // version number was changed. If the open fails, the query yields nothing and the result
        // is empty.
        q.exec("SELECT sql FROM sqlite_master UNION ALL SELECT System_Version FROM tblSystem");
        while (q.next())
            result += q.value(0).toString() + QLatin1Char(';');
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return result;
}

// A file that cannot be opened gives an empty array, so in comparisons a missing file looks the
// same as an empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first, so a path such as a bin/ file or a webupdate/ file can be
    // written into a fresh temporary folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds program-like bytes in which the version text sits between the marker and a zero byte,
// with filler bytes on both sides. pendingUpdate stamps both the running program and the launcher
// this way and expects their versions to be compared.
QByteArray stampedProgram(const char *version)
{
    // The literal is split after the escape so that the following letter, a hexadecimal digit, is
    // not read as part of the \x escape.
    return QByteArray("\x7f"
                      "ELF junk ") +
           QByteArray("@@THALASSIX-") + "VERSION@@:" + version + QByteArray(1, '\0') + "more junk";
}

} // namespace

// Each private slot is run as a test. A slot ending in _data supplies the rows for the test slot
// of the same name.
class TestFoundation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstStartSeedsThePrivateDatabase();
    void seedHoldsEveryTableAndItsRows();
    void settingsFileIsReadAsWritten_data();
    void settingsFileIsReadAsWritten();
    void badDatabaseSettingsAreToldAndTouchNothing_data();
    void badDatabaseSettingsAreToldAndTouchNothing();
    void unusableLogbooksAreRefusedUntouched_data();
    void unusableLogbooksAreRefusedUntouched();
    void upgradeBringsOldFilesToTheCurrentSchema_data();
    void upgradeBringsOldFilesToTheCurrentSchema();
    void upgradeFromVersion5LinksSitesToRegions();
    void upgradeFromVersion6RepairsCodesAndCopiesTheAuthor();
    void upgradeAddsColumnsThatCameLaterInTheVersion();
    void upgradeGivesEveryPlaceItsOwnIdentity_data();
    void upgradeGivesEveryPlaceItsOwnIdentity();
    void everyLogbookGivesTheStartingPlacesIdentitiesOfItsOwn();
    void startGivesDivesWithoutIdentityOneAndKeepsTheOthers();
    void failedStatementGoesToTheClipboard_data();
    void failedStatementGoesToTheClipboard();
    void scalarHelpers_data();
    void scalarHelpers();
    void scalarHelperRefusesText();
    void fillListAndContinentName();
    void reopenKeepsTheCurrentRow();
    void logbookQueryShowsLiveDivesOfTheDiver();
    void movingARegionRenamesOnlyItsOwnDives();
    void commandLineOptions_data();
    void commandLineOptions();
    void pendingUpdate_data();
    void pendingUpdate();
};

// A default start creates the private logbook under the application data folder, with no group or
// other permissions, at the current version, and shows no dialog.
void TestFoundation::firstStartSeedsThePrivateDatabase()
{
    TestDatabase t;
    t.open();
    const QString path = t.appData() + QStringLiteral("/Thalassix/Thalassix.dat");
    QVERIFY(QFileInfo::exists(path));
    // Masks the group and other read and write bits; none of them may be set.
    QCOMPARE(QFileInfo(path).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFileDevice::Permissions());
    QCOMPARE(t.context.schemaVersion, currentVersion);
    QVERIFY(t.dialogs.shown().isEmpty());
    // Only data sets with a positive tag are open after the start; every other data set must be
    // closed.
    for (const platform::DataSet *set : t.data->queries())
        QCOMPARE(set->isOpen(), set->tag() > 0);
    QCOMPARE(t.data->qryDiver->value(QStringLiteral("Diver_Seq")).toInt(), 1);
    QCOMPARE(t.data->qrySystem->value(QStringLiteral("System_Version")).toInt(), currentVersion);
}

// A freshly seeded logbook has exactly the columns the schema defines for the current version,
// plus the starting rows of each reference table.
void TestFoundation::seedHoldsEveryTableAndItsRows()
{
    TestDatabase t;
    t.open();
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(foundation::localConnection));
    for (const auto &table : foundation::schema::tables())
        QCOMPARE(columnsOf(db, table.name), definedColumns(table.name, currentVersion));

    // The values are joined with '/' into one string. The last synchronisation is stored as a real
    // zero, so it reads as 0.0 in SQLite's text form.
    QCOMPARE(scalar("SELECT System_Version || '/' || System_Last_Synchronise || '/' || "
                    "System_Web_Updates || '/' || System_Web_Updates_Interval FROM tblSystem")
                 .toString(),
             QStringLiteral("%1/0.0/1/7").arg(currentVersion));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblSystem").toInt(), 1);
    QCOMPARE(scalar("SELECT Diver_First_Dive_Number || '/' || Diver_Previous_BT FROM tblDiver "
                    "WHERE Diver_Seq = 1")
                 .toString(),
             QStringLiteral("1/0"));
    // The same synchronisation row is expected after a version 5 upgrade, so seeded and upgraded
    // logbooks agree.
    QCOMPARE(
        scalar("SELECT Synchronise_Name || '/' || Synchronise_Method || '/' || Synchronise_Order "
               "FROM tblSynchronise WHERE Synchronise_Table_Name = 'tblLocationRegion'")
            .toString(),
        QStringLiteral("Dive Site - Region/8/21"));
    QCOMPARE(scalar("SELECT group_concat(Continent_ID || ' ' || Continent_Name, ', ') FROM "
                    "(SELECT * FROM tblContinent ORDER BY Continent_ID)")
                 .toString(),
             QStringLiteral("1 North America, 2 South America, 3 Europe, 4 Africa, 5 Asia, "
                            "6 Australia and Oceania"));
    // The second check counts countries that break any of the listed rules, and the count must be
    // zero.
    QVERIFY(scalar("SELECT COUNT(*) FROM tblCountry").toInt() >= 249);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblCountry WHERE Continent_ID NOT BETWEEN 1 AND 6 "
                    "OR length(Country_Code) <> 2 OR Country_FlagIndex IN (0, 226, 227)")
                 .toInt(),
             0);
    QCOMPARE(scalar("SELECT Country_Name FROM tblCountry WHERE Country_Code = 'EG'").toString(),
             QStringLiteral("Egypt"));
    QCOMPARE(scalar("SELECT group_concat(Remind_Seq) FROM tblRemind").toString(),
             QStringLiteral("0,1,2"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblCalculator").toInt(), 10);
    QCOMPARE(scalar("SELECT Mix_Name FROM tblMix WHERE Mix_ID = 1").toString(),
             QStringLiteral("Air"));
    QVERIFY(scalar("SELECT COUNT(*) FROM tblTank WHERE Tank_Volume > 0").toInt() > 0);
    QVERIFY(scalar("SELECT COUNT(*) FROM tblLocationType").toInt() > 0);
    QCOMPARE(
        scalar("SELECT Organisation_Active FROM tblOrganisation WHERE Organisation_Code = 'PADI'")
            .toInt(),
        1);
    QVERIFY(scalar("SELECT COUNT(*) FROM tblQualification q JOIN tblOrganisation o ON "
                   "o.Organisation_ID = q.Organisation_ID WHERE o.Organisation_Code = 'PADI' "
                   "AND q.Qualification_Level = 1")
                .toInt() >= 5);
    // The row counts of the three planner tables are fixed.
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblPlannerPG").toInt(), 162);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblPlannerRepeat").toInt(), 151);
    // The surface-interval bounds are stored as fractions of a day, so the next check multiplies
    // by 1440 minutes per day: 0.25 gives 360.
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblPlannerSI").toInt(), 190);
    // Surface-interval bounds are time spans: the longest one is 360 minutes.
    QCOMPARE(qRound(scalar("SELECT MAX(PlannerSI_Time_To) FROM tblPlannerSI").toDouble() * 1440),
             360);
}

// A column holding "default" means the test compares against the default function rather than
// against a literal.
void TestFoundation::settingsFileIsReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no settings file
    QTest::addColumn<QString>("databasePath");
    QTest::addColumn<QString>("connection");
    const QString byDefault = QStringLiteral("default");

    QTest::newRow("no settings file") << QByteArray() << byDefault << byDefault;
    // An empty DBFileName counts as not set, while the connection key in the same section is still
    // read.
    QTest::newRow("empty path reads as not set")
        << QByteArray("[Options]\nDBFileName=\nDB_SQL_THALASSIX=host=db\n") << byDefault
        << "host=db";
    QTest::newRow("both keys")
        << QByteArray("[Options]\nDBFileName=/logs/Thalassix.dat\nDB_SQL_THALASSIX=host=db\n")
        << "/logs/Thalassix.dat"
        << "host=db";
    // The comma must stay part of the path, and CRLF line ends must be accepted.
    QTest::newRow("comma in the path")
        << QByteArray("[Options]\r\nDBFileName=/home/Smith, John/Thalassix.dat\r\n")
        << "/home/Smith, John/Thalassix.dat" << byDefault;
    // Semicolons and '#' inside a value are kept as text and do not start a comment.
    QTest::newRow("semicolons and a hash in the connection")
        << QByteArray(
               "[Options]\nDB_SQL_THALASSIX=Provider=SQLOLEDB.1;Password=a#b;User ID=Diver\n")
        << byDefault << "Provider=SQLOLEDB.1;Password=a#b;User ID=Diver";
    QTest::newRow("backslashes in the path")
        << QByteArray("[Options]\nDBFileName=C:\\Dive\\logs\\Thalassix.dat\n")
        << "C:\\Dive\\logs\\Thalassix.dat" << byDefault;
    // The section and key match regardless of case. Spaces around the key and value are trimmed,
    // and the surrounding quotes are removed.
    QTest::newRow("quoted, spaced, other case")
        << QByteArray("[options]\n  dbfilename = \"/my logs/Thalassix.dat\"  \n")
        << "/my logs/Thalassix.dat" << byDefault;
    // Keys outside [Options] are ignored, as is a line starting with ';'. So the path stays at its
    // default, while the connection is read.
    QTest::newRow("comment and other sections")
        << QByteArray("[Other]\nDBFileName=/wrong.dat\n[Options]\n;DBFileName=/commented.dat\n"
                      "DB_SQL_THALASSIX=host=db\n[Later]\nDBFileName=/late.dat\n")
        << byDefault << "host=db";
}

void TestFoundation::settingsFileIsReadAsWritten()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, databasePath);
    QFETCH(QString, connection);
    TestDatabase t;
    // Only the program's path is used; the file itself is never created. The settings file is
    // looked for beside it as thalassix.ini.
    const QString program = t.folder() + QStringLiteral("/bin/thalassix");
    if (!ini.isEmpty())
        writeFile(t.folder() + QStringLiteral("/bin/thalassix.ini"), ini);

    // With the program at folder/bin/thalassix and no data beside it, the seed path is taken from
    // the sibling share folder: folder/share/thalassix/Thalassix.dat.
    const foundation::DatabaseSettings settings = foundation::fnReadDatabaseSettings(program);
    QCOMPARE(settings.databasePath, databasePath == QLatin1String("default")
                                        ? foundation::fnDefaultDatabasePath()
                                        : databasePath);
    QCOMPARE(settings.remoteConnectionString, connection == QLatin1String("default")
                                                  ? foundation::fnDefaultRemoteConnectionString()
                                                  : connection);
    // No data beside the executable in bin/: the seed of an installed program.
    QCOMPARE(settings.seedDatabasePath,
             t.folder() + QStringLiteral("/share/thalassix/Thalassix.dat"));
}

// The {dir} placeholder stands for the test's temporary folder and is replaced at run time. The
// mentioned text must appear in the error message.
void TestFoundation::badDatabaseSettingsAreToldAndTouchNothing_data()
{
    QTest::addColumn<QString>("databasePath");
    QTest::addColumn<QByteArray>("existing");
    QTest::addColumn<bool>("seedMissing");
    QTest::addColumn<QString>("mentioned");
    // A folder under /proc cannot be created, and the message must name the folder, not the file.
    QTest::newRow("folder cannot be created") << "/proc/thalassix/logbook/Thalassix.dat"
                                              << QByteArray() << false << "/proc/thalassix/logbook";
    QTest::newRow("not a database")
        << "{dir}/junk.dat" << QByteArray("this is a letter, not a logbook\n") << false
        << "{dir}/junk.dat";
    // The path does not exist and the seed is missing, so the message must name the seed path.
    QTest::newRow("seed missing") << "{dir}/new.dat" << QByteArray() << true
                                  << "{dir}/missing-seed.dat";
}

// Each bad setting makes the start throw StartupError. Afterwards the target is unchanged or still
// absent, nothing else was left in the folder, and no private logbook was created in the
// application data folder.
void TestFoundation::badDatabaseSettingsAreToldAndTouchNothing()
{
    QFETCH(QString, databasePath);
    QFETCH(QByteArray, existing);
    QFETCH(bool, seedMissing);
    QFETCH(QString, mentioned);
    TestDatabase t;
    databasePath.replace(QStringLiteral("{dir}"), t.folder());
    mentioned.replace(QStringLiteral("{dir}"), t.folder());
    // Only the "not a database" row puts a file at the target before the start.
    if (!existing.isEmpty())
        writeFile(databasePath, existing);
    foundation::DatabaseSettings settings = t.defaultSettings();
    settings.databasePath = databasePath;
    if (seedMissing)
        settings.seedDatabasePath = t.folder() + QStringLiteral("/missing-seed.dat");

    try {
        t.open(settings);
        QFAIL("the start should have failed");
    } catch (const foundation::StartupError &e) {
        QVERIFY2(e.message().contains(mentioned), qPrintable(e.message()));
    }
    if (!existing.isEmpty())
        QCOMPARE(fileBytes(databasePath), existing);
    else
        QVERIFY(!QFileInfo::exists(databasePath));
    // Lists files only. The folder must hold nothing but the pre-existing file, so no seed copy or
    // journal may be left behind.
    const QStringList left = QDir(t.folder()).entryList(QDir::Files);
    QCOMPARE(left,
             existing.isEmpty() ? QStringList() : QStringList{QFileInfo(databasePath).fileName()});
    QVERIFY(!QFileInfo::exists(t.appData() + QStringLiteral("/Thalassix/Thalassix.dat")));
}

// Versions below 5, including a missing version of 0, are refused as too old. Version 9 is refused
// only while another connection holds an exclusive lock.
void TestFoundation::unusableLogbooksAreRefusedUntouched_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("lockedElsewhere");
    QTest::addColumn<QString>("reason");
    QTest::newRow("too old to upgrade") << 4 << false << "too old to upgrade";
    QTest::newRow("no version") << 0 << false << "too old to upgrade";
    QTest::newRow("in use by another program") << 9 << true << "in use by another program";
}

// The file must be refused with a message naming the reason and the path. Afterwards its bytes
// must be unchanged and no write-ahead log file may be left beside it.
void TestFoundation::unusableLogbooksAreRefusedUntouched()
{
    QFETCH(int, version);
    QFETCH(bool, lockedElsewhere);
    QFETCH(QString, reason);
    TestDatabase t;
    const QString path = t.folder() + QStringLiteral("/old.dat");
    writeFixture(path, version);
    const QByteArray before = fileBytes(path);
    foundation::DatabaseSettings settings = t.defaultSettings();
    settings.databasePath = path;
    {
        // This second connection stays open for the whole start in every row, so the refusal is
        // checked with another reader present.
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(path);
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // BEGIN EXCLUSIVE takes SQLite's exclusive lock, so the start cannot use the file until
        // the ROLLBACK below.
        if (lockedElsewhere)
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        try {
            t.open(settings);
            QFAIL("the start should have failed");
        } catch (const foundation::StartupError &e) {
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        // The lock is released before the connection goes out of scope, so the byte comparison
        // reads the final file.
        if (lockedElsewhere)
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QCOMPARE(fileBytes(path), before);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

// Versions 5 to 9 are upgraded to the current version. A file claiming a newer version keeps its
// number.
void TestFoundation::upgradeBringsOldFilesToTheCurrentSchema_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("expectedVersion");
    QTest::newRow("5") << 5 << currentVersion;
    QTest::newRow("6") << 6 << currentVersion;
    QTest::newRow("7") << 7 << currentVersion;
    QTest::newRow("8") << 8 << currentVersion;
    QTest::newRow("9") << 9 << currentVersion;
    QTest::newRow("newer") << 12 << 12;
}

// The content is read before the start, so it can be compared with the file afterwards.
void TestFoundation::upgradeBringsOldFilesToTheCurrentSchema()
{
    QFETCH(int, version);
    QFETCH(int, expectedVersion);
    TestDatabase t;
    const QString path = t.folder() + QStringLiteral("/old.dat");
    writeFixture(path, version);
    foundation::DatabaseSettings settings = t.defaultSettings();
    settings.databasePath = path;
    const QString before = contentOf(path);
    t.open(settings);

    QCOMPARE(scalar("SELECT System_Version FROM tblSystem").toInt(), expectedVersion);
    QCOMPARE(t.context.schemaVersion, expectedVersion);
    QVERIFY(t.dialogs.shown().isEmpty());
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(foundation::localConnection));
    // This also holds for the newer file, because writeFixture gives it the current tables.
    for (const auto &table : foundation::schema::tables())
        QCOMPARE(columnsOf(db, table.name), definedColumns(table.name, currentVersion));
    // The three named indexes must exist after every upgrade path.
    QCOMPARE(scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                    "('idxLocation_Name', 'LocationRegion_ID', 'idxRegionOperator')")
                 .toInt(),
             3);
    // For a file newer than the program, the start must leave its schema text and version number
    // as they were.
    if (version > currentVersion) {
        // Resetting t.data happens before the separate read, so the comparison sees the file after
        // the program's data module is gone.
        t.data.reset();
        QCOMPARE(contentOf(path), before);
    }
}

void TestFoundation::upgradeFromVersion5LinksSitesToRegions()
{
    TestDatabase t;
    const QString path = t.folder() + QStringLiteral("/v5.dat");
    writeFixture(path, 5);
    foundation::DatabaseSettings settings = t.defaultSettings();
    settings.databasePath = path;
    t.open(settings);
    // Sites 7 and 8 are linked to the region in their former Region_Seq. Site 9, which had none,
    // gets no link. A zero ID becomes NULL and a nonzero one is kept, giving 7-1-null-null and
    // 8-2-99-40.
    QCOMPARE(scalar("SELECT group_concat(Location_Seq || '-' || Region_Seq || '-' || "
                    "ifnull(Location_ID, 'null') || '-' || ifnull(Region_ID, 'null'), ' ') FROM "
                    "(SELECT * FROM tblLocationRegion ORDER BY Location_Seq)")
                 .toString(),
             QStringLiteral("7-1-null-null 8-2-99-40"));
    QCOMPARE(
        scalar("SELECT Synchronise_Name || '/' || Synchronise_Method || '/' || Synchronise_Order "
               "FROM tblSynchronise WHERE Synchronise_Table_Name = 'tblLocationRegion'")
            .toString(),
        QStringLiteral("Dive Site - Region/8/21"));
    QCOMPARE(scalar("SELECT Location_Name FROM tblLocation WHERE Location_Seq = 8").toString(),
             QStringLiteral("Molasses Reef"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblOperatorRegion").toInt(), 1);
    // Both named constraints are gone from the rebuilt tables.
    QCOMPARE(scalar("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%tblRegiontbl%'").toInt(),
             0);
}

void TestFoundation::upgradeFromVersion6RepairsCodesAndCopiesTheAuthor()
{
    TestDatabase t;
    const QString path = t.folder() + QStringLiteral("/v6.dat");
    writeFixture(path, 6);
    {
        // A zero byte in the diver's name must not break the copy of the author.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fx"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        // char(0) puts a zero byte inside the stored text, so the name is no longer a plain C
        // string.
        QVERIFY(query.exec(
            QStringLiteral("UPDATE tblDiver SET Diver_First_Name = 'An' || char(0) || 'n'")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fx"));
    foundation::DatabaseSettings settings = t.defaultSettings();
    settings.databasePath = path;
    // With debug mode on, a failed statement would add a dialog, so an empty dialog list means
    // every upgrade statement succeeded.
    t.context.debugMode = true; // a failed statement would be shown
    t.open(settings);
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('\n'))));
    // Ordered by ID, F2 becomes FR and U2 becomes US, while country 3 keeps FR, giving "FR US FR".
    QCOMPARE(scalar("SELECT group_concat(Country_Code, ' ') FROM (SELECT * FROM tblCountry ORDER "
                    "BY Country_ID)")
                 .toString(),
             QStringLiteral("FR US FR"));
    // The author copy happened at version 7 and the columns went at 9: the text went with them.
    QVERIFY(!columnsOf(QSqlDatabase::database(QLatin1String(foundation::localConnection)),
                       QStringLiteral("tblSystem"))
                 .contains(QStringLiteral("System_Author_Name")));
}

// A file already at the current version lacks columns and a table added within that version. The
// start must add them back while keeping the existing rows, and give those rows identities.
void TestFoundation::upgradeAddsColumnsThatCameLaterInTheVersion()
{
    TestDatabase t;
    const QString path = t.folder() + QStringLiteral("/v9.dat");
    writeFixture(path, currentVersion);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "early");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // ALTER TABLE DROP COLUMN needs SQLite 3.35 or later.
        QVERIFY(q.exec("ALTER TABLE tblDiverQualification DROP COLUMN Change_DateTime"));
        QVERIFY(q.exec("ALTER TABLE tblDiverQualification DROP COLUMN DiverQualification_GUID"));
        QVERIFY(q.exec("DROP TABLE tblSyncBase"));
        QVERIFY(q.exec("ALTER TABLE tblDiver DROP COLUMN Diver_Creation_Token"));
        // These rows are inserted after the GUID column is gone, so they have no identity and must
        // get one during the start.
        QVERIFY(q.exec("INSERT INTO tblDiverQualification (Qualification_ID, "
                       "DiverQualification_Number) VALUES (7, 'C-1'), (8, 'C-2')"));
    }
    QSqlDatabase::removeDatabase("early");
    foundation::DatabaseSettings settings = t.defaultSettings();
    settings.databasePath = path;
    t.open(settings);
    const QSqlDatabase db = QSqlDatabase::database(QLatin1String(foundation::localConnection));
    QVERIFY(columnsOf(db, QStringLiteral("tblDiverQualification"))
                .contains(QStringLiteral("Change_DateTime")));
    QVERIFY(
        columnsOf(db, QStringLiteral("tblDiver")).contains(QStringLiteral("Diver_Creation_Token")));
    QCOMPARE(scalar("SELECT group_concat(DiverQualification_Number) FROM tblDiverQualification")
                 .toString(),
             QStringLiteral("C-1,C-2"));
    // Each qualification has a global identity of its own, and the exchange state its table.
    QCOMPARE(scalar("SELECT COUNT(DISTINCT DiverQualification_GUID) FROM tblDiverQualification "
                    "WHERE length(DiverQualification_GUID) = 36")
                 .toInt(),
             2);
    // tblSyncBase, dropped above, must come back with the columns defined for the current version.
    QCOMPARE(columnsOf(db, QStringLiteral("tblSyncBase")),
             definedColumns(QStringLiteral("tblSyncBase"), currentVersion));
    QVERIFY(t.dialogs.shown().isEmpty());
}

// Each row lists upgrade statements already applied to a version 9 file, as if an earlier start
// stopped there.
void TestFoundation::upgradeGivesEveryPlaceItsOwnIdentity_data()
{
    // Statements of the upgrade that had run on the version 9 file before a cut.
    QTest::addColumn<QStringList>("doneBeforeTheCut");
    // Nothing was run before, so this is a plain upgrade from version 9.
    QTest::newRow("version 9") << QStringList();
    QTest::newRow("cut after the first column")
        << QStringList{"ALTER TABLE tblRegion ADD COLUMN Region_UUID VARCHAR(36)"};
    QStringList allButTheVersion;
    for (const char *table : {"tblRegion", "tblLocation"}) {
        // Skipping the first three characters drops the "tbl" prefix: "tblRegion" becomes
        // "Region", giving the column Region_UUID.
        const QString column = QLatin1String(table + 3) + QStringLiteral("_UUID");
        allButTheVersion.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(36)")
                                    .arg(QLatin1String(table), column));
        allButTheVersion += foundation::schema::identityStatements(QLatin1String(table), column);
    }
    // This region is inserted after the identity statements ran but before the version was raised,
    // so it tests a place written in that gap.
    allButTheVersion.append(
        "INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) VALUES "
        "(3, 0, 1, 'Added between')");
    QTest::newRow("cut before the version was written") << allButTheVersion;
}

// Every region and dive site of an older logbook gets a global identity of its own, also
// when an earlier start was cut off half way through the upgrade; a place added afterwards
// gets one as it is written.
void TestFoundation::upgradeGivesEveryPlaceItsOwnIdentity()
{
    // The rows come from upgradeGivesEveryPlaceItsOwnIdentity_data.
    QFETCH(QStringList, doneBeforeTheCut);
    TestDatabase t;
    const QString path = t.folder() + QStringLiteral("/v9.dat");
    // Regions 1 and 2 come from the fixture. The three sites below are added in version 9's shape,
    // which has no region columns.
    writeFixture(path, 9);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "old");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // At least 7 places must end up with identities: 2 fixture regions, 3 sites and the 2
        // places added after the start.
        QVERIFY(q.exec("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) VALUES "
                       "(7, 0, 'Le Sec'), (8, 99, 'Molasses Reef'), (9, 0, 'Loose Site')"));
        for (const QString &statement : std::as_const(doneBeforeTheCut))
            QVERIFY2(q.exec(statement), qPrintable(statement));
    }
    QSqlDatabase::removeDatabase("old");
    foundation::DatabaseSettings settings = t.defaultSettings();
    settings.databasePath = path;
    t.context.debugMode = true; // a failed statement would be shown
    t.open(settings);
    QVERIFY2(t.dialogs.shown().isEmpty(), qPrintable(t.dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(scalar("SELECT System_Version FROM tblSystem").toInt(), currentVersion);

    // These places are added after the start and must get an identity when they are written.
    foundation::fnExecSQL("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) "
                          "VALUES (10, 0, 1, 'Added after')");
    foundation::fnExecSQL("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) "
                          "VALUES (10, 0, 'Added after')");
    QSqlQuery q(QSqlDatabase::database(QLatin1String(foundation::localConnection)));
    QVERIFY(q.exec("SELECT Region_UUID FROM tblRegion UNION ALL "
                   "SELECT Location_UUID FROM tblLocation"));
    // Matches a lowercase random-style UUID: the digit 4 in the third group and 8, 9, a or b at
    // the start of the fourth.
    const QRegularExpression uuid(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QSet<QString> identities;
    int rows = 0;
    while (q.next()) {
        ++rows;
        QVERIFY2(uuid.match(q.value(0).toString()).hasMatch(), qPrintable(q.value(0).toString()));
        identities.insert(q.value(0).toString());
    }
    // Every region and site is counted, so a row with an empty identity would fail the pattern
    // check above.
    QCOMPARE(rows, scalar("SELECT (SELECT COUNT(*) FROM tblRegion) + "
                          "(SELECT COUNT(*) FROM tblLocation)")
                       .toInt());
    // The set size equals the row count only if no two places share an identity.
    QVERIFY(rows >= 7);
    QCOMPARE(identities.size(), rows);
}

// The starting database carries no identities: two logbooks made from it give its regions
// and dive sites different ones, so two installations never share one.
void TestFoundation::everyLogbookGivesTheStartingPlacesIdentitiesOfItsOwn()
{
    // Each call builds its own TestDatabase, seeds a new logbook from the starting database, and
    // returns the distinct identities together with the number of places.
    const auto identities = [] {
        TestDatabase t;
        t.open();
        QSet<QString> result;
        QSqlQuery q(QSqlDatabase::database(QLatin1String(foundation::localConnection)));
        q.exec("SELECT Region_UUID FROM tblRegion UNION ALL SELECT Location_UUID FROM tblLocation");
        while (q.next())
            result.insert(q.value(0).toString());
        // Removing the empty string means any place without an identity makes the set smaller than
        // the row count.
        result.remove(QString());
        return std::make_pair(result, scalar("SELECT (SELECT COUNT(*) FROM tblRegion) + "
                                             "(SELECT COUNT(*) FROM tblLocation)")
                                          .toInt());
    };
    // The names only tell the two runs apart.
    const auto [laptop, laptopRows] = identities();
    const auto [desktop, desktopRows] = identities();
    QVERIFY(laptopRows > 100);
    QCOMPARE(laptop.size(), laptopRows);
    QCOMPARE(desktop.size(), desktopRows);
    // The two logbooks must not share a single identity.
    QVERIFY(!laptop.intersects(desktop));
}

// Dives written before identities existed get one at the next start, also when the logbook
// was opened before; a dive that has one keeps it, and a dive added later gets one too.
void TestFoundation::startGivesDivesWithoutIdentityOneAndKeepsTheOthers()
{
    // The first open seeds the logbook. The second open, below, runs the start again on the same
    // logbook.
    TestDatabase t;
    t.open();
    // Without the trigger, the rows inserted next keep a NULL identity, as dives written before
    // identities existed would.
    QVERIFY(foundation::fnExecSQL(QStringLiteral("DROP TRIGGER trgLog_Global_ID")));
    // Dive 2 already has an identity and must keep it. Dives 1, 3 and 4 lack one, across sync
    // states 0, 3 and 1.
    QVERIFY(foundation::fnExecSQL(QStringLiteral(
        "INSERT INTO tblLog (Diver_Seq, Log_Dive_Number, Log_Sync_Status, Log_Global_ID) VALUES "
        "(1, 1, 0, NULL), (1, 2, 0, 'kept'), (1, 3, 3, NULL), (1, 4, 1, NULL)")));
    // The second start must fill in the missing identities without showing a dialog.
    t.open();
    QVERIFY(t.dialogs.shown().isEmpty());
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblLog (Diver_Seq, Log_Dive_Number, Log_Sync_Status) "
                       "VALUES (1, 5, 1)")));

    // An existing identity is never replaced.
    QCOMPARE(scalar("SELECT Log_Global_ID FROM tblLog WHERE Log_Dive_Number = 2").toString(),
             QStringLiteral("kept"));
    QSqlQuery q(QSqlDatabase::database(QLatin1String(foundation::localConnection)));
    QVERIFY(q.exec("SELECT Log_Global_ID FROM tblLog WHERE Log_Dive_Number <> 2"));
    // Identities filled in for dives are 32 lowercase hexadecimal characters without dashes.
    const QRegularExpression identity(QStringLiteral("^[0-9a-f]{32}$"));
    QSet<QString> identities;
    while (q.next()) {
        QVERIFY2(identity.match(q.value(0).toString()).hasMatch(),
                 qPrintable(q.value(0).toString()));
        identities.insert(q.value(0).toString());
    }
    // Four distinct values: dives 1, 3 and 4 filled at the start, plus dive 5 inserted afterwards
    // without an identity, even though the trigger was dropped before the second start.
    QCOMPARE(identities.size(), 4);
}

void TestFoundation::failedStatementGoesToTheClipboard_data()
{
    QTest::addColumn<bool>("debug");
    QTest::newRow("normal") << false;
    QTest::newRow("debug") << true;
}

// A failing statement returns false and puts its text on the clipboard in both modes. Only debug
// mode shows it in a dialog.
void TestFoundation::failedStatementGoesToTheClipboard()
{
    QFETCH(bool, debug);
    TestDatabase t;
    t.open();
    t.context.debugMode = debug;
    const QString statement = QStringLiteral("UPDATE tblNothing SET x = 1");
    QVERIFY(!foundation::fnExecSQL(statement));
    QCOMPARE(platform::clipboardText(), statement);
    QCOMPARE(t.dialogs.texts(),
             debug ? QStringList{QStringLiteral("SQL Statement failed:\n") + statement}
                   : QStringList());
    // The connection stays usable after a failed statement.
    QVERIFY(foundation::fnExecSQL(QStringLiteral("UPDATE tblSystem SET System_Web_Updates = 0")));
}

// :name is bound from a parameter map, so the quotes in the tank name reach SQL without escaping.
void TestFoundation::scalarHelpers_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("integer");
    QTest::addColumn<QString>("text");
    QTest::newRow("value") << "SELECT Tank_Volume FROM tblTank WHERE Tank_Name = :name" << 12
                           << "12";
    QTest::newRow("no row") << "SELECT Tank_Volume FROM tblTank WHERE Tank_Name = :name || 'x'" << 0
                            << "";
    // A NULL value reads as 0 and as an empty string, the same as a missing row.
    QTest::newRow("empty value") << "SELECT NULL FROM tblTank WHERE Tank_Name = :name" << 0 << "";
    // Empty text reads as 0 and does not throw, unlike the non-numeric text in
    // scalarHelperRefusesText.
    QTest::newRow("empty text") << "SELECT '' FROM tblTank WHERE Tank_Name = :name" << 0 << "";
}

void TestFoundation::scalarHelpers()
{
    QFETCH(QString, sql);
    QFETCH(int, integer);
    QFETCH(QString, text);
    TestDatabase t;
    t.open();
    QVERIFY(foundation::fnExecSQL("INSERT INTO tblTank (Tank_ID, Tank_Name, Tank_Volume) VALUES "
                                  "(900, 'O''Brien''s 12', 12)"));
    // The parameter holds the raw name, while the insert above doubles the quotes because they are
    // written inside SQL text.
    const QVariantMap params{{QStringLiteral("name"), QStringLiteral("O'Brien's 12")}};
    QCOMPARE(foundation::fnLocalInteger(sql, params), integer);
    QCOMPARE(foundation::fnLocalText(sql, params), text);
}

void TestFoundation::scalarHelperRefusesText()
{
    TestDatabase t;
    t.open();
    // Text that is not a number throws DbError instead of reading as 0.
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             foundation::fnLocalInteger(QStringLiteral("SELECT 'twelve'")));
    // A statement that fails to run also throws.
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             foundation::fnLocalInteger(QStringLiteral("SELECT FROM nowhere")));
}

void TestFoundation::fillListAndContinentName()
{
    TestDatabase t;
    t.open();
    QStringList list{QStringLiteral("stale")};
    // The query yields 'b', '', NULL, 'a' and 'b'.
    foundation::subFillList(QStringLiteral("SELECT 'b' UNION ALL SELECT '' UNION ALL SELECT NULL "
                                           "UNION ALL SELECT 'a' UNION ALL SELECT 'b'"),
                            list);
    // The old content is cleared, while empty and NULL values are skipped. Duplicates and row
    // order are kept.
    QCOMPARE(list, (QStringList{"b", "a", "b"}));
    // Continent 0 stands for the unfiltered choice. IDs 1 to 6 are the seeded continents.
    QCOMPARE(foundation::fnContinentName(0), QStringLiteral("All Countries"));
    QCOMPARE(foundation::fnContinentName(3), QStringLiteral("Europe"));
    // An unknown continent ID gives a null string.
    QCOMPARE(foundation::fnContinentName(77), QString());
}

void TestFoundation::reopenKeepsTheCurrentRow()
{
    TestDatabase t;
    t.open();
    platform::DataSet *tanks = t.data->qryTank;
    tanks->last();
    const QVariant id = tanks->value(QStringLiteral("Tank_ID"));
    // A new row may move the current tank's position, so the reopen has to find the row again by
    // its Tank_ID.
    QVERIFY(foundation::fnExecSQL(
        "INSERT INTO tblTank (Tank_ID, Tank_Name, Tank_Volume) VALUES (901, 'Pony', 1)"));
    foundation::subReopenQuery(*tanks);
    QCOMPARE(tanks->value(QStringLiteral("Tank_ID")), id);
    // Once the current row is deleted, the reopen goes back to the first record.
    QVERIFY(foundation::fnExecSQL("DELETE FROM tblTank WHERE Tank_ID = " + id.toString()));
    foundation::subReopenQuery(*tanks);
    QCOMPARE(tanks->recNo(), 0);

    // Without a key column the row is kept by its position.
    platform::DataSet names(QLatin1String(foundation::localConnection));
    // This query has no Tank_ID column, so the reopen can keep the current row only by its
    // position.
    names.setSql(QStringLiteral("SELECT Tank_Name FROM tblTank ORDER BY Tank_Volume"));
    names.open();
    names.moveTo(2);
    const QVariant third = names.value(QStringLiteral("Tank_Name"));
    foundation::subReopenQuery(names);
    // Record numbers count from 0, so record 2 is the third row.
    QCOMPARE(names.recNo(), 2);
    QCOMPARE(names.value(QStringLiteral("Tank_Name")), third);
    names.last();
    const int last = names.recNo();
    // Deletes the tank with the largest volume, which is the last row of this query.
    QVERIFY(foundation::fnExecSQL(QStringLiteral(
        "DELETE FROM tblTank WHERE Tank_ID = (SELECT Tank_ID FROM tblTank ORDER BY Tank_Volume "
        "DESC LIMIT 1)")));
    foundation::subReopenQuery(names);
    // The position is clamped to the new last row: if the last row was record 9, the query ends on
    // record 8.
    QCOMPARE(names.recNo(), last - 1);
}

void TestFoundation::logbookQueryShowsLiveDivesOfTheDiver()
{
    TestDatabase t;
    t.open();
    // Dive 4 belongs to diver 2 and dive 3 has sync status 3; the logbook query must leave out
    // both. Dive 2 points at tank and mix IDs that do not exist.
    QVERIFY(foundation::fnExecSQL(
        "INSERT INTO tblLog (Diver_Seq, Log_Dive_Number, Tank_ID, Mix_ID, Log_Sync_Status) VALUES "
        "(1, 1, 1, 1, 0), (1, 2, 999, 999, 1), (1, 3, 1, 1, 3), (2, 4, 1, 1, 0)"));
    // qryLogbook was opened at the start, before these inserts, so it must be reopened to see
    // them.
    foundation::subReopenQuery(*t.data->qryLogbook);
    platform::DataSet *logbook = t.data->qryLogbook;
    // Only dives 1 and 2 remain. Dive 2 comes first.
    QCOMPARE(logbook->recordCount(), 2);
    QCOMPARE(logbook->valueAt(0, QStringLiteral("Log_Dive_Number")).toInt(), 2);
    // A dive whose tank does not exist stays in the list with no tank name.
    QVERIFY(logbook->valueAt(0, QStringLiteral("Tank_Name")).isNull());
    QVERIFY(!logbook->valueAt(1, QStringLiteral("Tank_Name")).isNull());
}

void TestFoundation::movingARegionRenamesOnlyItsOwnDives()
{
    TestDatabase t;
    t.open();
    QVERIFY(foundation::fnExecSQL(
        "INSERT INTO tblLog (Diver_Seq, Log_Country, Log_Region, Log_Location) VALUES "
        "(1, 'Egypt', 'Dahab', 'Blue Hole'), (1, 'Belize', 'Dahab', 'Blue Hole'), "
        "(1, 'Egypt', 'Dahab''s Bay', 'Canyon')"));
    // Only dives with exactly the country Egypt and the region Dahab are renamed. The Belize dive
    // with the same region and the region "Dahab's Bay" are left alone.
    t.data->qryUpdateLog4Region(QStringLiteral("Egypt"), QStringLiteral("Dahab"),
                                QStringLiteral("Egypt"), QStringLiteral("South Sinai"));
    // The apostrophe in the region name must be matched as text for the site to be renamed.
    t.data->qryUpdateLog4Location(QStringLiteral("Egypt"), QStringLiteral("Dahab's Bay"),
                                  QStringLiteral("Canyon"), QStringLiteral("Egypt"),
                                  QStringLiteral("Dahab's Bay"), QStringLiteral("The Canyon"));
    // Rows are ordered by Log_Seq, which follows the insertion order above.
    QCOMPARE(
        scalar(
            "SELECT group_concat(Log_Country || '/' || Log_Region || '/' || Log_Location, ' | ') "
            "FROM (SELECT * FROM tblLog ORDER BY Log_Seq)")
            .toString(),
        QStringLiteral(
            "Egypt/South Sinai/Blue Hole | Belize/Dahab/Blue Hole | Egypt/Dahab's Bay/The Canyon"));
}

void TestFoundation::commandLineOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<bool>("ignoreUpdate");
    QTest::newRow("none") << QStringList{"thalassix"} << false << false;
    // Options must match exactly, including case, so neither "debug" nor "/DEBUG" sets debug mode.
    QTest::newRow("lower case") << QStringList{"thalassix", "debug"} << false << false;
    QTest::newRow("slash") << QStringList{"thalassix", "/DEBUG"} << false << false;
    // Unknown arguments such as "x" are ignored, and the options may come in any order.
    QTest::newRow("both") << QStringList{"thalassix", "IgnoreWebUpdate", "x", "DEBUG"} << true
                          << true;
    // The first argument is the program name and is never read as an option.
    QTest::newRow("program name is not an option") << QStringList{"DEBUG"} << false << false;
}

void TestFoundation::commandLineOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, debug);
    QFETCH(bool, ignoreUpdate);
    const foundation::CommandLine options = foundation::fnParseCommandLine(arguments);
    QCOMPARE(options.debugMode, debug);
    QCOMPARE(options.ignoreUpdateMode, ignoreUpdate);
}

void TestFoundation::pendingUpdate_data()
{
    QTest::addColumn<QByteArray>("launcher");
    QTest::addColumn<bool>("withInstaller");
    QTest::addColumn<bool>("launcherRuns");
    QTest::addColumn<int>("outcome");
    QTest::newRow("newer launcher") << stampedProgram("2.1.0.0") << true << true
                                    << int(foundation::PendingUpdate::LauncherStarted);
    // Every later start would end at once, and the program could never be used again.
    QTest::newRow("newer launcher that cannot start")
        << stampedProgram("2.1.0.0") << true << false << int(foundation::PendingUpdate::Discarded);
    // A launcher of the same version is not started.
    QTest::newRow("same version") << stampedProgram("2.0.9.14") << true << true
                                  << int(foundation::PendingUpdate::Discarded);
    QTest::newRow("older") << stampedProgram("2.0.9.9") << true << true
                           << int(foundation::PendingUpdate::Discarded);
    QTest::newRow("no version") << QByteArray("plain file") << true << true
                                << int(foundation::PendingUpdate::Discarded);
    // A newer launcher without the installer beside it is not started, and the outcome is
    // Incomplete.
    QTest::newRow("launcher only")
        << stampedProgram("3.0.0.0") << false << true << int(foundation::PendingUpdate::Incomplete);
}

void TestFoundation::pendingUpdate()
{
    QFETCH(QByteArray, launcher);
    QFETCH(bool, withInstaller);
    QFETCH(bool, launcherRuns);
    QFETCH(int, outcome);
    // The temporary folder and everything written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    // The path ends with '/', so file names are appended directly.
    const QString folder = dir.filePath(QStringLiteral("webupdate/"));
    const QString program = dir.filePath(QStringLiteral("bin/thalassix"));
    writeFile(program, stampedProgram("2.0.9.14"));
    writeFile(folder + QStringLiteral("thupd.exe"), launcher);
    if (withInstaller)
        writeFile(folder + QStringLiteral("Install_Updates.exe"), "installer");
    QStringList started;
    // The callback stands in for starting a process. It records the program and its argument, then
    // reports whether the launch worked.
    const auto result =
        foundation::subApplyPendingUpdate(folder, program, [&](const QString &p, const QString &a) {
            started << p << a;
            return launcherRuns;
        });
    QCOMPARE(int(result), outcome);
    // A start is attempted only when the launcher is newer and the installer is present, including
    // the row where it then fails. The argument is the program's bin folder.
    if (stampedProgram("2.1.0.0") == launcher && withInstaller)
        QCOMPARE(started, (QStringList{folder + QStringLiteral("thupd.exe"),
                                       dir.filePath(QStringLiteral("bin"))}));
    else
        QVERIFY(started.isEmpty());
    // The update folder is removed exactly when the outcome is Discarded. It is kept after a
    // started launch and when the update is incomplete.
    QCOMPARE(QFileInfo::exists(folder), result != foundation::PendingUpdate::Discarded);
}

// QTEST_MAIN supplies main() and runs every test slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFoundation)
#include "tst_foundation.moc"
