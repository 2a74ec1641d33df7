#include "reporttemplate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>

namespace platform {

namespace {

[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ReportTemplateError(QStringLiteral("Report template, %1: %2").arg(where, what));
}

double number(const QJsonValue &value, const QString &where)
{
    if (!value.isDouble())
        fail(where, QStringLiteral("a number is expected"));
    return value.toDouble();
}

QColor colour(const QJsonValue &value, const QString &where)
{
    if (value.toString() == QLatin1String("none"))
        return {};
    const QColor c = QColor::fromString(value.toString());
    if (!c.isValid())
        fail(where, QStringLiteral("\"%1\" is not a colour").arg(value.toString()));
    return c;
}

QRectF rectangle(const QJsonValue &value, const QString &where)
{
    const QJsonArray a = value.toArray();
    if (a.size() != 4)
        fail(where, QStringLiteral("\"rect\" needs left, top, width and height"));
    return QRectF(number(a[0], where), number(a[1], where), number(a[2], where),
                  number(a[3], where));
}

QPageLayout pageLayout(const QJsonObject &page)
{
    static const QHash<QString, QPageSize::PageSizeId> sizes{
        {QStringLiteral("Letter"), QPageSize::Letter},
        {QStringLiteral("A4"), QPageSize::A4},
        {QStringLiteral("Legal"), QPageSize::Legal}};
    const QString sizeName = page.value(QLatin1String("size")).toString();
    if (!sizes.contains(sizeName))
        fail(QStringLiteral("page"), QStringLiteral("unknown paper size \"%1\"").arg(sizeName));
    const QString orientation = page.value(QLatin1String("orientation")).toString();
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        fail(QStringLiteral("page"), QStringLiteral("orientation is portrait or landscape"));
    const QJsonArray m = page.value(QLatin1String("margins")).toArray();
    if (m.size() != 4)
        fail(QStringLiteral("page"),
             QStringLiteral("\"margins\" needs left, top, right and bottom"));
    const QString where = QStringLiteral("page margins");
    return QPageLayout(QPageSize(sizes.value(sizeName)),
                       orientation == QLatin1String("portrait") ? QPageLayout::Portrait
                                                                : QPageLayout::Landscape,
                       QMarginsF(number(m[0], where), number(m[1], where), number(m[2], where),
                                 number(m[3], where)),
                       QPageLayout::Millimeter);
}

ReportStyle style(const QJsonObject &object, const QString &where)
{
    ReportStyle s;
    const QJsonValue font = object.value(QLatin1String("font"));
    if (font.isString())
        s.families = {font.toString()};
    else
        for (const QJsonValue &family : font.toArray())
            s.families.append(family.toString());
    if (s.families.isEmpty())
        fail(where, QStringLiteral("\"font\" names at least one family"));
    s.pointSize = number(object.value(QLatin1String("size")), where);
    s.bold = object.value(QLatin1String("bold")).toBool();
    if (object.contains(QLatin1String("color")))
        s.color = colour(object.value(QLatin1String("color")), where);
    return s;
}

Qt::Alignment alignment(const QString &name, const QString &where)
{
    if (name.isEmpty() || name == QLatin1String("left"))
        return Qt::AlignLeft | Qt::AlignTop;
    if (name == QLatin1String("right"))
        return Qt::AlignRight | Qt::AlignTop;
    if (name == QLatin1String("center"))
        return Qt::AlignHCenter | Qt::AlignTop;
    fail(where, QStringLiteral("\"align\" is left, right or center"));
}

ReportElement::Kind kind(const QString &type, const QString &where)
{
    static const QHash<QString, ReportElement::Kind> kinds{
        {QStringLiteral("text"), ReportElement::Kind::Text},
        {QStringLiteral("field"), ReportElement::Kind::Field},
        {QStringLiteral("memo"), ReportElement::Kind::Memo},
        {QStringLiteral("check"), ReportElement::Kind::Check},
        {QStringLiteral("picture"), ReportElement::Kind::Picture},
        {QStringLiteral("rect"), ReportElement::Kind::Rect},
        {QStringLiteral("ellipse"), ReportElement::Kind::Ellipse},
        {QStringLiteral("line"), ReportElement::Kind::Line},
        {QStringLiteral("polygon"), ReportElement::Kind::Polygon}};
    if (!kinds.contains(type))
        fail(where, QStringLiteral("unknown element type \"%1\"").arg(type));
    return kinds.value(type);
}

bool isTextKind(ReportElement::Kind k)
{
    return k == ReportElement::Kind::Text || k == ReportElement::Kind::Field ||
           k == ReportElement::Kind::Memo;
}

ReportElement element(const QJsonObject &o, const QHash<QString, ReportStyle> &styles,
                      const QString &where)
{
    ReportElement e;
    e.kind = kind(o.value(QLatin1String("type")).toString(), where);
    if (e.kind == ReportElement::Kind::Polygon) {
        for (const QJsonValue &point : o.value(QLatin1String("points")).toArray()) {
            const QJsonArray xy = point.toArray();
            if (xy.size() != 2)
                fail(where, QStringLiteral("each point has two numbers"));
            e.points.append(QPointF(number(xy[0], where), number(xy[1], where)));
        }
        if (e.points.size() < 3)
            fail(where, QStringLiteral("a polygon has at least three points"));
    } else {
        e.rect = rectangle(o.value(QLatin1String("rect")), where);
    }
    e.text = o.value(QLatin1String("text")).toString();
    e.field = o.value(QLatin1String("field")).toString();
    e.format = o.value(QLatin1String("format")).toString();
    e.pattern = o.value(QLatin1String("pattern")).toString();
    e.style = o.value(QLatin1String("style")).toString();
    e.alignment = alignment(o.value(QLatin1String("align")).toString(), where);
    e.visibleField = o.value(QLatin1String("visibleWhen")).toString();
    if (o.contains(QLatin1String("pen")))
        e.pen = colour(o.value(QLatin1String("pen")), where);
    if (o.contains(QLatin1String("fill")))
        e.brush = colour(o.value(QLatin1String("fill")), where);
    if (o.contains(QLatin1String("penWidth")))
        e.penWidth = number(o.value(QLatin1String("penWidth")), where);
    if (o.contains(QLatin1String("radius")))
        e.radius = number(o.value(QLatin1String("radius")), where);
    if (o.contains(QLatin1String("top"))) {
        const QJsonObject top = o.value(QLatin1String("top")).toObject();
        e.topField = top.value(QLatin1String("field")).toString();
        e.topUnit = number(top.value(QLatin1String("unit")), where);
    }

    if (isTextKind(e.kind) && !styles.contains(e.style))
        fail(where, QStringLiteral("unknown style \"%1\"").arg(e.style));
    const bool needsField =
        e.kind == ReportElement::Kind::Field || e.kind == ReportElement::Kind::Memo ||
        e.kind == ReportElement::Kind::Check || e.kind == ReportElement::Kind::Picture;
    if (needsField && e.field.isEmpty())
        fail(where, QStringLiteral("\"field\" is missing"));
    if (!e.format.isEmpty() && e.format != QLatin1String("date") &&
        e.format != QLatin1String("time"))
        fail(where, QStringLiteral("\"format\" is date or time"));
    return e;
}

ReportBand band(const QJsonObject &bands, const QString &name,
                const QHash<QString, ReportStyle> &styles)
{
    ReportBand b;
    if (!bands.contains(name))
        return b;
    const QJsonObject o = bands.value(name).toObject();
    b.height = number(o.value(QLatin1String("height")), name);
    if (o.contains(QLatin1String("alternate")))
        b.alternateBackground = colour(o.value(QLatin1String("alternate")), name);
    const QJsonArray elements = o.value(QLatin1String("elements")).toArray();
    for (int i = 0; i < elements.size(); ++i)
        b.elements.append(element(elements.at(i).toObject(), styles,
                                  QStringLiteral("%1 element %2").arg(name).arg(i + 1)));
    return b;
}

} // namespace

QStringList ReportTemplate::fields() const
{
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QStringList result;
    const auto add = [&result](const QString &field) {
        if (!field.isEmpty() && !result.contains(field))
            result.append(field);
    };
    for (const ReportBand *b : {&title, &pageHeader, &columnHeader, &detail, &summary, &pageFooter})
        for (const ReportElement &e : b->elements) {
            if (e.kind != ReportElement::Kind::Picture)
                add(e.field);
            add(e.visibleField);
            add(e.topField);
            for (auto it = placeholder.globalMatch(e.text); it.hasNext();)
                add(it.next().captured(1));
        }
    return result;
}

ReportTemplate fnReadReportTemplate(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("offset %1").arg(error.offset), error.errorString());
    const QJsonObject root = document.object();

