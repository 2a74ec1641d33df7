#pragma once

#include <QPixmap>

namespace logbook {

inline constexpr int faceCount = 5;

// Face n of the condition scale, 19 by 19: 0 not given (an empty face), 1 poor
// (frowning), 2 fair (neutral), 3 good (smiling), 4 excellent (heart eyes).
QPixmap fnFacePicture(int n);

// A square star of the given size in pixels, lit or not.
QPixmap fnStarPicture(bool lit, int size);

// The strip of five stars, 80 by 16, with the first `stars` lit; `hover` lights them in
// the colour of a rating about to be chosen.
QPixmap fnStarStrip(int stars, bool hover);

} // namespace logbook
