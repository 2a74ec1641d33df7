#pragma once

#include <QString>

namespace updates {

// Extracts every entry of the zip archive into the folder, creating it and the entries'
// sub-folders. An archive that is damaged or truncated, or that holds an entry with an
// absolute path, a ".." step or a symbolic link, throws platform::Error and leaves the
// folder absent: nothing of it is installed, and nothing is written outside the folder.
void subExtractArchive(const QString &archivePath, const QString &folder);

// Whether an entry name stays below the folder it is extracted into.
bool fnEntryNameSafe(const QString &name);

} // namespace updates
