#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace platform {

QString appDataFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("APPDATA");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString programFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString tempFolder()
{
    return QDir::cleanPath(QDir::tempPath());
}

} // namespace platform
