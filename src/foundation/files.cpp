#include "files.h"

#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace foundation {

QString fnTempFolder(const QString &name)
{
    const QString folder = QDir(platform::tempFolder()).filePath(name) + QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

void subDeleteFolder(const QString &path)
{
    // An empty path would name the working folder.
    if (path.isEmpty())
        return;
    const QDir folder(path);
    const QFileInfoList files = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &file : files) {
        // A link's permissions are its target's, which lives elsewhere.
        if (!file.isSymLink() && !file.permission(QFileDevice::WriteOwner))
            QFile::setPermissions(file.filePath(), file.permissions() | QFileDevice::WriteOwner);
        QFile::remove(file.filePath());
        QCoreApplication::processEvents();
    }
    QDir().rmdir(folder.absolutePath());
}

bool fnShellFileOperation(const QString &source, const QString &destination)
{
    if (source == destination)
        return true;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    // Written beside the destination and renamed over it at the end, so a failed
    // copy leaves an existing destination as it was.
    QSaveFile output(destination);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    // Private before the first byte: the copy may be the diver's database.
    if (!output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    constexpr qint64 chunkSize = 1 << 20;
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(chunkSize);
        if (chunk.isEmpty() || output.write(chunk) != chunk.size())
            return false;
    }
    return output.commit();
}

} // namespace foundation
