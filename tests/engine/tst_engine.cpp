/*
 * Tests the dive logbook engine against a fresh test database for each test: depth rounding,
 * planner table lookups and steps, air consumption and its ten-dive average, recalculation of
 * pressure groups and totals, renumbering, the record rules run on posting, and time comparison.
 * The helpers at the top run parameterised SQL on the local connection, insert dives for diver 1
 * and read single columns back. Most planner tests run every row through both planner sources, the
 * per-lookup queries and the preloaded tables, so the two must agree figure for figure. The batch
 * test copies one checkpointed logbook file twice, recalculates one copy with the engine and the
 * other with recalculateDiveByDive, and then compares every row.
 */
#include "common/testdatabase.h"
#include "engine/airconsumption.h"
#include "engine/changetracking.h"
#include "engine/divefigures.h"
#include "engine/lasttendives.h"
#include "engine/planner.h"
#include "engine/plannertables.h"
#include "engine/recalculation.h"
#include "engine/recordrules.h"
#include "foundation/queries.h"
#include "logbookgenerator.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "platform/progress.h"
#include "scratchfolder.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using engine::Metres;
namespace daytime = platform::daytime;

namespace {

// Connection name that runSql, and so every helper built on it, uses unless another one is passed.
const QString local = QLatin1String(foundation::localConnection);

// Dates are day numbers, and a time of day is a fraction of a day added to them (clock, and the
// end time summed in recalculateDiveByDive). day(n) is n days past a fixed base, so day(2) -
// day(1) is exactly one day.
double day(int n)
{
    return 45000.0 + n;
}

// Time of day as a fraction of a day via daytime::fromMinutes, e.g. clock(9, 0) is 540 minutes,
// 0.375 of a day; test rows add seconds / 86400.0 to it on the same scale.
double clock(int hours, int minutes)
{
    return daytime::fromMinutes(hours * 60 + minutes);
}

// Prepares the statement, binds each map entry, executes, and returns the executed query so
// callers can step its rows or read lastInsertId. A prepare failure throws DbError with the SQL;
// execution failures go through execOrThrow. Forward-only means a result can be read once, front
// to back.
QSqlQuery runSql(const QString &sql, const QVariantMap &params = {},
                 const QString &connection = local)
{
    // The false argument keeps Qt from opening the connection, so the named connection must
    // already be open.
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw platform::DbError(QStringLiteral("cannot prepare"), sql);
    // Keys are given without the colon and one is prefixed here, so {"seq", 5} binds :seq.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    platform::execOrThrow(query);
    return query;
}

// Adds a live dive of diver 1 with the given columns and returns its Log_Seq.
qint64 addDive(const QVariantMap &columns)
{
    // Diver 1 and sync status 0 are defaults; QMap::insert of the caller's map overwrites equal
    // keys, so a caller's Log_Sync_Status of 3 wins.
    QVariantMap values{{QStringLiteral("Diver_Seq"), 1}, {QStringLiteral("Log_Sync_Status"), 0}};
    values.insert(columns);
    // keys() returns the keys sorted, and both this loop and the column list below use it, so each
    // placeholder lines up with its column.
    QStringList holders;
    for (const QString &name : values.keys())
        holders.append(QLatin1Char(':') + name);
    // lastInsertId of the INSERT is read as the new dive's Log_Seq.
    return runSql(QStringLiteral("INSERT INTO tblLog (%1) VALUES (%2)")
                      .arg(values.keys().join(QStringLiteral(", ")),
                           holders.join(QStringLiteral(", "))),
                  values)
        .lastInsertId()
        .toLongLong();
}

// The column name is pasted into the SQL text, so it may also be an expression; a Log_Seq with no
// row gives a null QVariant.
QVariant logValue(qint64 seq, const QString &column)
{
    QSqlQuery query =
        runSql(QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Seq = :seq").arg(column),
               {{QStringLiteral("seq"), seq}});
    return query.next() ? query.value(0) : QVariant();
}

// The stamp the synchronisation registry holds for tblLog, or -1 when tblLog has no registry row.
// Tests compare it with the stamp written on a dive, or with 0 when nothing may touch it.
double registryStamp()
{
    QSqlQuery query = runSql(QStringLiteral(
        "SELECT Change_DateTime FROM tblSynchronise WHERE Synchronise_Table_Name = 'tblLog'"));
    return query.next() ? query.value(0).toDouble() : -1.0;
}

// Writes the data module's pending changes into the file itself, so it can be copied.
void checkpoint()
{
    // TRUNCATE moves every page from the write-ahead log into the main file and empties the log,
    // so copying the .dat file alone carries all changes.
    runSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

// Every row of tblLog, by Log_Seq, as the file holds it.
QList<QVariantList> logRows(const QString &path, const QString &where = QStringLiteral("1 = 1"))
{
    // The inner block destroys the query and the database handle before removeDatabase, which Qt
    // needs to drop a connection without it still being in use. Since the name "compare" is
    // removed on each call, the helper can be called many times in a row. The default filter "1 =
    // 1" keeps every row.
    QList<QVariantList> rows;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("compare"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery query =
            runSql(QStringLiteral("SELECT * FROM tblLog WHERE %1 ORDER BY Log_Seq").arg(where), {},
                   QStringLiteral("compare"));
        while (query.next()) {
            QVariantList row;
            // Every column in table order, so two rows compare column by column, including the
            // ones recalculation never writes.
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            rows.append(row);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("compare"));
    return rows;
}

// Keeps each progress call as a line of text, so a test can compare the exact sequence of open,
// step and close against a list.
class RecordingProgress : public platform::ProgressSink
{
public:
    void open(int maximum, const QString &title) override
    {
        calls << QStringLiteral("open %1 %2").arg(maximum).arg(title);
    }
    void step() override { calls << QStringLiteral("step"); }
    void close() override { calls << QStringLiteral("close"); }

    QStringList calls;
};

// An empty group is stored as empty text.
QVariant storedGroup(const QString &group)
{
    // A null QString would bind as SQL NULL, while the engine's rows hold empty text, and the
    // batch test compares column values exactly.
    return group.isNull() ? QStringLiteral("") : group;
}

// The recalculation as the logbook defines it, dive by dive: every planner lookup,
// ten-dive history and row write is its own query.
void recalculateDiveByDive(int referenceDive)
{
    // Log_Seq breaks ties between dives at the same date and time-in, so the reference pick and
    // the dive loop both see one fixed order.
    const QString order = QStringLiteral("ORDER BY Log_Date, Log_Dive_Time_In, tblLog.Log_Seq");
    // The chain carried from dive to dive: the previous group out, whether the previous dive lay
    // outside the tables, and when it ended.
    QString previousGroup;
    auto previous = engine::PreviousDive::withinTables;
    double previousEnd = 0.0;
    // Starting from the first dive, the running total begins at the diver's previous bottom time.
    int total =
        foundation::fnLocalInteger(QStringLiteral("SELECT Diver_Previous_BT FROM tblDiver"));
    // Deleted dives (status 3) are never selected and so never rewritten; the batch test checks
    // the engine leaves them as they were too.
    QString after = QStringLiteral("Log_Sync_Status <> 3");
    QVariantMap bounds;
    // The first live dive carrying the reference number, in logbook order; a number shared by two
    // dives resolves to the earlier one.
    QSqlQuery reference =
        runSql(QStringLiteral("SELECT Log_Date, Log_Dive_Time_In, Log_Bottom_Time, "
                              "Log_PG_Out, Log_Bottom_Time_TD, Log_PG_Error FROM tblLog "
                              "WHERE Log_Sync_Status <> 3 AND Log_Dive_Number = :n ") +
                   order + QStringLiteral(" LIMIT 1"),
               {{QStringLiteral("n"), referenceDive}});
    // A reference of 0, or a number no live dive carries, leaves the defaults above, so the whole
    // logbook is recalculated from the diver's previous total.
    if (referenceDive != 0 && reference.next()) {
        // The chain resumes from the reference dive's stored group out, error flag, end time and
        // running total; the reference dive itself is not rewritten.
        previousGroup = reference.value(3).toString();
        if (reference.value(5).toBool())
            previous = engine::PreviousDive::outsideTables;
        // End of the reference dive: its date plus time-in plus bottom time, e.g. day(1) +
        // clock(9, 0) + 30 minutes ends day 1 at 9:30.
        previousEnd = reference.value(0).toDouble() + reference.value(1).toDouble() +
                      daytime::fromMinutes(reference.value(2).toInt());
        total = reference.value(4).toInt();
        // Only dives strictly after the reference moment are rewritten; any other dive at exactly
        // the same date and time-in is skipped whatever its Log_Seq. The date is bound under two
        // names because each placeholder appears once.
        after +=
            QStringLiteral(" AND ((Log_Date > :d1) OR (Log_Date = :d2 AND Log_Dive_Time_In > :t))");
        bounds = {{QStringLiteral("d1"), reference.value(0)},
                  {QStringLiteral("d2"), reference.value(0)},
                  {QStringLiteral("t"), reference.value(1)}};
    }
    // All dives are read before the first UPDATE, so the forward-only select is never stepped
    // while rows of the table change under it.
    QList<QVariantList> dives;
    QSqlQuery select = runSql(QStringLiteral("SELECT tblLog.Log_Seq, Log_Date, Log_Dive_Time_In, "
                                             "Log_Bottom_Time, Log_Depth, Log_Pressure_Start, "
                                             "Log_Pressure_End, Tank_Volume FROM tblLog LEFT JOIN "
                                             "tblTank ON tblLog.Tank_ID = tblTank.Tank_ID WHERE ") +
                                  after + QLatin1Char(' ') + order,
                              bounds);
    while (select.next()) {
        QVariantList dive;
        // Eight columns: Log_Seq, date, time-in, bottom time, depth, start and end pressure, and
        // tank volume, which is null when the LEFT JOIN finds no tank and then reads as 0.
        for (int i = 0; i < 8; ++i)
            dive.append(select.value(i));
        dives.append(dive);
    }
    for (const QVariantList &dive : std::as_const(dives)) {
        const double date = dive[1].toDouble();
        const double timeIn = dive[2].toDouble();
        const int bottomTime = dive[3].toInt();
        const Metres depth = Metres::fromValue(dive[4]);
        // PlannerQueries runs one query per lookup; the previous-dive state decides whether an
        // outside dive still blocks this one.
        const engine::PlannerStep step =
            engine::subPlannerStep(previousGroup, bottomTime, previousEnd, date, timeIn, depth,
                                   engine::PlannerQueries(), previous);
        // The total includes this dive, e.g. a previous total of 0 and dives of 30 minutes give
        // 30, 60, 90.
        total += bottomTime;
        // Loaded for each dive from the table as written so far, so it sees the air figures this
        // loop wrote for the earlier dives.
        engine::TLastTenDives history;
        history.Load(timeIn, date);
        // Air consumption takes the depth rounded half to even to whole metres, so 18.5 m counts
        // as 18 m.
        QVariantMap values{
            {QStringLiteral("Log_Bottom_Time_TD"), total},
            {QStringLiteral("Log_PG_Out_Last_Dive"), storedGroup(step.previousGroup)},
            {QStringLiteral("Log_SI"), step.surfaceInterval},
            {QStringLiteral("Log_PG_In"), storedGroup(step.groupIn)},
            {QStringLiteral("Log_RNT"), step.rnt},
            {QStringLiteral("Log_TBT"), step.tbt},
            {QStringLiteral("Log_PG_Out"), storedGroup(step.groupOut)},
            {QStringLiteral("Log_NDL"), step.ndl},
            {QStringLiteral("Log_PG_Error"), int(step.error)},
            {QStringLiteral("Log_Air_Consumption"),
             engine::fnAirConsumption(dive[5].toInt(), dive[6].toInt(), dive[7].toInt(),
                                      int(depth.wholeMetresHalfEven()), bottomTime)}};
        // Slots 1 to 10 hold the earlier dives' figures; slot 0 is the dive itself and is not
        // copied.
        for (int i = 1; i <= 10; ++i)
            values.insert(QStringLiteral("Log_Air_Consumption_%1").arg(i),
                          history[i].AirConsumption);
        // The SET list is built before "seq" is added, so Log_Seq is only the WHERE parameter and
        // is never assigned.
        QStringList assignments;
        for (const QString &column : values.keys())
            assignments.append(column + QStringLiteral(" = :") + column);
        values.insert(QStringLiteral("seq"), dive[0]);
        runSql(QStringLiteral("UPDATE tblLog SET %1 WHERE Log_Seq = :seq")
                   .arg(assignments.join(QStringLiteral(", "))),
               values);
        // This dive's results become the next dive's inputs; an error here makes the next dive
        // count as following a dive outside the tables.
        previousGroup = step.groupOut;
        previous =
            step.error ? engine::PreviousDive::outsideTables : engine::PreviousDive::withinTables;
        previousEnd = date + timeIn + daytime::fromMinutes(bottomTime);
    }
}

// Five dives of 30 minutes at 10 m, a day apart, 200 to 50 bar from a 12-litre tank.
QList<qint64> addFiveDives()
{
    // Log_Seq values in dive-number order, so dives[0] is dive 1. Tank 2 is the one the ten-dive
    // test expects to be named 12 Litre.
    QList<qint64> dives;
    for (int i = 1; i <= 5; ++i)
        dives << addDive({{QStringLiteral("Log_Dive_Number"), i},
                          {QStringLiteral("Log_Date"), day(i)},
                          {QStringLiteral("Log_Dive_Time_In"), clock(9, 0)},
                          {QStringLiteral("Log_Bottom_Time"), 30},
                          {QStringLiteral("Log_Depth"), 10.0},
                          {QStringLiteral("Log_Pressure_Start"), 200},
                          {QStringLiteral("Log_Pressure_End"), 50},
                          {QStringLiteral("Tank_ID"), 2}});
    return dives;
}

} // namespace

// Qt Test runs each private slot as a test; a slot named X_data only fills the rows that slot X
// then reads with QFETCH, one run per row.
class TestEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void benchmarkCopiesOfAKilledRunGoAtTheNextRun();
    void depthRounding_data();
    void depthRounding();
    void plannerLookups_data();
    void plannerLookups();
    void figureTexts_data();
    void figureTexts();
    void groupAfterSurfaceInterval_data();
    void groupAfterSurfaceInterval();
    void plannerStep_data();
    void plannerStep();
    void plannerStepAfterOutsideDive_data();
    void plannerStepAfterOutsideDive();
    void recalculationKeepsAnOutsideDiveInTheChain();
    void airConsumption_data();
    void airConsumption();
    void average_data();
    void average();
    void lastTenDivesLoadsLiveDivesStrictlyBefore();
    void recalculateAfterReferenceDive_data();
    void recalculateAfterReferenceDive();
    void recalculateTotalsSkipsDeletedDives();
    void renumber_data();
    void renumber();
    void calculatedColumns_data();
    void calculatedColumns();
    void beforePost_data();
    void beforePost();
    void compareTimes_data();
    void compareTimes();
    void batchMatchesDiveByDive_data();
    void batchMatchesDiveByDive();
};

// "up" takes any fraction to the next metre; "halfEven" rounds to the nearest metre and sends an
// exact half to the even one, so 7.5 gives 8, 18.5 gives 18 and 19.5 gives 20.
void TestEngine::depthRounding_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<qint64>("up");
    QTest::addColumn<qint64>("halfEven");

