#pragma once

#include "trendline.h"

#include <QPixmap>

namespace foundation {
class TfrmData;
}

namespace logbook {

// Gives the data module's picture lists of the dives their pictures: the condition
// faces, the stars, the star strips and the gear figures.
void subFillLogbookPictures(foundation::TfrmData &frmData);

inline constexpr int trendScaleWidth = 50;

// The scale beside the air-consumption bars: worse at the top quarter mark, the average
// half-way down, better at the bottom quarter mark.
QPixmap fnTrendScalePicture();
// The mark that stands across the scale at this dive's level.
QPixmap fnTrendLinePicture();
// The dive-planner diagram: two dives and the surface interval between them.
QPixmap fnPlannerDiagram();

} // namespace logbook
