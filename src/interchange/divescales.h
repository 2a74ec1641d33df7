#pragma once

#include <QString>

// How the logbook's scales meet those of dive files, both ways, so that a dive exported
// and imported again keeps its values.
namespace interchange {

// UDDF rates 1..10; the logbook gives 0..5 stars (0: not rated).
int fnStarsFromUddfRating(int rating);
int fnUddfRatingFromStars(int stars);

// Visibility in metres and the logbook's four faces: poor, fair, good, excellent.
int fnFaceFromMetres(double metres);
double fnMetresFromFace(int face);

// Subsurface rates visibility with 0..5 stars.
int fnFaceFromVisibilityStars(int stars);

// The oxygen fraction a gas name states ("Air", "Nitrox 32", "EAN36"); below 0 when
// the name states none.
double fnOxygenOfMixName(const QString &name);

// A name as first and last name: the last word is the last name.
struct PersonName
{
    QString first;
    QString last;
};
PersonName fnSplitName(const QString &name);

} // namespace interchange
