#pragma once

#include <functional>

namespace platform {
class Dialogs;
}

namespace diver {

// Runs a handler's database work; a failure is told to the diver, and the window stays
// open with what was typed. True when the work succeeded.
bool fnReportingErrors(platform::Dialogs &dialogs, const std::function<void()> &work);

} // namespace diver
