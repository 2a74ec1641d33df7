#pragma once

namespace logbook {

inline constexpr int maxRating = 5;
inline constexpr int starWidth = 16;
// Pictures 0 to 5 of the star strips show a rating as saved, 6 to 10 one to five stars
// under the mouse.
inline constexpr int hoverPictureOffset = 5;
inline constexpr int noStarPicture = -1;

// The rating the mouse points at, x pixels from the left of the stars.
int fnHoverRating(int x);

// The star strip to show: the hover rating while the mouse is over the stars, else the
// saved rating, each kept within 0 to 5.
int fnRatingPicture(int rating, int hoverRating, bool hover);

} // namespace logbook
