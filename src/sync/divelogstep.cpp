/*
 * Drives one diver's dive-log synchronisation, together with its recover and rebuild variants. run
 * and runSpecial give dives global identities, set the synchronising flag and store the diver.
 * subStep then sends local deletions, takes central changes above the revision already taken in,
 * and sends local additions and changes through procLogbook_Put. It repeats the download and
 * upload once for dives whose version lost. Each sending part pairs a RemoteTransaction with a
 * local batch transaction and commits the central side first. The columns and any owned country
 * list are created on first use, and refusals and set-aside versions are noted on the view.
 */
#include "divelogstep.h"

#include "detailprogress.h"
#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "engine/localstatements.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "foundation/schemaupgrade.h"
#include "foundation/textutil.h"
#include "locations/country.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "preparedcall.h"
#include "remoteprocedures.h"
#include "remotetransaction.h"
#include "textfit.h"

#include <QDateTime>
#include <QSqlQuery>

#include <QSqlError>

namespace synchronise {

namespace {

const QString logTable = QStringLiteral("tblLog");

// Runs a local statement only for its effect and drops the query that fnLocalRows returns.
void execLocal(const QString &sql, const QVariantMap &params = {})
{
    foundation::fnLocalRows(sql, params);
}

// "Dive 12 of 2024-05-01", for a dive by its values of lower-case names.
QString diveName(const QVariantMap &values)
{
    // Reads lower-case keys because the value maps built in this file lowercase every column name.
    return foundation::fnDiveLabel(values.value(QStringLiteral("log_dive_number")).toInt(),
                                   values.value(QStringLiteral("log_date")).toDouble());
}

// The highest central revision the logbook has taken in.
qint64 fnTakenRevision()
{
    QSqlQuery query =
        foundation::fnLocalRows(QStringLiteral("SELECT MAX(Diver_Log_Revision) FROM tblDiver"));
    // Takes the maximum over all tblDiver rows; both no row and a NULL maximum give 0, since a
    // null QVariant converts to 0.
    return query.next() ? query.value(0).toLongLong() : 0;
}

// A local change time as the UTC time the server compares edits by.
QVariant fnEditedUtc(double changeTime)
{
    // A change time of 0 sends null, so the server gets no edit time; any other value is sent as
    // UTC ISO text with milliseconds.
    if (changeTime == 0.0)
        return {};
    return platform::daytime::toDateTime(changeTime).toUTC().toString(Qt::ISODateWithMs);
}

QString fnRefusedText(const QString &dive, const QString &outcome)
{
    return QStringLiteral("%1 was not sent: the internet logbook refused it (%2). It goes up at "
                          "the next synchronisation once mended.")
        .arg(dive, outcome.mid(outcome.indexOf(QLatin1Char(':')) + 1).trimmed());
}

QString fnKeptText(const QString &dive)
{
    return QStringLiteral("%1 was also changed elsewhere: this version was kept; the other is set "
                          "aside on the internet logbook.")
        .arg(dive);
}

QString fnDeletionKeptText(const QString &dive)
{
    return QStringLiteral("%1 was changed elsewhere before you deleted it: the deletion was kept; "
                          "the changed version is set aside on the internet logbook.")
        .arg(dive);
}

// Chooses the text for a lost put by its outcome: "deleted elsewhere" gets its own wording, and
// every other lost outcome is treated as set aside.
QString fnSetAsideText(const QString &dive, const QString &outcome)
{
    if (outcome == QLatin1String("deleted elsewhere"))
        return QStringLiteral("%1 was deleted elsewhere: the deletion was kept; your changed "
                              "version is set aside on the internet logbook.")
            .arg(dive);
    return QStringLiteral("%1 was changed later elsewhere: that version was kept and is now "
                          "here; yours is set aside on the internet logbook.")
        .arg(dive);
}

} // namespace

TDiveLogStep::TDiveLogStep(TRemoteProcedures &procedures, TSyncView &view,
                           foundation::Context &context)
    : m_procedures(procedures), m_view(view), m_context(context)
{
}

TDiveLogStep::~TDiveLogStep() = default;

// Built lazily, so the catalogue is read, and its exceptions thrown, only on first use and then
// once per step object.
const TDiveLogColumns &TDiveLogStep::columns()
{
    if (!m_columns)
        m_columns.emplace();
    return *m_columns;
}

// Uses the context's country list when it has one; otherwise it loads a private list once and
// keeps it for the life of this step.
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
    // Identities are given before anything is read, because every part matches dives by
    // Log_Global_ID; the guard then holds the flag until run returns.
    foundation::subGiveDivesGlobalIdentity();
    foundation::SynchronisingGuard flag(m_context);
    m_diverId = diverId;
    subStep(runTime);
}

