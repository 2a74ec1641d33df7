#pragma once

#include "platform/dataset.h"
#include "platform/error.h"
#include "platform/imagelist.h"

#include <QObject>
#include <QString>
#include <QVector>

namespace foundation {

struct Context;

// A start-up failure the diver must be told about before the program ends.
class StartupError : public platform::Error
{
public:
    using Error::Error;
};

// Where the windows bind: a named handle on one data set.
class DataSource
{
public:
    explicit DataSource(platform::DataSet *set = nullptr) : m_set(set) {}
    platform::DataSet *dataSet() const { return m_set; }

private:
    platform::DataSet *m_set;
};

// Paths and settings that decide which database the program opens.
QString fnDefaultWebSiteAddress();

struct DatabaseSettings
{
    QString databasePath;
    QString remoteConnectionString;
    QString seedDatabasePath;
    // The internet logbook's web site, where a diver logs in with the web login.
    QString webSiteAddress = fnDefaultWebSiteAddress();
};

// The default settings, overridden by the settings file beside the executable; the seed
// database is the one in the program's data folder.
DatabaseSettings fnReadDatabaseSettings(const QString &executablePath);
QString fnDefaultDatabasePath();
QString fnDefaultRemoteConnectionString();

// The shared data module: the local connection, the named queries the windows bind
// to, the update commands for moved places and the picture lists.
class TfrmData : public QObject
{
    Q_OBJECT

public:
    explicit TfrmData(Context &context, QObject *parent = nullptr);
    ~TfrmData() override;

    // Finds or seeds the database, opens it, upgrades it and opens the tagged queries.
    // Throws StartupError with a message for the diver when the database cannot be used.
    void DataModuleCreate(const DatabaseSettings &settings);
    // Runs the schema upgrade on the open local database.
    void subUpgradeSchema();
    void subOpenTaggedQueries();

    QString databasePath() const { return m_settings.databasePath; }
    QString remoteConnectionString() const { return m_settings.remoteConnectionString; }
    QString webSiteAddress() const { return m_settings.webSiteAddress; }

    // Every named query in creation order.
    const QVector<platform::DataSet *> &queries() const { return m_queries; }
    platform::DataSet *query(const QString &name) const;

    platform::DataSet *qryLogbook, *qryDiver, *qryDiverQualificationList, *qryDiverQualification,
        *qryLog, *qryLocationList, *qryLocation, *qryOperator, *qryContinent, *qryCountry,
        *qryRegion, *qryEquipmentList, *qryEquipment, *qryServiceList, *qryService, *qryTank,
        *qryCalculator, *qryMix, *qrySynchronise, *qrySystem, *qryLocationType, *qryRemind;

    DataSource dsLogbook, dsDiver, dsDiverQualificationList, dsDiverQualification, dsLog,
        dsLocationList, dsLocation, dsOperator, dsContinent, dsCountry, dsRegion, dsEquipmentList,
        dsEquipment, dsServiceList, dsService, dsTank, dsCalculator, dsMix, dsSystem,
        dsLocationType, dsRemind;

    // Rewrite the place names of dives when a place is moved or merged. They throw
    // platform::DbError, so that the transaction of a move rolls back as a whole.
    void qryUpdateLog4Country(const QString &oldCountry, const QString &oldRegion,
                              const QString &newCountry);
    void qryUpdateLog4Region(const QString &oldCountry, const QString &oldRegion,
                             const QString &newCountry, const QString &newRegion);
    void qryUpdateLog4Location(const QString &oldCountry, const QString &oldRegion,
                               const QString &oldLocation, const QString &newCountry,
                               const QString &newRegion, const QString &newLocation);

    platform::ImageList imgHangMen, imgStars, imgSmallStars, imgFaces, imgFlags, imgLevel;

private:
    platform::DataSet *newQuery(const QString &name, int tag, const QString &sql,
                                const QString &table = {}, const QString &key = {});
    void openLocalDatabase();
    void closeLocalDatabase();
    void fillPlaceholderPictures();

    Context &m_context;
    DatabaseSettings m_settings;
    QVector<platform::DataSet *> m_queries;
};

} // namespace foundation
