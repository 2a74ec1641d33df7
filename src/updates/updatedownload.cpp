/*
 * Downloads an update archive and its signed manifest into a download folder, checks them, and
 * only after that unpacks the archive into the pending folder. fnDownloadUpdate clears both
 * folders and creates the download folder under a guard that removes it on return or exception. It
 * then calls refusal, which fetches both files through fetchSigned and passes their bytes to
 * fnUpdateRefusal. A non-empty reason from either step reaches addLine after "ERROR", and then
 * nothing is unpacked. fnUpdateFolders places both folders below the application-data folder.
 */
#include "updatedownload.h"

#include "extraction.h"
#include "manifest.h"
#include "updatemessages.h"

#include "platform/error.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

namespace updates {

namespace {

// Removes the download folder however the download ends.
class DownloadFolderGuard
{
public:
    explicit DownloadFolderGuard(const QString &folder) : m_folder(folder) {}
    // Runs on return and also when mkpath or subExtractArchive throws, so the download folder does
    // not outlast the call. Copying is deleted so that two guards cannot remove the same folder.
    ~DownloadFolderGuard() { QDir(m_folder).removeRecursively(); }
    DownloadFolderGuard(const DownloadFolderGuard &) = delete;
    DownloadFolderGuard &operator=(const DownloadFolderGuard &) = delete;

private:
    QString m_folder;
};

// A file that cannot be opened reads as an empty array. The signature and digest check then judges
// it like any other content.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Fetches the archive and its signed manifest; false when either transfer fails.
bool fetchSigned(const TFtpSource &source, const QDir &download, const TProgress &progress)
{
    // Only the archive transfer reports progress; the manifest is fetched with an empty progress
    // callback. A platform::Error from either transfer becomes false, and other exceptions pass
    // through.
    try {
        subFtpDownload(source, QString::fromLatin1(archiveName),
                       download.filePath(QString::fromLatin1(archiveName)), progress);
        subFtpDownload(source, QString::fromLatin1(manifestName),
                       download.filePath(QString::fromLatin1(manifestName)), {});
    } catch (const platform::Error &) {
        return false;
    }
    return true;
}

// Why the downloaded update is not unpacked; empty when it is to be.
QString refusal(const TUpdateOffer &offer, const QByteArray &publicKey,
                const QString &runningVersion, const QDir &download, const TProgress &progress)
{
    // A failed transfer gives the general download message, and nothing is checked.
    if (!fetchSigned(offer.source, download, progress))
        return QString::fromLatin1(msgDownloadFailed);
    // Downloaded code is never unpacked unless the release key signed it for this version.
    return fnUpdateRefusal(readWhole(download.filePath(QString::fromLatin1(archiveName))),
                           readWhole(download.filePath(QString::fromLatin1(manifestName))),
                           publicKey, offer.version, runningVersion);
}

} // namespace

TUpdateFolders fnUpdateFolders()
{
    // Both folders sit in a Thalassix folder: webupdate holds the pending update and temp holds
    // the download.
    const QDir base(QDir(platform::appDataFolder()).filePath(QStringLiteral("Thalassix")));
    return {base.filePath(QStringLiteral("webupdate")), base.filePath(QStringLiteral("temp"))};
}

bool fnDownloadUpdate(const TUpdateOffer &offer, const QByteArray &publicKey,
                      const QString &runningVersion, const TUpdateFolders &folders,
                      const TAddLine &addLine, const TProgress &progress)
{
    // With no key, nothing on disk is touched, not even an existing pending folder.
    if (publicKey.isEmpty()) {
        addLine(QString::fromLatin1(msgError));
        addLine(QString::fromLatin1(msgNotSetUp));
        return false;
    }
    // An earlier pending update is removed first, so after a failed or refused download the
    // launcher finds no pending folder.
    QDir(folders.pending).removeRecursively();
    QDir(folders.download).removeRecursively();
    // The guard is made before mkpath, so a folder that was only partly created is also removed
    // when creation throws.
    DownloadFolderGuard guard(folders.download);
    const QDir download(folders.download);
    if (!QDir().mkpath(folders.download))
        throw platform::Error(QStringLiteral("The folder %1 cannot be created.")
                                  .arg(QDir::toNativeSeparators(folders.download)));

    addLine(QString::fromLatin1(msgDownloading) + QString::fromLatin1(archiveName) +
            QStringLiteral("..."));
    const QString why = refusal(offer, publicKey, runningVersion, download, progress);
    if (!why.isEmpty()) {
        addLine(QString::fromLatin1(msgError));
        addLine(why);
        return false;
    }
    addLine(QString::fromLatin1(msgDone));
    // Unpacks from the download folder before the guard removes it on return.
    subExtractArchive(download.filePath(QString::fromLatin1(archiveName)), folders.pending);
    return true;
}

} // namespace updates
