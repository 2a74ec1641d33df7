/*
 * Turns pointer movement and button presses over a label into signals. Mouse tracking is on, so
 * moves are reported even when no button is held.
 */
#include "levelpicture.h"

#include <QMouseEvent>

namespace locations {

TLevelPicture::TLevelPicture(QWidget *parent) : QLabel(parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void TLevelPicture::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT pointerMoved(int(event->position().x()));
}

void TLevelPicture::mousePressEvent(QMouseEvent *)
{
    Q_EMIT pressed();
}

} // namespace locations
