#pragma once

#include "platform/paths.h"

#include <QString>

#include <functional>

namespace foundation {
struct Context;
}

namespace shell {

enum class SynchroniseMode { Normal, Recover, Rebuild };
enum class UpdateCheckMode { Interactive, Automatic };

// Everything the main window opens. Each window plugs in here once it exists; an empty
// entry opens nothing, so its menu item and button stay in place and do nothing.
struct WindowOpeners
{
    std::function<void()> ShowLocations;
    std::function<void()> ShowLogbook;
    std::function<void()> ShowStatistics;
    std::function<void()> ShowCalculators;
    std::function<void()> ShowEquipmentList;
    std::function<void()> ShowDiverProfile;
    std::function<void()> EditSettings;
    std::function<void(SynchroniseMode)> Synchronise;
    std::function<void(UpdateCheckMode)> CheckForUpdates;
    std::function<void()> ShowAbout;
    // "Who are you?"; true when the diver answered.
    std::function<bool()> AskWhoYouAre;
};

// The windows of the program as the main window opens them: the one place where a new
// window is wired to its button and menu items.
WindowOpeners fnProgramWindows(foundation::Context &context);

// The program update check. It ends the pending check of this run, so that the automatic
// check is tried once per run. A system-wide install downloads nothing: the interactive
// check says that updates come through the system's packages; a copy the diver can write
// is checked against the internet logbook and offered the update window.
void subCheckForUpdates(foundation::Context &context, UpdateCheckMode mode,
                        const QString &programFolder = platform::programFolder());

} // namespace shell
