/*
 * Converts between the logbook's scales and the values dive files carry: ratings, visibility, gas
 * names and person names. Each pair of functions is chosen so that a value exported and then
 * imported comes back unchanged.
 */
#include "divescales.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace interchange {

namespace {

// Lower bounds of the fair, good and excellent faces, and the figure each face exports.
constexpr std::array<double, 3> faceFloors{5.0, 10.0, 20.0};
// Each exported figure falls inside its own face's band. Face 2 exports 8 m, which passes only the
// 5 m floor, so it reads back as face 2.
constexpr std::array<double, 4> faceMetres{3.0, 8.0, 15.0, 25.0};
constexpr double airOxygen = 0.21;

} // namespace

int fnStarsFromUddfRating(int rating)
{
    // Halves the rating, rounding up, and caps it at 5. A rating of 10 or 9 gives 5, 7 gives 4 and
    // 1 gives 1, so twice the stars always reads back as the same stars.
    return rating <= 0 ? 0 : std::min(5, (rating + 1) / 2);
}

int fnUddfRatingFromStars(int stars)
{
    return stars * 2;
}

int fnFaceFromMetres(double metres)
{
    if (metres <= 0.0)
        return 0;
    // The face is one plus the number of floors reached. 12 m passes 5 and 10, giving face 3; any
    // positive figure below 5 m is face 1.
    return 1 + int(std::count_if(faceFloors.begin(), faceFloors.end(),
                                 [metres](double floor) { return metres >= floor; }));
}

double fnMetresFromFace(int face)
{
    return face >= 1 && face <= 4 ? faceMetres[std::size_t(face - 1)] : 0.0;
}

int fnFaceFromVisibilityStars(int stars)
{
    return std::clamp(stars, 0, 4);
}

double fnOxygenOfMixName(const QString &name)
{
    if (name.trimmed().compare(QLatin1String("Air"), Qt::CaseInsensitive) == 0)
        return airOxygen;
    static const QRegularExpression percent(QStringLiteral("^(?:nitrox|ean)\\s*(\\d{2})\\s*%?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = percent.match(name.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() / 100.0 : -1.0;
}

PersonName fnSplitName(const QString &name)
{
    // Splits at the last space. "A B C" gives first "A B" and last "C"; a name with no space is
    // all first name.
    const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
    if (space < 0)
        return {name, {}};
    return {name.left(space), name.mid(space + 1)};
}

} // namespace interchange
