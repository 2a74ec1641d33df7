#include "starrating.h"

#include <algorithm>

namespace logbook {

int fnHoverRating(int x)
{
    return x / starWidth + 1;
}

int fnRatingPicture(int rating, int hoverRating, bool hover)
{
    const int stars = std::clamp(hover ? hoverRating : rating, 0, maxRating);
    return hover ? stars + hoverPictureOffset : stars;
}

} // namespace logbook