    ReportTemplate t;
    t.name = root.value(QLatin1String("name")).toString();
    t.pageLayout = pageLayout(root.value(QLatin1String("page")).toObject());
    const QJsonObject styles = root.value(QLatin1String("styles")).toObject();
    for (auto it = styles.begin(); it != styles.end(); ++it)
        t.styles.insert(it.key(),
                        style(it.value().toObject(), QStringLiteral("style ") + it.key()));
    const QJsonObject bands = root.value(QLatin1String("bands")).toObject();
    t.title = band(bands, QStringLiteral("title"), t.styles);
    t.pageHeader = band(bands, QStringLiteral("pageHeader"), t.styles);
    t.columnHeader = band(bands, QStringLiteral("columnHeader"), t.styles);
    t.detail = band(bands, QStringLiteral("detail"), t.styles);
    t.summary = band(bands, QStringLiteral("summary"), t.styles);
    t.pageFooter = band(bands, QStringLiteral("pageFooter"), t.styles);

    const double usable = t.pageLayout.paintRect(QPageLayout::Millimeter).height();
    const double fixed = t.pageHeader.height + t.columnHeader.height + t.pageFooter.height;
    if (t.detail.height + fixed > usable || t.title.height + fixed > usable)
        fail(QStringLiteral("bands"), QStringLiteral("the bands do not fit on the page"));
    return t;
}

} // namespace platform
