#pragma once

#include <QString>

namespace foundation {

// Compares two version texts "major.minor.release.build" part by part: -1, 0 or 1.
// A text with fewer than three dots is compared as text instead (case-insensitive
// in the Windows-1252 letters), giving any integer, negative when a sorts first.
// Throws std::invalid_argument when one of the first four parts is not a number.
int fnCompareVersions(const QString &a, const QString &b);

// The version stamped into an executable file; empty when it has none.
QString fnFileVersion(const QString &path);

} // namespace foundation
