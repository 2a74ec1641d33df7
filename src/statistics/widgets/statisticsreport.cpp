/*
 * Defines the printed statistics report and the data it prints. fnStatisticsReport builds an A4
 * template with named text styles and three bands. The title band holds the totals and records,
 * each detail band holds one chart picture, and the footer holds the page count.
 * fnStatisticsReportRows fills a table with one row per chart, whose text fields feed the title
 * band. Its picture callback hands each detail row the chart image with the same index.
 * ShowStatisticsReport builds these rows under a busy cursor and then opens the preview.
 */
#include "statisticsreport.h"

#include "logbook/frmreport.h"
#include "platform_widgets/progressdialogparts.h"
#include "statistics/statisticstext.h"
#include "statisticscharts.h"

namespace statistics {

namespace {

using platform::ReportElement;

// The printable width of an A4 page with 12 mm margins, and the charts' place in a band.
constexpr double pageWidth = 186.0;
// The picture sits 2 mm below the band's top, 186 × 82 mm inside the 86 mm detail band.
const QRectF chartRect(0.0, 2.0, pageWidth, 82.0);
// 900/397 ≈ 2.267 matches 186/82 ≈ 2.268, so the chart image keeps the shape of its rectangle on
// the page.
const QSize chartSize(900, 397);
// Drawn twice as fine, each chart is an image of 1800×794 pixels.
constexpr double chartScale = 2.0;

// A fixed text element, placed in millimetres, anchored top-left unless told otherwise.
ReportElement text(const QRectF &rect, const QString &content, const QString &style,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Text;
    e.rect = rect;
    e.text = content;
    e.style = style;
    e.alignment = alignment;
    return e;
}

// An element whose content comes from the table field named `field`.
ReportElement bound(ReportElement::Kind kind, const QRectF &rect, const QString &field,
                    const QString &style = {})
{
    ReportElement e;
    e.kind = kind;
    e.rect = rect;
    e.field = field;
    e.style = style;
    return e;
}

// Memo fields take several lines as one string separated by newlines.
QString joined(const QVector<QString> &lines)
{
    return QStringList(lines.begin(), lines.end()).join(QLatin1Char('\n'));
}

} // namespace

logbook::TReport fnStatisticsReport()
{
    platform::ReportTemplate layout;
    layout.name = QStringLiteral("statistics");
    layout.pageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    const QStringList families{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                               QStringLiteral("DejaVu Sans")};
    layout.styles.insert(QStringLiteral("heading"), {families, 16.0, true, Qt::black});
    layout.styles.insert(QStringLiteral("subheading"), {families, 11.0, true, QColor(0, 84, 166)});
    layout.styles.insert(QStringLiteral("text"), {families, 9.0, false, Qt::black});
    layout.styles.insert(QStringLiteral("small"), {families, 8.0, false, Qt::darkGray});

    layout.title.height = 82.0;
    // The totals are split into a 50 mm caption column and a 42 mm value column side by side, so
    // the values line up. The records take the right half from 96 mm.
    layout.title.elements = {
        text({0, 0, pageWidth, 9}, QStringLiteral("Logbook Statistics"), QStringLiteral("heading")),
        text({0, 10, pageWidth, 6}, QStringLiteral("{Scope}, printed {date}"),
             QStringLiteral("small")),
        text({0, 19, 90, 6}, QStringLiteral("Totals"), QStringLiteral("subheading")),
        bound(ReportElement::Kind::Memo, {0, 26, 50, 55}, QStringLiteral("FigureCaptions"),
              QStringLiteral("text")),
        bound(ReportElement::Kind::Memo, {50, 26, 42, 55}, QStringLiteral("FigureValues"),
              QStringLiteral("text")),
        text({96, 19, 90, 6}, QStringLiteral("Records"), QStringLiteral("subheading")),
        bound(ReportElement::Kind::Memo, {96, 26, 90, 55}, QStringLiteral("Records"),
              QStringLiteral("text")),
    };
    // The charts carry their own titles.
    layout.detail.height = 86.0;
    layout.detail.elements = {
        bound(ReportElement::Kind::Picture, chartRect, QStringLiteral("Chart"))};
    layout.pageFooter.height = 6.0;
    layout.pageFooter.elements = {text({0, 1, pageWidth, 5},
                                       QStringLiteral("Page {page} of {pages}"),
                                       QStringLiteral("small"), Qt::AlignRight | Qt::AlignTop)};
    return {QStringLiteral("Logbook Statistics"), layout.name, layout};
}

std::unique_ptr<platform::ReportTable> fnStatisticsReportRows(const LogbookStatistics &statistics)
{
    QVector<QString> captions;
    QVector<QString> values;
    // Captions and values are kept in two parallel lists so the two memo columns stay line for
    // line.
    for (const FigureLine &line : fnFigureLines(statistics.figures)) {
        captions.append(line.caption);
        values.append(line.value);
    }
    QVector<QString> records;
    for (const RecordLine &line : fnRecordLines(statistics.records))
        records.append(QStringLiteral("%1: %2\n    %3\n").arg(line.caption, line.value, line.dive));

    // The charts are drawn once: the preview paints its pages again and again.
    auto pictures = std::make_shared<QVector<QImage>>();
    // One image per chart, in the order of allCharts, so row i of the table shows chart i.
    for (StatisticsChart which : allCharts)
        pictures->append(fnChartImage(which, statistics, chartSize, chartScale));
    auto rows = std::make_unique<platform::ReportTable>(
        QStringList{QStringLiteral("Scope"), QStringLiteral("FigureCaptions"),
                    QStringLiteral("FigureValues"), QStringLiteral("Records")},
        [pictures](const platform::ReportTable &, int row, const QString &name) {
            // Any other field, or a row out of range, gets an empty image.
            return name == QLatin1String("Chart") && row >= 0 && row < pictures->size()
                       ? pictures->at(row)
                       : QImage();
        });
    // One row per chart. Each row repeats the same texts, so the title fields read the same from
    // any row.
    for (std::size_t chart = 0; chart < std::size(allCharts); ++chart)
        rows->appendRow(
            {fnScopeText(statistics.scope), joined(captions), joined(values), joined(records)});
    return rows;
}

void ShowStatisticsReport(const LogbookStatistics &statistics)
{
    // The lambda runs at once, so the busy cursor lasts only while the rows and chart images are
    // made and is gone before the preview opens.
    auto rows = [&statistics] {
        const platform::BusyCursor busy;
        return fnStatisticsReportRows(statistics);
    }();
    logbook::ShowReportPreview(fnStatisticsReport(), std::move(rows));
}

} // namespace statistics
