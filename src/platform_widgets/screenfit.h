#pragma once

#include <QSize>

class QWidget;

namespace platform {

// Gives a window the wanted size, or less where the screen's available area (without
// task bars) is smaller at its scaling, and centres it there, so that no part of it
// opens off screen.
void subPlaceOnScreen(QWidget *window, const QSize &wanted);

} // namespace platform
