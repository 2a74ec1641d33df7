#pragma once

#include "hangman.h"

#include <QPixmap>

namespace logbook {

inline constexpr int figureSize = 100;

// The diver dressed in this gear, 100 by 100.
QPixmap fnGearFigure(const TGear &gear);

// The twenty-six figures in the order of their index (fnHangmanIndex).
QList<QPixmap> fnGearFigures();

// The picture of the gear button with this tag (GearTag), 48 by 50.
QPixmap fnGearButtonPicture(int tag);

} // namespace logbook
