#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QVector>

namespace locations {

// A country's outline: rings of (longitude, latitude) points. Its key is the outline's
// ISO 3166-1 numeric code, or its name where the outline has no code.
struct TCountryOutline
{
    QString key;
    QVector<QPolygonF> rings;
};

// Reads the country outlines of a TopoJSON file (the "countries" object). A ring that
// crosses the date line is unwrapped east of it. Throws platform::Error when the file
// cannot be read.
QVector<TCountryOutline> fnReadOutlines(const QString &topoJsonPath);

// The centre of a country: the centroid of the largest ring of its outline.
QPointF fnOutlineCentre(const TCountryOutline &outline);

} // namespace locations
