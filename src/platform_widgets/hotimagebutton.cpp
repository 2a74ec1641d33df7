#include "hotimagebutton.h"

#include <QPainter>

namespace platform {

THotImageButton::THotImageButton(const QPixmap &cold, const QPixmap &hot, QWidget *parent)
    : QAbstractButton(parent), m_coldPicture(cold), m_hotPicture(hot)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void THotImageButton::setUnselected()
{
    setHot(false);
}

QSize THotImageButton::sizeHint() const
{
    return m_coldPicture.deviceIndependentSize().toSize();
}

void THotImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap &picture = m_isHot ? m_hotPicture : m_coldPicture;
    const QSizeF size = picture.deviceIndependentSize();
    // A pressed button sinks by one pixel.
    const int shift = isDown() ? 1 : 0;
    painter.drawPixmap(
        QPointF((width() - size.width()) / 2 + shift, (height() - size.height()) / 2 + shift),
        picture);
}

void THotImageButton::enterEvent(QEnterEvent *event)
{
    setHot(true);
    QAbstractButton::enterEvent(event);
}

void THotImageButton::leaveEvent(QEvent *event)
{
    setHot(false);
    QAbstractButton::leaveEvent(event);
}

void THotImageButton::setHot(bool hot)
{
    if (m_isHot == hot)
        return;
    m_isHot = hot;
    update();
    if (hot)
        Q_EMIT this->hot();
    else
        Q_EMIT cold();
}

} // namespace platform
