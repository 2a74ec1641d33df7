#include "diveimport.h"

#include "countryfinder.h"
#include "divecheck.h"
#include "divefilereader.h"
#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "engine/localstatements.h"
#include "engine/recalculation.h"
#include "foundation/context.h"
#include "foundation/progressreport.h"
#include "foundation/queries.h"
#include "gearmatch.h"
#include "importeddive.h"
#include "locations/addplace.h"
#include "locations/country.h"
#include "locations/placematch.h"
#include "platform/daytime.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace interchange {

namespace {

constexpr int listedRefusals = 20;
constexpr int newDive = 1;
constexpr int metric = 1;

const QString insertSql = QStringLiteral(
    "INSERT INTO tblLog (Diver_Seq, Diver_ID, Log_Dive_Number, Log_Date, Log_Dive_Time_In, "
    "Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, "
    "Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, "
    "Location_ID, Log_Buddy, Log_Leader, Log_Visibility, Log_Rating, Log_Observations, "
    "Log_Sync_Status, Change_DateTime) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'Kg', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

struct Place
{
    QString country;
    QString region;
    QString site;
    friend bool operator==(const Place &, const Place &) = default;
};

size_t qHash(const Place &place, size_t seed = 0)
{
    return qHashMulti(seed, place.country, place.region, place.site);
}

QString labelOf(const ImportedDive &dive, int position)
{
    QString label = QStringLiteral("Dive %1 in the file").arg(position);
    if (dive.date.isValid())
        label += QStringLiteral(" (%1%2)").arg(
            dive.date.toString(Qt::ISODate),
            dive.timeIn.isValid() ? dive.timeIn.toString(QStringLiteral(" HH:mm")) : QString());
    return label;
}

// Times in a logbook are whole minutes.
double dayTimeOf(const QTime &time)
{
    return platform::daytime::fromTime(QTime(time.hour(), time.minute()));
}

QSet<qint64> existingDiveMoments()
{
    QSet<qint64> moments;
    QSqlQuery dives = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Date, Log_Dive_Time_In FROM tblLog WHERE Log_Sync_Status <> 3 "
                       "AND Log_Date IS NOT NULL"));
    while (dives.next())
        moments.insert(
            platform::daytime::toSeconds(dives.value(0).toDouble() + dives.value(1).toDouble()));
    return moments;
}

// Writes the usable dives and gathers the places they name.
class DiveWriter
{
public:
    explicit DiveWriter(locations::TCountryList &catalogue)
        : m_catalogue(catalogue), m_gear(GearMatch::load()), m_countries(CountryFinder::load()),
          m_moments(existingDiveMoments()), m_insert(insertSql), m_stamp(platform::daytime::now())
    {
        QSqlQuery diver = foundation::fnLocalRows(
            QStringLiteral("SELECT Diver_Seq, Diver_ID FROM tblDiver ORDER BY Diver_Seq LIMIT 1"));
        if (diver.next()) {
            m_diverSeq = diver.value(0);
            m_diverId = diver.value(1);
        }
    }

    void write(const DiveFile &file, ImportSummary &summary)
    {
        std::optional<foundation::ProgressScope> progress;
        if (file.dives.size() > progressFromDives)
            progress.emplace(int(file.dives.size()), QStringLiteral("Importing Dives"));
        const QDate today = QDate::currentDate();
        for (int i = 0; i < file.dives.size(); ++i) {
            const ImportedDive &dive = file.dives.at(i);
            const QString reason = fnRefusalOf(dive, today);
            if (!reason.isEmpty())
                summary.refused.append({labelOf(dive, i + 1), reason});
            else if (m_moments.contains(momentOf(dive)))
                ++summary.duplicates;
            else {
                insert(dive);
                ++summary.added;
            }
            if (progress)
                progress->step();
        }
        if (summary.added > 0)
            engine::subStampTable(QStringLiteral("tblLog"), m_stamp);
    }

    const QVector<Place> &places() const { return m_places; }

private:
    static qint64 momentOf(const ImportedDive &dive)
    {
        return platform::daytime::toSeconds(platform::daytime::fromDate(dive.date) +
                                            dayTimeOf(dive.timeIn));
    }

