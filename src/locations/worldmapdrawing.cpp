#include "worldmapdrawing.h"

#include "worldmap.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace locations {

namespace {

enum class Shade { Rest, Hovered, Selected };

const QColor sea(0xd4, 0xe8, 0xf5);
const QColor outsideAreas(0xd6, 0xd2, 0xc8);

// One hue per continent, far enough apart that neighbours never look alike.
QColor landColour(int area, Shade shade)
{
    static const std::array<int, continentCount + 1> hues{0, 18, 100, 225, 45, 330, 170};
    if (area < 1 || area > continentCount)
        return outsideAreas;
    const int hue = hues.at(std::size_t(area));
    switch (shade) {
    case Shade::Hovered:
        return QColor::fromHsv(hue, 175, 240);
    case Shade::Selected:
        return QColor::fromHsv(hue, 240, 190);
    case Shade::Rest:
        break;
    }
    return QColor::fromHsv(hue, 60, 222);
}

// Lays a colour over another; amount 255 covers it.
QRgb blend(QRgb under, QRgb over, int amount)
{
    const auto mix = [amount](int a, int b) { return (a * (255 - amount) + b * amount) / 255; };
    return qRgb(mix(qRed(under), qRed(over)), mix(qGreen(under), qGreen(over)),
                mix(qBlue(under), qBlue(over)));
}

// The sea of a lit area takes a tint of its hue, so that the whole area shows, islands
// too small to draw included.
QRgb seaColour(int area, Shade shade)
{
    if (area == 0 || shade == Shade::Rest)
        return sea.rgb();
    const int tint = shade == Shade::Selected ? 115 : 90;
    return blend(sea.rgb(), landColour(area, Shade::Hovered).rgb(), tint);
}

QImage coverage(const QPainterPath &land, bool outline)
{
    QImage mask(mapWidth, mapHeight, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    if (outline)
        painter.strokePath(land, QPen(Qt::white, 0.5));
    else
        painter.fillPath(land, Qt::white);
    return mask;
}

Shade shadeOf(int area, int selected, int hovered)
{
    if (area != 0 && area == selected)
        return Shade::Selected;
    if (area != 0 && area == hovered)
        return Shade::Hovered;
    return Shade::Rest;
}

} // namespace

TWorldMapDrawing::TWorldMapDrawing(const QVector<TCountryOutline> &outlines,
                                   const TMapProjection &projection)
{
    QPainterPath land;
    for (const TCountryOutline &outline : outlines)
        for (const QPolygonF &ring : outline.rings) {
            QPolygonF projected;
            projected.reserve(ring.size());
            for (const QPointF &point : ring)
                projected.append(projection.at(point.x(), point.y()));
            land.addPolygon(projected);
            land.closeSubpath();
        }
    land.setFillRule(Qt::WindingFill);
    m_land = coverage(land, false);
    m_borders = coverage(land, true);
    m_areas.reserve(mapWidth * mapHeight);
    for (int y = 0; y < mapHeight; ++y)
        for (int x = 0; x < mapWidth; ++x)
            m_areas.append(fnHitTest(x, y));
}

bool TWorldMapDrawing::isLand(QPoint pixel) const
{
    return m_land.constScanLine(pixel.y())[pixel.x()] >= 128;
}

QImage TWorldMapDrawing::picture(int selected, int hovered) const
{
    struct Colours
    {
        QRgb sea, land, line;
    };
    std::array<Colours, continentCount + 1> colours;
    for (int area = 0; area <= continentCount; ++area) {
        const Shade shade = shadeOf(area, selected, hovered);
        const QColor land = landColour(area, shade);
        colours.at(std::size_t(area)) = {seaColour(area, shade), land.rgb(),
                                         land.darker(135).rgb()};
    }
    QImage picture(mapWidth, mapHeight, QImage::Format_RGB32);
    for (int y = 0; y < mapHeight; ++y) {
        const uchar *land = m_land.constScanLine(y);
        const uchar *borders = m_borders.constScanLine(y);
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < mapWidth; ++x) {
            const Colours &c = colours.at(std::size_t(m_areas.at(y * mapWidth + x)));
            row[x] = blend(blend(c.sea, c.land, land[x]), c.line, borders[x]);
        }
    }
    return picture;
}

} // namespace locations
