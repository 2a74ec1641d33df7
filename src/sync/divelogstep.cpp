#include "divelogstep.h"

#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "engine/localstatements.h"
#include "engine/recalculation.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "locations/addplace.h"
#include "locations/country.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "preparedcall.h"
#include "remoteprocedures.h"
#include "remotetransaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>

namespace synchronise {

namespace {

const QString logTable = QStringLiteral("tblLog");

// Change times compared to the millisecond they are stored with, without tolerance.
qint64 milliseconds(double days)
{
    return std::llround(days * 86400000.0);
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

void execLocal(const QString &sql, const QVariantMap &params = {})
{
    foundation::fnLocalRows(sql, params);
}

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

TDiveLogStep::TDiveLogStep(TRemoteProcedures &procedures, TSyncView &view,
                           foundation::Context &context)
    : m_procedures(procedures), m_view(view), m_context(context)
{
}

TDiveLogStep::~TDiveLogStep() = default;

const TDiveLogColumns &TDiveLogStep::columns()
{
    if (!m_columns)
        m_columns.emplace();
    return *m_columns;
}

locations::TCountryList &TDiveLogStep::countries()
{
    if (m_context.countryList)
        return *m_context.countryList;
    if (!m_ownCountries) {
        m_ownCountries = std::make_shared<locations::TCountryList>();
        m_ownCountries->Load();
    }
    return *m_ownCountries;
}

void TDiveLogStep::run(int diverId, double runTime)
{
    foundation::SynchronisingGuard flag(m_context);
    m_diverId = diverId;
    subStep(runTime);
}

void TDiveLogStep::runSpecial(TSyncMode mode, int diverId, double runTime)
{
    // The local stamp moves first: whatever happens below, the next normal run compares
    // the dive logs again.
    engine::subStampTable(logTable, platform::daytime::now());
    foundation::SynchronisingGuard flag(m_context);
    m_diverId = diverId;
    if (mode == TSyncMode::Recover)
        recover(runTime);
    else if (mode == TSyncMode::Rebuild)
        rebuild(runTime);
}

void TDiveLogStep::subStep(double runTime)
{
    sendLocalDeletions();
    takeCentralChanges(readCentralChanges(), runTime);
    settleCentral();
    sendLocalChanges();
}

void TDiveLogStep::recover(double runTime)
{
    m_procedures.call(QStringLiteral("procLogbook_Reset_Synch_Status"),
                      {{QStringLiteral("Diver_ID"), m_diverId}, {QStringLiteral("Status"), 1}});
    const QVector<CentralLog> logs = readCentralChanges();
    // Until this commits the local logbook is as it was; a cut before leaves every central
    // log marked new, which the next run matches to the local logs by Log_ID.
    {
        engine::BatchTransaction local;
        execLocal(QStringLiteral("DELETE FROM tblLog"));
        takeCentralChanges(logs, runTime);
        local.commit();
    }
    settleCentral();
    sendLocalChanges();
}

void TDiveLogStep::rebuild(double runTime)
{
    // Kept whatever happens next: a cut rebuild leaves every log to go up as new, and a
    // new log that still carries a Log_ID replaces that central log (sendLocalChanges).
    execLocal(QStringLiteral("UPDATE tblLog SET Log_Sync_Status = 1 WHERE Log_Sync_Status <> 3"));
    engine::BatchTransaction local;
    RemoteTransaction central;
    m_procedures.call(QStringLiteral("procLogBook_Delete_All_Logs"),
                      {{QStringLiteral("Diver_ID"), m_diverId}});
    execLocal(QStringLiteral("UPDATE tblLog SET Log_ID = 0 WHERE Log_Sync_Status = 1"));
    subStep(runTime);
    central.commit();
    local.commit();
}

void TDiveLogStep::sendLocalDeletions()
{
    QVector<int> ids;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_ID FROM tblLog WHERE Log_Sync_Status = 3 ORDER BY Log_ID"));
    while (query.next())
        ids.append(query.value(0).toInt());
    m_view.setDetail(0, int(ids.size()));
    for (int i = 0; i < ids.size(); ++i) {
        if (ids.at(i) != 0)
            m_procedures.call(
                QStringLiteral("procLogbook_Delete"),
                {{QStringLiteral("Diver_ID"), m_diverId}, {QStringLiteral("Log_ID"), ids.at(i)}});
        m_view.setDetail(i + 1, int(ids.size()));
    }
    execLocal(QStringLiteral("DELETE FROM tblLog WHERE Log_Sync_Status = 3"));
}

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
    int done = 0;
    const int total = int(std::count_if(logs.cbegin(), logs.cend(),
                                        [](const CentralLog &log) { return log.status == 3; }));
    m_view.setDetail(0, total);
    for (const CentralLog &log : logs) {
        if (log.status != 3)
            continue;
        remove.bind(0, log.id);
        remove.exec();
        m_view.setDetail(++done, total);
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
            .arg(written.join(QStringLiteral(", ")), placeholders(int(written.size()))));
    engine::BatchStatement overwrite(QStringLiteral("UPDATE tblLog SET %1 = ? WHERE Log_Seq = ?")
                                         .arg(written.join(QStringLiteral(" = ?, "))));

    QHash<int, KnownLog> known = knownLogs();
    const int total = int(logs.size());
    m_view.setDetail(0, total);
    for (int n = 0; n < total; ++n) {
        const CentralLog &log = logs.at(n);
        if (log.status == 3) {
            m_view.setDetail(n + 1, total);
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
        } else if (milliseconds(log.stamp) > milliseconds(found->stamp)) {
            for (int i = 0; i < values.size(); ++i)
                overwrite.bind(i, values.at(i));
            overwrite.bind(int(values.size()), found->seq);
            overwrite.exec();
        }
        addPlace(log);
        m_view.setDetail(n + 1, total);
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

void TDiveLogStep::settleCentral()
{
    m_procedures.call(QStringLiteral("procLogbook_Delete_Deleted"),
                      {{QStringLiteral("Diver_ID"), m_diverId}});
    m_procedures.call(QStringLiteral("procLogbook_Reset_Synch_Status"),
                      {{QStringLiteral("Diver_ID"), m_diverId}, {QStringLiteral("Status"), 0}});
}

void TDiveLogStep::sendLocalChanges()
{
    QVector<qint64> pending;
    QSqlQuery order = foundation::fnLocalRows(QStringLiteral(
        "SELECT Log_Seq FROM tblLog WHERE Log_Sync_Status IN (1, 2) ORDER BY Log_ID, Log_Seq"));
    while (order.next())
        pending.append(order.value(0).toLongLong());
    m_view.setDetail(0, int(pending.size()));
    if (pending.isEmpty())
        return;

    const QStringList upColumns = TDiveLogColumns::up(true);
    // Both sides commit together at the end; a cut before the local commit is mended by the
    // next run, whose inserts the server recognises and whose updates repeat.
    TPreparedCall insert(m_procedures, QStringLiteral("procLogbook_Insert"),
                         TDiveLogColumns::up(false));
    TPreparedCall update(m_procedures, QStringLiteral("procLogbook_Update"), upColumns);
    RemoteTransaction central;
    engine::BatchTransaction local;
    QSqlQuery row = foundation::fnNewLocalQuery();
    row.setForwardOnly(true);
    const QString readSql = QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Seq = :seq")
                                .arg(upColumns.join(QStringLiteral(", ")));
    if (!row.prepare(readSql))
        throw platform::DbError(row.lastError().text(), readSql);
    engine::BatchStatement sent(
        QStringLiteral("UPDATE tblLog SET Log_ID = ?, Log_Sync_Status = 0 WHERE Log_Seq = ?"));
    for (int n = 0; n < pending.size(); ++n) {
        row.bindValue(QStringLiteral(":seq"), pending.at(n));
        platform::execOrThrow(row);
        if (!row.next())
            continue;
        QVariantMap values;
        for (int i = 0; i < upColumns.size(); ++i)
            values.insert(upColumns.at(i).toLower(),
                          TDiveLogColumns::upValue(upColumns.at(i), row.value(i)));
        row.finish();
        values.insert(QStringLiteral("diver_id"), m_diverId);
        int id = values.value(QStringLiteral("log_id")).toInt();
        if (values.value(QStringLiteral("log_sync_status")).toInt() == 1 || id == 0) {
            // A new log that still carries a Log_ID comes from a rebuild cut short: it
            // replaces that central log.
            if (id != 0)
                m_procedures.call(
                    QStringLiteral("procLogbook_Delete"),
                    {{QStringLiteral("Diver_ID"), m_diverId}, {QStringLiteral("Log_ID"), id}});
            id = insert.call(values);
        } else {
            update.call(values);
        }
        sent.bind(0, id);
        sent.bind(1, pending.at(n));
        sent.exec();
        m_view.setDetail(n + 1, int(pending.size()));
    }
    central.commit();
    local.commit();
}

void subDiveLogs(TRemoteProcedures &procedures, TSyncView &view, int diverId, double runTime)
{
    TDiveLogStep(procedures, view, foundation::Context::current()).run(diverId, runTime);
}

void subSpecialDiveLogs(TRemoteProcedures &procedures, TSyncView &view, TSyncMode mode, int diverId,
                        double runTime)
{
    TDiveLogStep(procedures, view, foundation::Context::current())
        .runSpecial(mode, diverId, runTime);
}

} // namespace synchronise
