#include "reportlayout.h"

#include "daytime.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

namespace platform {

namespace {

constexpr double mmPerPoint = 25.4 / 72.0;
const QString defaultDatePattern = QStringLiteral("d MMM yyyy");
const QString defaultTimePattern = QStringLiteral("HH:mm");

bool isTrue(const QVariant &value)
{
    return !value.isNull() && value.toInt() != 0;
}

QFont fontOf(const ReportStyle &style, double pixelsPerMm, const QPaintDevice *device)
{
    QFont font;
    font.setFamilies(style.families);
    font.setBold(style.bold);
    // Point sizes scale with the device's resolution; this keeps them true to the page.
    font.setPointSizeF(style.pointSize * mmPerPoint * pixelsPerMm * 72.0 / device->logicalDpiY());
    return font;
}

QPen penOf(const ReportElement &element, double pixelsPerMm)
{
    if (!element.pen.isValid())
        return Qt::NoPen;
    return QPen(element.pen, element.penWidth * mmPerPoint * pixelsPerMm);
}

QBrush brushOf(const ReportElement &element)
{
    return element.brush.isValid() ? QBrush(element.brush) : QBrush(Qt::NoBrush);
}

void drawTick(QPainter &painter, const QRectF &box)
{
    const QPolygonF tick{QPointF(box.left() + box.width() * 0.2, box.top() + box.height() * 0.55),
                         QPointF(box.left() + box.width() * 0.42, box.top() + box.height() * 0.78),
                         QPointF(box.left() + box.width() * 0.8, box.top() + box.height() * 0.22)};
    painter.drawPolyline(tick);
}

} // namespace

ReportLayout::ReportLayout(const ReportTemplate &report, const ReportSource &source,
                           const QDate &printed)
    : m_report(report), m_source(source), m_printed(printed)
{
    paginate();
}

void ReportLayout::paginate()
{
    const double height = m_report.pageLayout.paintRect(QPageLayout::Millimeter).height();
    const double footerTop = height - m_report.pageFooter.height;
    const int firstRow = m_source.rowCount() > 0 ? 0 : -1;
    QVector<PlacedBand> page;
    double y = 0.0;
    const auto place = [&](const ReportBand &band, int row) {
        if (band.isEmpty())
            return;
        page.append({&band, row, y});
        y += band.height;
    };
    const auto startPage = [&](bool first) {
        page.clear();
        y = 0.0;
        if (first)
            place(m_report.title, firstRow);
        place(m_report.pageHeader, firstRow);
        place(m_report.columnHeader, firstRow);
    };
    const auto finishPage = [&] {
        if (!m_report.pageFooter.isEmpty())
            page.append({&m_report.pageFooter, firstRow, footerTop});
        m_pages.append(page);
    };
    // Rounding in the template's millimetres must not push a band that fits onto the next page.
    const auto fits = [&](const ReportBand &band) { return y + band.height <= footerTop + 1e-6; };

    startPage(true);
    for (int row = 0; row < m_source.rowCount(); ++row) {
        if (!fits(m_report.detail)) {
            finishPage();
            startPage(false);
        }
        place(m_report.detail, row);
    }
    if (!m_report.summary.isEmpty() && !fits(m_report.summary)) {
        finishPage();
        startPage(false);
    }
    place(m_report.summary, firstRow);
    finishPage();
}

void ReportLayout::paintPage(QPainter &painter, int page, double pixelsPerMm) const
{
    const double width = m_report.pageLayout.paintRect(QPageLayout::Millimeter).width();
    for (const PlacedBand &placed : m_pages.at(page)) {
        const BandPlacement placement{pixelsPerMm, QPointF(0.0, placed.top * pixelsPerMm), page + 1,
                                      pageCount()};
        if (placed.band == &m_report.detail && placed.band->alternateBackground.isValid() &&
            placed.row % 2 == 1)
            painter.fillRect(
                QRectF(placement.origin, QSizeF(width, placed.band->height) * pixelsPerMm),
                placed.band->alternateBackground);
        paintBand(painter, *placed.band, placed.row, placement);
    }
}

void ReportLayout::paintBand(QPainter &painter, const ReportBand &band, int row,
                             const BandPlacement &placement, const QSet<QString> &skipped) const
{
    const double k = placement.pixelsPerMm;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const ReportElement &e : band.elements) {
        if (skipped.contains(e.field))
            continue;
        if (!e.visibleField.isEmpty() && !isTrue(m_source.value(row, e.visibleField)))
            continue;
        const QRectF mm = elementRect(e, row);
        const QRectF r(placement.origin + mm.topLeft() * k, mm.size() * k);
        painter.setPen(penOf(e, k));
        painter.setBrush(brushOf(e));
        switch (e.kind) {
        case ReportElement::Kind::Text:
        case ReportElement::Kind::Field: {
            const ReportStyle style = m_report.styles.value(e.style);
            const QFont font = fontOf(style, k, painter.device());
            const QString text = e.kind == ReportElement::Kind::Text
                                     ? expand(e.text, row, placement)
                                     : fieldText(e, row);
            painter.setFont(font);
            painter.setPen(style.color);
            const QFontMetricsF metrics(font, painter.device());
            painter.drawText(r, int(e.alignment) | Qt::TextSingleLine,
                             metrics.elidedText(text, Qt::ElideRight, r.width()));
            break;
        }
        case ReportElement::Kind::Memo: {
            const ReportStyle style = m_report.styles.value(e.style);
            painter.setFont(fontOf(style, k, painter.device()));
            painter.setPen(style.color);
            // Within whatever clipping the caller set.
            painter.save();
            painter.setClipRect(r, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            painter.drawText(r, int(e.alignment) | Qt::TextWordWrap, fieldText(e, row));
            painter.restore();
            break;
        }
        case ReportElement::Kind::Check: {
            const double side = std::min(r.width(), r.height());
            const QRectF box(r.topLeft(), QSizeF(side, side));
            painter.drawRect(box);
            if (isTrue(m_source.value(row, e.field)))
                drawTick(painter, box);
            break;
        }
        case ReportElement::Kind::Picture: {
            const QImage image = m_source.picture(row, e.field);
            if (image.isNull())
                break;
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            const QRectF target(r.center() - QPointF(size.width(), size.height()) / 2.0, size);
            painter.drawImage(target, image);
            break;
        }
        case ReportElement::Kind::Rect:
            if (e.radius > 0.0)
                painter.drawRoundedRect(r, e.radius * k, e.radius * k);
            else
                painter.drawRect(r);
            break;
        case ReportElement::Kind::Ellipse:
            painter.drawEllipse(r);
            break;
        case ReportElement::Kind::Line:
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case ReportElement::Kind::Polygon: {
            QPolygonF polygon;
            for (const QPointF &point : e.points)
                polygon.append(placement.origin + point * k);
            painter.drawPolygon(polygon);
            break;
        }
        }
    }
    painter.restore();
}

QRectF ReportLayout::elementRect(const ReportElement &element, int row) const
{
    QRectF rect = element.rect;
    if (!element.topField.isEmpty())
        rect.moveTop(rect.top() +
                     m_source.value(row, element.topField).toDouble() * element.topUnit);
    return rect;
}

QString ReportLayout::fieldText(const ReportElement &element, int row) const
{
    const QVariant value = m_source.value(row, element.field);
    if (value.isNull())
        return {};
    if (element.format == QLatin1String("date")) {
        if (value.toDouble() == 0.0)
            return {};
        return daytime::toDate(value.toDouble())
            .toString(element.pattern.isEmpty() ? defaultDatePattern : element.pattern);
    }
    if (element.format == QLatin1String("time"))
        return daytime::toTime(value.toDouble())
            .toString(element.pattern.isEmpty() ? defaultTimePattern : element.pattern);
    return value.toString();
}

QString ReportLayout::expand(const QString &text, int row, const BandPlacement &placement) const
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QString result;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(from, match.capturedStart() - from);
        const QString name = match.captured(1);
        if (name == QLatin1String("page"))
            result += QString::number(placement.page);
        else if (name == QLatin1String("pages"))
            result += QString::number(placement.pageCount);
        else if (name == QLatin1String("rows"))
            result += QString::number(m_source.rowCount());
        else if (name == QLatin1String("date"))
            result += m_printed.toString(defaultDatePattern);
        else
            result += m_source.value(row, name).toString();
        from = match.capturedEnd();
    }
    return result + text.mid(from);
}

