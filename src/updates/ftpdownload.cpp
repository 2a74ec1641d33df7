/*
 * Downloads one file over FTP with a libcurl easy handle and writes it straight to disk. The
 * handle's callbacks receive a TTransfer holding the open file and the caller's progress function.
 * Both live on subFtpDownload's stack and are used only during curl_easy_perform.
 */
#include "ftpdownload.h"

#include "platform/error.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace updates {

namespace {

// Limits only the connection phase; once connected, a slow transfer is not cut off.
constexpr long connectTimeoutSeconds = 30;

struct TTransfer
{
    QFile *file;
    const TProgress *progress;
};

size_t writeChunk(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<TTransfer *>(user);
    const qint64 bytes = static_cast<qint64>(size * count);
    // Returning any count other than size*count makes libcurl abort the transfer with a write
    // error, so a failed disk write ends the download.
    return transfer->file->write(data, bytes) == bytes ? size * count : 0;
}

int reportProgress(void *user, curl_off_t total, curl_off_t done, curl_off_t, curl_off_t)
{
    auto *transfer = static_cast<TTransfer *>(user);
    // libcurl passes the total before the amount done, and the caller's function receives them in
    // the other order. An empty function is skipped, and returning 0 lets the transfer continue.
    if (*transfer->progress)
        (*transfer->progress)(done, total);
    return 0;
}

QString fileUrl(const TFtpSource &source, const QString &fileName)
{
    // Normalises the folder to a path with a slash at each end: "pub\\new" becomes "/pub/new/",
    // and an empty folder becomes "/".
    QString path = source.folder;
    path.replace(u'\\', u'/');
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    if (!path.endsWith(u'/'))
        path.append(u'/');
    const QUrl url(QStringLiteral("ftp://") + source.server + path + fileName);
    return url.toString(QUrl::FullyEncoded);
}

[[noreturn]] void failTransfer(const QString &fileName, const QString &why)
{
    throw platform::Error(QStringLiteral("%1 could not be downloaded: %2").arg(fileName, why));
}

} // namespace

void subFtpDownload(const TFtpSource &source, const QString &fileName, const QString &localPath,
                    const TProgress &progress)
{
    QFile::remove(localPath);
    QFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        failTransfer(fileName, file.errorString());

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        failTransfer(fileName, QStringLiteral("the transfer could not be prepared"));
    TTransfer transfer{&file, &progress};
    const QByteArray url = fileUrl(source, fileName).toUtf8();
    const QByteArray user = source.user.toUtf8();
    const QByteArray password = source.password.toUtf8();
    char errorText[CURL_ERROR_SIZE] = {};
    CURL *handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    // CURLUSESSL_TRY asks for TLS but carries on unencrypted when the server does not offer it.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(handle, CURLOPT_FTPPORT, static_cast<char *>(nullptr)); // passive
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, connectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &writeChunk);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &reportProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode result = curl_easy_perform(handle);
    file.close();
    // The error buffer holds libcurl's detailed text for this transfer; when it stays empty, the
    // generic text for the result code is used instead.
    if (result != CURLE_OK) {
        // libcurl's texts name the host and the step, never the password.
        const QString why = errorText[0] ? QString::fromUtf8(errorText)
                                         : QString::fromUtf8(curl_easy_strerror(result));
        failTransfer(fileName, why);
    }
}

} // namespace updates
