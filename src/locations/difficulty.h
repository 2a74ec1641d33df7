#pragma once

#include <QPixmap>
#include <QString>

namespace platform {
class ImageList;
}

namespace locations {

// Difficulty levels of a dive site: 0 not set, 1 easy, 2 moderate, 3 advanced.
inline constexpr int maxLevel = 3;
// Each star place of the level picture is this wide.
inline constexpr int levelStarWidth = 16;

// "Not set", "Easy", "Moderate", "Advanced"; empty for any other level.
QString fnLevelWord(int level);

// The level under the pointer at x on the level picture: 1, 2 or 3.
int fnHoverLevel(int x);

// The level limited to the pictures that exist.
int fnLevelPicture(int level);

// Fills the level list (48 x 16 pixels): picture k lights the first k of three stars.
void subFillLevelPictures(platform::ImageList &imgLevel);

} // namespace locations
