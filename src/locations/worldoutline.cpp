#include "worldoutline.h"

#include "platform/error.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace locations {

namespace {

using Arc = QVector<QPointF>;

QVector<Arc> decodeArcs(const QJsonObject &topology)
{
    const QJsonObject transform = topology.value(QStringLiteral("transform")).toObject();
    const QJsonArray scale = transform.value(QStringLiteral("scale")).toArray();
    const QJsonArray translate = transform.value(QStringLiteral("translate")).toArray();
    const double sx = scale.at(0).toDouble(1), sy = scale.at(1).toDouble(1);
    const double tx = translate.at(0).toDouble(), ty = translate.at(1).toDouble();
    QVector<Arc> arcs;
    for (const QJsonValue &arcValue : topology.value(QStringLiteral("arcs")).toArray()) {
        Arc arc;
        double x = 0, y = 0;
        for (const QJsonValue &delta : arcValue.toArray()) {
            x += delta.toArray().at(0).toDouble();
            y += delta.toArray().at(1).toDouble();
            arc.append(QPointF(x * sx + tx, y * sy + ty));
        }
        arcs.append(arc);
    }
    return arcs;
}

// A ring that spans more than half the globe crosses the date line: move its western
// points east so that it stays whole.
QPolygonF unwrapped(QPolygonF ring)
{
    double west = 180, east = -180;
    for (const QPointF &p : ring) {
        west = std::min(west, p.x());
        east = std::max(east, p.x());
    }
    if (east - west > 180)
        for (QPointF &p : ring)
            if (p.x() < 0)
                p.setX(p.x() + 360);
    return ring;
}

QPolygonF ringOf(const QJsonArray &arcIndexes, const QVector<Arc> &arcs)
{
    QPolygonF ring;
    for (const QJsonValue &value : arcIndexes) {
        const int index = value.toInt();
        Arc arc = arcs.value(index >= 0 ? index : ~index);
        if (index < 0)
            std::reverse(arc.begin(), arc.end());
        for (int i = ring.isEmpty() ? 0 : 1; i < arc.size(); ++i)
            ring.append(arc.at(i));
    }
    return unwrapped(ring);
}

// Rings of the outer boundaries: holes are not drawn on a map this small.
QVector<QPolygonF> outerRings(const QJsonObject &geometry, const QVector<Arc> &arcs)
{
    QVector<QPolygonF> rings;
    const QString type = geometry.value(QStringLiteral("type")).toString();
    const QJsonArray parts = geometry.value(QStringLiteral("arcs")).toArray();
    if (type == QLatin1String("Polygon")) {
        rings.append(ringOf(parts.at(0).toArray(), arcs));
    } else if (type == QLatin1String("MultiPolygon")) {
        for (const QJsonValue &polygon : parts)
            rings.append(ringOf(polygon.toArray().at(0).toArray(), arcs));
    }
    return rings;
}

double signedArea(const QPolygonF &ring, QPointF *centroid)
{
    double area = 0, cx = 0, cy = 0;
    for (int i = 0, n = int(ring.size()); i < n; ++i) {
        const QPointF &a = ring.at(i);
        const QPointF &b = ring.at((i + 1) % n);
        const double cross = a.x() * b.y() - b.x() * a.y();
        area += cross;
        cx += (a.x() + b.x()) * cross;
        cy += (a.y() + b.y()) * cross;
    }
    area /= 2;
    if (centroid)
        *centroid = area == 0 ? ring.value(0) : QPointF(cx / (6 * area), cy / (6 * area));
    return area;
}

} // namespace

QVector<TCountryOutline> fnReadOutlines(const QString &topoJsonPath)
{
    QFile file(topoJsonPath);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Cannot read the map outlines %1: %2")
                                  .arg(topoJsonPath, file.errorString()));
    const QJsonObject topology = QJsonDocument::fromJson(file.readAll()).object();
    const QVector<Arc> arcs = decodeArcs(topology);
    const QJsonArray geometries = topology.value(QStringLiteral("objects"))
                                      .toObject()
                                      .value(QStringLiteral("countries"))
                                      .toObject()
                                      .value(QStringLiteral("geometries"))
                                      .toArray();
    if (arcs.isEmpty() || geometries.isEmpty())
        throw platform::Error(
            QStringLiteral("The map outlines %1 hold no countries").arg(topoJsonPath));
    QVector<TCountryOutline> outlines;
    for (const QJsonValue &value : geometries) {
        const QJsonObject geometry = value.toObject();
        QString key = geometry.value(QStringLiteral("id")).toString();
        if (key.isEmpty())
            key = geometry.value(QStringLiteral("properties"))
                      .toObject()
                      .value(QStringLiteral("name"))
                      .toString();
        outlines.append({key, outerRings(geometry, arcs)});
    }
    return outlines;
}

QPointF fnOutlineCentre(const TCountryOutline &outline)
{
    QPointF best;
    double bestArea = -1;
    for (const QPolygonF &ring : outline.rings) {
        QPointF centroid;
        const double area = std::abs(signedArea(ring, &centroid));
        if (area > bestArea) {
            bestArea = area;
            best = centroid;
        }
    }
    return best;
}

} // namespace locations
