#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// A tool-bar picture shared by the windows, by its file name without ".svg".
QIcon fnToolIcon(const QString &name);

} // namespace platform