void TDiveLogStep::runSpecial(TSyncMode mode, int diverId, double runTime)
{
    // The local stamp moves first: whatever happens below, the next normal run compares
    // the dive logs again.
    engine::subStampTable(logTable, platform::daytime::now());
    foundation::subGiveDivesGlobalIdentity();
    foundation::SynchronisingGuard flag(m_context);
    m_diverId = diverId;
    // Any other mode only stamps the table, gives identities and sets the flag.
    if (mode == TSyncMode::Recover)
        recover(runTime);
    else if (mode == TSyncMode::Rebuild)
        rebuild(runTime);
}

void TDiveLogStep::subStep(double runTime, bool force)
{
    // Each download reads the revision stored in the database at that moment, so the second round
    // starts where the first one ended.
    sendLocalDeletions();
    takeCentralChanges(readCentralChanges(fnTakenRevision()), runTime);
    const QStringList lost = sendLocalChanges(force);
    if (lost.isEmpty())
        return;
    // The versions that won come down; the dives renumbered by them go up.
    takeCentralChanges(readCentralChanges(fnTakenRevision(), lost), runTime);
    sendLocalChanges(force);
}

void TDiveLogStep::recover(double runTime)
{
    // Revision 0 asks for every central log, read before the local transaction opens.
    const QVector<CentralLog> logs = readCentralChanges(0);
    // Until this commits the local logbook is as it was.
    {
        engine::BatchTransaction local;
        // Emptying the table and resetting the revision happen in the same transaction as the
        // take, so a failure leaves the old local logbook untouched.
        execLocal(QStringLiteral("DELETE FROM tblLog"));
        execLocal(QStringLiteral("UPDATE tblDiver SET Diver_Log_Revision = 0"));
        takeCentralChanges(logs, runTime);
        local.commit();
    }
    // Runs after the commit, so logs still waiting locally go up against the rebuilt table.
    sendLocalChanges(false);
}

void TDiveLogStep::rebuild(double runTime)
{
    // Kept whatever happens next: a cut rebuild leaves every log to go up again.
    execLocal(QStringLiteral("UPDATE tblLog SET Log_Sync_Status = 1 WHERE Log_Sync_Status <> 3"));
    // Local is declared before central so that central commits first, as in the other parts.
    engine::BatchTransaction local;
    RemoteTransaction central;
    // Deletes all of the diver's central logs within the remote transaction; the forced step below
    // then sends every log marked 1.
    m_procedures.call(QStringLiteral("procLogBook_Delete_All_Logs"),
                      {{QStringLiteral("Diver_ID"), m_diverId}});
    subStep(runTime, true);
    central.commit();
    local.commit();
}

// Prepares procLogbook_Put with the sent columns plus five parameters that put and its callers
// fill by lower-case name.
TPreparedCall TDiveLogStep::putCall(const QStringList &columns)
{
    return TPreparedCall(
        m_procedures, QStringLiteral("procLogbook_Put"),
        columns + QStringList{QStringLiteral("Diver_ID"), QStringLiteral("Base_Revision"),
                              QStringLiteral("Log_Deleted"), QStringLiteral("Force"),
                              QStringLiteral("Edited_UTC")});
}

// Fills values in place, so callers can still read the added keys. Base_Revision is the stored
// Log_Revision, 0 for a log never sent, and names the version the change starts from.
TDiveLogStep::PutOutcome TDiveLogStep::put(TPreparedCall &call, QVariantMap &values)
{
    values.insert(QStringLiteral("diver_id"), m_diverId);
    values.insert(QStringLiteral("base_revision"), values.value(QStringLiteral("log_revision")));
    values.insert(QStringLiteral("edited_utc"),
                  fnEditedUtc(values.value(QStringLiteral("change_datetime")).toDouble()));
    const QVariantMap row = call.callRow(values);
    PutOutcome outcome;
    outcome.id = row.value(QStringLiteral("put_log_id")).toInt();
    outcome.revision = row.value(QStringLiteral("put_revision")).toLongLong();
    outcome.text = row.value(QStringLiteral("put_outcome")).toString();
    return outcome;
}

// Status 3 marks a local deletion. Every such row is read, with lower-case keys, and the query is
// finished before the transactions open.
void TDiveLogStep::sendLocalDeletions()
{
    const QStringList sentColumns{
        QStringLiteral("Log_Seq"),         QStringLiteral("Log_Global_ID"),
        QStringLiteral("Log_Revision"),    QStringLiteral("Change_DateTime"),
        QStringLiteral("Log_Dive_Number"), QStringLiteral("Log_Date")};
    QVector<QVariantMap> deletions;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Sync_Status = 3 ORDER BY Log_Seq")
            .arg(sentColumns.join(QStringLiteral(", "))));
    while (query.next()) {
        QVariantMap values;
        for (int i = 0; i < sentColumns.size(); ++i)
            values.insert(sentColumns.at(i).toLower(), query.value(i));
        deletions.append(values);
    }
    query.finish();
    TDetailProgress progress(m_view, int(deletions.size()));
    if (deletions.isEmpty())
        return;
    TPreparedCall call = putCall(sentColumns);
    RemoteTransaction central;
    engine::BatchTransaction local;
    engine::BatchStatement remove(QStringLiteral("DELETE FROM tblLog WHERE Log_Seq = ?"));
    for (QVariantMap &values : deletions) {
        values.insert(QStringLiteral("log_deleted"), true);
        const PutOutcome outcome = put(call, values);
        // A refused deletion keeps its row at status 3, so it is tried again next run; any other
        // outcome deletes the local row.
        if (outcome.refused()) {
            m_view.noteNotSent(fnRefusedText(diveName(values), outcome.text));
            noteDiveNotSent(values);
        } else {
            if (outcome.text == QLatin1String("kept"))
                m_view.noteSetAside(fnDeletionKeptText(diveName(values)));
            ++m_view.summary().deletionsUp;
            remove.bind(0, values.value(QStringLiteral("log_seq")));
            remove.exec();
        }
        progress.step();
    }
    central.commit();
    local.commit();
}