    QTest::newRow("7.5") << 7.5 << qint64(8) << qint64(8);
    QTest::newRow("12.0") << 12.0 << qint64(12) << qint64(12);
    QTest::newRow("12.01") << 12.01 << qint64(13) << qint64(12);
    QTest::newRow("18.5") << 18.5 << qint64(19) << qint64(18);
    QTest::newRow("18.6") << 18.6 << qint64(19) << qint64(19);
    QTest::newRow("19.5") << 19.5 << qint64(20) << qint64(20);
    QTest::newRow("9.99") << 9.99 << qint64(10) << qint64(10);
    QTest::newRow("0") << 0.0 << qint64(0) << qint64(0);
}

void TestEngine::depthRounding()
{
    QFETCH(double, stored);
    QFETCH(qint64, up);
    QFETCH(qint64, halfEven);

    // Built from the stored double, as the engine reads Log_Depth from a row.
    const Metres depth = Metres::fromValue(stored);
    QCOMPARE(depth.wholeMetresUp(), up);
    QCOMPARE(depth.wholeMetresHalfEven(), halfEven);
}

// The texts the editor, the printed page and the web site show of a dive's stored
// figures, read from its columns as each of them does.
void TestEngine::figureTexts_data()
{
    QTest::addColumn<QVariantMap>("columns");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("air");
    // Builds the eight stored planner columns of one dive; the surface interval is given in
    // minutes and stored as a fraction of a day.
    const auto dive = [](const char *last, int siMinutes, const char *in, int rnt, int tbt,
                         const char *out, int ndl, bool error) {
        return QVariantMap{{QStringLiteral("Log_PG_Out_Last_Dive"), QLatin1String(last)},
                           {QStringLiteral("Log_SI"), daytime::fromMinutes(siMinutes)},
                           {QStringLiteral("Log_PG_In"), QLatin1String(in)},
                           {QStringLiteral("Log_RNT"), rnt},
                           {QStringLiteral("Log_TBT"), tbt},
                           {QStringLiteral("Log_PG_Out"), QLatin1String(out)},
                           {QStringLiteral("Log_NDL"), ndl},
                           {QStringLiteral("Log_PG_Error"), error}};
    };
    // Text when neither this dive nor any of the last ten carries an air figure.
    const QString noAir = QStringLiteral("This dive -, last 10 dives -");

    // The last-ten figures are 20 and 21, so their average 20.5 goes to the even 20; absent slots
    // hold no figure and do not count.
    QVariantMap repetitive = dive("B", 65, "A", 10, 40, "C", 45, false);
    repetitive.insert({{QStringLiteral("Log_Air_Consumption"), 18},
                       {QStringLiteral("Log_Air_Consumption_1"), 20},
                       {QStringLiteral("Log_Air_Consumption_3"), 21}});
    QTest::newRow("repetitive dive, average halves to even")
        << repetitive
        << "PG last dive B, Surface interval 01:05, PG in A, RNT 10 min, TBT 40 min, PG out C, "
           "NDL 45 min"
        << QString() << "This dive 18 l/min, last 10 dives 20 l/min";
    // Only slot 10 carries a figure, so the average is 25, while this dive's 0 shows as "-"; empty
    // groups and a zero interval also show as "-".
    QVariantMap first = dive("", 0, "", 0, 30, "D", 60, false);
    first.insert(QStringLiteral("Log_Air_Consumption_10"), 25);
    QTest::newRow("first dive without air figure")
        << first
        << "PG last dive -, Surface interval -, PG in -, RNT 0 min, TBT 30 min, PG out D, "
           "NDL 60 min"
        << QString() << "This dive -, last 10 dives 25 l/min";
    // An error still shows every figure, with "-" for the empty group out, and adds the
    // outside-tables warning.
    QTest::newRow("outside the tables")
        << dive("B", 30, "F", 20, 80, "", 0, true)
        << "PG last dive B, Surface interval 00:30, PG in F, RNT 20 min, TBT 80 min, PG out -, "
           "NDL 0 min"
        << engine::fnPlannerProblemText(engine::PlannerProblem::outsideTables) << noAir;
    QTest::newRow("first dive outside the tables")
        << dive("", 0, "", 0, 40, "", 0, true)
        << "PG last dive -, Surface interval -, PG in -, RNT 0 min, TBT 40 min, PG out -, "
           "NDL 0 min"
        << engine::fnPlannerProblemText(engine::PlannerProblem::outsideTables) << noAir;
    // Error set, no groups and a 60-minute interval: no figure text, and the warning names the
    // earlier outside dive rather than this one.
    QTest::newRow("after a dive outside the tables")
        << dive("", 60, "", 0, 0, "", 0, true) << QString()
        << engine::fnPlannerProblemText(engine::PlannerProblem::afterOutsideDive) << noAir;
    // No error and nothing worked out: no figures and no warning.
    QTest::newRow("never worked out") << dive("", 0, "", 0, 0, "", 0, false) << QString()
                                      << QString() << noAir;
    // Differs from the after-outside row by the previous group Z and a 30-minute interval, and
    // gets the unknown-group warning.
    QTest::newRow("group not in the tables")
        << dive("Z", 30, "", 0, 0, "", 0, true) << QString()
        << engine::fnPlannerProblemText(engine::PlannerProblem::unknownGroup) << noAir;
}

