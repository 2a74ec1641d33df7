/*
 * Builds the Qt charts of the logbook statistics and can paint any of them into an image.
 * fnNewChart picks one of three builders by chart kind: vertical bars for years, depths and bottom
 * times; horizontal bars for countries; and date lines for air consumption. Each builder starts
 * from newChart and gets its count axis from countAxis. Each returns the chart together with the
 * bars in the order of its bar-set indexes. fnChartImage builds a chart the same way, lays it out
 * in a view that is never shown on screen and paints it into an image `scale` times as dense.
 */
#include "statisticscharts.h"

#include "platform/daytime.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace statistics {

namespace {

// More countries than this do not fit as readable bars; the busiest are shown.
constexpr int mostCountries = 20;

// Every chart gets a bold title 15% larger than the default, no animation and the legend below the
// plot.
QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont font = chart->titleFont();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.15);
    chart->setTitleFont(font);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QValueAxis *countAxis(const QString &title, double highest)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    // The floor of 1 keeps an empty or all-zero chart on a range of 0 to 1 rather than 0 to 0.
    axis->setRange(0, std::max(highest, 1.0));
    // Nice numbers can widen the top, for example a highest value of 37 becomes an axis to 40.
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    // With a small top, one tick per whole number keeps the "%.0f" labels from repeating. With the
    // default five ticks, a top of 3 would be labelled 0, 1, 2, 2, 3; with four ticks it reads 0,
    // 1, 2, 3.
    if (axis->max() <= 5)
        axis->setTickCount(int(axis->max()) + 1);
    return axis;
}

QStringList labels(const QVector<ChartBar> &bars)
{
    QStringList list;
    for (const ChartBar &bar : bars)
        list.append(bar.label);
    return list;
}

// Bars of dives, and of hours beside them when asked, over categories along the bottom.
BuiltChart barChart(const QString &title, const QVector<ChartBar> &bars, const QString &categories,
                    bool withHours)
{
    QChart *chart = newChart(title);
    auto *dives = new QBarSet(QStringLiteral("Dives"));
    auto *hours = new QBarSet(QStringLiteral("Hours"));
    // The hours count toward the axis height only when their set is shown, so depth and
    // bottom-time charts scale to their dives alone.
    double highest = 0;
    for (const ChartBar &bar : bars) {
        dives->append(bar.dives);
        hours->append(bar.minutes / 60.0);
        highest = std::max({highest, double(bar.dives), withHours ? bar.minutes / 60.0 : 0.0});
    }
    auto *series = new QBarSeries;
    series->append(dives);
    // An appended set belongs to the series; the hours set is deleted when it is left out because
    // nothing else owns it.
    if (withHours)
        series->append(hours);
    else
        delete hours;
    chart->addSeries(series);
    // A legend is needed only when two sets stand side by side.
    chart->legend()->setVisible(withHours);

    auto *axisX = new QBarCategoryAxis;
    axisX->append(labels(bars));
    axisX->setTitleText(categories);
    // More than twelve category labels are tilted so that they do not overlap.
    if (bars.size() > 12)
        axisX->setLabelsAngle(-60);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    QValueAxis *axisY =
        countAxis(withHours ? QStringLiteral("Dives / hours") : QStringLiteral("Dives"), highest);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    return {chart, bars};
}

BuiltChart countryChart(const QVector<ChartBar> &countries)
{
    QChart *chart = newChart(fnChartTitle(StatisticsChart::Countries));
    // The busiest country on top: horizontal bars run from the bottom up.
    QVector<ChartBar> shown = countries.mid(0, mostCountries);
    std::reverse(shown.begin(), shown.end());
    auto *dives = new QBarSet(QStringLiteral("Dives"));
    double highest = 0;
    for (const ChartBar &bar : shown) {
        dives->append(bar.dives);
        highest = std::max(highest, double(bar.dives));
    }
    auto *series = new QHorizontalBarSeries;
    series->append(dives);
    chart->addSeries(series);
    chart->legend()->setVisible(false);
    auto *axisY = new QBarCategoryAxis;
    axisY->append(labels(shown));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    QValueAxis *axisX = countAxis(QStringLiteral("Dives"), highest);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    // With 35 countries, for example, the title ends "(the 20 with most dives of 35)".
    if (countries.size() > shown.size())
        chart->setTitle(chart->title() + QStringLiteral(" (the %1 with most dives of %2)")
                                             .arg(shown.size())
                                             .arg(countries.size()));
    // The bars are returned reversed, as drawn, so index 0 is still the bottom bar.
    return {chart, shown};
}

