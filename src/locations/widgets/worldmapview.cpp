#include "worldmapview.h"

#include "locations/worldmap.h"

#include <QMouseEvent>

namespace locations {

TWorldMapView::TWorldMapView(QWidget *parent) : QLabel(parent)
{
    setFixedSize(mapWidth, mapHeight);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
}

void TWorldMapView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT pointerMoved(event->position().toPoint());
}

void TWorldMapView::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event->position().toPoint());
}

} // namespace locations
