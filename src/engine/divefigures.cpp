#include "divefigures.h"

#include "platform/daytime.h"
#include "rounding.h"

#include <QStringList>

#include <cstdlib>

namespace engine {

namespace {

const QString none = QStringLiteral("-");

QString orNone(const QString &text)
{
    return text.isEmpty() ? none : text;
}

QString minutesText(int minutes)
{
    return QStringLiteral("%1 min").arg(minutes);
}

} // namespace

namespace {

// A dive whose starting nitrogen the tables cannot tell has no figures at all, nor has
// one that was never worked out (no total bottom time, no group out, no error).
bool hasFigures(const DiveFigures &figures)
{
    if (!figures.error && figures.tbt == 0 && figures.groupOut.isEmpty())
        return false;
    const PlannerProblem problem = fnStoredPlannerProblem(figures);
    return problem != PlannerProblem::afterOutsideDive && problem != PlannerProblem::unknownGroup;
}

} // namespace

DiveFigures fnDiveFigures(const DiveColumn &column)
{
    const auto number = [&column](const char *name) { return column(QLatin1String(name)).toInt(); };
    const auto text = [&column](const char *name) {
        return column(QLatin1String(name)).toString().trimmed();
    };
    DiveFigures figures;
    figures.previousGroup = text("Log_PG_Out_Last_Dive");
    figures.surfaceInterval = column(QStringLiteral("Log_SI")).toDouble();
    figures.groupIn = text("Log_PG_In");
    figures.rnt = number("Log_RNT");
    figures.tbt = number("Log_TBT");
    figures.groupOut = text("Log_PG_Out");
    figures.ndl = number("Log_NDL");
    figures.error = column(QStringLiteral("Log_PG_Error")).toBool();
    figures.airConsumption = number("Log_Air_Consumption");
    for (std::size_t i = 0; i < figures.lastTenDives.size(); ++i)
        figures.lastTenDives[i] =
            column(QStringLiteral("Log_Air_Consumption_%1").arg(i + 1)).toInt();
    return figures;
}

PlannerProblem fnStoredPlannerProblem(const DiveFigures &figures)
{
    if (!figures.error)
        return PlannerProblem::none;
    if (figures.groupIn.isEmpty() && !figures.previousGroup.isEmpty())
        return PlannerProblem::unknownGroup;
    if (figures.groupIn.isEmpty() && platform::daytime::toSeconds(figures.surfaceInterval) != 0)
        return PlannerProblem::afterOutsideDive;
    return PlannerProblem::outsideTables;
}

int fnAverageAirConsumption(const std::array<int, 10> &figures)
{
    int sum = 0;
    int count = 0;
    for (int figure : figures)
        if (figure > 0) {
            sum += figure;
            ++count;
        }
    return count == 0 ? 0 : fnRoundHalfEven(double(sum) / count);
}

QString fnSurfaceIntervalText(double surfaceInterval)
{
    const qint64 seconds = std::llabs(platform::daytime::toSeconds(surfaceInterval));
    if (seconds == 0)
        return {};
    const qint64 minutes = seconds % 86400 / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QVector<FigureLine> fnPlannerFigureLines(const DiveFigures &figures)
{
    const bool shown = hasFigures(figures);
    const auto value = [shown](const QString &text) { return shown ? orNone(text) : none; };
    return {
        {QStringLiteral("PG last dive"), value(figures.previousGroup)},
        {QStringLiteral("Surface interval"), value(fnSurfaceIntervalText(figures.surfaceInterval))},
        {QStringLiteral("PG in"), value(figures.groupIn)},
        {QStringLiteral("RNT"), value(minutesText(figures.rnt))},
        {QStringLiteral("TBT"), value(minutesText(figures.tbt))},
        {QStringLiteral("PG out"), value(figures.groupOut)},
        {QStringLiteral("NDL"), value(minutesText(figures.ndl))}};
}

QString fnPlannerFiguresText(const DiveFigures &figures)
{
    if (!hasFigures(figures))
        return {};
    QStringList parts;
    for (const FigureLine &line : fnPlannerFigureLines(figures))
        parts.append(line.caption + QLatin1Char(' ') + line.value);
    return parts.join(QStringLiteral(", "));
}

QString fnPlannerWarningText(const DiveFigures &figures)
{
    return fnPlannerProblemText(fnStoredPlannerProblem(figures));
}

QString fnAirConsumptionText(int litresPerMinute)
{
    return litresPerMinute > 0 ? QStringLiteral("%1 l/min").arg(litresPerMinute) : QString();
}

QString fnAirComparisonText(const DiveFigures &figures)
{
    return QStringLiteral("This dive %1, last 10 dives %2")
        .arg(orNone(fnAirConsumptionText(figures.airConsumption)),
             orNone(fnAirConsumptionText(fnAverageAirConsumption(figures.lastTenDives))));
}

} // namespace engine
