#pragma once

#include <QString>

namespace platform {

// Where long loops report their progress; the window layer shows it.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    virtual void open(int maximum, const QString &title) = 0;
    virtual void step() = 0;
    virtual void close() = 0;
};

} // namespace platform
