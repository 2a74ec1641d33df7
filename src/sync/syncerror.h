#pragma once

#include "platform/error.h"

namespace synchronise {

// A synchronisation that cannot go on; the message is told to the diver as it stands.
class SyncError : public platform::Error
{
public:
    using Error::Error;
};

} // namespace synchronise