// Checks the summary line, the warning and the air text, and that the line-by-line form always has
// seven lines, each "-" when the summary is empty.
void TestEngine::figureTexts()
{
    QFETCH(QVariantMap, columns);
    QFETCH(QString, figures);
    QFETCH(QString, warning);
    QFETCH(QString, air);
    const engine::DiveFigures read =
        engine::fnDiveFigures([&columns](const QString &column) { return columns.value(column); });
    QCOMPARE(engine::fnPlannerFiguresText(read), figures);
    QCOMPARE(engine::fnPlannerWarningText(read), warning);
    QCOMPARE(engine::fnAirComparisonText(read), air);
    const QVector<engine::FigureLine> lines = engine::fnPlannerFigureLines(read);
    QCOMPARE(lines.size(), 7);
    if (figures.isEmpty())
        for (const engine::FigureLine &line : lines)
            QCOMPARE(line.value, QStringLiteral("-"));
}

void TestEngine::plannerLookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("bottomTime");
    QTest::addColumn<double>("depth");
    // A table depth of 9 m tells a lookup from 8 m apart from one from 10 m.
    QTest::addColumn<bool>("nineMetreRows");
    QTest::addColumn<QString>("expectedGroup");
    QTest::addColumn<int>("expectedMinutes");
    QTest::addColumn<bool>("expectedNotFound");

    const QString group = QStringLiteral("group");
    const QString rnt = QStringLiteral("rnt");
    const QString ndl = QStringLiteral("ndl");
    // With the 9 m rows present the group lookup still returns E rather than X, so a 7.5 m group
    // lookup does not land on the 9 m row.
    QTest::newRow("group at 7.5 m reads 10 m")
        << group << "" << 20 << 7.5 << true << "E" << 0 << false;
    QTest::newRow("group at 12.0 m reads 12 m")
        << group << "" << 15 << 12.0 << false << "D" << 0 << false;
    QTest::newRow("group at 12.01 m reads 13 m")
        << group << "" << 15 << 12.01 << false << "E" << 0 << false;
    QTest::newRow("group on a table time")
        << group << "" << 31 << 10.0 << false << "F" << 0 << false;
    QTest::newRow("group on the deepest row")
        << group << "" << 7 << 42.0 << false << "H" << 0 << false;
    // 213 minutes is past every time on the 10 m row, whose no-decompression limit is 212
    // elsewhere, so no group is found.
    QTest::newRow("group past every time")
        << group << "" << 213 << 10.0 << false << "" << 0 << true;
    // 42 m is the deepest row; a hundredth deeper is not found rather than read from it.
    QTest::newRow("group below the deepest row")
        << group << "" << 3 << 42.01 << false << "" << 0 << true;
    // No previous group means no residual time: 0, and not a failure.
    QTest::newRow("rnt of no group") << rnt << "" << 0 << 45.0 << false << "" << 0 << false;
    // With the 9 m rows present the RNT is 5, not the 9 m row's 1, so this lookup also skips the 9
    // m row.
    QTest::newRow("rnt at 7.5 m reads 10 m") << rnt << "A" << 0 << 7.5 << true << "" << 5 << false;
    QTest::newRow("rnt at 12.01 m reads 13 m")
        << rnt << "D" << 0 << 12.01 << false << "" << 14 << false;
    // A group the tables do not reach at that depth is a failure, not a zero.
    QTest::newRow("rnt of a group too high for the depth")
        << rnt << "E" << 0 << 40.0 << false << "" << 0 << true;
    // Here the 9 m row's 300 comes back, so unlike the group and RNT lookups the first-dive limit
    // reads the 9 m row for 7.5 m; without it the 10 m row's 212 is used.
    QTest::newRow("ndl of a first dive at 7.5 m reads 8 m")
        << ndl << "" << 0 << 7.5 << true << "" << 300 << false;
    QTest::newRow("ndl of a first dive at 7.5 m")
        << ndl << "" << 0 << 7.5 << false << "" << 212 << false;
    QTest::newRow("ndl of a first dive at 12.01 m")
        << ndl << "" << 0 << 12.01 << false << "" << 89 << false;
    // Below the tables the first-dive limit is 0 without a failure, unlike the group lookup below
    // the deepest row.
    QTest::newRow("ndl of a first dive below the tables")
        << ndl << "" << 0 << 45.0 << false << "" << 0 << false;
    QTest::newRow("ndl of a repetitive dive at 7.5 m reads 8 m")
        << ndl << "A" << 0 << 7.5 << true << "" << 999 << false;
    QTest::newRow("ndl of a repetitive dive at 12 m")
        << ndl << "D" << 0 << 12.0 << false << "" << 126 << false;
    QTest::newRow("ndl of a group too high for the depth")
        << ndl << "E" << 0 << 40.0 << false << "" << 0 << true;
}

