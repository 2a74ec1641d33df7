#pragma once

#include <QString>

namespace foundation {

// The folder name inside the system's temporary folder, ending in a separator;
// created with its parents when missing.
QString fnTempFolder(const QString &name);

// Deletes every file directly in the folder, read-only and hidden ones included,
// keeping the interface painted, then the folder itself. Sub-folders are not
// entered, so a folder that has any stays.
void subDeleteFolder(const QString &path);

// Copies source to destination, replacing a destination that exists. The new file
// is private to the user. True at once when both name the same path text.
bool fnShellFileOperation(const QString &source, const QString &destination);

} // namespace foundation
