#include "pictures.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace shell {

namespace {

constexpr int coldMargin = 10;
constexpr int hotMargin = 6;
constexpr qreal tileRadius = 14;
constexpr int mutedGreyShare = 30; // per cent of grey mixed into the resting picture

QImage blankImage(QSize size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void drawSvg(QPainter &painter, const QString &resource, const QRectF &target)
{
    QSvgRenderer renderer(resource);
    renderer.render(&painter, target);
}

// Mixes each pixel with its own grey, keeping its transparency.
void mute(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int grey = qGray(p);
            const auto mix = [grey](int c) {
                return (c * (100 - mutedGreyShare) + grey * mutedGreyShare) / 100;
            };
            line[x] = qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), qAlpha(p));
        }
    }
}

} // namespace

QPixmap fnSvgPicture(const QString &resource, QSize size)
{
    QImage image = blankImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSvg(painter, resource, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return QPixmap::fromImage(image);
}

QPixmap fnColdPicture(const QString &resource, QSize size)
{
    QImage image = blankImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSvg(painter, resource,
            QRectF(QPointF(0, 0), QSizeF(size))
                .adjusted(coldMargin, coldMargin, -coldMargin, -coldMargin));
    painter.end();
    mute(image);
    return QPixmap::fromImage(image);
}

QPixmap fnHotPicture(const QString &resource, QSize size)
{
    QImage image = blankImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient light(tile.topLeft(), tile.bottomLeft());
    light.setColorAt(0, QColor(255, 255, 255, 235));
    light.setColorAt(1, QColor(226, 236, 245, 235));
    painter.setPen(QPen(QColor(150, 170, 190), 1));
    painter.setBrush(light);
    painter.drawRoundedRect(tile, tileRadius, tileRadius);
    drawSvg(
        painter, resource,
        QRectF(QPointF(0, 0), QSizeF(size)).adjusted(hotMargin, hotMargin, -hotMargin, -hotMargin));
    painter.end();
    return QPixmap::fromImage(image);
}

} // namespace shell
