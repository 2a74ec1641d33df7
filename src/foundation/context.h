#pragma once

#include <functional>
#include <memory>

namespace platform {
class Dialogs;
class HelpTopics;
class ProgressSink;
} // namespace platform

namespace engine {
class TLastTenDives;
}
namespace locations {
class TCountryList;
}
namespace logbook {
class TFilter;
}

namespace foundation {

class TfrmData;

// The process-wide state of one program run, held in one place. Start-up fills it;
// windows and helpers reach it through Context::current().
struct Context
{
    bool debugMode = false;
    bool ignoreUpdateMode = false;
    bool synchronising = false;
    bool updateCheckPending = true;
    int schemaVersion = 0;

    platform::Dialogs *dialogs = nullptr;
    platform::ProgressSink *progress = nullptr;
    platform::HelpTopics *help = nullptr;
    TfrmData *frmData = nullptr;

    std::shared_ptr<locations::TCountryList> countryList;
    std::shared_ptr<logbook::TFilter> logbookFilter;
    bool logbookChanged = false;
    std::shared_ptr<engine::TLastTenDives> lastTenDives;
    // Opens the statistics window; the main window's openers fill it in, so that the
    // logbook browser can offer it without depending on it.
    std::function<void()> showStatistics;

    static Context &current();
    // Start-up and tests install the context of their run.
    static void install(Context *context);
};

// Keeps the synchronising flag set for the life of the guard, however the step ends.
class SynchronisingGuard
{
public:
    explicit SynchronisingGuard(Context &context) : m_context(context)
    {
        m_context.synchronising = true;
    }
    ~SynchronisingGuard() { m_context.synchronising = false; }
    SynchronisingGuard(const SynchronisingGuard &) = delete;
    SynchronisingGuard &operator=(const SynchronisingGuard &) = delete;

private:
    Context &m_context;
};

} // namespace foundation
