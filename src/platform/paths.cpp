#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

namespace {

// The file that marks a folder as holding the program's data.
const QString dataMarker = QStringLiteral("Thalassix.dat");

} // namespace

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

QString programDataFolderOf(const QString &programFolder)
{
    const QString beside = QDir::cleanPath(programFolder);
    const QString installed = QDir::cleanPath(beside + QStringLiteral("/../share/thalassix"));
    if (QFileInfo::exists(beside + QLatin1Char('/') + dataMarker))
        return beside;
    if (QFileInfo::exists(installed + QLatin1Char('/') + dataMarker))
        return installed;
    return QFileInfo(beside).fileName() == QLatin1String("bin") ? installed : beside;
}

QString programDataFolder()
{
    return programDataFolderOf(programFolder());
}

bool isFolderWritable(const QString &folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.thalassix-write-test-XXXXXX"));
    return probe.open();
}

QString tempFolder()
{
    return QDir::cleanPath(QDir::tempPath());
}

} // namespace platform
