#include "recalculation.h"

#include "airconsumption.h"
#include "airhistory.h"
#include "batchtransaction.h"
#include "changetracking.h"
#include "foundation/context.h"
#include "foundation/progressreport.h"
#include "foundation/queries.h"
#include "localstatements.h"
#include "planner.h"
#include "plannertables.h"
#include "platform/daytime.h"

namespace engine {

namespace {

const QString liveDives = QStringLiteral("Log_Sync_Status <> 3");
// Dives with the same date and time-in go in the order they were added.
const QString diveOrder = QStringLiteral("Log_Date, Log_Dive_Time_In, tblLog.Log_Seq");
const QString progressTitle = QStringLiteral("Recalculating Pressure Groups");

int previousBottomTime()
{
    return foundation::fnLocalInteger(
        QStringLiteral("SELECT Diver_Previous_BT FROM tblDiver ORDER BY Diver_Seq"));
}

double diveEnd(double date, double timeIn, int bottomTime)
{
    return date + timeIn + platform::daytime::fromMinutes(bottomTime);
}

// An empty group is stored as empty text.
QVariant groupValue(const QString &group)
{
    return group.isNull() ? QStringLiteral("") : group;
}

PreviousDive previousDive(bool plannerError)
{
    return plannerError ? PreviousDive::outsideTables : PreviousDive::withinTables;
}

// Where a recalculation starts: the chain and total so far, and which dives follow.
struct ChainStart
{
    QString previousGroup;
    PreviousDive previous = PreviousDive::withinTables;
    double previousEnd = 0.0;
    int total = 0;
    QString divesAfter; // condition on live dives
    QVariantMap bounds;
};

ChainStart fromFirstDive()
{
    ChainStart start;
    start.total = previousBottomTime();
    start.divesAfter = liveDives;
    return start;
}

ChainStart afterDive(int number)
{
    QSqlQuery reference = foundation::fnLocalRows(
        QStringLiteral(
            "SELECT Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_PG_Out, "
            "Log_Bottom_Time_TD, Log_PG_Error FROM tblLog WHERE %1 AND Log_Dive_Number = :number "
            "ORDER BY %2 LIMIT 1")
            .arg(liveDives, diveOrder),
        {{QStringLiteral("number"), number}});
    if (!reference.next())
        return fromFirstDive();
    ChainStart start;
    start.previousGroup = reference.value(3).toString();
    start.previous = previousDive(reference.value(5).toBool());
    start.previousEnd = diveEnd(reference.value(0).toDouble(), reference.value(1).toDouble(),
                                reference.value(2).toInt());
    start.total = reference.value(4).toInt();
    start.divesAfter =
        liveDives + QStringLiteral(" AND ((Log_Date > :Log_Date_1) OR ((Log_Date = :Log_Date_2) "
                                   "AND (Log_Dive_Time_In > :Log_Dive_Time_In)))");
    start.bounds = {{QStringLiteral("Log_Date_1"), reference.value(0)},
                    {QStringLiteral("Log_Date_2"), reference.value(0)},
                    {QStringLiteral("Log_Dive_Time_In"), reference.value(1)}};
    return start;
}

bool hasUndatedDives()
{
    return foundation::fnLocalInteger(
               QStringLiteral("SELECT EXISTS (SELECT 1 FROM tblLog WHERE %1 AND "
                              "(Log_Date IS NULL OR Log_Dive_Time_In IS NULL))")
                   .arg(liveDives)) != 0;
}

QString recalculatedRowUpdate()
{
    QString sql = QStringLiteral(
        "UPDATE tblLog SET Log_Bottom_Time_TD = ?, Log_PG_Out_Last_Dive = ?, Log_SI = ?, "
        "Log_PG_In = ?, Log_RNT = ?, Log_TBT = ?, Log_PG_Out = ?, Log_NDL = ?, "
        "Log_PG_Error = ?, Log_Air_Consumption = ?");
    for (int i = 1; i <= 10; ++i)
        sql += QStringLiteral(", Log_Air_Consumption_%1 = ?").arg(i);
    return sql + QStringLiteral(" WHERE Log_Seq = ?");
}

void walkLogbook(ChainStart chain)
{
    const PlannerTables planner = PlannerTables::load();
    AirHistory history(!hasUndatedDives());
    const int count = foundation::fnLocalInteger(
        QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE %1").arg(chain.divesAfter), chain.bounds);
    QSqlQuery dives = foundation::fnLocalRows(
        QStringLiteral("SELECT tblLog.Log_Seq, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, "
                       "Log_Depth, Log_Pressure_Start, Log_Pressure_End, Tank_Volume "
                       "FROM tblLog LEFT JOIN tblTank ON tblLog.Tank_ID = tblTank.Tank_ID "
                       "WHERE %1 ORDER BY %2")
            .arg(chain.divesAfter, diveOrder),
        chain.bounds);
    BatchStatement update(recalculatedRowUpdate());
    foundation::ProgressScope progress(count, progressTitle);
    while (dives.next()) {
        const double date = dives.value(1).toDouble();
        const double timeIn = dives.value(2).toDouble();
        const int bottomTime = dives.value(3).toInt();
        const Metres depth = Metres::fromValue(dives.value(4));
        const PlannerStep step = subPlannerStep(chain.previousGroup, bottomTime, chain.previousEnd,
                                                date, timeIn, depth, planner, chain.previous);
        chain.total += bottomTime;
        const AirHistory::Figures recent = history.before(date, timeIn);
        const int air =
            fnAirConsumption(dives.value(5).toInt(), dives.value(6).toInt(), dives.value(7).toInt(),
                             int(depth.wholeMetresHalfEven()), bottomTime);
        int column = 0;
        for (const QVariant &value :
             {QVariant(chain.total), groupValue(step.previousGroup), QVariant(step.surfaceInterval),
              groupValue(step.groupIn), QVariant(step.rnt), QVariant(step.tbt),
              groupValue(step.groupOut), QVariant(step.ndl), QVariant(int(step.error)),
              QVariant(air)})
            update.bind(column++, value);
        for (const int figure : recent)
            update.bind(column++, figure);
        update.bind(column, dives.value(0));
        update.exec();
        history.add(date, timeIn, air);
        chain.previousGroup = step.groupOut;
        chain.previous = previousDive(step.error);
        chain.previousEnd = diveEnd(date, timeIn, bottomTime);
        progress.step();
    }
}

} // namespace

void subRenumberDives()
{
    const double stamp = platform::daytime::now();
    BatchTransaction transaction;
    {
        int number = foundation::fnLocalInteger(
            QStringLiteral("SELECT Diver_First_Dive_Number FROM tblDiver ORDER BY Diver_Seq"));
        QSqlQuery dives = foundation::fnLocalRows(
            QStringLiteral("SELECT Log_Seq, Log_Dive_Number, Log_Sync_Status FROM tblLog "
                           "WHERE %1 ORDER BY %2")
                .arg(liveDives, diveOrder));
        BatchStatement update(QStringLiteral("UPDATE tblLog SET Log_Dive_Number = ?, "
                                             "Change_DateTime = ?, Log_Sync_Status = ? "
                                             "WHERE Log_Seq = ?"));
        for (; dives.next(); ++number) {
            const QVariant current = dives.value(1);
            if (!current.isNull() && current.toInt() == number)
                continue;
            const QVariant status = dives.value(2);
            update.bind(0, number);
            update.bind(1, stamp);
            update.bind(2, !status.isNull() && status.toInt() == 1 ? 1 : 2);
            update.bind(3, dives.value(0));
            update.exec();
        }
    }
    if (!foundation::Context::current().synchronising)
        subStampTable(QStringLiteral("tblLog"), stamp);
    transaction.commit();
}

void subRecalculateLogbook(int referenceDive)
{
    BatchTransaction transaction;
    walkLogbook(referenceDive == 0 ? fromFirstDive() : afterDive(referenceDive));
    transaction.commit();
}

void subRecalculateTotals()
{
    BatchTransaction transaction;
    {
        int total = previousBottomTime();
        const int count = foundation::fnLocalInteger(
            QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE %1").arg(liveDives));
        QSqlQuery dives = foundation::fnLocalRows(
            QStringLiteral("SELECT Log_Seq, Log_Bottom_Time FROM tblLog WHERE %1 ORDER BY %2")
                .arg(liveDives, diveOrder));
        BatchStatement update(
            QStringLiteral("UPDATE tblLog SET Log_Bottom_Time_TD = ? WHERE Log_Seq = ?"));
        foundation::ProgressScope progress(count, progressTitle);
        while (dives.next()) {
            total += dives.value(1).toInt();
            update.bind(0, total);
            update.bind(1, dives.value(0));
            update.exec();
            progress.step();
        }
    }
    transaction.commit();
}

} // namespace engine
