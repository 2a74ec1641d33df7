#include "mapprojection.h"

#include "platform/error.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace locations {

namespace {

constexpr double pi = 3.14159265358979323846;

// Mercator latitude in degrees, so that both node coordinates share one unit; the poles
// are held back to where the map still has land to draw.
double mercator(double latitude)
{
    const double phi = std::clamp(latitude, -80.0, 84.0) * pi / 180.0;
    return std::log(std::tan(pi / 4 + phi / 2)) * 180.0 / pi;
}

QPointF nodeOf(double longitude, double latitude)
{
    return {longitude, mercator(latitude)};
}

// The spline's kernel of the squared distance; the distance is scaled to hundreds of
// degrees, which only moves the constant term and keeps the system well conditioned.
double kernel(QPointF a, QPointF b)
{
    const QPointF d = (a - b) / 100.0;
    const double r2 = d.x() * d.x() + d.y() * d.y();
    return r2 > 0 ? r2 * std::log(r2) : 0.0;
}

// The kernel of each node, then the constant and the linear terms, at a point.
QVector<double> termsAt(const QVector<QPointF> &nodes, QPointF at)
{
    QVector<double> terms;
    terms.reserve(nodes.size() + 3);
    for (const QPointF &node : nodes)
        terms.append(kernel(at, node));
    terms << 1.0 << at.x() / 100.0 << at.y() / 100.0;
    return terms;
}

// Solves the spline's system for both coordinates by elimination with partial pivoting.
void solve(QVector<QVector<double>> matrix, QVector<double> &x, QVector<double> &y)
{
    const int n = int(matrix.size());
    for (int column = 0; column < n; ++column) {
        int pivot = column;
        for (int row = column + 1; row < n; ++row)
            if (std::abs(matrix[row][column]) > std::abs(matrix[pivot][column]))
                pivot = row;
        if (std::abs(matrix[pivot][column]) < 1e-12)
            throw platform::Error(QStringLiteral("Two anchors of the world map share a point"));
        std::swap(matrix[column], matrix[pivot]);
        std::swap(x[column], x[pivot]);
        std::swap(y[column], y[pivot]);
        for (int row = column + 1; row < n; ++row) {
            const double factor = matrix[row][column] / matrix[column][column];
            for (int k = column; k < n; ++k)
                matrix[row][k] -= factor * matrix[column][k];
            x[row] -= factor * x[column];
            y[row] -= factor * y[column];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        for (int k = row + 1; k < n; ++k) {
            x[row] -= matrix[row][k] * x[k];
            y[row] -= matrix[row][k] * y[k];
        }
        x[row] /= matrix[row][row];
        y[row] /= matrix[row][row];
    }
}

} // namespace

TMapProjection::TMapProjection(const QVector<TMapAnchor> &anchors)
{
    if (anchors.size() < 3)
        throw platform::Error(QStringLiteral("The world map needs at least three anchors"));
    for (const TMapAnchor &anchor : anchors)
        m_nodes.append(nodeOf(anchor.longitude, anchor.latitude));
    const int n = int(m_nodes.size());
    // The anchors' rows, then the side conditions that leave the linear part to the
    // linear terms alone.
    QVector<QVector<double>> matrix(n + 3, QVector<double>(n + 3, 0.0));
    m_x.fill(0.0, n + 3);
    m_y.fill(0.0, n + 3);
    for (int i = 0; i < n; ++i) {
        matrix[i] = termsAt(m_nodes, m_nodes.at(i));
        for (int k = 0; k < 3; ++k)
            matrix[n + k][i] = matrix[i][n + k];
        m_x[i] = anchors.at(i).pixel.x();
        m_y[i] = anchors.at(i).pixel.y();
    }
    solve(matrix, m_x, m_y);
}

TMapProjection TMapProjection::fromFile(const QString &csvPath)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw platform::Error(QStringLiteral("Cannot read the world map anchors %1: %2")
                                  .arg(csvPath, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.value(0).trimmed() != QLatin1String("Latitude,Longitude,X,Y,Place"))
        throw platform::Error(
            QStringLiteral("%1 does not start with Latitude,Longitude,X,Y,Place").arg(csvPath));
    QVector<TMapAnchor> anchors;
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        double values[4] = {};
        bool ok = fields.size() == 5;
        for (int k = 0; ok && k < 4; ++k)
            values[k] = fields.at(k).toDouble(&ok);
        if (!ok)
            throw platform::Error(QStringLiteral("%1 line %2 is not four numbers and a place: %3")
                                      .arg(csvPath)
                                      .arg(i + 1)
                                      .arg(line));
        anchors.append({values[0], values[1], QPointF(values[2], values[3])});
    }
    return TMapProjection(anchors);
}

QPointF TMapProjection::at(double longitude, double latitude) const
{
    const QVector<double> terms = termsAt(m_nodes, nodeOf(longitude, latitude));
    double x = 0, y = 0;
    for (int i = 0; i < terms.size(); ++i) {
        x += m_x.at(i) * terms.at(i);
        y += m_y.at(i) * terms.at(i);
    }
    return {x, y};
}

} // namespace locations
