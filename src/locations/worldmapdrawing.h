#pragma once

#include "mapprojection.h"
#include "worldoutline.h"

#include <QImage>
#include <QVector>

namespace locations {

// The pictures of the world map. The land is drawn once through the projection; each
// picture then colours every pixel by the click area it lies in (fnHitTest), so that what
// a continent lights is exactly what a click there selects. Land outside every area stays
// grey.
class TWorldMapDrawing
{
public:
    TWorldMapDrawing(const QVector<TCountryOutline> &outlines, const TMapProjection &projection);

    // The picture for a selected and a hovered continent (0 to 6 each): the selected area
    // strong, the hovered one bright, sea and land alike, the rest at rest.
    QImage picture(int selected, int hovered) const;

    // Whether a pixel is mostly land.
    bool isLand(QPoint pixel) const;

private:
    QImage m_land;        // how much of each pixel is land, 0 to 255
    QImage m_borders;     // how much of each pixel is a coast or a border line
    QVector<int> m_areas; // the click area of each pixel, row by row
};

} // namespace locations
