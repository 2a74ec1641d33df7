#pragma once

#include <QElapsedTimer>
#include <QString>

namespace foundation {

// The shared "Please Wait..." progress: mode 0 opens it with a maximum and a title,
// 2 advances it by one, 1 closes it. Every call lets pending events run so the
// windows stay painted during long loops.
void subProgress(int mode, int maximum = 0, const QString &title = {});

// Opens the progress for its lifetime and closes it however the loop ends.
class ProgressScope
{
public:
    ProgressScope(int maximum, const QString &title);
    ~ProgressScope();
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;

    // Advances the progress; pending events run a few times a second, not at every step.
    void step();

private:
    QElapsedTimer m_sinceEvents;
};

} // namespace foundation