BuiltChart airConsumptionChart(const QVector<AirConsumptionPoint> &points)
{
    QChart *chart = newChart(fnChartTitle(StatisticsChart::AirConsumption));
    auto *figures = new QLineSeries;
    figures->setName(QStringLiteral("Dive"));
    auto *averages = new QLineSeries;
    averages->setName(QStringLiteral("Average of the ten dives before"));
    int highest = 0;
    qint64 first = 0;
    qint64 last = 0;
    for (const AirConsumptionPoint &point : points) {
        // Local day numbers become milliseconds since the epoch, the unit QDateTimeAxis plots in.
        const qint64 when = platform::daytime::toDateTime(point.date).toMSecsSinceEpoch();
        // `first` and `last` come from the first and last points in list order. With no points
        // both stay 0.
        if (figures->count() == 0)
            first = when;
        last = when;
        figures->append(double(when), point.figure);
        // Points without a ten-dive average (0) are left off the average line, so it starts only
        // where an average exists.
        if (point.tenDiveAverage > 0)
            averages->append(double(when), point.tenDiveAverage);
        highest = std::max({highest, point.figure, point.tenDiveAverage});
    }
    QPen thin(QColor(120, 170, 220));
    thin.setWidthF(1.2);
    figures->setPen(thin);
    // Point markers are drawn only up to 200 points; beyond that only the line is drawn.
    figures->setPointsVisible(points.size() <= 200);
    QPen strong(QColor(200, 60, 40));
    strong.setWidthF(2.5);
    averages->setPen(strong);
    chart->addSeries(figures);
    chart->addSeries(averages);

    auto *axisX = new QDateTimeAxis;
    axisX->setFormat(QStringLiteral("MMM yyyy"));
    axisX->setTitleText(QStringLiteral("Date"));
    // A single day still needs a span to draw on.
    constexpr qint64 fortnight = 14LL * 24 * 3600 * 1000;
    axisX->setRange(QDateTime::fromMSecsSinceEpoch(first - fortnight),
                    QDateTime::fromMSecsSinceEpoch(last + fortnight));
    axisX->setTickCount(6);
    chart->addAxis(axisX, Qt::AlignBottom);
    QValueAxis *axisY = countAxis(QStringLiteral("Litres per minute"), highest);
    chart->addAxis(axisY, Qt::AlignLeft);
    for (QLineSeries *series : {figures, averages}) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
    // Line points have no bars to list.
    return {chart, {}};
}

} // namespace

// Each kind has a short caption; the empty string after the switch covers values outside the
// enumeration.
QString fnChartCaption(StatisticsChart which)
{
    switch (which) {
    case StatisticsChart::Years:
        return QStringLiteral("Dives per Year");
    case StatisticsChart::Depths:
        return QStringLiteral("Depth");
    case StatisticsChart::BottomTimes:
        return QStringLiteral("Bottom Time");
    case StatisticsChart::AirConsumption:
        return QStringLiteral("Air Consumption");
    case StatisticsChart::Countries:
        return QStringLiteral("Countries");
    }
    return {};
}

QString fnChartTitle(StatisticsChart which)
{
    switch (which) {
    case StatisticsChart::Years:
        return QStringLiteral("Dives and hours per year");
    case StatisticsChart::Depths:
        return QStringLiteral("Dives by maximum depth");
    case StatisticsChart::BottomTimes:
        return QStringLiteral("Dives by bottom time");
    case StatisticsChart::AirConsumption:
        return QStringLiteral("Air consumption per dive");
    case StatisticsChart::Countries:
        return QStringLiteral("Dives per country");
    }
    return {};
}

// Only the year chart shows hours next to the dives.
BuiltChart fnNewChart(StatisticsChart which, const LogbookStatistics &statistics)
{
    switch (which) {
    case StatisticsChart::Years:
        return barChart(fnChartTitle(which), statistics.years, QStringLiteral("Year"), true);
    case StatisticsChart::Depths:
        return barChart(fnChartTitle(which), statistics.depths, QStringLiteral("Maximum depth"),
                        false);
    case StatisticsChart::BottomTimes:
        return barChart(fnChartTitle(which), statistics.bottomTimes, QStringLiteral("Bottom time"),
                        false);
    case StatisticsChart::AirConsumption:
        return airConsumptionChart(statistics.airConsumption);
    case StatisticsChart::Countries:
        return countryChart(statistics.countries);
    }
    return {};
}

QImage fnChartImage(StatisticsChart which, const LogbookStatistics &statistics, QSize size,
                    double scale)
{
    // The view takes the new chart and frees it with itself when the function returns.
    QChartView view(fnNewChart(which, statistics).chart);
    view.setRenderHint(QPainter::Antialiasing);
    view.setFrameShape(QFrame::NoFrame);
    view.resize(size);
    // Shown, though never on screen, so that the chart is laid out at that size.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    // The image has size × scale pixels, for example 900×397 at 2.0 gives 1800×794. The pixel
    // ratio lets the painter work in units of `size`, so the layout matches the view.
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // The whole viewport is painted into the logical rectangle of `size`, which the pixel
        // ratio maps onto every pixel.
        view.render(&painter, QRectF(QPointF(0, 0), size), view.viewport()->rect());
    }
    // Plain pixels from here on: whoever draws the picture scales it to its place.
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace statistics
