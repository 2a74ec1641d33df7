#include "commands.h"
#include "peakmemory.h"
#include "scratchfolder.h"

#include "databasefile.h"
#include "engine/recalculation.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "platform/dberror.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

#include <cstdio>
#include <functional>

namespace bench {

namespace {

// The columns the recalculation writes to each dive.
QStringList recalculatedColumns()
{
    QStringList columns{QStringLiteral("Log_Bottom_Time_TD"),
                        QStringLiteral("Log_PG_Out_Last_Dive"),
                        QStringLiteral("Log_SI"),
                        QStringLiteral("Log_PG_In"),
                        QStringLiteral("Log_RNT"),
                        QStringLiteral("Log_TBT"),
                        QStringLiteral("Log_PG_Out"),
                        QStringLiteral("Log_NDL"),
                        QStringLiteral("Log_PG_Error"),
                        QStringLiteral("Log_Air_Consumption")};
    for (int i = 1; i <= 10; ++i)
        columns.append(QStringLiteral("Log_Air_Consumption_%1").arg(i));
    return columns;
}

// The recalculation may take this many times its floor.
constexpr double ratioGoal = 1.5;

const QString liveDivesInOrder = QStringLiteral(
    "FROM tblLog WHERE Log_Sync_Status <> 3 ORDER BY Log_Date, Log_Dive_Time_In, Log_Seq");

double millisecondsOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// Log_Seq and the recalculated columns of every live dive, in date-time order.
QVector<QVector<QVariant>> recalculatedRows(const QString &connection)
{
    const QStringList columns = recalculatedColumns();
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    platform::execOrThrow(query, QStringLiteral("SELECT Log_Seq, %1 %2")
                                     .arg(columns.join(QStringLiteral(", ")), liveDivesInOrder));
    QVector<QVector<QVariant>> rows;
    while (query.next()) {
        QVector<QVariant> row(columns.size() + 1);
        for (int i = 0; i < row.size(); ++i)
            row[i] = query.value(i);
        rows.append(row);
    }
    return rows;
}

// The unavoidable cost: finding the live dives in date-time order and writing the
// same values to the same columns, one prepared plain UPDATE per dive, in one
// transaction as the recalculation runs.
double floorMilliseconds(const QString &connection, const QVector<QVector<QVariant>> &rows)
{
    // Short named placeholders: Qt binds those faster than positional ones.
    const QStringList columns = recalculatedColumns();
    QStringList placeholders;
    QStringList assignments;
    for (int i = 0; i <= columns.size(); ++i)
        placeholders.append(QStringLiteral(":p%1").arg(i));
    for (int i = 0; i < columns.size(); ++i)
        assignments.append(columns.at(i) + QStringLiteral(" = ") + placeholders.at(i));
    const QString sql = QStringLiteral("UPDATE tblLog SET %1 WHERE Log_Seq = %2")
                            .arg(assignments.join(QStringLiteral(", ")), placeholders.last());
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    return millisecondsOf([&] {
        db.transaction();
        QSqlQuery keys(db);
        keys.setForwardOnly(true);
        platform::execOrThrow(keys, QStringLiteral("SELECT Log_Seq ") + liveDivesInOrder);
        QSqlQuery update(db);
        if (!update.prepare(sql))
            throw platform::DbError(update.lastError().text(), sql);
        for (const QVector<QVariant> &row : rows) {
            if (!keys.next() || keys.value(0) != row.at(0))
                throw platform::DbError(QStringLiteral("The copy for the floor holds other dives"));
            for (int i = 1; i < row.size(); ++i)
                update.bindValue(placeholders.at(i - 1), row.at(i));
            update.bindValue(placeholders.last(), row.at(0));
            platform::execOrThrow(update);
        }
        keys.finish();
        update.finish();
        if (!db.commit())
            throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
    });
}

} // namespace

int runRecalc(const QString &file)
{
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "There is no logbook %s.\n", qPrintable(file));
        return 1;
    }
    // The floor runs on the logbook as it was, so it makes the same change to each row.
    ScratchFolder scratch(QStringLiteral("recalc"));
    const QString floorFile = scratch.filePath(QStringLiteral("floor.dat"));
    if (!scratch.isValid() || !copyDatabase(file, floorFile)) {
        std::fprintf(stderr, "Cannot copy %s for the floor.\n", qPrintable(file));
        return 1;
    }

    foundation::Context context;
    foundation::Context::install(&context);
    double renumber = 0.0, recalculate = 0.0, totals = 0.0;
    int live = 0;
    QString journal;
    QVector<QVector<QVariant>> rows;
    {
        DatabaseFile logbook(QLatin1String(foundation::localConnection), file);
        journal = logbook.journalMode();
        live = foundation::fnLocalInteger(
            QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 3"));
        renumber = millisecondsOf(engine::subRenumberDives);
        recalculate = millisecondsOf([] { engine::subRecalculateLogbook(0); });
        totals = millisecondsOf(engine::subRecalculateTotals);
        rows = recalculatedRows(QLatin1String(foundation::localConnection));
    }
    foundation::Context::install(nullptr);

    double floor = 0.0;
    {
        DatabaseFile copy(QStringLiteral("floor"), floorFile);
        floor = floorMilliseconds(QStringLiteral("floor"), rows);
    }

    std::printf("live dives            %d (journal %s)\n", live, qPrintable(journal));
    std::printf("subRenumberDives      %9.1f ms\n", renumber);
    std::printf("subRecalculateLogbook %9.1f ms\n", recalculate);
    std::printf("subRecalculateTotals  %9.1f ms\n", totals);
    std::printf("floor                 %9.1f ms\n", floor);
    const double ratio = floor > 0.0 ? recalculate / floor : 0.0;
    std::printf("ratio                 %9.2f  (goal %.2f: %s)\n", ratio, ratioGoal,
                ratio <= ratioGoal ? "met" : "MISSED");
    std::printf("peak memory           %9.1f MB\n", peakMemoryMegabytes());
    return 0;
}

} // namespace bench