void TestEngine::plannerLookups()
{
    QFETCH(QString, lookup);
    QFETCH(QString, group);
    QFETCH(int, bottomTime);
    QFETCH(double, depth);
    QFETCH(bool, nineMetreRows);
    QFETCH(QString, expectedGroup);
    QFETCH(int, expectedMinutes);
    QFETCH(bool, expectedNotFound);

    TestDatabase db;
    db.open();
    if (nineMetreRows) {
        // Rows at 9 m whose figures (300, X, 1, 999) appear in no other row, so an expected 300 or
        // 999 shows that the 9 m row was read.
        runSql(QStringLiteral("INSERT INTO tblPlannerPG VALUES (9, 300, 'X')"));
        runSql(QStringLiteral("INSERT INTO tblPlannerRepeat VALUES (9, 'A', 1, 999)"));
    }
    const engine::PlannerQueries queries;
    // Loaded after the inserts, so the preloaded tables hold the 9 m rows as well.
    const engine::PlannerTables tables = engine::PlannerTables::load();
    // The same assertions run against the query source and the preloaded tables through their
    // common PlannerSource base, so any drift between the two fails the row.
    for (const engine::PlannerSource *source :
         {static_cast<const engine::PlannerSource *>(&queries),
          static_cast<const engine::PlannerSource *>(&tables)}) {
        const Metres metres = Metres::fromValue(depth);
        if (lookup == QLatin1String("group")) {
            const engine::GroupLookup found = engine::fnPlannerGroup(bottomTime, metres, *source);
            QCOMPARE(found.group, expectedGroup);
            QCOMPARE(found.notFound, expectedNotFound);
        } else {
            const engine::MinutesLookup found = lookup == QLatin1String("rnt")
                                                    ? engine::fnPlannerRNT(group, metres, *source)
                                                    : engine::fnPlannerNDL(group, metres, *source);
            QCOMPARE(found.minutes, expectedMinutes);
            QCOMPARE(found.notFound, expectedNotFound);
        }
    }
}

void TestEngine::groupAfterSurfaceInterval_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("notFound");

    // Ten minutes lies inside F's first range, so F stays.
    QTest::newRow("inside the first range") << "F" << 10 * 60 << "F" << false;
    // Exactly 65 minutes gives D while one second more gives C, so a range includes its upper end.
    QTest::newRow("on a range's upper end") << "F" << 65 * 60 << "D" << false;
    QTest::newRow("a second past it") << "F" << 65 * 60 + 1 << "C" << false;
    // 360 minutes is the last upper end and gives A; 361 minutes clears the diver to no group
    // without counting as a failure.
    QTest::newRow("on the last upper end") << "F" << 360 * 60 << "A" << false;
    QTest::newRow("past the last range") << "F" << 361 * 60 << "" << false;
    // A negative interval, when dives overlap, keeps the group unchanged.
    QTest::newRow("overlapping dives") << "F" << -10 * 60 << "F" << false;
    QTest::newRow("the tables' last group") << "S" << 10 * 60 << "S" << false;
    // A group the tables do not hold is refused, never taken as clear.
    QTest::newRow("a group past the tables' last") << "T" << 10 * 60 << "" << true;
    QTest::newRow("a group without ranges") << "Z" << 10 * 60 << "" << true;
    // A quote and an embedded zero byte are refused as unknown groups by both sources.
    QTest::newRow("quote in the group") << "'" << 10 * 60 << "" << true;
    QTest::newRow("zero byte in the group")
        << QStringLiteral("F") + QChar(0) << 10 * 60 << "" << true;
}

void TestEngine::groupAfterSurfaceInterval()
{
    QFETCH(QString, group);
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    QFETCH(bool, notFound);

    TestDatabase db;
    db.open();
    // As the recalculation computes it, with the float noise of adding minutes as days.
    const double previousEnd = day(1) + clock(8, 13) + daytime::fromMinutes(47);
    // Surface interval in days: the next dive starts at 9:00 plus the row's seconds.
    const double surfaceInterval = day(1) + clock(9, 0) + seconds / 86400.0 - previousEnd;
    const engine::PlannerQueries queries;
    const engine::PlannerTables tables = engine::PlannerTables::load();
    for (const engine::PlannerSource *source :
         {static_cast<const engine::PlannerSource *>(&queries),
          static_cast<const engine::PlannerSource *>(&tables)}) {
        const engine::GroupLookup found =
            engine::fnPlannerGroupAfterSI(group, surfaceInterval, *source);
        QCOMPARE(found.group, expected);
        QCOMPARE(found.notFound, notFound);
    }
}

void TestEngine::plannerStep_data()
{
    QTest::addColumn<QString>("previousGroup");
    QTest::addColumn<int>("minutesSincePreviousEnd");
    QTest::addColumn<int>("bottomTime");
    QTest::addColumn<double>("depth");
    QTest::addColumn<QString>("expectedPrevious");
    QTest::addColumn<int>("expectedSurfaceMinutes");
    QTest::addColumn<QString>("groupIn");
    QTest::addColumn<int>("rnt");
    QTest::addColumn<int>("tbt");
    QTest::addColumn<QString>("groupOut");
    QTest::addColumn<int>("ndl");
    QTest::addColumn<bool>("error");

    // Thirty minutes at 10 m gives F, with the 10 m limit 212 and TBT equal to the bottom time.
    QTest::newRow("first dive") << "" << 0 << 30 << 10.0 << "" << 0 << "" << 0 << 30 << "F" << 212
                                << false;
    // F after 60 minutes falls to D, whose residual 20 minutes gives TBT 20 + 20 = 40, group H and
    // NDL 212 - 20 = 192.
    QTest::newRow("repetitive dive")
        << "F" << 60 << 20 << 10.0 << "F" << 60 << "D" << 20 << 40 << "H" << 192 << false;
    // Past the last range the dive is worked out as a first dive: no previous group, interval 0,
    // TBT 20, group E.
    QTest::newRow("interval past the last range")
        << "F" << 361 << 20 << 10.0 << "" << 0 << "" << 0 << 20 << "E" << 212 << false;
    QTest::newRow("overlapping start")
        << "F" << -10 << 20 << 10.0 << "F" << -10 << "F" << 32 << 52 << "I" << 180 << false;
    QTest::newRow("first dive below the tables")
        << "" << 0 << 10 << 45.0 << "" << 0 << "" << 0 << 10 << "" << 0 << true;
    // H stays H after 10 minutes, but 40 m has no residual for H, so the step fails with RNT and
    // NDL 0.
    QTest::newRow("group too high for the depth")
        << "H" << 10 << 5 << 40.0 << "H" << 10 << "H" << 0 << 5 << "" << 0 << true;
}

void TestEngine::plannerStep()
{
    QFETCH(QString, previousGroup);
    QFETCH(int, minutesSincePreviousEnd);
    QFETCH(int, bottomTime);
    QFETCH(double, depth);
    QFETCH(QString, expectedPrevious);
    QFETCH(int, expectedSurfaceMinutes);
    QFETCH(QString, groupIn);
    QFETCH(int, rnt);
    QFETCH(int, tbt);
    QFETCH(QString, groupOut);
    QFETCH(int, ndl);
    QFETCH(bool, error);

    TestDatabase db;
    db.open();
    // The previous dive ends at 9:00 on day 1, so the interval equals minutesSincePreviousEnd; the
    // seconds comparison absorbs the float noise of the sum.
    const double previousEnd = day(1) + clock(8, 13) + daytime::fromMinutes(47);
    const double timeIn = clock(9, 0) + daytime::fromMinutes(minutesSincePreviousEnd);
    const engine::PlannerQueries queries;
    const engine::PlannerTables tables = engine::PlannerTables::load();
    for (const engine::PlannerSource *source :
         {static_cast<const engine::PlannerSource *>(&queries),
          static_cast<const engine::PlannerSource *>(&tables)}) {
        const engine::PlannerStep step =
            engine::subPlannerStep(previousGroup, bottomTime, previousEnd, day(1), timeIn,
                                   Metres::fromValue(depth), *source);
        QCOMPARE(step.previousGroup, expectedPrevious);
        QCOMPARE(daytime::toSeconds(step.surfaceInterval), qint64(expectedSurfaceMinutes) * 60);
        QCOMPARE(step.groupIn, groupIn);
        QCOMPARE(step.rnt, rnt);
        QCOMPARE(step.tbt, tbt);
        QCOMPARE(step.groupOut, groupOut);
        QCOMPARE(step.ndl, ndl);
        QCOMPARE(step.error, error);
    }
}

void TestEngine::plannerStepAfterOutsideDive_data()
{
    QTest::addColumn<QString>("previousGroup");
    QTest::addColumn<bool>("previousOutside");
    QTest::addColumn<int>("minutesSincePreviousEnd");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("groupOut");

    const int afterOutside = int(engine::PlannerProblem::afterOutsideDive);
    QTest::newRow("an hour after a dive outside the tables")
        << "" << true << 60 << afterOutside << "";
    // 360 minutes still blocks the dive, matching the last upper end of the surface-interval
    // ranges; one more minute lets it be worked out as a first dive.
    QTest::newRow("on the tables' clearing interval") << "" << true << 360 << afterOutside << "";
    QTest::newRow("a minute past it, a first dive")
        << "" << true << 361 << int(engine::PlannerProblem::none) << "F";
    QTest::newRow("overlapping a dive outside the tables")
        << "" << true << -10 << afterOutside << "";
    // Without an outside dive before it, a group the tables do not hold gives the unknown-group
    // problem.
    QTest::newRow("a group past the tables' last")
        << "T" << false << 60 << int(engine::PlannerProblem::unknownGroup) << "";
}

