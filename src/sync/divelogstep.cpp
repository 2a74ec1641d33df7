#include "divelogstep.h"

#include "detailprogress.h"
#include "engine/batchtransaction.h"
#include "engine/changetracking.h"
#include "engine/localstatements.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "locations/country.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "preparedcall.h"
#include "remoteprocedures.h"
#include "remotetransaction.h"
#include "textfit.h"

#include <QSqlError>

namespace synchronise {

namespace {

const QString logTable = QStringLiteral("tblLog");

void execLocal(const QString &sql, const QVariantMap &params = {})
{
    foundation::fnLocalRows(sql, params);
}

// "Dive 12 of 2024-05-01", for a dive by its values of lower-case names.
QString diveName(const QVariantMap &values)
{
    const int number = values.value(QStringLiteral("log_dive_number")).toInt();
    const double date = values.value(QStringLiteral("log_date")).toDouble();
    QString name = number > 0 ? QStringLiteral("Dive %1").arg(number) : QStringLiteral("The dive");
    if (date != 0.0)
        name += QStringLiteral(" of ") + platform::daytime::toDate(date).toString(Qt::ISODate);
    return name;
}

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
    TDetailProgress progress(m_view, int(ids.size()));
    for (const int id : ids) {
        if (id != 0)
            m_procedures.call(
                QStringLiteral("procLogbook_Delete"),
                {{QStringLiteral("Diver_ID"), m_diverId}, {QStringLiteral("Log_ID"), id}});
        progress.step();
    }
    execLocal(QStringLiteral("DELETE FROM tblLog WHERE Log_Sync_Status = 3"));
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
    TDetailProgress progress(m_view, int(pending.size()));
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
        // Left as it is, to go up once the diver has shortened it.
        if (const std::optional<TTooLong> tooLong = fnTooLong(logTable, values)) {
            m_view.noteNotSent(fnNotSentText(diveName(values), *tooLong));
            progress.step();
            continue;
        }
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
        progress.step();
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
