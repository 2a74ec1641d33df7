#pragma once

#include <QString>
#include <array>
#include <optional>

namespace foundation {
class TfrmData;
}

namespace locations {

// "(No votes)", "1 vote", "N votes".
QString fnVotesVerbose(int votes);

// Picture of each of the five star images for a rating of 0 to 5 stars: the lit star
// (1) for the first `stars`, the unlit one (0) for the rest. None for any other value,
// which leaves the images as they are.
std::optional<std::array<int, 5>> fnStarPictures(int stars);

// Gives the data module's dive-site queries their calculated votes text.
void subInstallVotesText(foundation::TfrmData &frmData);

} // namespace locations
