#include "progressreport.h"

#include "context.h"
#include "platform/progress.h"

#include <QCoreApplication>

namespace foundation {

namespace {
enum ProgressMode { Open = 0, Close = 1, Step = 2 };
}

void subProgress(int mode, int maximum, const QString &title)
{
    if (platform::ProgressSink *sink = Context::current().progress) {
        switch (mode) {
        case Open:
            sink->open(maximum, title);
            break;
        case Close:
            sink->close();
            break;
        case Step:
            sink->step();
            break;
        }
    }
    QCoreApplication::processEvents();
}

ProgressScope::ProgressScope(int maximum, const QString &title)
{
    subProgress(Open, maximum, title);
}

ProgressScope::~ProgressScope()
{
    subProgress(Close);
}

void ProgressScope::step()
{
    subProgress(Step);
}

} // namespace foundation
