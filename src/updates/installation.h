#pragma once

#include <QString>

#include <chrono>

namespace updates {

// Copies every file below the pending folder to the same place below the program folder.
// Each file is written beside the old one and renamed over it, so an interruption leaves
// either the old or the new file, never half of one. Throws platform::Error at the first
// file that cannot be replaced; the files already replaced stay.
void subInstallFiles(const QString &pendingFolder, const QString &programFolder);

// Waits until the lock of the program's data folder is free, that is the program has ended;
// false when it is still running after the time given.
bool fnWaitForProgramEnd(std::chrono::milliseconds timeout);

// The program's executable in its folder.
QString fnProgramExecutable(const QString &programFolder);

} // namespace updates
