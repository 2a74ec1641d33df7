#include "synchroniserun.h"

#include "engine/changetracking.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "identity.h"
#include "locations/country.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "profileexchange.h"
#include "qualificationexchange.h"
#include "remoteconnection.h"
#include "syncerror.h"

#include <QCoreApplication>
#include <QDate>

namespace synchronise {

namespace {

const QString done = QStringLiteral("Done!");

// A local registry stamp the run could not save is left as it was: the table is then
// compared again at the next run.
void stampIgnoringFailure(const QString &table, double time)
{
    try {
        engine::subStampTable(table, time);
    } catch (const platform::DbError &) {
    }
}

} // namespace

TSynchroniseRun::TSynchroniseRun(foundation::Context &context, TSyncView &view,
                                 TSyncPrompts &prompts, TSyncSteps &steps)
    : m_context(context), m_view(view), m_prompts(prompts), m_steps(steps)
{
}

TRunOutcome TSynchroniseRun::run(TSyncMode mode, const QString &connectionString)
{
    if (m_context.frmData)
        foundation::subReopenQuery(*m_context.frmData->qrySynchronise);

    // Every started run counts for the first-use check, even one that cannot connect.
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblSystem SET System_Last_Synchronise = :today"),
        {{QStringLiteral("today"), platform::daytime::fromDate(QDate::currentDate())}});
    if (m_context.frmData)
        foundation::subReopenQuery(*m_context.frmData->qrySystem);

    m_view.addLine(QStringLiteral("Connecting to global server... "));
    RemoteConnectionGuard connection;
    if (!fnOpenRemoteConnection(connectionString)) {
        m_view.appendText(QStringLiteral("FAILED!"));
        return TRunOutcome::ConnectionFailed;
    }
    m_view.appendText(done);
    try {
        return runConnected(mode);
    } catch (const platform::Error &) {
        // The driver's words for a connection it lost say nothing of what happened.
        if (fnRemoteCallTimedOut())
            throw SyncError(QString::fromLatin1(msgServerStoppedAnswering));
        throw;
    }
}

TRunOutcome TSynchroniseRun::runConnected(TSyncMode mode)
{
    if (!m_context.ignoreUpdateMode &&
        foundation::fnRemoteInteger(QStringLiteral("SELECT System_Version FROM tblSystem")) !=
            m_context.schemaVersion)
        return TRunOutcome::VersionMismatch;

    const int diverId = fnEstablishIdentity(m_procedures, m_prompts, m_view.summary());

    if (mode != TSyncMode::Normal) {
        m_steps.specialDiveLogs(m_procedures, mode, diverId, platform::daytime::now());
    } else {
        m_view.addLine(QStringLiteral("Uploading published Regions and Dive Sites... "));
        m_steps.publish(m_procedures, diverId);
        m_view.addLine(QStringLiteral("Checking for updates... "));
        m_registry.read(m_procedures, diverId);
        subRegistryLoop(diverId);
        foundation::fnExecSQL(QStringLiteral("UPDATE tblDiver SET Diver_ID = :id"),
                              {{QStringLiteral("id"), diverId}});
    }
    subCloseRemoteConnection();
    m_steps.cleanUp();
    subReload();
    for (const QString &line : m_view.notSent() + m_view.setAside())
        m_view.addLine(line);
    m_view.addLine(QStringLiteral("All Done!"));
    return TRunOutcome::Completed;
}

QVector<TSynchroniseRun::RegistryRow> TSynchroniseRun::readRegistry()
{
    QVector<RegistryRow> rows;
    QSqlQuery query = foundation::fnLocalRows(
        QStringLiteral("SELECT Synchronise_Table_Name, Synchronise_Name, Synchronise_Method, "
                       "Change_DateTime FROM tblSynchronise ORDER BY Synchronise_Order"));
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toInt(),
                     query.value(3).toDouble()});
    return rows;
}

