/*
 * Reads the central dive logs changed after a revision, writes them into the local tblLog, records
 * the revision taken in, and adds the places the logs name. readCentralChanges turns each central
 * row into a CentralLog whose values follow TDiveLogColumns::down(). takeCentralChanges then runs
 * takeCentralLogs, raises Diver_Log_Revision and renumbers the dives, all in one local batch
 * transaction. takeCentralLogs matches logs by global identity. It deletes, inserts or overwrites
 * each one, skips versions already taken in or with a local change waiting, and fills a missing
 * site ID from the place texts. The country list is reloaded if that transaction ends without
 * committing.
 */
#include "divelogstep.h"

#include "detailprogress.h"
#include "engine/batchtransaction.h"
#include "engine/localstatements.h"
#include "engine/recalculation.h"
#include "foundation/queries.h"
#include "locations/addplace.h"
#include "locations/country.h"
#include "locations/placematch.h"
#include "platform/dberror.h"
#include "remoteprocedures.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

// The central deletions, additions and changes that come down, and the places they name.
namespace synchronise {

namespace {

// A local log by its global identity.
struct LocalLog
{
    // The local Log_Seq, the key every local delete and update below uses to find the row.
    qint64 seq = 0;
    qint64 revision = 0;
    // The local Log_Sync_Status; anything but 0 means a local change is waiting to go up.
    int status = 0;
};

// Reads every local log once into a hash keyed by Log_Global_ID, so each central log is matched
// without a query of its own; if two rows share a global ID, the last row read wins.
QHash<QString, LocalLog> localLogs()
{
    QHash<QString, LocalLog> logs;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Global_ID, Log_Seq, Log_Revision, Log_Sync_Status FROM tblLog"));
    while (query.next())
        logs.insert(
            query.value(0).toString(),
            {query.value(1).toLongLong(), query.value(2).toLongLong(), query.value(3).toInt()});
    return logs;
}

// Reloads the country list when a local transaction that may have added places to it ends
// early, so that it shows only what the database kept.
class CountryListRollback
{
public:
    explicit CountryListRollback(locations::TCountryList &countries) : m_countries(countries) {}
    // Runs on every exit from the scope, including an exception unwinding takeCentralChanges; only
    // a prior done() call skips the reload.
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

// Asks procLogbook_Changes for the diver's central logs above afterRevision, plus those named in
// alsoGlobalIds as one comma-joined text, and converts each row column by column into local
// values.
QVector<TDiveLogStep::CentralLog> TDiveLogStep::readCentralChanges(qint64 afterRevision,
                                                                   const QStringList &alsoGlobalIds)
{
    const TDiveLogColumns &shared = columns();
    // These indices let the identity, revision and status be read straight from the converted
    // values of each row.
    const int idIndex = int(shared.down().indexOf(QStringLiteral("Log_Global_ID")));
    const int revisionIndex = int(shared.down().indexOf(QStringLiteral("Log_Revision")));
    const int statusIndex = int(shared.down().indexOf(QStringLiteral("Log_Sync_Status")));
    QSqlQuery rows =
        m_procedures.rows(QStringLiteral("procLogbook_Changes"),
                          {{QStringLiteral("Diver_ID"), m_diverId},
                           {QStringLiteral("After_Revision"), afterRevision},
                           {QStringLiteral("Global_IDs"), alsoGlobalIds.join(QLatin1Char(','))}},
                          shared.centralSelect());
    QVector<CentralLog> logs;
    while (platform::nextOrThrow(rows)) {
        CentralLog log;
        for (int i = 0; i < shared.down().size(); ++i)
            log.values.append(shared.localValue(rows, i));
        log.globalId = log.values.at(idIndex).toString();
        log.revision = log.values.at(revisionIndex).toLongLong();
        log.status = log.values.at(statusIndex).toInt();
        logs.append(log);
    }
    return logs;
}

void TDiveLogStep::takeCentralChanges(const QVector<CentralLog> &logs, double runTime)
{
    // Declared before the transaction so it is destroyed after it: on an exception the transaction
    // ends first, and the reload then sees what the database kept.
    CountryListRollback places(countries());
    engine::BatchTransaction local;
    takeCentralLogs(logs, runTime);
    // The highest revision among the logs, 0 for an empty list; the WHERE clause keeps the stored
    // revision from going down, so taking 40 over a stored 55 leaves 55.
    qint64 taken = 0;
    for (const CentralLog &log : logs)
        taken = std::max(taken, log.revision);
    foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_Log_Revision = :taken "
                                           "WHERE Diver_Log_Revision < :taken"),
                            {{QStringLiteral("taken"), taken}});
    // Renumbering runs inside the same transaction, so the logs, the revision and the numbering
    // commit together.
    engine::subRenumberDives();
    local.commit();
    // Called only after the commit succeeds, so a failed commit still reloads the list.
    places.done();
}

void TDiveLogStep::takeCentralLogs(const QVector<CentralLog> &logs, double runTime)
{
    // The written columns are those of down() plus three local bookkeeping columns added only if
    // missing; the INSERT and UPDATE share this one list and its order.
    QStringList written = columns().down();
    for (const char *column : {"Diver_Seq", "Log_Sync_Status", "Change_DateTime"})
        if (!written.contains(QLatin1String(column)))
            written.append(QLatin1String(column));
    const int timeInIndex = int(written.indexOf(QStringLiteral("Log_Dive_Time_In")));
    const int diverSeqIndex = int(written.indexOf(QStringLiteral("Diver_Seq")));
    const int statusIndex = int(written.indexOf(QStringLiteral("Log_Sync_Status")));
    const int stampIndex = int(written.indexOf(QStringLiteral("Change_DateTime")));
    // Location_ID may not be among the shared columns, giving -1; the site fill-in below checks
    // for that.
    const int siteIdIndex = int(written.indexOf(QStringLiteral("Location_ID")));

    engine::BatchStatement append(
        QStringLiteral("INSERT INTO tblLog (%1) VALUES (%2)")
            .arg(written.join(QStringLiteral(", ")),
                 QStringList(written.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    // Joining with " = ?, " puts a placeholder after every name but the last, and the template
    // adds the last one. So [A, B] gives "UPDATE tblLog SET A = ?, B = ? WHERE Log_Seq = ?", and
    // the Log_Seq placeholder sits at index written.size().
    engine::BatchStatement overwrite(QStringLiteral("UPDATE tblLog SET %1 = ? WHERE Log_Seq = ?")
                                         .arg(written.join(QStringLiteral(" = ?, "))));
    engine::BatchStatement remove(QStringLiteral("DELETE FROM tblLog WHERE Log_Seq = ?"));

    QHash<QString, LocalLog> local = localLogs();
    TDetailProgress progress(m_view, int(logs.size()));
    for (const CentralLog &log : logs) {
        progress.step();
        const auto found = local.constFind(log.globalId);
        // Its own upload, or a version already taken in; or a local change waiting, which
        // the upload sends and the server decides on.
        if (found != local.cend() && (found->revision == log.revision || found->status != 0))
            continue;
        // Central status 3 is a deletion. It removes the local row if there is one and drops it
        // from the hash, so a later entry with the same identity is inserted afresh; a deletion of
        // an unknown log does nothing.
        if (log.status == 3) {
            if (found != local.cend()) {
                remove.bind(0, found->seq);
                remove.exec();
                local.erase(found);
                ++m_view.summary().deletionsDown;
            }
            continue;
        }
        QVariantList values = log.values;
        // Pads the list with nulls for the bookkeeping columns that down() lacked, which are set
        // just below.
        while (values.size() < written.size())
            values.append(QVariant());
        const QVariant timeIn = values.at(timeInIndex);
        if (!timeIn.isNull())
            values[timeInIndex] = timeIn.toDouble() - std::floor(timeIn.toDouble());
        // Every log taken in gets Diver_Seq 1, status 0 so that nothing is waiting, and the run
        // time as its change stamp.
        values[diverSeqIndex] = 1;
        values[statusIndex] = 0;
        values[stampIndex] = runTime;
        // Counted for inserts and overwrites alike, once per central log written.
        ++m_view.summary().divesDown;
        // A dive written without a site ID (on the web, or with a site of the diver's
        // own) takes the ID of the site its texts name here.
        if (siteIdIndex >= 0 && values.at(siteIdIndex).toInt() == 0)
            values[siteIdIndex] = siteIdOf(log);
        // A log not found locally is inserted; a found one is overwritten in place under its
        // existing Log_Seq.
        if (found == local.cend()) {
            for (int i = 0; i < values.size(); ++i)
                append.bind(i, values.at(i));
            append.exec();
        } else {
            for (int i = 0; i < values.size(); ++i)
                overwrite.bind(i, values.at(i));
            overwrite.bind(int(values.size()), found->seq);
            overwrite.exec();
        }
        // Places are added only for logs actually written; skipped logs and deletions add none.
        addPlace(log);
    }
}

// Returns empty text when the column is not among down(), so the place helpers work whether or not
// the server shares it.
QString TDiveLogStep::textOf(const CentralLog &log, const char *column)
{
    const qsizetype index = columns().down().indexOf(QLatin1String(column));
    return index < 0 ? QString() : log.values.at(index).toString();
}

qint32 TDiveLogStep::siteIdOf(const CentralLog &log)
{
    return locations::fnLocationIdOf(countries(), textOf(log, "Log_Country"),
                                     textOf(log, "Log_Region"), textOf(log, "Log_Location"));
}

void TDiveLogStep::addPlace(const CentralLog &log)
{
    const QString country = textOf(log, "Log_Country");
    // A region counts only under a country, and a location only under a region. A location with no
    // region therefore gives the key country, NUL, NUL.
    const QString region = country.isEmpty() ? QString() : textOf(log, "Log_Region");
    const QString location = region.isEmpty() ? QString() : textOf(log, "Log_Location");
    const QString key = country + QChar(0) + region + QChar(0) + location;
    // The NUL-joined key lets m_placesDone remember each place once for the life of this step
    // object, so many logs at one place call subAddPlace once; the key is recorded even when
    // subAddPlace adds nothing.
    if (country.isEmpty() || m_placesDone.contains(key))
        return;
    // A country the local list lacks makes no place: subAddPlace leaves it alone.
    locations::subAddPlace(countries(), country, region, location);
    m_placesDone.insert(key);
}

} // namespace synchronise
