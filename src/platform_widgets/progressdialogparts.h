#pragma once

#include <QString>

class QLabel;
class QProgressBar;
class QWidget;

namespace platform {

// The busy cursor of a long step, restored however the step ends, or earlier for a
// question to the diver.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
    void restore();

private:
    bool m_busy = true;
};

// A percentage gauge, empty.
QProgressBar *newPercentGauge(const char *name);

// The white band at the top of a progress window: a bold title over its description.
QWidget *newWhiteHeader(const QString &title, QLabel *description);

} // namespace platform