void TestEngine::plannerStepAfterOutsideDive()
{
    QFETCH(QString, previousGroup);
    QFETCH(bool, previousOutside);
    QFETCH(int, minutesSincePreviousEnd);
    QFETCH(int, problem);
    QFETCH(QString, groupOut);

    TestDatabase db;
    db.open();
    // The previous dive ends exactly at 8:00, so these intervals carry no float noise from adding
    // minutes.
    const double previousEnd = day(1) + clock(8, 0);
    const double timeIn = clock(8, 0) + daytime::fromMinutes(minutesSincePreviousEnd);
    const auto previous =
        previousOutside ? engine::PreviousDive::outsideTables : engine::PreviousDive::withinTables;
    const engine::PlannerQueries queries;
    const engine::PlannerTables tables = engine::PlannerTables::load();
    for (const engine::PlannerSource *source :
         {static_cast<const engine::PlannerSource *>(&queries),
          static_cast<const engine::PlannerSource *>(&tables)}) {
        const engine::PlannerStep step =
            engine::subPlannerStep(previousGroup, 30, previousEnd, day(1), timeIn,
                                   Metres::fromWhole(10), *source, previous);
        QCOMPARE(int(step.problem), problem);
        QCOMPARE(step.error, problem != int(engine::PlannerProblem::none));
        QCOMPARE(step.groupOut, groupOut);
        if (step.error) {
            // No figure that a diver could take for a clean dive.
            QCOMPARE(step.groupIn, QString());
            QCOMPARE(step.tbt, 0);
            QCOMPARE(step.ndl, 0);
            QVERIFY(!engine::fnPlannerProblemText(step.problem).isEmpty());
        } else {
            QCOMPARE(step.tbt, 30);
            QCOMPARE(step.ndl, 212);
        }
    }
}

// A dive past the tables, then two dives an hour apart and one the next day.
void TestEngine::recalculationKeepsAnOutsideDiveInTheChain()
{
    TestDatabase db;
    db.open();
    // Dive 1 goes to 45 m, below the tables; dives 2 and 3 move to day 1 at 11:00 and 13:00, each
    // 90 minutes after the end of the dive before, while dive 4 stays on a later day.
    const QList<qint64> dives = addFiveDives();
    runSql(QStringLiteral("UPDATE tblLog SET Log_Depth = 45 WHERE Log_Seq = :seq"),
           {{QStringLiteral("seq"), dives[0]}});
    for (const int i : {1, 2})
        runSql(QStringLiteral("UPDATE tblLog SET Log_Date = :date, Log_Dive_Time_In = :time "
                              "WHERE Log_Seq = :seq"),
               {{QStringLiteral("date"), day(1)},
                {QStringLiteral("time"), clock(9 + i * 2, 0)},
                {QStringLiteral("seq"), dives[i]}});

    // Dive 1 fails below the tables, and dives 2 and 3 each fail for following a failed dive
    // within the clearing interval; dive 4, a later day, starts clean as a first dive.
    engine::subRecalculateLogbook(0);
    for (const int i : {0, 1, 2}) {
        QCOMPARE(logValue(dives[i], QStringLiteral("Log_PG_Error")).toInt(), 1);
        QCOMPARE(logValue(dives[i], QStringLiteral("Log_PG_Out")).toString(), QString());
    }
    QCOMPARE(logValue(dives[1], QStringLiteral("Log_NDL")).toInt(), 0);
    QCOMPARE(logValue(dives[3], QStringLiteral("Log_PG_Error")).toInt(), 0);
    QCOMPARE(logValue(dives[3], QStringLiteral("Log_PG_Out")).toString(), QStringLiteral("F"));

    // Recalculating from a dive that lay outside the tables keeps the chain as well.
    runSql(QStringLiteral("UPDATE tblLog SET Log_PG_Error = 0, Log_NDL = 212 WHERE Log_Seq = :seq"),
           {{QStringLiteral("seq"), dives[2]}});
    engine::subRecalculateLogbook(2);
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_PG_Error")).toInt(), 1);
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_NDL")).toInt(), 0);
}

void TestEngine::airConsumption_data()
{
    QTest::addColumn<int>("pressureStart");
    QTest::addColumn<int>("pressureEnd");
    QTest::addColumn<int>("tankVolume");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("bottomTime");
    QTest::addColumn<int>("expected");

    // The rows fit (start - end) times volume, per minute of bottom time, divided by (depth / 10 +
    // 1), rounded half to even: 150 bar times 12 l is 1800 l, over 50 minutes is 36 l/min, and at
    // 3 bar gives 12.
    QTest::newRow("200 to 50 bar, 12 l, 20 m, 50 min") << 200 << 50 << 12 << 20 << 50 << 12;
    // A zero depth, start pressure, bottom time or tank volume gives 0, while an end above the
    // start gives a negative figure.
    QTest::newRow("depth 0") << 200 << 50 << 12 << 0 << 50 << 0;
    QTest::newRow("no start pressure") << 0 << 50 << 12 << 20 << 50 << 0;
    QTest::newRow("no bottom time") << 200 << 50 << 12 << 20 << 0 << 0;
    QTest::newRow("no tank") << 200 << 50 << 0 << 20 << 50 << 0;
    QTest::newRow("end above start") << 50 << 200 << 12 << 20 << 50 << -12;
    // 42 bar times 1 l over 2 minutes is 21, at 2 bar 10.5, which goes to the even 10; the next
    // row's 11.5 goes to 12.
    QTest::newRow("10.5 rounds to 10") << 52 << 10 << 1 << 10 << 2 << 10;
    QTest::newRow("11.5 rounds to 12") << 56 << 10 << 1 << 10 << 2 << 12;
}

void TestEngine::airConsumption()
{
    QFETCH(int, pressureStart);
    QFETCH(int, pressureEnd);
    QFETCH(int, tankVolume);
    QFETCH(int, depth);
    QFETCH(int, bottomTime);
    QFETCH(int, expected);

    QCOMPARE(engine::fnAirConsumption(pressureStart, pressureEnd, tankVolume, depth, bottomTime),
             expected);
}

void TestEngine::average_data()
{
    QTest::addColumn<QList<int>>("figures");
    QTest::addColumn<int>("expected");

    QTest::newRow("10 and 11 give 10") << QList<int>{10, 11} << 10;
    QTest::newRow("11 and 12 give 12") << QList<int>{11, 12} << 12;
    QTest::newRow("no figures") << QList<int>{} << 0;
    // Only figures above zero count, so 10 and 20 average to 15.
    QTest::newRow("zeros and negatives left out") << QList<int>{10, 0, -5, 20} << 15;
    // The ten figures sum to 73, so the average 7.3 rounds to 7.
    QTest::newRow("all ten") << QList<int>{7, 7, 8, 7, 7, 8, 7, 7, 8, 7} << 7;
}

void TestEngine::average()
{
    QFETCH(QList<int>, figures);
    QFETCH(int, expected);

    engine::TLastTenDives list;
    // Slot 0 is the dive itself; its 99 would move every average here if it counted.
    list[0].AirConsumption = 99; // this dive is not part of the average
    for (int i = 0; i < figures.size(); ++i)
        list[i + 1].AirConsumption = figures.at(i);
    QCOMPARE(list.Average(), expected);
}

