#include "datamodule.h"

#include "context.h"
#include "files.h"
#include "platform/dberror.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "queries.h"
#include "schemaupgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <optional>

namespace foundation {

namespace {

const QString localName = QLatin1String(localConnection);

QString joinLines(std::initializer_list<const char *> lines)
{
    QStringList parts;
    for (const char *line : lines)
        parts.append(QLatin1String(line));
    return parts.join(QLatin1Char('\n'));
}

// One value of a settings file, read the way Windows reads INI files: section and key
// in any case, the value trimmed and otherwise taken as written (paths and connection
// strings hold commas, semicolons and backslashes), enclosing quotes dropped.
std::optional<QString> iniValue(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype end = line.indexOf(QLatin1Char(']'));
            inSection = end > 0 &&
                        line.mid(1, end - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || line.startsWith(QLatin1Char(';')) || equals < 0 ||
            line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

// The oldest logbook the upgrade steps know how to bring up to date.
constexpr int oldestUpgradableVersion = 5;

bool fnIsLockError(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("5") || code == QLatin1String("6"); // busy, locked
}

QString cannotWrite(const QString &where)
{
    return QStringLiteral("Thalassix cannot use the logbook %1: it cannot be written, because "
                          "the file or its folder is read-only for you.")
        .arg(where);
}

QString inUse(const QString &where)
{
    return QStringLiteral("Thalassix cannot use the logbook %1: it is in use by another "
                          "program. Close that program and start Thalassix again.")
        .arg(where);
}

} // namespace

QString fnDefaultDatabasePath()
{
    return platform::appDataFolder() + QStringLiteral("/Thalassix/Thalassix.dat");
}

QString fnDefaultRemoteConnectionString()
{
    return QStringLiteral(
        "host=localhost port=5432 dbname=thalassix user=diver password=Brevok7243");
}

QString fnDefaultWebSiteAddress()
{
    return QStringLiteral("https://www.thalassix.org");
}

DatabaseSettings fnReadDatabaseSettings(const QString &executablePath)
{
    const QFileInfo exe(executablePath);
    DatabaseSettings settings{fnDefaultDatabasePath(), fnDefaultRemoteConnectionString(),
                              platform::programDataFolderOf(exe.absolutePath()) +
                                  QStringLiteral("/Thalassix.dat")};
    const QString iniPath =
        exe.absolutePath() + QLatin1Char('/') + exe.completeBaseName() + QStringLiteral(".ini");
    const QString section = QStringLiteral("Options");
    if (const auto path = iniValue(iniPath, section, QStringLiteral("DBFileName"));
        path && !path->isEmpty())
        settings.databasePath = *path;
    if (const auto remote = iniValue(iniPath, section, QStringLiteral("DB_SQL_THALASSIX")))
        settings.remoteConnectionString = *remote;
    if (const auto site = iniValue(iniPath, section, QStringLiteral("WEB_THALASSIX")))
        settings.webSiteAddress = *site;
    return settings;
}

TfrmData::TfrmData(Context &context, QObject *parent)
    : QObject(parent), imgHangMen(100, 100), imgStars(24, 24), imgSmallStars(80, 16),
      imgFaces(19, 19), imgFlags(16, 11), imgLevel(48, 16), m_context(context)
{
    // Every dive: read when a window that lists them opens, not at start.
    qryLogbook = newQuery(
        QStringLiteral("qryLogbook"), 0,
        joinLines({"SELECT ", "    tblLog.*, tblTank.Tank_Name, tblMix.Mix_Name, ",
                   "    tblDiver.Diver_First_Name || ' ' || tblDiver.Diver_Last_Name AS Diver_Name",
                   "FROM tblLog LEFT JOIN tblTank ON tblTank.Tank_ID = tblLog.Tank_ID",
                   "    LEFT JOIN tblMix ON tblMix.Mix_ID = tblLog.Mix_ID",
                   "    INNER JOIN tblDiver ON tblLog.Diver_Seq = tblDiver.Diver_Seq",
                   "WHERE Log_Sync_Status <> 3", "ORDER BY tblLog.Log_Dive_Number DESC"}),
        QStringLiteral("tblLog"), QStringLiteral("Log_Seq"));
    qryDiver = newQuery(QStringLiteral("qryDiver"), 1, QStringLiteral("SELECT * FROM tblDiver"),
                        QStringLiteral("tblDiver"), QStringLiteral("Diver_Seq"));
    qryDiverQualificationList = newQuery(
        QStringLiteral("qryDiverQualificationList"), 1,
        joinLines({"SELECT ", "tblDiverQualification.Qualification_ID,",
                   "DiverQualification_Certificate_Date,", "Organisation_Code,",
                   "Organisation_Name,", "Qualification_Name", "FROM tblDiverQualification ",
                   "INNER JOIN (tblOrganisation ",
                   "INNER JOIN tblQualification ON tblOrganisation.Organisation_ID = "
                   "tblQualification.Organisation_ID) ",
                   "ON tblDiverQualification.Qualification_ID = tblQualification.Qualification_ID",
                   "WHERE tblQualification.Qualification_Level = :Qualification_Level",
                   "ORDER BY tblDiverQualification.DiverQualification_Certificate_Date"}));
    qryDiverQualification =
        newQuery(QStringLiteral("qryDiverQualification"), 1,
                 QStringLiteral("SELECT * FROM tblDiverQualification"),
                 QStringLiteral("tblDiverQualification"), QStringLiteral("Qualification_ID"));
    qryLog = newQuery(QStringLiteral("qryLog"), 1,
                      QStringLiteral("SELECT * FROM tblLog WHERE Log_Seq = :Log_Seq"),
                      QStringLiteral("tblLog"), QStringLiteral("Log_Seq"));
    qryLocationList = newQuery(
        QStringLiteral("qryLocationList"), 0,
        joinLines(
            {"SELECT tblLocation.*, tblRegion.Region_Seq, tblRegion.Region_ID,",
             "    tblRegion.Region_Name, tblCountry.Country_ID, tblCountry.Country_Name",
             "FROM tblLocation",
             "    INNER JOIN tblLocationRegion ON tblLocationRegion.Location_Seq = "
             "tblLocation.Location_Seq",
             "    INNER JOIN tblRegion ON tblRegion.Region_Seq = tblLocationRegion.Region_Seq",
             "    INNER JOIN tblCountry ON tblCountry.Country_ID = tblRegion.Country_ID",
             "ORDER BY tblCountry.Country_Name, tblRegion.Region_Name, "
             "tblLocation.Location_Name"}),
        QStringLiteral("tblLocation"), QStringLiteral("Location_Seq"));
    qryLocation =
        newQuery(QStringLiteral("qryLocation"), 0,
                 QStringLiteral("SELECT * FROM tblLocation WHERE Location_Seq = :Location_Seq"),
                 QStringLiteral("tblLocation"), QStringLiteral("Location_Seq"));
    qryOperator = newQuery(QStringLiteral("qryOperator"), 0,
                           QStringLiteral("SELECT * FROM tblOperator WHERE Operator_ID = 0"));
    qryContinent = newQuery(QStringLiteral("qryContinent"), 1,
                            QStringLiteral("SELECT * FROM tblContinent ORDER BY Continent_Name"),
                            QStringLiteral("tblContinent"), QStringLiteral("Continent_ID"));
    qryCountry =
        newQuery(QStringLiteral("qryCountry"), 1,
                 joinLines({"SELECT tblCountry.*, tblContinent.Continent_Name",
                            "FROM tblCountry LEFT JOIN tblContinent ON tblContinent.Continent_ID = "
                            "tblCountry.Continent_ID",
                            "ORDER BY tblCountry.Country_Name"}),
                 QStringLiteral("tblCountry"), QStringLiteral("Country_ID"));
    qryRegion = newQuery(
        QStringLiteral("qryRegion"), 1,
        joinLines(
            {"SELECT tblRegion.*, tblCountry.Country_Name, tblCountry.Continent_ID,",
             "    tblContinent.Continent_Name", "FROM tblRegion",
             "    LEFT JOIN tblCountry ON tblCountry.Country_ID = tblRegion.Country_ID",
             "    LEFT JOIN tblContinent ON tblContinent.Continent_ID = tblCountry.Continent_ID",
             "ORDER BY tblRegion.Region_Name"}),
        QStringLiteral("tblRegion"), QStringLiteral("Region_Seq"));
    qryEquipmentList = newQuery(QStringLiteral("qryEquipmentList"), 1,
                                QStringLiteral("SELECT * FROM tblEquipment"),
                                QStringLiteral("tblEquipment"), QStringLiteral("Equipment_Seq"));
    qryEquipment =
        newQuery(QStringLiteral("qryEquipment"), 0,
                 QStringLiteral("SELECT * FROM tblEquipment WHERE Equipment_Seq = :Equipment_Seq"),
                 QStringLiteral("tblEquipment"), QStringLiteral("Equipment_Seq"));
    qryServiceList =
        newQuery(QStringLiteral("qryServiceList"), 1,
                 QStringLiteral("SELECT * FROM tblService WHERE Equipment_Seq = :Equipment_Seq "
                                "ORDER BY Service_Date DESC"),
                 QStringLiteral("tblService"), QStringLiteral("Service_Seq"));
    qryService =
        newQuery(QStringLiteral("qryService"), 0,
                 QStringLiteral("SELECT * FROM tblService WHERE Service_Seq = :Service_Seq"),
                 QStringLiteral("tblService"), QStringLiteral("Service_Seq"));
    qryTank = newQuery(QStringLiteral("qryTank"), 1,
                       QStringLiteral("SELECT * FROM tblTank ORDER BY Tank_Volume"),
                       QStringLiteral("tblTank"), QStringLiteral("Tank_ID"));
    qryCalculator =
        newQuery(QStringLiteral("qryCalculator"), 1,
                 QStringLiteral("SELECT * FROM tblCalculator ORDER BY Calculator_Order"),
                 QStringLiteral("tblCalculator"), QStringLiteral("Calculator_ID"));
    qryMix = newQuery(QStringLiteral("qryMix"), 1,
                      QStringLiteral("SELECT * FROM tblMix ORDER BY Mix_ID"),
                      QStringLiteral("tblMix"), QStringLiteral("Mix_ID"));
    qrySynchronise =
        newQuery(QStringLiteral("qrySynchronise"), 0,
                 QStringLiteral("SELECT * FROM tblSynchronise ORDER BY Synchronise_Order"),
                 QStringLiteral("tblSynchronise"), QStringLiteral("Synchronise_Table_Name"));
    // The system table has one row and no key column of its own: its rowid serves.
    qrySystem =
        newQuery(QStringLiteral("qrySystem"), 1, QStringLiteral("SELECT rowid, * FROM tblSystem"),
                 QStringLiteral("tblSystem"), QStringLiteral("rowid"));
    qryLocationType =
        newQuery(QStringLiteral("qryLocationType"), 1,
                 QStringLiteral("SELECT * FROM tblLocationType ORDER BY LocationType_ID"),
                 QStringLiteral("tblLocationType"), QStringLiteral("LocationType_ID"));
    qryRemind = newQuery(QStringLiteral("qryRemind"), 1,
                         QStringLiteral("SELECT * FROM tblRemind ORDER BY Remind_Seq"),
                         QStringLiteral("tblRemind"), QStringLiteral("Remind_Seq"));

    dsLogbook = DataSource(qryLogbook);
    dsDiver = DataSource(qryDiver);
    dsDiverQualificationList = DataSource(qryDiverQualificationList);
    dsDiverQualification = DataSource(qryDiverQualification);
    dsLog = DataSource(qryLog);
    dsLocationList = DataSource(qryLocationList);
    dsLocation = DataSource(qryLocation);
    dsOperator = DataSource(qryOperator);
    dsContinent = DataSource(qryContinent);
    dsCountry = DataSource(qryCountry);
    dsRegion = DataSource(qryRegion);
    dsEquipmentList = DataSource(qryEquipmentList);
    dsEquipment = DataSource(qryEquipment);
    dsServiceList = DataSource(qryServiceList);
    dsService = DataSource(qryService);
    dsTank = DataSource(qryTank);
    dsCalculator = DataSource(qryCalculator);
    dsMix = DataSource(qryMix);
    dsSystem = DataSource(qrySystem);
    dsLocationType = DataSource(qryLocationType);
    dsRemind = DataSource(qryRemind);

    for (const char *c : {"Bottom_Time_TD", "Location", "SI", "Weight_With_Units", "Trend"}) {
        qryLogbook->addCalculatedColumn(QLatin1String(c));
        qryLog->addCalculatedColumn(QLatin1String(c));
    }
    qryLog->addLookupColumn(QStringLiteral("Tank_Name"), qryTank, QStringLiteral("Tank_ID"),
                            QStringLiteral("Tank_ID"), QStringLiteral("Tank_Name"));
    qryLog->addLookupColumn(QStringLiteral("Mix_Name"), qryMix, QStringLiteral("Mix_ID"),
                            QStringLiteral("Mix_ID"), QStringLiteral("Mix_Name"));
    qryDiver->addCalculatedColumn(QStringLiteral("Diver_Name"));
    fillPlaceholderPictures();
}

TfrmData::~TfrmData()
{
    closeLocalDatabase();
}

platform::DataSet *TfrmData::newQuery(const QString &name, int tag, const QString &sql,
                                      const QString &table, const QString &key)
{
    auto *set = new platform::DataSet(localName, this);
    set->setObjectName(name);
    set->setTag(tag);
    set->setSql(sql);
    if (!table.isEmpty())
        set->setUpdateTable(table, key);
    m_queries.append(set);
    return set;
}

platform::DataSet *TfrmData::query(const QString &name) const
{
    for (platform::DataSet *set : m_queries)
        if (set->objectName() == name)
            return set;
    return nullptr;
}

void TfrmData::DataModuleCreate(const DatabaseSettings &settings)
{
    m_settings = settings;
    closeLocalDatabase();

    const QFileInfo database(m_settings.databasePath);
    if (!database.exists()) {
        const QString defaultFolder = platform::appDataFolder() + QStringLiteral("/Thalassix");
        if (!QDir().mkpath(defaultFolder))
            throw StartupError(QStringLiteral("Thalassix could not create its data folder %1.")
                                   .arg(QDir::toNativeSeparators(defaultFolder)));
        if (!QFileInfo::exists(m_settings.seedDatabasePath))
            throw StartupError(
                QStringLiteral(
                    "Thalassix could not create the logbook %1: the starting database %2 "
                    "that comes with the program is missing.")
                    .arg(QDir::toNativeSeparators(m_settings.databasePath),
                         QDir::toNativeSeparators(m_settings.seedDatabasePath)));
        if (!QDir().mkpath(database.absolutePath()))
            throw StartupError(
                QStringLiteral("Thalassix could not create the folder %1 for the logbook %2.")
                    .arg(QDir::toNativeSeparators(database.absolutePath()),
                         QDir::toNativeSeparators(m_settings.databasePath)));
        if (!fnShellFileOperation(m_settings.seedDatabasePath, m_settings.databasePath))
            throw StartupError(
                QStringLiteral("Thalassix could not copy its starting database to %1.")
                    .arg(QDir::toNativeSeparators(m_settings.databasePath)));
    }
    openLocalDatabase();
    subUpgradeSchema();
    subOpenTaggedQueries();
}

void TfrmData::openLocalDatabase()
{
    const QString where = QDir::toNativeSeparators(m_settings.databasePath);
    const QFileInfo file(m_settings.databasePath);
    // The journal lives beside the logbook, so its folder must be writable too.
    if (!file.isWritable() || !QFileInfo(file.absolutePath()).isWritable())
        throw StartupError(cannotWrite(where));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), localName);
        db.setDatabaseName(m_settings.databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            throw StartupError(QStringLiteral("Thalassix could not open the logbook %1: %2")
                                   .arg(where, db.lastError().text()));
        // Everything here reads, or takes a write lock and gives it back, so a file that is
        // not a logbook, or one that cannot be used, stays as it was.
        const auto refuse = [this](const QString &message) {
            closeLocalDatabase();
            throw StartupError(message);
        };
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT System_Version FROM tblSystem"))) {
            const QSqlError error = probe.lastError();
            probe.finish();
            refuse(fnIsLockError(error) ? inUse(where)
                                        : QStringLiteral("Thalassix could not open the logbook "
                                                         "%1: it is not a Thalassix database (%2).")
                                              .arg(where, error.databaseText()));
        }
        const int version = probe.next() ? probe.value(0).toInt() : 0;
        probe.finish();
        if (version < oldestUpgradableVersion)
            refuse(QStringLiteral("Thalassix could not open the logbook %1: it was made by a "
                                  "version of Thalassix too old to upgrade (database version "
                                  "%2; version %3 or later is needed).")
                       .arg(where)
                       .arg(version)
                       .arg(oldestUpgradableVersion));
        if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
            const QSqlError error = probe.lastError();
            probe.finish();
            refuse(fnIsLockError(error) ? inUse(where) : cannotWrite(where));
        }
        probe.exec(QStringLiteral("ROLLBACK"));
        probe.finish();
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    }
}

