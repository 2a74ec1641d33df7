#pragma once

#include <QImage>
#include <QPolygon>
#include <QStringList>
#include <QVector>

namespace locations {

// The world map of the locations browser, in picture pixels.
inline constexpr int mapWidth = 415;
inline constexpr int mapHeight = 227;
inline constexpr int continentCount = 6;
// Map pictures are tblImage rows of this class.
inline constexpr int mapImageClass = 1;

// The clickable area of each continent; element k - 1 is the area of Continent_ID k.
const QVector<QPolygon> &fnHitAreas();

// Even-odd rule over the edges, half-open in y so that a horizontal edge never counts.
bool fnInsideArea(const QPolygon &area, int x, int y);

// The first area, 1 to 6, that holds the point; 0 for none.
int fnHitTest(int x, int y);

// Whether the map lists a country under a continent other than its own: it does where a
// tenth or more of the country's land on the map lies in that continent's area (Russia
// east of the Urals in Asia, western Turkey in Europe, Yemen in Africa's), so that a
// click on lit land lists the country it belongs to. By ISO 3166-1 code.
bool fnAlsoOnContinent(const QString &countryCode, int continent);
// The codes of the countries the map also lists under a continent.
QStringList fnCountriesAlsoOn(int continent);

// Picture number for a selected and a hovered continent (0 to 6 each).
inline int fnMapPictureNumber(int selected, int hovered)
{
    return selected * (continentCount + 1) + hovered;
}

// The picture to show now, or -1 when the one on show stays: a picture that does not
// exist, or the current one, changes nothing.
int fnMapPictureToShow(int selected, int hovered, int pictureCount, int current);

// The map pictures by name, compared without case; a second picture of a name is ignored.
class TMapPictures
{
public:
    // Reads every map picture of tblImage in Image_Number order.
    void Load();
    void add(const QString &name, const QImage &picture);

    int count() const { return int(m_pictures.size()); }
    const QImage &at(int index) const { return m_pictures.at(index); }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
    QVector<QImage> m_pictures;
};

// The name of a map picture, such that sorting by name orders the pictures by number.
QString fnMapPictureName(int selected, int hovered);

} // namespace locations
