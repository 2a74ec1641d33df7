#include "worldmap.h"

#include "foundation/queries.h"

#include <algorithm>

namespace locations {

const QVector<QPolygon> &fnHitAreas()
{
    static const QVector<QPolygon> areas{
        QPolygon({{105, 130},
                  {76, 116},
                  {17, 66},
                  {14, 36},
                  {59, 18},
                  {101, 5},
                  {187, 14},
                  {141, 58},
                  {137, 77},
                  {120, 115},
                  {107, 121}}),
        QPolygon({{115, 129},
                  {107, 149},
                  {116, 166},
                  {108, 210},
                  {124, 218},
                  {142, 180},
                  {158, 151},
                  {142, 136},
                  {124, 126},
                  {115, 129}}),
        QPolygon({{269, 13},
                  {206, 16},
                  {169, 48},
                  {186, 90},
                  {219, 88},
                  {243, 79},
                  {258, 66},
                  {264, 43},
                  {270, 26}}),
        QPolygon({{228, 88},
                  {240, 84},
                  {256, 94},
                  {268, 95},
                  {262, 109},
                  {258, 121},
                  {252, 134},
                  {246, 175},
                  {217, 188},
                  {196, 137},
                  {174, 130},
                  {185, 99},
                  {201, 94}}),
        QPolygon({{399, 48},
                  {366, 76},
                  {340, 100},
                  {341, 147},
                  {308, 150},
                  {281, 134},
                  {266, 106},
                  {255, 86},
                  {251, 74},
                  {268, 44},
                  {278, 30},
                  {299, 18},
                  {349, 27}}),
        QPolygon({{355, 148},
                  {340, 158},
                  {320, 167},
                  {324, 187},
                  {354, 198},
                  {378, 202},
                  {389, 185},
                  {375, 164},
                  {360, 155}}),
    };
    return areas;
}

bool fnInsideArea(const QPolygon &area, int x, int y)
{
    bool inside = false;
    const int n = int(area.size());
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const QPoint &a = area.at(i);
        const QPoint &b = area.at(j);
        if (y < std::min(a.y(), b.y()) || y >= std::max(a.y(), b.y()))
            continue;
        const double crossing =
            a.x() + double((b.x() - a.x()) * (y - a.y())) / double(b.y() - a.y());
        if (x < crossing)
            inside = !inside;
    }
    return inside;
}

int fnHitTest(int x, int y)
{
    const QVector<QPolygon> &areas = fnHitAreas();
    for (int k = 0; k < areas.size(); ++k)
        if (fnInsideArea(areas.at(k), x, y))
            return k + 1;
    return 0;
}

namespace {

struct TCountryOnContinent
{
    const char *code;
    int continent;
};

// Measured on the drawn map by the map tests, which fail when this list no longer holds.
constexpr TCountryOnContinent alsoOnContinent[] = {{"RU", 5}, {"TR", 3}, {"YE", 4}};

} // namespace

bool fnAlsoOnContinent(const QString &countryCode, int continent)
{
    return std::any_of(std::begin(alsoOnContinent), std::end(alsoOnContinent),
                       [&](const TCountryOnContinent &entry) {
                           return entry.continent == continent &&
                                  countryCode == QLatin1String(entry.code);
                       });
}

QStringList fnCountriesAlsoOn(int continent)
{
    QStringList codes;
    for (const TCountryOnContinent &entry : alsoOnContinent)
        if (entry.continent == continent)
            codes.append(QLatin1String(entry.code));
    return codes;
}

int fnMapPictureToShow(int selected, int hovered, int pictureCount, int current)
{
    const int index = fnMapPictureNumber(selected, hovered);
    if (index >= pictureCount || index == current)
        return -1;
    return index;
}

void TMapPictures::Load()
{
    m_names.clear();
    m_pictures.clear();
    QSqlQuery rows =
        foundation::fnLocalRows(QStringLiteral("SELECT Image_Name, Image_Picture FROM tblImage "
                                               "WHERE Image_Class = :class ORDER BY Image_Number"),
                                {{QStringLiteral("class"), mapImageClass}});
    while (rows.next())
        add(rows.value(0).toString(), QImage::fromData(rows.value(1).toByteArray(), "JPEG"));
}

void TMapPictures::add(const QString &name, const QImage &picture)
{
    const auto less = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    const auto at = std::lower_bound(m_names.begin(), m_names.end(), name, less);
    if (at != m_names.end() && at->compare(name, Qt::CaseInsensitive) == 0)
        return;
    const auto index = at - m_names.begin();
    m_names.insert(index, name);
    m_pictures.insert(index, picture);
}

QString fnMapPictureName(int selected, int hovered)
{
    return QStringLiteral("World%1%2").arg(selected).arg(hovered);
}

} // namespace locations