void TestEngine::lastTenDivesLoadsLiveDivesStrictlyBefore()
{
    TestDatabase db;
    db.open();
    const auto dive = [](int number, double date, double timeIn, int air, double depth,
                         int status) {
        return addDive({{QStringLiteral("Log_Dive_Number"), number},
                        {QStringLiteral("Log_Date"), date},
                        {QStringLiteral("Log_Dive_Time_In"), timeIn},
                        {QStringLiteral("Log_Air_Consumption"), air},
                        {QStringLiteral("Log_Depth"), depth},
                        {QStringLiteral("Log_Region"), QStringLiteral("Gozo")},
                        {QStringLiteral("Log_Location"), QStringLiteral("Blue Hole")},
                        {QStringLiteral("Log_Bottom_Time"), 40 + number},
                        {QStringLiteral("Log_Pressure_Start"), 200},
                        {QStringLiteral("Log_Pressure_End"), 60},
                        {QStringLiteral("Tank_ID"), 2},
                        {QStringLiteral("Log_Sync_Status"), status}});
    };
    // Live dives on day 1 and day 2 around a deleted dive (status 3) at 8:00 on day 2; depths 18.6
    // and 18.5 check the half-even rounding of the loaded depth.
    dive(1, day(1), clock(9, 0), 10, 18.6, 0);
    dive(2, day(1), clock(11, 0), 11, 18.5, 0);
    dive(9, day(2), clock(8, 0), 99, 10.0, 3);
    dive(3, day(2), clock(9, 0), 0, 10.0, 0);
    dive(4, day(2), clock(10, 0), 50, 10.0, 0); // the moment itself
    dive(5, day(2), clock(12, 0), 60, 10.0, 0);

    engine::TLastTenDives list;
    // From 13:00 on day 2 the live dives before are 5, 4, 3, 2 and 1, so slot 5 holds dive 1 and
    // the deleted dive takes no slot.
    list.Load(clock(13, 0), day(2));
    QCOMPARE(list[5].DiveNumber, 1);
    // From 10:00 only dives 3, 2 and 1 lie strictly before; dive 4 at exactly 10:00 and the
    // deleted dive are left out.
    list.Load(clock(10, 0), day(2));

    QCOMPARE(list[1].DiveNumber, 3);
    // Dive 3's stored 0 is loaded as it stands and is then left out of the average.
    QCOMPARE(list[1].AirConsumption, 0);
    const engine::TDive &second = list[2];
    QCOMPARE(second.DiveNumber, 2);
    QCOMPARE(second.AirConsumption, 11);
    // 18.5 m is loaded as 18 whole metres (half to even), and dive 1's 18.6 m below as 19.
    QCOMPARE(second.Depth.tenThousandths(), Metres::fromWhole(18).tenThousandths());
    // The lambda stores 40 plus the dive number, so dive 2 has 42 minutes.
    QCOMPARE(second.BottomTime, 42);
    QCOMPARE(second.PressureStart, 200);
    QCOMPARE(second.PressureEnd, 60);
    QCOMPARE(second.RegionName, QStringLiteral("Gozo"));
    QCOMPARE(second.LocationName, QStringLiteral("Blue Hole"));
    QCOMPARE(second.TankName, QStringLiteral("12 Litre"));
    QCOMPARE(list[3].DiveNumber, 1);
    QCOMPARE(list[3].Depth.tenThousandths(), Metres::fromWhole(19).tenThousandths());
    for (int i = 4; i <= 10; ++i)
        QCOMPARE(list[i].AirConsumption, 0);
    QCOMPARE(list[5].DiveNumber, 1); // details of the earlier load stay
    QCOMPARE(list.Average(), 10);    // 10.5 to the even neighbour
}

void TestEngine::recalculateAfterReferenceDive_data()
{
    // 40000 minutes is more than a signed 16-bit total can hold, so the totals must not wrap.
    QTest::addColumn<int>("previousBottomTime");

    QTest::newRow("from 0") << 0;
    QTest::newRow("past 16-bit totals") << 40000;
}

void TestEngine::recalculateAfterReferenceDive()
{
    QFETCH(int, previousBottomTime);

    TestDatabase db;
    RecordingProgress progress;
    // The progress sink is set before opening, so the engine's context carries it for every
    // recalculation.
    db.context.progress = &progress;
    db.open();
    runSql(QStringLiteral("UPDATE tblDiver SET Diver_Previous_BT = :bt"),
           {{QStringLiteral("bt"), previousBottomTime}});
    const QList<qint64> dives = addFiveDives();

    // Dives a day apart each start clean as a first dive: F, NDL 212, and 1800 l over 30 minutes
    // at 2 bar gives 30 l/min.
    engine::subRecalculateLogbook(0);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(logValue(dives[i], QStringLiteral("Log_Bottom_Time_TD")).toInt(),
                 previousBottomTime + 30 * (i + 1));
        QCOMPARE(logValue(dives[i], QStringLiteral("Log_PG_Out")).toString(), QStringLiteral("F"));
        QCOMPARE(logValue(dives[i], QStringLiteral("Log_Air_Consumption")).toInt(), 30);
    }
    QCOMPARE(logValue(dives[0], QStringLiteral("Log_PG_Out_Last_Dive")).toString(), QString());
    QCOMPARE(logValue(dives[0], QStringLiteral("Log_SI")).toDouble(), 0.0);
    QCOMPARE(logValue(dives[0], QStringLiteral("Log_RNT")).toInt(), 0);
    QCOMPARE(logValue(dives[0], QStringLiteral("Log_NDL")).toInt(), 212);
    // Dive 3's first two history slots hold dives 2 and 1; slot 3 has no earlier dive and stays 0.
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_Air_Consumption_2")).toInt(), 30);
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_Air_Consumption_3")).toInt(), 0);

    // The diver makes dive 3 deeper; the dives before dive 3 must not be touched.
    runSql(QStringLiteral("UPDATE tblLog SET Log_Bottom_Time_TD = -1"));
    runSql(QStringLiteral("UPDATE tblLog SET Log_Bottom_Time_TD = :td WHERE Log_Seq = :seq"),
           {{QStringLiteral("td"), previousBottomTime + 60}, {QStringLiteral("seq"), dives[1]}});
    runSql(QStringLiteral("UPDATE tblLog SET Log_Depth = 12 WHERE Log_Seq = :seq"),
           {{QStringLiteral("seq"), dives[2]}});
    progress.calls.clear();
    engine::subRecalculateLogbook(2);

    QCOMPARE(logValue(dives[0], QStringLiteral("Log_Bottom_Time_TD")).toInt(), -1);
    QCOMPARE(logValue(dives[1], QStringLiteral("Log_Bottom_Time_TD")).toInt(),
             previousBottomTime + 60);
    for (int i = 2; i < 5; ++i)
        QCOMPARE(logValue(dives[i], QStringLiteral("Log_Bottom_Time_TD")).toInt(),
                 previousBottomTime + 30 * (i + 1));
    // Dive 3 now at 12 m gives G and NDL 142, and 60 l/min at 2.2 bar is 27.27, stored as 27; dive
    // 4's first history slot then picks up that 27.
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_PG_Out")).toString(), QStringLiteral("G"));
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_NDL")).toInt(), 142);
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_Air_Consumption")).toInt(), 27);
    QCOMPARE(logValue(dives[3], QStringLiteral("Log_Air_Consumption_1")).toInt(), 27);
    // The progress opens with the three dives after the reference, steps once per dive and closes.
    QCOMPARE(progress.calls, QStringList({QStringLiteral("open 3 Recalculating Pressure Groups"),
                                          QStringLiteral("step"), QStringLiteral("step"),
                                          QStringLiteral("step"), QStringLiteral("close")}));
}

void TestEngine::recalculateTotalsSkipsDeletedDives()
{
    TestDatabase db;
    db.open();
    // 32760 sits just under the signed 16-bit limit, so the first new total, 32790, already lies
    // past it.
    runSql(QStringLiteral("UPDATE tblDiver SET Diver_Previous_BT = 32760"));
    const QList<qint64> dives = addFiveDives();
    runSql(
        QStringLiteral(
            "UPDATE tblLog SET Log_Sync_Status = 3, Log_Bottom_Time_TD = 7 WHERE Log_Seq = :seq"),
        {{QStringLiteral("seq"), dives[1]}});

    // Only the totals are rewritten: the deleted dive 2 keeps its 7 and adds nothing, so dive 3
    // has 32760 + 60 and dive 5 has 32760 + 120.
    engine::subRecalculateTotals();

    QCOMPARE(logValue(dives[0], QStringLiteral("Log_Bottom_Time_TD")).toInt(), 32790);
    QCOMPARE(logValue(dives[1], QStringLiteral("Log_Bottom_Time_TD")).toInt(), 7);
    QCOMPARE(logValue(dives[2], QStringLiteral("Log_Bottom_Time_TD")).toInt(), 32820);
    QCOMPARE(logValue(dives[4], QStringLiteral("Log_Bottom_Time_TD")).toInt(), 32880);
    QVERIFY(logValue(dives[4], QStringLiteral("Log_PG_Out")).isNull()); // totals only
}

void TestEngine::renumber_data()
{
    QTest::addColumn<bool>("synchronising");

    QTest::newRow("the diver's change") << false;
    QTest::newRow("while synchronising") << true;
}

