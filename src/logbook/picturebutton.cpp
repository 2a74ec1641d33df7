#include "picturebutton.h"

#include <QPainter>

namespace logbook {

TPictureButton::TPictureButton(const QPixmap &picture, QSize size, QWidget *parent)
    : QAbstractButton(parent), m_picture(picture), m_size(size)
{
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void TPictureButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void TPictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hot = underMouse() || hasFocus();
    if (m_selected) {
        painter.setPen(QPen(QColor(0x1e, 0x88, 0xe5), 1.5));
        painter.setBrush(QColor(0xd6, 0xea, 0xfc));
        painter.drawRoundedRect(tile, 4, 4);
    } else if (hot) {
        painter.setPen(QPen(QColor(0x90, 0xca, 0xf9), 1));
        painter.setBrush(QColor(0xee, 0xf6, 0xfe));
        painter.drawRoundedRect(tile, 4, 4);
    }
    painter.setOpacity(m_selected || hot ? 1.0 : 0.5);
    const QSize picture = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2),
                       picture);
    painter.drawPixmap(target, m_picture);
}

} // namespace logbook
