#pragma once

#include "reporttemplate.h"

#include <QDate>
#include <QImage>
#include <QSet>
#include <QVariant>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace platform {

// The rows a report prints, and the pictures of each row.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    // An empty value for a column the source does not have.
    virtual QVariant value(int row, const QString &field) const = 0;
    // A null image when the row has no such picture.
    virtual QImage picture(int row, const QString &name) const = 0;
};

// Where a band is painted, and at what scale: `pixelsPerMm` device pixels to the
// millimetre, with the band's top-left corner at `origin` (device pixels).
struct BandPlacement
{
    double pixelsPerMm = 1.0;
    QPointF origin;
    int page = 1;
    int pageCount = 1;
};

// The pages of one report: which band of which row falls where. Built once; the
// source must outlive it.
class ReportLayout
{
public:
    ReportLayout(const ReportTemplate &report, const ReportSource &source,
                 const QDate &printed = QDate::currentDate());

    const ReportTemplate &report() const { return m_report; }
    int pageCount() const { return int(m_pages.size()); }

    // Paints one page (from 0) with the painter's origin at the page's printable
    // corner, that is inside the margins.
    void paintPage(QPainter &painter, int page, double pixelsPerMm) const;
    // Paints one band for one row; elements bound to a column of `skipped` are left out.
    void paintBand(QPainter &painter, const ReportBand &band, int row,
                   const BandPlacement &placement, const QSet<QString> &skipped = {}) const;

private:
    struct PlacedBand
    {
        const ReportBand *band;
        int row;
        double top; // mm below the printable corner
    };

    void paginate();
    QString fieldText(const ReportElement &element, int row) const;
    QString expand(const QString &text, int row, const BandPlacement &placement) const;
    QRectF elementRect(const ReportElement &element, int row) const;

    ReportTemplate m_report;
    const ReportSource &m_source;
    QDate m_printed;
    QVector<QVector<PlacedBand>> m_pages;
};

// Prints every page on the device, whose page layout it sets. `beforePage` runs before
// each page (from 0) and may stop the printing by returning false. False when the
// device cannot be painted on (a file that cannot be written) or the printing stopped.
bool subPrintReport(const ReportLayout &layout, QPagedPaintDevice &device,
                    const std::function<bool(int page)> &beforePage = {});

// Writes the report as a PDF file with the given document title.
bool fnWriteReportPdf(const ReportLayout &layout, const QString &fileName, const QString &title);

// The rows a report prints, copied from wherever they came from, so that the report
// keeps printing what was previewed even when the source changes afterwards.
class ReportTable : public ReportSource
{
public:
    using PictureFunction =
        std::function<QImage(const ReportTable &table, int row, const QString &name)>;

    explicit ReportTable(const QStringList &columns, PictureFunction pictures = {});

    void appendRow(const QVector<QVariant> &values);
    QStringList columns() const { return m_columns; }

    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString &field) const override;
    QImage picture(int row, const QString &name) const override;

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    QVector<QVector<QVariant>> m_rows;
    PictureFunction m_pictures;
};

} // namespace platform
