#include "screenfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

namespace {

// The title bar and borders the window manager adds, unknown before the window shows.
const QSize frameAllowance(16, 40);

} // namespace

void subPlaceOnScreen(QWidget *window, const QSize &wanted)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(wanted);
        return;
    }
    const QRect available = screen->availableGeometry();
    const QSize size =
        wanted.boundedTo(available.size() - frameAllowance).expandedTo(window->minimumSize());
    window->resize(size);
    const QSize outer = window->size() + frameAllowance;
    window->move(available.left() + std::max(0, (available.width() - outer.width()) / 2),
                 available.top() + std::max(0, (available.height() - outer.height()) / 2));
}

} // namespace platform
