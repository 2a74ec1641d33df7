#pragma once

namespace platform {
class ImageList;
}

namespace locations {

// Fills the flag list: picture 0 for countries the diver makes, each country's flag at
// its Country_FlagIndex, and the local and global place markers at 226 and 227.
void subFillFlagPictures(platform::ImageList &imgFlags);

} // namespace locations