void TestEngine::renumber()
{
    QFETCH(bool, synchronising);

    TestDatabase db;
    db.open();
    // Numbering starts at 100 and follows date and time-in over live dives, so the expected
    // numbers are day 1 = 100, day 2 = 101, and the two day 3 dives 102 and 103, with the tie
    // broken by the order they were added.
    runSql(QStringLiteral("UPDATE tblDiver SET Diver_First_Dive_Number = 100"));
    const auto dive = [](double date, double timeIn, int number, int status, double changed) {
        return addDive({{QStringLiteral("Log_Date"), date},
                        {QStringLiteral("Log_Dive_Time_In"), timeIn},
                        {QStringLiteral("Log_Dive_Number"), number},
                        {QStringLiteral("Log_Sync_Status"), status},
                        {QStringLiteral("Change_DateTime"), changed}});
    };
    // Each dive gets a distinct old stamp, so a rewritten row shows by a changed stamp and an
    // untouched row by its own.
    const qint64 inPlace = dive(day(1), clock(9, 0), 100, 0, 10.5);
    const qint64 neverSent = dive(day(3), clock(9, 0), 7, 1, 11.5);
    const qint64 sent = dive(day(2), clock(9, 0), 50, 0, 12.5);
    const qint64 deleted = dive(day(2), clock(8, 0), 55, 3, 13.5);
    const qint64 tied = dive(day(3), clock(9, 0), 103, 2, 14.5); // same moment, added later

    // The flag changes only the registry stamp: numbers, statuses and row stamps come out the same
    // either way.
    db.context.synchronising = synchronising;
    const double before = daytime::now();
    engine::subRenumberDives();
    const double after = daytime::now();

    // A dive already on its right number keeps its status and its old stamp.
    QCOMPARE(logValue(inPlace, QStringLiteral("Log_Dive_Number")).toInt(), 100);
    QCOMPARE(logValue(inPlace, QStringLiteral("Log_Sync_Status")).toInt(), 0);
    QCOMPARE(logValue(inPlace, QStringLiteral("Change_DateTime")).toDouble(), 10.5);
    // A renumbered dive in status 0 moves to 2, while one still in status 1 keeps it.
    QCOMPARE(logValue(sent, QStringLiteral("Log_Dive_Number")).toInt(), 101);
    QCOMPARE(logValue(sent, QStringLiteral("Log_Sync_Status")).toInt(), 2);
    QCOMPARE(logValue(neverSent, QStringLiteral("Log_Dive_Number")).toInt(), 102);
    QCOMPARE(logValue(neverSent, QStringLiteral("Log_Sync_Status")).toInt(), 1);
    QCOMPARE(logValue(tied, QStringLiteral("Log_Dive_Number")).toInt(), 103);
    QCOMPARE(logValue(tied, QStringLiteral("Change_DateTime")).toDouble(), 14.5);
    QCOMPARE(logValue(deleted, QStringLiteral("Log_Dive_Number")).toInt(), 55);
    QCOMPARE(logValue(deleted, QStringLiteral("Change_DateTime")).toDouble(), 13.5);

    // Each renumbered row gets one shared stamp taken during the call, and the tblLog registry
    // gets it too unless synchronising leaves the registry at 0.
    const double stamp = logValue(sent, QStringLiteral("Change_DateTime")).toDouble();
    QVERIFY(stamp >= before && stamp <= after);
    QCOMPARE(logValue(neverSent, QStringLiteral("Change_DateTime")).toDouble(), stamp);
    QCOMPARE(registryStamp(), synchronising ? 0.0 : stamp);
}

void TestEngine::calculatedColumns_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("country");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("surfaceMinutes");
    QTest::addColumn<int>("weights");
    QTest::addColumn<QVariant>("trend");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("totalText");
    QTest::addColumn<QString>("surfaceText");
    QTest::addColumn<QString>("weightText");
    QTest::addColumn<QString>("trendText");

    // 1565 minutes is 26 hours and 5 minutes; the 1590-minute interval shows as 02:30 because the
    // text keeps only the time of day, and a weight of 0 shows nothing.
    QTest::newRow("site and country without region")
        << "Blue Hole"
        << ""
        << "Malta" << 1565 << 26 * 60 + 30 << 0 << QVariant(-1) << "Blue Hole, Malta"
        << "26hrs 5min"
        << "02:30"
        << ""
        << "Better";
    // Site, region and country are joined with commas, a zero total reads 0min, a zero interval
    // shows nothing and a trend of 0 reads Same.
    QTest::newRow("all three places")
        << "Blue Hole"
        << "Gozo"
        << "Malta" << 0 << 0 << 8 << QVariant(0) << "Blue Hole, Gozo, Malta"
        << "0min"
        << ""
        << "8 Kg"
        << "Same";
    QTest::newRow("region only") << ""
                                 << "Gozo"
                                 << "" << 59 << 59 << 12 << QVariant(1) << "Gozo"
                                 << "59min"
                                 << "00:59"
                                 << "12 Kg"
                                 << "Worse";
    // A trend of 2 shows as nothing, like no trend at all; 60 minutes of total time reads 1hr
    // 0min.
    QTest::newRow("no places, unknown trend") << ""
                                              << ""
                                              << "" << 60 << 60 << 0 << QVariant(2) << ""
                                              << "1hr 0min"
                                              << "01:00"
                                              << ""
                                              << "";
    QTest::newRow("no trend") << ""
                              << ""
                              << "" << 0 << 0 << 0 << QVariant() << ""
                              << "0min"
                              << ""
                              << ""
                              << "";
}

void TestEngine::calculatedColumns()
{
    QFETCH(QString, site);
    QFETCH(QString, region);
    QFETCH(QString, country);
    QFETCH(int, total);
    QFETCH(int, surfaceMinutes);
    QFETCH(int, weights);
    QFETCH(QVariant, trend);
    QFETCH(QString, location);
    QFETCH(QString, totalText);
    QFETCH(QString, surfaceText);
    QFETCH(QString, weightText);
    QFETCH(QString, trendText);

    TestDatabase db;
    // The record rules are installed before opening, so both datasets come up with the calculated
    // columns.
    engine::installRecordRules(*db.data, db.context);
    db.open();
    // The interval as a sum of days, with its float noise.
    const double surfaceInterval =
        day(1) + clock(9, 0) + daytime::fromMinutes(surfaceMinutes) - (day(1) + clock(9, 0));
    const qint64 seq = addDive({{QStringLiteral("Log_Location"), site},
                                {QStringLiteral("Log_Region"), region},
                                {QStringLiteral("Log_Country"), country},
                                {QStringLiteral("Log_Bottom_Time_TD"), total},
                                {QStringLiteral("Log_SI"), surfaceInterval},
                                {QStringLiteral("Log_Weights"), weights},
                                {QStringLiteral("Log_Weights_Units"), QStringLiteral("Kg")},
                                {QStringLiteral("Log_Air_Consumption_Trend"), trend}});
    // The logbook view opens on every dive, and the single-dive view is opened by Log_Seq; both
    // must compute the same texts.
    db.data->qryLogbook->open();
    db.data->qryLog->setParam(QStringLiteral("Log_Seq"), seq);
    db.data->qryLog->open();
    for (const platform::DataSet *set : {db.data->qryLogbook, db.data->qryLog}) {
        QCOMPARE(set->value(QStringLiteral("Location")).toString(), location);
        QCOMPARE(set->value(QStringLiteral("Bottom_Time_TD")).toString(), totalText);
        QCOMPARE(set->value(QStringLiteral("SI")).toString(), surfaceText);
        QCOMPARE(set->value(QStringLiteral("Weight_With_Units")).toString(), weightText);
        QCOMPARE(set->value(QStringLiteral("Trend")).toString(), trendText);
    }
}

void TestEngine::beforePost_data()
{
    QTest::addColumn<bool>("synchronising");
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expectedStatus");

    QTest::newRow("new dive") << false << true << 0 << 1;
    QTest::newRow("changed dive in step") << false << false << 0 << 2;
    QTest::newRow("changed dive never sent") << false << false << 1 << 1;
    QTest::newRow("changed dive changed before") << false << false << 2 << 2;
    QTest::newRow("dive received while synchronising") << true << true << 0 << 0;
    QTest::newRow("dive updated while synchronising") << true << false << 0 << 0;
}

