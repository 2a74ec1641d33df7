#include "divelogstep.h"

#include "centraltime.h"
#include "detailprogress.h"
#include "engine/batchtransaction.h"
#include "engine/localstatements.h"
#include "engine/recalculation.h"
#include "foundation/queries.h"
#include "locations/addplace.h"
#include "locations/country.h"
#include "platform/dberror.h"
#include "remoteprocedures.h"

#include <QHash>

#include <algorithm>
#include <cmath>

// The central deletions, additions and changes that come down, and the places they name.
namespace synchronise {

namespace {

// A local log that the internet logbook knows.
struct KnownLog
{
    qint64 seq = 0;
    double stamp = 0.0;
};

QHash<int, KnownLog> knownLogs()
{
    QHash<int, KnownLog> known;
    QSqlQuery query = foundation::fnLocalRows(QStringLiteral(
        "SELECT Log_ID, Log_Seq, Change_DateTime FROM tblLog WHERE Log_ID <> 0 ORDER BY Log_Seq"));
    while (query.next())
        if (!known.contains(query.value(0).toInt()))
            known.insert(query.value(0).toInt(),
                         {query.value(1).toLongLong(), query.value(2).toDouble()});
    return known;
}

// Reloads the country list when a local transaction that may have added places to it ends
// early, so that it shows only what the database kept.
class CountryListRollback
{
public:
    explicit CountryListRollback(locations::TCountryList &countries) : m_countries(countries) {}
    ~CountryListRollback()
    {
        if (!m_done)
            m_countries.Load();
    }
    CountryListRollback(const CountryListRollback &) = delete;
    CountryListRollback &operator=(const CountryListRollback &) = delete;
    void done() { m_done = true; }

private:
    locations::TCountryList &m_countries;
    bool m_done = false;
};

} // namespace

QVector<TDiveLogStep::CentralLog> TDiveLogStep::readCentralChanges()
{
    const TDiveLogColumns &shared = columns();
    const int idIndex = int(shared.down().indexOf(QStringLiteral("Log_ID")));
    const int statusIndex = int(shared.down().indexOf(QStringLiteral("Log_Sync_Status")));
    const int stampIndex = int(shared.down().indexOf(QStringLiteral("Change_DateTime")));
    QSqlQuery rows = m_procedures.rows(
        QStringLiteral("procLogbook_List"),
        {{QStringLiteral("Diver_ID"), m_diverId}, {QStringLiteral("Min_Status"), 1}},
        shared.centralSelect());
    QVector<CentralLog> logs;
    while (platform::nextOrThrow(rows)) {
        CentralLog log;
        for (int i = 0; i < shared.down().size(); ++i)
            log.values.append(shared.localValue(rows, i));
        log.id = log.values.at(idIndex).toInt();
        log.status = log.values.at(statusIndex).toInt();
        log.stamp = log.values.at(stampIndex).toDouble();
        logs.append(log);
    }
    return logs;
}

void TDiveLogStep::takeCentralChanges(const QVector<CentralLog> &logs, double runTime)
{
    CountryListRollback places(countries());
    engine::BatchTransaction local;
    takeCentralDeletions(logs);
    takeCentralLogs(logs, runTime);
    engine::subRenumberDives();
    local.commit();
    places.done();
}

void TDiveLogStep::takeCentralDeletions(const QVector<CentralLog> &logs)
{
    engine::BatchStatement remove(QStringLiteral("DELETE FROM tblLog WHERE Log_ID = ?"));
    TDetailProgress progress(
        m_view, int(std::count_if(logs.cbegin(), logs.cend(),
                                  [](const CentralLog &log) { return log.status == 3; })));
    for (const CentralLog &log : logs) {
        if (log.status != 3)
            continue;
        remove.bind(0, log.id);
        remove.exec();
        progress.step();
    }
}

void TDiveLogStep::takeCentralLogs(const QVector<CentralLog> &logs, double runTime)
{
    QStringList written = columns().down();
    for (const char *column : {"Diver_Seq", "Log_Sync_Status", "Change_DateTime"})
        if (!written.contains(QLatin1String(column)))
            written.append(QLatin1String(column));
    const int timeInIndex = int(written.indexOf(QStringLiteral("Log_Dive_Time_In")));
    const int diverSeqIndex = int(written.indexOf(QStringLiteral("Diver_Seq")));
    const int statusIndex = int(written.indexOf(QStringLiteral("Log_Sync_Status")));
    const int stampIndex = int(written.indexOf(QStringLiteral("Change_DateTime")));

    engine::BatchStatement append(
        QStringLiteral("INSERT INTO tblLog (%1) VALUES (%2)")
            .arg(written.join(QStringLiteral(", ")),
                 QStringList(written.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    engine::BatchStatement overwrite(QStringLiteral("UPDATE tblLog SET %1 = ? WHERE Log_Seq = ?")
                                         .arg(written.join(QStringLiteral(" = ?, "))));

    QHash<int, KnownLog> known = knownLogs();
    TDetailProgress progress(m_view, int(logs.size()));
    for (const CentralLog &log : logs) {
        if (log.status == 3) {
            progress.step();
            continue;
        }
        QVariantList values = log.values;
        while (values.size() < written.size())
            values.append(QVariant());
        const QVariant timeIn = values.at(timeInIndex);
        if (!timeIn.isNull())
            values[timeInIndex] = timeIn.toDouble() - std::floor(timeIn.toDouble());
        values[diverSeqIndex] = 1;
        values[statusIndex] = 0;
        values[stampIndex] = runTime;

        // A log the logbook already holds is never appended twice (an earlier run may have
        // been cut after taking it): it is overwritten only by a strictly later change.
        const auto found = known.constFind(log.id);
        if (found == known.cend()) {
            for (int i = 0; i < values.size(); ++i)
                append.bind(i, values.at(i));
            append.exec();
            known.insert(log.id, {0, runTime});
        } else if (fnStampMilliseconds(log.stamp) > fnStampMilliseconds(found->stamp)) {
            for (int i = 0; i < values.size(); ++i)
                overwrite.bind(i, values.at(i));
            overwrite.bind(int(values.size()), found->seq);
            overwrite.exec();
        }
        addPlace(log);
        progress.step();
    }
}

void TDiveLogStep::addPlace(const CentralLog &log)
{
    const QStringList &down = columns().down();
    const auto text = [&](const char *column) {
        const qsizetype index = down.indexOf(QLatin1String(column));
        return index < 0 ? QString() : log.values.at(index).toString();
    };
    const QString country = text("Log_Country");
    const QString region = country.isEmpty() ? QString() : text("Log_Region");
    const QString location = region.isEmpty() ? QString() : text("Log_Location");
    const QString key = country + QChar(0) + region + QChar(0) + location;
    if (country.isEmpty() || m_placesDone.contains(key))
        return;
    // A country the local list lacks makes no place: subAddPlace leaves it alone.
    locations::subAddPlace(countries(), country, region, location);
    m_placesDone.insert(key);
}

} // namespace synchronise