// Pending rows are those at status 1 or 2, and those at status 0 that were never given a revision.
// Only their sequence numbers are collected first; each row is then read through one prepared
// query.
QStringList TDiveLogStep::sendLocalChanges(bool force)
{
    QVector<qint64> pending;
    QSqlQuery order = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Seq FROM tblLog WHERE Log_Sync_Status IN (1, 2) OR "
                       "(Log_Sync_Status = 0 AND Log_Revision = 0) ORDER BY Log_Seq"));
    while (order.next())
        pending.append(order.value(0).toLongLong());
    TDetailProgress progress(m_view, int(pending.size()));
    if (pending.isEmpty())
        return {};

    const QStringList upColumns = TDiveLogColumns::up(true);
    // Both sides commit together at the end; a cut before the local commit is mended by the
    // next run, whose versions the server recognises as the ones it has.
    TPreparedCall call = putCall(upColumns);
    RemoteTransaction central;
    engine::BatchTransaction local;
    QSqlQuery row = foundation::fnNewLocalQuery();
    row.setForwardOnly(true);
    const QString readSql = QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Seq = :seq")
                                .arg(upColumns.join(QStringLiteral(", ")));
    if (!row.prepare(readSql))
        throw platform::DbError(row.lastError().text(), readSql);
    engine::BatchStatement sent(QStringLiteral(
        "UPDATE tblLog SET Log_ID = ?, Log_Revision = ?, Log_Sync_Status = 0 WHERE Log_Seq = ?"));
    // Left for the central version to come down over it.
    engine::BatchStatement lostTo(
        QStringLiteral("UPDATE tblLog SET Log_Sync_Status = 0 WHERE Log_Seq = ?"));
    QStringList lost;
    for (const qint64 seq : pending) {
        row.bindValue(QStringLiteral(":seq"), seq);
        platform::execOrThrow(row);
        // A row that is gone since the list was read is skipped without a progress step.
        if (!row.next())
            continue;
        QVariantMap values;
        for (int i = 0; i < upColumns.size(); ++i)
            values.insert(upColumns.at(i).toLower(),
                          TDiveLogColumns::upValue(upColumns.at(i), row.value(i)));
        // Finishing the read lets the same prepared query be bound and executed again for the next
        // seq.
        row.finish();
        progress.step();
        // Left as it is, to go up once the diver has shortened it.
        if (const std::optional<TTooLong> tooLong = fnTooLong(logTable, values)) {
            m_view.noteNotSent(fnNotSentText(diveName(values), *tooLong));
            noteDiveNotSent(values);
            continue;
        }
        // Force is sent with every version, so a forced run asks the server to take each one.
        values.insert(QStringLiteral("force"), force);
        const PutOutcome outcome = put(call, values);
        if (outcome.refused()) {
            m_view.noteNotSent(fnRefusedText(diveName(values), outcome.text));
            noteDiveNotSent(values);
        } else if (outcome.lost()) {
            m_view.noteSetAside(fnSetAsideText(diveName(values), outcome.text));
            lost.append(values.value(QStringLiteral("log_global_id")).toString());
            lostTo.bind(0, seq);
            lostTo.exec();
        } else {
            if (outcome.text == QLatin1String("kept"))
                m_view.noteSetAside(fnKeptText(diveName(values)));
            ++m_view.summary().divesUp;
            // Stores the central ID and revision the server gave and clears the status, so the
            // next download recognises its own upload by that revision and skips it.
            sent.bind(0, outcome.id);
            sent.bind(1, outcome.revision);
            sent.bind(2, seq);
            sent.exec();
        }
    }
    central.commit();
    local.commit();
    return lost;
}

void TDiveLogStep::noteDiveNotSent(const QVariantMap &values)
{
    // The summary holds a set of global identities, so a dive is counted once however often it is
    // left unsent.
    m_view.summary().divesNotSent.insert(values.value(QStringLiteral("log_global_id")).toString());
}

// Builds a temporary step for the program's current context and runs it once.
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
