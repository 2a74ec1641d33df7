#include "commands.h"
#include "peakmemory.h"
#include "scratchfolder.h"

#include "databasefile.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "platform/dberror.h"
#include "sync/divelogcolumns.h"
#include "sync/identity.h"
#include "sync/remoteconnection.h"
#include "sync/remoteprocedures.h"
#include "sync/synchroniserun.h"
#include "sync/transfersteps.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace bench {

namespace {

constexpr int benchDives = 10000;
constexpr int benchRounds = 3;

class SilentView : public synchronise::TSyncView
{
public:
    void addLine(const QString &) override {}
    void appendText(const QString &) override {}
    void setOverall(int, int) override {}
    void setDetail(int, int) override {}
};

class NoPrompts : public synchronise::TSyncPrompts
{
public:
    bool askWebLogin(synchronise::TWebLogin &) override { return false; }
};

double millisecondsSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// A generated logbook of a diver of its own on the server of THALASSIX_CENTRAL; the diver
// and its logs are removed from the server afterwards.
class BenchLogbook
{
public:
    explicit BenchLogbook(const QString &name)
        : m_scratch(name), m_central(qEnvironmentVariable("THALASSIX_CENTRAL")),
          m_file(m_scratch.filePath(QStringLiteral("logbook.dat")))
    {
    }
    ~BenchLogbook()
    {
        removeDiver();
        foundation::Context::install(nullptr);
    }

    // False with a message when there is no server or the logbook cannot be made.
    bool prepare()
    {
        if (m_central.isEmpty()) {
            std::fprintf(stderr, "THALASSIX_CENTRAL must name the internet logbook.\n");
            return false;
        }
        if (!m_scratch.isValid() || runGenerate(benchDives, m_file, QDate(1990, 1, 1)) != 0)
            return false;
        m_logbook.emplace(QLatin1String(foundation::localConnection), m_file);
        foundation::Context::install(&m_context);
        m_context.schemaVersion =
            foundation::fnLocalInteger(QStringLiteral("SELECT System_Version FROM tblSystem"));
        foundation::fnLocalRows(
            QStringLiteral("UPDATE tblDiver SET Country_ID = 66, Diver_First_Name = 'Bench', "
                           "Diver_Last_Name = 'Diver', Diver_Email = :email"),
            {{QStringLiteral("email"),
              QStringLiteral("bench-%1@example.org")
                  .arg(QUuid::createUuid().toString(QUuid::Id128).left(12))}});
        return true;
    }

    // One run in a mode; its time in milliseconds.
    double run(synchronise::TSyncMode mode)
    {
        SilentView view;
        NoPrompts prompts;
        synchronise::TTransferSteps steps(view);
        synchronise::TSynchroniseRun run(m_context, view, prompts, steps);
        QElapsedTimer timer;
        timer.start();
        if (run.run(mode, m_central) != synchronise::TRunOutcome::Completed)
            throw platform::Error(QStringLiteral("The run did not complete."));
        const double elapsed = millisecondsSince(timer);
        m_diverId = foundation::fnLocalInteger(QStringLiteral("SELECT Diver_ID FROM tblDiver"));
        return elapsed;
    }

    QString central() const { return m_central; }
    int diverId() const { return m_diverId; }

private:
    void removeDiver()
    {
        if (m_diverId <= 0)
            return;
        // The administrator removes the diver whole; the shared login only its logs.
        const QString admin = qEnvironmentVariable("THALASSIX_CENTRAL_ADMIN");
        try {
            if (synchronise::fnOpenRemoteConnection(admin.isEmpty() ? m_central : admin)) {
                if (admin.isEmpty()) {
                    synchronise::TRemoteProcedures procedures;
                    procedures.setSyncKey(
                        synchronise::fnStoredSyncKey(synchronise::fnLocalDiver()));
                    procedures.call(QStringLiteral("procLogBook_Delete_All_Logs"),
                                    {{QStringLiteral("Diver_ID"), m_diverId}});
                } else {
                    // Stamps and votes name the diver without a key that removes them.
                    for (const char *table : {"tblChange", "tblRating", "tblDiver"}) {
                        QSqlQuery remove = foundation::fnNewRemoteQuery();
                        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE Diver_ID = ?")
                                           .arg(QLatin1String(table)));
                        remove.bindValue(0, m_diverId);
                        platform::execOrThrow(remove);
                    }
                }
            }
        } catch (const platform::Error &e) {
            std::fprintf(stderr, "Cannot remove the bench diver %d: %s\n", m_diverId,
                         qPrintable(e.message()));
        }
        synchronise::subCloseRemoteConnection();
    }

