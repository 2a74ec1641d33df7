#pragma once

#include <QString>

namespace platform {

// The version our build stamps into an executable, as "major.minor.release.build",
// read from the file without running it. Empty when the file is missing or unstamped.
QString fileVersion(const QString &path);

} // namespace platform