void TfrmData::closeLocalDatabase()
{
    for (platform::DataSet *set : std::as_const(m_queries))
        set->close();
    if (QSqlDatabase::contains(localName)) {
        QSqlDatabase::database(localName, false).close();
        QSqlDatabase::removeDatabase(localName);
    }
}

void TfrmData::subUpgradeSchema()
{
    foundation::subUpgradeSchema(m_context);
}

void TfrmData::subOpenTaggedQueries()
{
    for (platform::DataSet *set : std::as_const(m_queries)) {
        if (set->tag() <= 0)
            continue;
        try {
            set->open();
        } catch (const platform::DbError &) {
            if (m_context.dialogs)
                m_context.dialogs->message(set->objectName());
        }
    }
}

void TfrmData::qryUpdateLog4Country(const QString &oldCountry, const QString &oldRegion,
                                    const QString &newCountry)
{
    fnLocalRows(
        QStringLiteral("UPDATE tblLog SET Log_Country = :New_Log_Country "
                       "WHERE Log_Country = :Old_Log_Country AND Log_Region = :Old_Log_Region"),
        {{QStringLiteral("New_Log_Country"), newCountry},
         {QStringLiteral("Old_Log_Country"), oldCountry},
         {QStringLiteral("Old_Log_Region"), oldRegion}});
}