    ScratchFolder m_scratch;
    QString m_central;
    QString m_file;
    foundation::Context m_context;
    std::optional<DatabaseFile> m_logbook;
    int m_diverId = 0;
};

// The values of every live local log as procLogbook_Put receives them in a rebuild, in the
// order of its parameters.
QVector<QVariantList> insertValues(synchronise::TRemoteProcedures &procedures, int diverId,
                                   QVector<synchronise::TParameter> &declared)
{
    const QStringList columns = synchronise::TDiveLogColumns::up(false);
    for (const synchronise::TParameter &parameter :
         procedures.parameters(QStringLiteral("procLogbook_Put")))
        if (!parameter.output)
            declared.append(parameter);
    QVector<QVariantList> rows;
    QSqlQuery local = foundation::fnLocalRows(
        QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Sync_Status <> 3 ORDER BY Log_ID")
            .arg(columns.join(QStringLiteral(", "))));
    while (local.next()) {
        QVariantMap byName;
        for (int i = 0; i < columns.size(); ++i)
            byName.insert(columns.at(i).toLower(),
                          synchronise::TDiveLogColumns::upValue(columns.at(i), local.value(i)));
        byName.insert(QStringLiteral("diver_id"), diverId);
        byName.insert(QStringLiteral("sync_key"), procedures.syncKey());
        byName.insert(QStringLiteral("base_revision"), 0);
        byName.insert(QStringLiteral("log_deleted"), false);
        byName.insert(QStringLiteral("force"), true);
        QVariantList row;
        for (const synchronise::TParameter &parameter : declared)
            row.append(synchronise::fnServerValue(parameter, byName.value(parameter.name)));
        rows.append(row);
    }
    return rows;
}

// A plain client on one connection: the diver's central logs deleted and the same logs put
// back in one transaction, one prepared statement, values converted beforehand.
double floorMilliseconds(const QString &central, int diverId)
{
    if (!synchronise::fnOpenRemoteConnection(central))
        throw platform::Error(QStringLiteral("Cannot connect for the floor."));
    synchronise::TRemoteProcedures procedures;
    procedures.setSyncKey(synchronise::fnStoredSyncKey(synchronise::fnLocalDiver()));
    QVector<synchronise::TParameter> declared;
    const QVector<QVariantList> rows = insertValues(procedures, diverId, declared);
    QStringList arguments;
    for (const synchronise::TParameter &parameter : declared)
        arguments.append(QStringLiteral("%1 => CAST(? AS %2)").arg(parameter.name, parameter.type));
    QElapsedTimer timer;
    timer.start();
    {
        QSqlDatabase db =
            QSqlDatabase::database(QLatin1String(foundation::remoteConnection), false);
        db.transaction();
        QSqlQuery clear(db);
        clear.prepare(
            QStringLiteral("SELECT proclogbook_delete_all_logs(diver_id => ?, sync_key => ?)"));
        clear.bindValue(0, diverId);
        clear.bindValue(1, procedures.syncKey());
        platform::execOrThrow(clear);
        QSqlQuery insert(db);
        const QString sql = QStringLiteral("SELECT * FROM proclogbook_put(%1)")
                                .arg(arguments.join(QStringLiteral(", ")));
        if (!insert.prepare(sql))
            throw platform::DbError(insert.lastError().text(), sql);
        for (const QVariantList &row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row.at(i));
            platform::execOrThrow(insert);
        }
        if (!db.commit())
            throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
    }
    const double elapsed = millisecondsSince(timer);
    synchronise::subCloseRemoteConnection();
    return elapsed;
}

} // namespace