void TSynchroniseRun::subRegistryLoop(int diverId)
{
    const QVector<RegistryRow> rows = readRegistry();
    m_view.setOverall(0, int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const RegistryRow &row = rows.at(i);
        switch (row.method) {
        case 1:
        case 2:
        case 3:
        case 7:
        case 8:
            syncReferenceTable(row);
            break;
        case 4:
            syncProfile(row, diverId);
            break;
        case 5:
            syncQualifications(row, diverId);
            break;
        case 6:
            syncDiveLogs(row, diverId);
            break;
        default: // 0, and any method this program does not know, skip the row
            break;
        }
        m_view.setOverall(i + 1, int(rows.size()));
    }
}

void TSynchroniseRun::syncReferenceTable(const RegistryRow &row)
{
    // A table the central registry does not list counts as changed; its local stamp stays.
    const std::optional<double> central = m_registry.stamp(row.table, 0);
    if (central && *central == row.stamp)
        return;
    m_view.addLine(QStringLiteral("Synchronising ") + row.name + QStringLiteral("... "));
    switch (row.method) {
    case 3:
        m_steps.operatorRegions(m_procedures);
        break;
    case 7:
        m_steps.ratings(m_procedures);
        break;
    case 8:
        m_steps.locationRegions(m_procedures);
        break;
    default:
        m_steps.tableDownload(m_procedures, row.method, row.table);
        break;
    }
    if (central)
        stampIgnoringFailure(row.table, *central);
    m_view.appendText(done);
}

void TSynchroniseRun::syncProfile(const RegistryRow &row, int diverId)
{
    m_view.addLine(QStringLiteral("Synchronising ") + row.name + QStringLiteral("... "));
    subExchangeProfile(m_procedures, m_view, diverId);
    m_view.appendText(done);
}

void TSynchroniseRun::syncQualifications(const RegistryRow &row, int diverId)
{
    m_view.addLine(QStringLiteral("Synchronising ") + row.name + QStringLiteral("... "));
    // The local stamp of the qualifications moves with every change, the last deletion too.
    subExchangeQualifications(m_procedures, m_view, diverId, row.stamp);
    m_view.appendText(done);
}

void TSynchroniseRun::syncDiveLogs(const RegistryRow &row, int diverId)
{
    m_view.addLine(QStringLiteral("Synchronising ") + row.name + QStringLiteral("... "));
    const double runTime = platform::daytime::now();
    const std::optional<double> central = m_registry.stamp(row.table, diverId);
    // The step runs every time: what travels is decided by central revisions, never by
    // comparing the clocks behind the stamps, and with nothing to do it costs one call.
    const qsizetype notSent = m_view.notSent().size();
    m_steps.diveLogs(m_procedures, diverId, runTime);
    if (!central || engine::fnCompareTimes(*central, row.stamp) != 0 ||
        m_view.notSent().size() != notSent) {
        // The stamps are kept as before for what reads them; a dive left out for a long
        // text leaves the central stamp empty.
        setCentralStamp(central ? QStringLiteral("procChange_Update")
                                : QStringLiteral("procChange_Insert"),
                        row.table, diverId, m_view.notSent().size() == notSent ? runTime : 0.0);
        stampIgnoringFailure(row.table, runTime);
    }
    m_view.appendText(done);
}

void TSynchroniseRun::setCentralStamp(const QString &procedure, const QString &table, int diverId,
                                      double stamp)
{
    m_procedures.call(procedure, {{QStringLiteral("Change_Table_Name"), table},
                                  {QStringLiteral("Diver_ID"), diverId},
                                  {QStringLiteral("Change_DateTime"), stamp}});
}

void TSynchroniseRun::subReload()
{
    // SQLite shows every committed change to every query at once, so the local connection
    // stays open; the queries are read again and the country list reloaded.
    QCoreApplication::processEvents();
    if (m_context.frmData)
        m_context.frmData->subOpenTaggedQueries();
    if (m_context.countryList)
        m_context.countryList->Load();
}

} // namespace synchronise
