#pragma once

#include <QString>
#include <exception>

namespace platform {

// What the diver is told of an error that ended a window's handler: what failed, in
// one message, with the database's or the system's own words.
QString fnUnhandledErrorText(const std::exception &error);

} // namespace platform