void TfrmData::qryUpdateLog4Region(const QString &oldCountry, const QString &oldRegion,
                                   const QString &newCountry, const QString &newRegion)
{
    fnLocalRows(
        QStringLiteral("UPDATE tblLog SET Log_Country = :New_Log_Country, "
                       "Log_Region = :New_Log_Region "
                       "WHERE Log_Country = :Old_Log_Country AND Log_Region = :Old_Log_Region"),
        {{QStringLiteral("New_Log_Country"), newCountry},
         {QStringLiteral("New_Log_Region"), newRegion},
         {QStringLiteral("Old_Log_Country"), oldCountry},
         {QStringLiteral("Old_Log_Region"), oldRegion}});
}

void TfrmData::qryUpdateLog4Location(const QString &oldCountry, const QString &oldRegion,
                                     const QString &oldLocation, const QString &newCountry,
                                     const QString &newRegion, const QString &newLocation)
{
    fnLocalRows(
        QStringLiteral(
            "UPDATE tblLog SET Log_Country = :New_Log_Country, Log_Region = :New_Log_Region, "
            "Log_Location = :New_Log_Location WHERE Log_Country = :Old_Log_Country "
            "AND Log_Region = :Old_Log_Region AND Log_Location = :Old_Log_Location"),
        {{QStringLiteral("New_Log_Country"), newCountry},
         {QStringLiteral("New_Log_Region"), newRegion},
         {QStringLiteral("New_Log_Location"), newLocation},
         {QStringLiteral("Old_Log_Country"), oldCountry},
         {QStringLiteral("Old_Log_Region"), oldRegion},
         {QStringLiteral("Old_Log_Location"), oldLocation}});
}

void TfrmData::fillPlaceholderPictures()
{
    // Plain pictures of the right count and size until the windows draw their own.
    const auto fill = [](platform::ImageList &list, int count) {
        for (int i = 0; i < count; ++i) {
            QPixmap pixmap(list.width(), list.height());
            pixmap.fill(Qt::transparent);
            list.add(pixmap);
        }
    };
    fill(imgHangMen, 26);
    fill(imgStars, 2);
    fill(imgSmallStars, 11);
    fill(imgFaces, 5);
    fill(imgLevel, 4);
}

} // namespace foundation
