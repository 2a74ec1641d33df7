#include "progressreport.h"

#include "context.h"
#include "platform/progress.h"

#include <QCoreApplication>

namespace foundation {

namespace {
enum ProgressMode { Open = 0, Close = 1, Step = 2 };

void advanceSink(int mode, int maximum, const QString &title)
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
}

// Letting events run costs a poll of the system; a long loop does it a few times a second.
constexpr qint64 eventInterval = 40; // milliseconds

} // namespace

void subProgress(int mode, int maximum, const QString &title)
{
    advanceSink(mode, maximum, title);
    QCoreApplication::processEvents();
}

ProgressScope::ProgressScope(int maximum, const QString &title)
{
    subProgress(Open, maximum, title);
    m_sinceEvents.start();
}

ProgressScope::~ProgressScope()
{
    subProgress(Close);
}

void ProgressScope::step()
{
    advanceSink(Step, 0, {});
    if (m_sinceEvents.elapsed() >= eventInterval) {
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
}

} // namespace foundation
