#include "spiralimagecontrol.h"

#include <QPainter>
#include <QVBoxLayout>

namespace locations {

namespace {
constexpr int turnHeight = 25;
}

TSpiralImageControl::TSpiralImageControl(QWidget *parent) : QWidget(parent) {}

void TSpiralImageControl::setBitmap(const QPixmap &bitmap)
{
    m_bitmap = bitmap;
    update();
}

void TSpiralImageControl::paintEvent(QPaintEvent *)
{
    if (m_bitmap.isNull())
        return;
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), m_bitmap);
}

TSpiralImageControl *subCreateSpiral(QWidget *pnSpiral, const QPixmap &imgSpiral)
{
    auto *layout = new QVBoxLayout(pnSpiral);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *spiral = new TSpiralImageControl(pnSpiral);
    layout->addWidget(spiral);
    spiral->setBitmap(imgSpiral.scaled(std::max(1, pnSpiral->width()), turnHeight,
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return spiral;
}

QPixmap fnSpiralPicture()
{
    QPixmap pixmap(24, turnHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The punched hole in the page, then the wire loop that runs through it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0x3c, 0x3c));
    painter.drawEllipse(QRectF(14, 9, 7, 7));
    QLinearGradient wire(0, 0, 0, turnHeight);
    wire.setColorAt(0.0, QColor(0xf4, 0xf4, 0xf4));
    wire.setColorAt(0.5, QColor(0x9a, 0x9a, 0x9a));
    wire.setColorAt(1.0, QColor(0x5a, 0x5a, 0x5a));
    painter.setPen(QPen(QBrush(wire), 3.0, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(3, 6, 16, 12), 30 * 16, 200 * 16);
    return pixmap;
}

} // namespace locations
