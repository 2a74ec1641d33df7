#pragma once

#include <QString>

namespace platform {

// The user's application-data folder: $APPDATA when set, else the XDG data home.
QString appDataFolder();

// The folder of the running executable.
QString programFolder();

// The folder that holds the program's own data (the seed database and the help) for an
// executable in the given folder: beside the executable when it carries its data with it
// (the build tree, a copy of it), else share/thalassix beside its bin/ folder (an install
// prefix, wherever it was moved). Without data in either place, the folder where the data
// was expected: share/thalassix for an executable in a bin/ folder.
QString programDataFolderOf(const QString &programFolder);

// The program data folder of the running executable.
QString programDataFolder();

// Whether a file can be created in the folder: tried, because the permission bits do not
// tell for a read-only file system or for root.
bool isFolderWritable(const QString &folder);

// The system's temporary folder.
QString tempFolder();

} // namespace platform
