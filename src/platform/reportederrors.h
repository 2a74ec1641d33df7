#pragma once

#include <functional>

namespace platform {

class Dialogs;

// Runs a handler's database work; a failure is told to the diver in the words of the
// program's error handler, and the window stays open with what was typed. True when
// the work succeeded.
bool fnReportingErrors(Dialogs &dialogs, const std::function<void()> &work);

} // namespace platform