    qint32 locationId(const Place &place)
    {
        auto found = m_locationIds.constFind(place);
        if (found == m_locationIds.constEnd())
            found =
                m_locationIds.insert(place, locations::fnLocationIdOf(m_catalogue, place.country,
                                                                      place.region, place.site));
        return *found;
    }

    void insert(const ImportedDive &dive)
    {
        const QString country = m_countries.countryOf(dive);
        const Place place{country, dive.region, dive.site};
        const QVariant values[] = {m_diverSeq,
                                   m_diverId,
                                   dive.number,
                                   platform::daytime::fromDate(dive.date),
                                   dayTimeOf(dive.timeIn),
                                   dive.bottomTime,
                                   std::round(dive.depth * 100.0) / 100.0,
                                   metric,
                                   int(std::lround(dive.pressureStart)),
                                   int(std::lround(dive.pressureEnd)),
                                   m_gear.tankFor(dive.tankVolume),
                                   m_gear.mixFor(dive.mixName, dive.oxygen, dive.helium),
                                   country,
                                   dive.region,
                                   dive.site,
                                   locationId(place),
                                   dive.buddy,
                                   dive.leader,
                                   dive.visibility,
                                   dive.rating,
                                   dive.notes,
                                   newDive,
                                   m_stamp};
        int column = 0;
        for (const QVariant &value : values)
            m_insert.bind(column++, value);
        m_insert.exec();
        if (!country.isEmpty() && !m_placeSet.contains(place)) {
            m_placeSet.insert(place);
            m_places.append(place);
        }
    }

    locations::TCountryList &m_catalogue;
    GearMatch m_gear;
    CountryFinder m_countries;
    QSet<qint64> m_moments;
    engine::BatchStatement m_insert;
    double m_stamp;
    QVariant m_diverSeq = 1;
    QVariant m_diverId = 0;
    QHash<Place, qint32> m_locationIds;
    QSet<Place> m_placeSet;
    QVector<Place> m_places;
};

void subRegisterPlaces(const QVector<Place> &places, locations::TCountryList &countries)
{
    for (const Place &place : places)
        if (countries.FindByName(place.country))
            locations::subAddPlace(countries, place.country, place.region, place.site);
}

} // namespace

QString ImportSummary::text() const
{
    QString text = QStringLiteral("Dives added: %1\nDuplicates skipped: %2\nDives refused: %3")
                       .arg(added)
                       .arg(duplicates)
                       .arg(refused.size());
    if (!refused.isEmpty())
        text += QLatin1Char('\n');
    for (int i = 0; i < refused.size() && i < listedRefusals; ++i)
        text += QStringLiteral("\n%1: %2.").arg(refused.at(i).label, refused.at(i).reason);
    if (refused.size() > listedRefusals)
        text += QStringLiteral("\n... and %1 more.").arg(refused.size() - listedRefusals);
    return text;
}

ImportSummary fnImportDives(const QString &path, foundation::Context &context)
{
    return fnImportDiveFile(fnReadDiveFile(path), context);
}

ImportSummary fnImportDiveFile(const DiveFile &file, foundation::Context &context)
{
    ImportSummary summary;
    summary.format = file.format;
    try {
        engine::BatchTransaction transaction;
        // Without the shared list (a run without windows) the places are found in a list
        // of this import's own.
        locations::TCountryList ownList;
        if (!context.countryList)
            ownList.Load();
        locations::TCountryList &catalogue = context.countryList ? *context.countryList : ownList;
        DiveWriter writer(catalogue);
        writer.write(file, summary);
        if (summary.added > 0) {
            if (context.countryList)
                subRegisterPlaces(writer.places(), *context.countryList);
            engine::subRenumberDives();
            engine::subRecalculateLogbook(0);
        }
        transaction.commit();
    } catch (...) {
        // The places the rolled-back import registered are gone from the tables again.
        if (context.countryList)
            context.countryList->Load();
        throw;
    }
    if (summary.added > 0)
        context.logbookChanged = true;
    return summary;
}

} // namespace interchange
