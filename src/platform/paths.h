#pragma once

#include <QString>

namespace platform {

// The user's application-data folder: $APPDATA when set, else the XDG data home.
QString appDataFolder();

// The folder of the running executable.
QString programFolder();

// The system's temporary folder.
QString tempFolder();

} // namespace platform