bool subPrintReport(const ReportLayout &layout, QPagedPaintDevice &device,
                    const std::function<bool(int page)> &beforePage)
{
    device.setPageLayout(layout.report().pageLayout);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double pixelsPerMm = device.logicalDpiY() / 25.4;
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (beforePage && !beforePage(page)) {
            painter.end();
            return false;
        }
        if (page > 0)
            device.newPage();
        layout.paintPage(painter, page, pixelsPerMm);
    }
    return painter.end();
}

bool fnWriteReportPdf(const ReportLayout &layout, const QString &fileName, const QString &title)
{
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Thalassix"));
    return subPrintReport(layout, writer);
}

ReportTable::ReportTable(const QStringList &columns, PictureFunction pictures)
    : m_columns(columns), m_pictures(std::move(pictures))
{
    for (int i = 0; i < columns.size(); ++i)
        m_index.insert(columns.at(i), i);
}

void ReportTable::appendRow(const QVector<QVariant> &values)
{
    Q_ASSERT(values.size() == m_columns.size());
    m_rows.append(values);
}

QVariant ReportTable::value(int row, const QString &field) const
{
    const int column = m_index.value(field, -1);
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    return m_rows.at(row).at(column);
}

QImage ReportTable::picture(int row, const QString &name) const
{
    if (!m_pictures || row < 0 || row >= m_rows.size())
        return {};
    return m_pictures(*this, row, name);
}

} // namespace platform
