#pragma once

#include <QPointF>
#include <QString>
#include <QVector>

namespace locations {

// A point of the earth and the picture pixel where the world map draws it.
struct TMapAnchor
{
    double latitude = 0;
    double longitude = 0;
    QPointF pixel;
};

// The projection of the world map: the thin-plate spline through its anchors, over
// longitude and Mercator latitude. Between anchors the map bends as little as it can, so
// that anchors set in the click areas carry each continent into its own area.
class TMapProjection
{
public:
    // Throws platform::Error when fewer than three anchors are given or two share a point.
    explicit TMapProjection(const QVector<TMapAnchor> &anchors);

    // Reads the anchors of a CSV file with the header Latitude,Longitude,X,Y,Place (the
    // place only names the anchor). Throws platform::Error when the file cannot be read or
    // a row is not four numbers and a name.
    static TMapProjection fromFile(const QString &csvPath);

    // The picture pixel of a point of the earth.
    QPointF at(double longitude, double latitude) const;

private:
    QVector<QPointF> m_nodes;
    // One weight per anchor, then the constant and the two linear terms.
    QVector<double> m_x, m_y;
};

} // namespace locations
