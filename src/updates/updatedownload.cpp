#include "updatedownload.h"

#include "extraction.h"
#include "signature.h"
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
    ~DownloadFolderGuard() { QDir(m_folder).removeRecursively(); }
    DownloadFolderGuard(const DownloadFolderGuard &) = delete;
    DownloadFolderGuard &operator=(const DownloadFolderGuard &) = delete;

private:
    QString m_folder;
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Fetches the archive and its signature; false when either transfer fails.
bool fetchSigned(const TFtpSource &source, const QDir &download, const TProgress &progress)
{
    try {
        subFtpDownload(source, QString::fromLatin1(archiveName),
                       download.filePath(QString::fromLatin1(archiveName)), progress);
        subFtpDownload(source, QString::fromLatin1(signatureName),
                       download.filePath(QString::fromLatin1(signatureName)), {});
    } catch (const platform::Error &) {
        return false;
    }
    return true;
}

} // namespace

TUpdateFolders fnUpdateFolders()
{
    const QDir base(QDir(platform::appDataFolder()).filePath(QStringLiteral("Thalassix")));
    return {base.filePath(QStringLiteral("webupdate")), base.filePath(QStringLiteral("temp"))};
}

bool fnDownloadUpdate(const TFtpSource &source, const QByteArray &publicKey,
                      const TUpdateFolders &folders, const TAddLine &addLine,
                      const TProgress &progress)
{
    QDir(folders.pending).removeRecursively();
    QDir(folders.download).removeRecursively();
    DownloadFolderGuard guard(folders.download);
    const QDir download(folders.download);
    if (!QDir().mkpath(folders.download))
        throw platform::Error(QStringLiteral("The folder %1 cannot be created.")
                                  .arg(QDir::toNativeSeparators(folders.download)));

    addLine(QString::fromLatin1(msgDownloading) + QString::fromLatin1(archiveName) +
            QStringLiteral("..."));
    const QString archive = download.filePath(QString::fromLatin1(archiveName));
    // Downloaded code is never unpacked unless the release key signed it.
    const bool ok =
        fetchSigned(source, download, progress) &&
        fnSignatureValid(readWhole(archive),
                         readWhole(download.filePath(QString::fromLatin1(signatureName))),
                         publicKey);
    if (!ok) {
        addLine(QString::fromLatin1(msgError));
        addLine(QString::fromLatin1(msgDownloadFailed));
        return false;
    }
    addLine(QString::fromLatin1(msgDone));
    subExtractArchive(archive, folders.pending);
    return true;
}

} // namespace updates
