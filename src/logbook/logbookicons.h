#pragma once

#include <QIcon>
#include <QString>

namespace logbook {

// A tool-bar picture of the logbook windows, by its file name without ".svg".
QIcon fnLogbookIcon(const QString &name);

} // namespace logbook
