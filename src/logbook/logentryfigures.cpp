#include "frmlogentry.h"

#include "engine/airconsumption.h"
#include "engine/lasttendives.h"
#include "engine/localstatements.h"
#include "engine/planner.h"
#include "foundation/context.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/dialogs.h"
#include "trendline.h"

#include <QLabel>
#include <QProgressBar>
#include <QStringList>

// The live dive-planner figures and the air-consumption history of the dive being typed.
namespace logbook {

namespace {

// The details of an earlier dive, for the hint of its bar.
QString fnDiveDetails(const engine::TDive &dive)
{
    return QStringList{QStringLiteral("Dive Number    ") + QString::number(dive.DiveNumber),
                       QStringLiteral("Location           ") + dive.RegionName + QLatin1Char(' ') +
                           dive.LocationName,
                       QStringLiteral("Depth              ") +
                           QString::number(dive.Depth.wholeMetresHalfEven()),
                       QStringLiteral("Bottom Time    ") + QString::number(dive.BottomTime),
                       QStringLiteral("Pressure Start ") + QString::number(dive.PressureStart),
                       QStringLiteral("Pressure End   ") + QString::number(dive.PressureEnd),
                       QStringLiteral("Tank                ") + dive.TankName}
        .join(QLatin1Char('\n'));
}

// An empty group is stored as empty text.
QString groupText(const QString &group)
{
    return group.isNull() ? QStringLiteral("") : group;
}

} // namespace

void TfrmLogEntry::subRecalc()
{
    const TLogEntrySnapshot dive = fnLogEntrySnapshot(m_log);
    if (dive.sameAs(m_entry))
        return;
    subLoadLastTenDives();

    // The dive itself, as stored before this edit, is never its own previous dive.
    QSqlQuery previous = foundation::fnLocalRows(
        QStringLiteral("SELECT Log_Seq, Log_Date, Log_Dive_Time_In, Log_Bottom_Time, Log_PG_Out, "
                       "Log_Bottom_Time_TD, Log_PG_Error FROM tblLog WHERE (Log_Sync_Status <> 3) "
                       "AND ((Log_Date < :Log_Date_1) OR ((Log_Date = :Log_Date_2) "
                       "AND (Log_Dive_Time_In < :Log_Dive_Time_In))) AND Log_Seq <> :Log_Seq "
                       "ORDER BY Log_Date DESC, Log_Dive_Time_In DESC LIMIT 1"),
        {{QStringLiteral("Log_Date_1"), dive.date},
         {QStringLiteral("Log_Date_2"), dive.date},
         {QStringLiteral("Log_Dive_Time_In"), dive.timeIn},
         {QStringLiteral("Log_Seq"), m_log.value(QStringLiteral("Log_Seq")).toInt()}});
    QString previousGroup;
    engine::PreviousDive previousDive = engine::PreviousDive::withinTables;
    int previousTotal = 0;
    double previousEnd = 0.0;
    if (!previous.next()) {
        previousTotal = fnPreviousBottomTime(); // the first dive starts the diver's total
    } else {
        previousGroup = previous.value(4).toString();
        if (previous.value(6).toBool())
            previousDive = engine::PreviousDive::outsideTables;
        previousTotal = previous.value(5).toInt();
        previousEnd = previous.value(1).toDouble() + previous.value(2).toDouble() +
                      platform::daytime::fromMinutes(previous.value(3).toInt());
    }

    const engine::PlannerStep step =
        engine::subPlannerStep(previousGroup, dive.bottomTime, previousEnd, dive.date, dive.timeIn,
                               dive.depth, engine::PlannerQueries(), previousDive);
    m_log.setValue(QStringLiteral("Log_Bottom_Time_TD"), previousTotal + dive.bottomTime);
    m_log.setValue(QStringLiteral("Log_PG_Out_Last_Dive"), groupText(step.previousGroup));
    m_log.setValue(QStringLiteral("Log_SI"), step.surfaceInterval);
    m_log.setValue(QStringLiteral("Log_PG_In"), groupText(step.groupIn));
    m_log.setValue(QStringLiteral("Log_RNT"), step.rnt);
    m_log.setValue(QStringLiteral("Log_TBT"), step.tbt);
    m_log.setValue(QStringLiteral("Log_PG_Out"), groupText(step.groupOut));
    m_log.setValue(QStringLiteral("Log_NDL"), step.ndl);
    m_log.setValue(QStringLiteral("Log_PG_Error"), step.error ? 1 : 0);
    m_log.setValue(QStringLiteral("Log_Air_Consumption"), fnThisDiveAirConsumption());
    lblError->setText(engine::fnPlannerProblemText(step.problem));
    panError->setVisible(step.error);
}

int TfrmLogEntry::fnThisDiveAirConsumption() const
{
    const TLogEntrySnapshot dive = fnLogEntrySnapshot(m_log);
    const int tankVolume = foundation::fnLocalInteger(
        QStringLiteral("SELECT Tank_Volume FROM tblTank WHERE Tank_ID = :Tank_ID"),
        {{QStringLiteral("Tank_ID"), m_log.value(QStringLiteral("Tank_ID"))}});
    return engine::fnAirConsumption(dive.pressureStart, dive.pressureEnd, tankVolume,
                                    int(dive.depth.wholeMetresHalfEven()), dive.bottomTime);
}

void TfrmLogEntry::subLoadLastTenDives()
{
    engine::TLastTenDives &history = *m_context.lastTenDives;
    const TLogEntrySnapshot dive = fnLogEntrySnapshot(m_log);
    history.Load(dive.timeIn, dive.date);
    for (int i = 1; i <= historyBars; ++i) {
        const engine::TDive &earlier = history[i];
        m_log.setValue(QStringLiteral("Log_Air_Consumption_%1").arg(i), earlier.AirConsumption);
        pbHistory.at(std::size_t(i - 1))
            ->setToolTip(earlier.AirConsumption != 0 ? fnDiveDetails(earlier) : QString());
    }
    const int consumption = fnThisDiveAirConsumption();
    m_log.setValue(QStringLiteral("Log_Air_Consumption"), consumption);
    history[0].AirConsumption = consumption;
    subShowTrend();
}

void TfrmLogEntry::pbLog_Air_Consumption_10MouseDown(int bar)
{
    const QString details = pbHistory.at(std::size_t(bar - 1))->toolTip();
    if (!details.isEmpty())
        m_context.dialogs->message(details);
}

void TfrmLogEntry::subShowTrend()
{
    const TTrendLine line = fnTrendLine(m_context.lastTenDives->Average(),
                                        m_log.value(QStringLiteral("Log_Air_Consumption")).toInt(),
                                        trendScaleTop, trendScaleHeight);
    subPlaceTrendLine(line.visible, line.visible ? line.top : m_trendLineTop);
    imgTrend->setVisible(line.visible);
    lblTrend->setVisible(line.visible);
    lblTrend->setText(line.text);
    m_log.setValue(QStringLiteral("Log_Air_Consumption_Trend"), line.trend);
}

void TfrmLogEntry::subPlaceTrendLine(bool visible, int top)
{
    m_trendLineTop = top;
    // The line's pointer marks the level at the middle of its picture, across the scale.
    panTrendLine->move(imgTrend->x() - 4, top - panTrendLine->height() / 2);
    panTrendLine->setVisible(visible);
}

} // namespace logbook
