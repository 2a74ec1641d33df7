#pragma once

#include "error.h"

#include <QColor>
#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>


namespace platform {

// A template that cannot be read, with the reason in words a developer can act on.
class ReportTemplateError : public Error
{
public:
    using Error::Error;
};

// The font and colour shared by several texts of a template. The first family of the
// list that the system has is used.
struct ReportStyle
{
    QStringList families;
    double pointSize = 8.0;
    bool bold = false;
    QColor color = Qt::black;
};

// One thing drawn in a band. Lengths are millimetres from the band's top-left corner.
struct ReportElement
{
    enum class Kind { Text, Field, Memo, Check, Picture, Rect, Ellipse, Line, Polygon };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;   // Text: may hold {page}, {pages}, {rows}, {date} and {Column}
    QString field;  // Field, Memo, Check: the column; Picture: the picture's name
    QString format; // Field: empty, "date" or "time", with `pattern`
    QString pattern;
    QString style;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QColor pen = Qt::black; // invalid: no outline
    QColor brush;           // invalid: not filled
    double penWidth = 0.5;  // points
    double radius = 0.0;    // corners of a rectangle
    QPolygonF points;       // Polygon
    QString visibleField;   // drawn only when this column holds a true value
    // An element whose top follows a column: top = rect.top + value * topUnit.
    QString topField;
    double topUnit = 1.0;
};

struct ReportBand
{
    double height = 0.0;
    QVector<ReportElement> elements;
    QColor alternateBackground; // shades every second detail row when valid

    bool isEmpty() const { return height <= 0.0; }
};

// A banded report: a title on the first page, a page header and a column header on
// every page, one detail band per row, a summary after the last row and a page footer
// at the foot of every page.
struct ReportTemplate
{
    QString name;
    QPageLayout pageLayout;
    QHash<QString, ReportStyle> styles;
    ReportBand title, pageHeader, columnHeader, detail, summary, pageFooter;

    // Every column the template prints, for copying the rows it needs.
    QStringList fields() const;
};

// Reads a template from its JSON text.
ReportTemplate fnReadReportTemplate(const QByteArray &json);

} // namespace platform
