/*
 * Installs a pending update by copying its files over the program's files, and waits for a running
 * program to end by trying its data-folder lock. Each file is copied through QSaveFile, so a
 * target is replaced only once its new content is complete.
 */
#include "installation.h"

#include "updatemessages.h"

#include "platform/error.h"
#include "platform/paths.h"
#include "platform/singleinstance.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace updates {

namespace {

// How often fnWaitForProgramEnd tries the lock again.
constexpr auto pollInterval = std::chrono::milliseconds(200);

[[noreturn]] void failInstall(const QString &path, const QString &why)
{
    throw platform::Error(
        QStringLiteral("%1 could not be replaced: %2").arg(QDir::toNativeSeparators(path), why));
}

void replaceFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        failInstall(target, in.errorString());
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        failInstall(target, QStringLiteral("its folder cannot be created"));
    // QSaveFile writes a file beside the target and renames it over the target.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        failInstall(target, out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        if (out.write(chunk) != chunk.size())
            failInstall(target, out.errorString());
    }
    // The replacement takes the source file's permissions, so an executable stays executable.
    out.setPermissions(in.permissions());
    if (!out.commit())
        failInstall(target, out.errorString());
}

} // namespace

void subInstallFiles(const QString &pendingFolder, const QString &programFolder)
{
    const QDir pending(pendingFolder);
    const QDir program(programFolder);
    // Hidden files are included and symbolic links are skipped. Each file keeps its path relative
    // to the pending folder, so "/p/lib/a.so" under pending folder "/p" goes to "lib/a.so" under
    // the program folder.
    QDirIterator files(pendingFolder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        replaceFile(source, program.filePath(pending.relativeFilePath(source)));
    }
}

bool fnWaitForProgramEnd(std::chrono::milliseconds timeout)
{
    // With a 1000 ms timeout, the lock is tried at 0, 200, 400, 600, 800 and 1000 ms waited, six
    // tries in all, before false is returned. The waited time counts only the sleeps, not the time
    // tryAcquire takes.
    for (auto waited = std::chrono::milliseconds(0);; waited += pollInterval) {
        {
            // The program holds the lock of its data folder while it runs.
            platform::SingleInstance instance(
                platform::fnDataFolderLockName(platform::appDataFolder()));
            if (instance.tryAcquire())
                return true;
        }
        if (waited >= timeout)
            return false;
        QThread::msleep(static_cast<unsigned long>(pollInterval.count()));
    }
}

QString fnProgramExecutable(const QString &programFolder)
{
    return QDir(programFolder).filePath(QString::fromLatin1(programName));
}

} // namespace updates