void TestEngine::beforePost()
{
    QFETCH(bool, synchronising);
    QFETCH(bool, inserting);
    QFETCH(int, status);
    QFETCH(int, expectedStatus);

    TestDatabase db;
    engine::installRecordRules(*db.data, db.context);
    db.open();
    // Diver 77 in tblDiver against 5 on the dives, so a posted row shows whether the rules took
    // the current diver's ID.
    runSql(QStringLiteral("UPDATE tblDiver SET Diver_ID = 77"));
    // Opened so the record rules can read the current diver when a row is posted.
    db.data->qryDiver->open();
    const qint64 existing = addDive({{QStringLiteral("Log_Sync_Status"), status},
                                     {QStringLiteral("Diver_ID"), 5},
                                     {QStringLiteral("Change_DateTime"), 12.5}});
    platform::DataSet &log = *db.data->qryLog;
    // -1 as the parameter for a new dive, so the set opens on no existing dive before append.
    log.setParam(QStringLiteral("Log_Seq"), inserting ? QVariant(-1) : QVariant(existing));
    log.open();
    if (inserting) {
        log.append();
        log.setValue(QStringLiteral("Diver_Seq"), 1);
        log.setValue(QStringLiteral("Log_Sync_Status"), status);
        log.setValue(QStringLiteral("Diver_ID"), 5);
        log.setValue(QStringLiteral("Change_DateTime"), 12.5);
    } else {
        log.edit();
    }
    // A changed value, so the post has something to write in both insert and edit mode.
    log.setValue(QStringLiteral("Log_Depth"), 18.0);

    db.context.synchronising = synchronising;
    const double before = daytime::now();
    log.post();
    const double after = daytime::now();

    const qint64 seq = log.value(QStringLiteral("Log_Seq")).toLongLong();
    // When not synchronising, a new dive becomes 1, a status 0 dive becomes 2, and 1 or 2 stay as
    // they are; while synchronising the status is kept.
    QCOMPARE(logValue(seq, QStringLiteral("Log_Sync_Status")).toInt(), expectedStatus);
    // Only a dive the diver adds takes the current diver's ID; an edit or a received dive keeps
    // its 5.
    QCOMPARE(logValue(seq, QStringLiteral("Diver_ID")).toInt(),
             inserting && !synchronising ? 77 : 5);
    const double changed = logValue(seq, QStringLiteral("Change_DateTime")).toDouble();
    // While synchronising, the row keeps its old stamp and the registry stays 0; otherwise both
    // get one stamp taken during the post.
    if (synchronising) {
        QCOMPARE(changed, 12.5);
        QCOMPARE(registryStamp(), 0.0);
    } else {
        QVERIFY(changed >= before && changed <= after);
        QCOMPARE(registryStamp(), changed);
    }
}

void TestEngine::compareTimes_data()
{
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<int>("expected");

    QTest::newRow("same") << 0 << 0;
    QTest::newRow("0.8 s later") << 800 << 0;
    QTest::newRow("0.8 s earlier") << -800 << 0;
    // Up to one second either way counts as the same time, so exactly 1 s gives 0.
    QTest::newRow("1 s later") << 1000 << 0;
    // 1.5 s later gives 1 and 1.5 s earlier gives -1, so the sign follows the second argument.
    QTest::newRow("1.5 s later") << 1500 << 1;
    QTest::newRow("1.5 s earlier") << -1500 << -1;
}

void TestEngine::compareTimes()
{
    QFETCH(int, milliseconds);
    QFETCH(int, expected);

    // A large day number with a time on it, so the milliseconds are added as tiny fractions of a
    // day, with the float error that brings.
    const double central = day(100) + clock(17, 45);
    QCOMPARE(engine::fnCompareTimes(central, central + milliseconds / 86400000.0), expected);
}

void TestEngine::batchMatchesDiveByDive_data()
{
    QTest::addColumn<int>("dives");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<bool>("edgeCases");
    QTest::addColumn<bool>("undatedDives");
    QTest::addColumn<QString>("reference");

    // Logbook size, random seed, whether edge cases go in, whether some dives lack date or
    // time-in, and which reference dive the recalculation starts after.
    QTest::newRow("ordinary logbook from the first dive") << 300 << 7u << false << false << "none";
    QTest::newRow("edge cases from the first dive") << 400 << 11u << true << false << "none";
    QTest::newRow("edge cases after a dive in the middle")
        << 400 << 12u << true << false << "middle";
    QTest::newRow("edge cases after a dive with a twin") << 400 << 13u << true << false << "tied";
    QTest::newRow("a reference number no dive carries") << 200 << 14u << true << false << "missing";
    QTest::newRow("dives without date or time-in") << 300 << 15u << true << true << "none";
    QTest::newRow("after a dive, with undated dives") << 300 << 16u << true << true << "middle";
}

void TestEngine::batchMatchesDiveByDive()
{
    QFETCH(int, dives);
    QFETCH(uint, seed);
    QFETCH(bool, edgeCases);
    QFETCH(bool, undatedDives);
    QFETCH(QString, reference);

    TestDatabase db;
    foundation::DatabaseSettings settings = db.defaultSettings();
    const QString base = db.folder() + QStringLiteral("/base.dat");
    settings.databasePath = base;
    // The logbook is built in base.dat so that the file can be copied afterwards.
    db.open(settings);
    bench::generateLogbook(local, bench::LogbookShape{dives, seed, edgeCases, undatedDives});
    // Renumbering first gives the generated dives numbers in logbook order before one is picked as
    // the reference.
    engine::subRenumberDives();
    int referenceDive = 0;
    if (reference != QLatin1String("none")) {
        // A logbook that was in order until the diver changed some dives.
        engine::subRecalculateLogbook(0);
        // Every seventh dive goes 3.25 m deeper and every fifth gets 9 more minutes, so a restart
        // has stale figures to rewrite.
        runSql(
            QStringLiteral("UPDATE tblLog SET Log_Depth = Log_Depth + 3.25 WHERE Log_Seq % 7 = 0"));
        runSql(QStringLiteral(
            "UPDATE tblLog SET Log_Bottom_Time = Log_Bottom_Time + 9 WHERE Log_Seq % 5 = 0"));
        // "tied" picks a dive that shares its date and time-in with another live dive, on the
        // latest such date; the other cases pick the dive in the middle of the logbook order.
        QSqlQuery pick = runSql(
            reference == QLatin1String("tied")
                ? QStringLiteral(
                      "SELECT a.Log_Dive_Number FROM tblLog a JOIN tblLog b "
                      "ON a.Log_Date = b.Log_Date AND a.Log_Dive_Time_In = b.Log_Dive_Time_In "
                      "AND a.Log_Seq <> b.Log_Seq WHERE a.Log_Sync_Status <> 3 "
                      "AND b.Log_Sync_Status <> 3 ORDER BY a.Log_Date DESC LIMIT 1")
                : QStringLiteral("SELECT Log_Dive_Number FROM tblLog WHERE Log_Sync_Status <> 3 "
                                 "ORDER BY Log_Date, Log_Dive_Time_In LIMIT 1 OFFSET %1")
                      .arg(dives / 2));
        QVERIFY(pick.next());
        // For "missing" the picked dive is ignored and 1000000 is passed instead, so both
        // recalculations start from the same unknown number.
        referenceDive = reference == QLatin1String("missing") ? 1000000 : pick.value(0).toInt();
    }
    // Both copies must start from the same complete file, so everything is checkpointed first.
    checkpoint();
    const QString batch = db.folder() + QStringLiteral("/batch.dat");
    const QString diveByDive = db.folder() + QStringLiteral("/divebydive.dat");
    QVERIFY(QFile::copy(base, batch));
    QVERIFY(QFile::copy(base, diveByDive));

    settings.databasePath = batch;
    // Each copy is opened in turn on the local connection, recalculated and checkpointed, so its
    // file holds the result before the next one is opened.
    db.open(settings);
    engine::subRecalculateLogbook(referenceDive);
    checkpoint();
    settings.databasePath = diveByDive;
    db.open(settings);
    recalculateDiveByDive(referenceDive);
    checkpoint();

    // Row by row, so a failure names the first dive where the engine and the dive-by-dive
    // recalculation differ.
    const QList<QVariantList> expected = logRows(diveByDive);
    const QList<QVariantList> written = logRows(batch);
    QCOMPARE(written.size(), expected.size());
    for (int i = 0; i < written.size(); ++i)
        QCOMPARE(written.at(i), expected.at(i));
    const QString deleted = QStringLiteral("Log_Sync_Status = 3");
    // The generated logbook must hold deleted dives, or the next check would compare two empty
    // lists.
    QVERIFY(!logRows(base, deleted).isEmpty());
    // The engine leaves deleted dives exactly as they were in base.dat, every column included.
    QCOMPARE(logRows(batch, deleted), logRows(base, deleted));
}

// A benchmark killed halfway cannot remove its copy of a logbook; the next run does.
void TestEngine::benchmarkCopiesOfAKilledRunGoAtTheNextRun()
{
    // Only the path is kept from this object; the folder is then made again and given a file, as a
    // killed run would leave it.
    const QString folder = bench::ScratchFolder(QStringLiteral("test-scratch")).path();
    // What a killed run leaves behind.
    QVERIFY(QDir().mkpath(folder));
    QFile copy(folder + QStringLiteral("/copy.dat"));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    // The written text only gives the file some content.
    QVERIFY(copy.write("10,000 dives") > 0);
    copy.close();

    {
        // A second folder object on the same name gives the same path and empties the leftover
        // contents; leaving the block removes the folder itself.
        const bench::ScratchFolder next(QStringLiteral("test-scratch"));
        QVERIFY(next.isValid());
        QCOMPARE(next.path(), folder);
        QVERIFY(QDir(folder).isEmpty());
    }
    QVERIFY(!QDir(folder).exists());
}

// QTEST_MAIN provides main, which runs every test slot of TestEngine; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestEngine)
#include "tst_engine.moc"