int benchRebuildUpload()
{
    try {
        BenchLogbook logbook(QStringLiteral("sync-upload"));
        if (!logbook.prepare())
            return 1;
        const double first = logbook.run(synchronise::TSyncMode::Normal);
        const int live = foundation::fnLocalInteger(
            QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 3"));
        // The machine is shared: the best of a few rounds of each, taken in turns.
        double rebuild = 0.0, floor = 0.0;
        for (int round = 0; round < benchRounds; ++round) {
            const double thisRebuild = logbook.run(synchronise::TSyncMode::Rebuild);
            const double thisFloor = floorMilliseconds(logbook.central(), logbook.diverId());
            rebuild = round == 0 ? thisRebuild : std::min(rebuild, thisRebuild);
            floor = round == 0 ? thisFloor : std::min(floor, thisFloor);
        }
        std::printf("rebuild upload: %d live dives, best of %d rounds\n", live, benchRounds);
        std::printf("first normal run      %9.1f ms\n", first);
        std::printf("rebuild run           %9.1f ms\n", rebuild);
        std::printf("floor                 %9.1f ms\n", floor);
        std::printf("ratio                 %9.2f (goal 2)\n", floor > 0 ? rebuild / floor : 0.0);
        std::printf("peak memory           %9.1f MB\n", peakMemoryMegabytes());
        return 0;
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "benchRebuildUpload: %s\n", qPrintable(e.message()));
        return 1;
    }
}

// A normal run after 1,000 of the diver's dives were changed elsewhere (on the server).
int benchChangesElsewhere()
{
    try {
        BenchLogbook logbook(QStringLiteral("sync-changes"));
        if (!logbook.prepare())
            return 1;
        logbook.run(synchronise::TSyncMode::Normal);
        const QString admin = qEnvironmentVariable("THALASSIX_CENTRAL_ADMIN");
        if (admin.isEmpty() || !synchronise::fnOpenRemoteConnection(admin))
            throw platform::Error(QStringLiteral("THALASSIX_CENTRAL_ADMIN must name the "
                                                 "internet logbook's administrator."));
        QSqlQuery change = foundation::fnNewRemoteQuery();
        change.prepare(QStringLiteral(
            "UPDATE tblLog SET Log_Buddy = 'Elsewhere', Log_Revision = nextval('seqLogRevision'), "
            "Log_Edited_UTC = now(), Log_Written_By = NULL WHERE Log_ID IN (SELECT Log_ID FROM "
            "tblLog WHERE Diver_ID = ? AND Log_Sync_Status <> 3 ORDER BY Log_ID LIMIT 1000)"));
        change.bindValue(0, logbook.diverId());
        platform::execOrThrow(change);
        change.finish();
        synchronise::subCloseRemoteConnection();
        const double elapsed = logbook.run(synchronise::TSyncMode::Normal);
        std::printf("changes elsewhere: %d dives taken in\n",
                    foundation::fnLocalInteger(QStringLiteral(
                        "SELECT COUNT(*) FROM tblLog WHERE Log_Buddy = 'Elsewhere'")));
        std::printf("normal run after 1,000 changes %9.1f ms (goal 2000)\n", elapsed);
        return 0;
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "benchChangesElsewhere: %s\n", qPrintable(e.message()));
        return 1;
    }
}

int benchQuietRun()
{
    try {
        BenchLogbook logbook(QStringLiteral("sync-quiet"));
        if (!logbook.prepare())
            return 1;
        logbook.run(synchronise::TSyncMode::Normal);
        const double quiet = logbook.run(synchronise::TSyncMode::Normal);
        std::printf("quiet run: %d dives in step\n",
                    foundation::fnLocalInteger(QStringLiteral("SELECT COUNT(*) FROM tblLog")));
        std::printf("normal run, nothing to do %9.1f ms (goal 1000)\n", quiet);
        std::printf("peak memory               %9.1f MB\n", peakMemoryMegabytes());
        return 0;
    } catch (const platform::Error &e) {
        std::fprintf(stderr, "benchQuietRun: %s\n", qPrintable(e.message()));
        return 1;
    }
}

} // namespace bench
