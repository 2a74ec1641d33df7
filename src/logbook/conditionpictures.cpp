#include "conditionpictures.h"

#include "starrating.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace logbook {

namespace {

constexpr int faceSize = 19;
const QColor faceInk(0x4e, 0x34, 0x2e);

QPixmap blankPicture(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::transparent);
    return picture;
}

// Faces are drawn on a 100 by 100 grid and scaled to their size.
void drawFace(QPainter &painter, bool given)
{
    QRadialGradient skin(QPointF(40, 35), 70);
    skin.setColorAt(0.0, given ? QColor(0xff, 0xf1, 0x9c) : QColor(0xfa, 0xfa, 0xfa));
    skin.setColorAt(1.0, given ? QColor(0xff, 0xc1, 0x07) : QColor(0xdd, 0xdd, 0xdd));
    painter.setBrush(skin);
    painter.setPen(QPen(given ? QColor(0xb2, 0x6a, 0x00) : QColor(0xa0, 0xa0, 0xa0), 6));
    painter.drawEllipse(QRectF(5, 5, 90, 90));
}

void drawEyes(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(faceInk);
    painter.drawEllipse(QRectF(29, 30, 12, 17));
    painter.drawEllipse(QRectF(59, 30, 12, 17));
}

void drawHeart(QPainter &painter, QPointF centre, qreal size)
{
    QPainterPath heart;
    const qreal x = centre.x();
    const qreal y = centre.y();
    heart.moveTo(x, y + size * 0.45);
    heart.cubicTo(x - size * 0.9, y - size * 0.1, x - size * 0.35, y - size * 0.75, x,
                  y - size * 0.25);
    heart.cubicTo(x + size * 0.35, y - size * 0.75, x + size * 0.9, y - size * 0.1, x,
                  y + size * 0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xe5, 0x39, 0x35));
    painter.drawPath(heart);
}

void drawMouth(QPainter &painter, QPointF from, QPointF bend, QPointF to)
{
    QPainterPath mouth(from);
    mouth.quadTo(bend, to);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faceInk, 8, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(mouth);
}

void drawStar(QPainter &painter, const QRectF &box, bool lit, bool hover)
{
    QPolygonF star;
    const QPointF centre = box.center() + QPointF(0, 0.5);
    const qreal outer = box.width() * 0.48;
    const qreal inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
        const qreal r = i % 2 == 0 ? outer : inner;
        star.append(centre + QPointF(r * qCos(angle), r * qSin(angle)));
    }
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    QColor edge;
    if (!lit) {
        fill.setColorAt(0, QColor(0xee, 0xee, 0xee));
        fill.setColorAt(1, QColor(0xcc, 0xcc, 0xcc));
        edge = QColor(0x9e, 0x9e, 0x9e);
    } else if (hover) {
        fill.setColorAt(0, QColor(0xff, 0xcc, 0x80));
        fill.setColorAt(1, QColor(0xf5, 0x7c, 0x00));
        edge = QColor(0xbf, 0x36, 0x0c);
    } else {
        fill.setColorAt(0, QColor(0xff, 0xe0, 0x82));
        fill.setColorAt(1, QColor(0xff, 0xa0, 0x00));
        edge = QColor(0xa0, 0x60, 0x00);
    }
    painter.setBrush(fill);
    painter.setPen(QPen(edge, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolygon(star);
}

} // namespace

QPixmap fnFacePicture(int n)
{
    QPixmap picture = blankPicture(faceSize, faceSize);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(faceSize / 100.0, faceSize / 100.0);
    drawFace(painter, n > 0);
    switch (n) {
    case 1:
        drawEyes(painter);
        drawMouth(painter, QPointF(30, 76), QPointF(50, 56), QPointF(70, 76));
        break;
    case 2:
        drawEyes(painter);
        drawMouth(painter, QPointF(31, 68), QPointF(50, 68), QPointF(69, 68));
        break;
    case 3:
        drawEyes(painter);
        drawMouth(painter, QPointF(27, 60), QPointF(50, 86), QPointF(73, 60));
        break;
    case 4: {
        drawHeart(painter, QPointF(34, 40), 30);
        drawHeart(painter, QPointF(66, 40), 30);
        QPainterPath mouth(QPointF(25, 58));
        mouth.quadTo(QPointF(50, 95), QPointF(75, 58));
        mouth.closeSubpath();
        painter.setPen(QPen(faceInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(faceInk);
        painter.drawPath(mouth);
        break;
    }
    default:
        break;
    }
    return picture;
}

QPixmap fnStarPicture(bool lit, int size)
{
    QPixmap picture = blankPicture(size, size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawStar(painter, QRectF(0, 0, size, size), lit, false);
    return picture;
}

QPixmap fnStarStrip(int stars, bool hover)
{
    QPixmap picture = blankPicture(starWidth * maxRating, starWidth);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < maxRating; ++i)
        drawStar(painter, QRectF(i * starWidth, 0, starWidth, starWidth), i < stars, hover);
    return picture;
}

} // namespace logbook
