#pragma once

#include <QString>

#include <functional>

namespace updates {

// Where the update archive lies: data of the central version list, nothing built in.
struct TFtpSource
{
    QString server; // host, or host:port
    QString user;
    QString password;
    QString folder;
};

// Bytes transferred so far and the total (0 while the server has not told it).
using TProgress = std::function<void(qint64 done, qint64 total)>;

// Fetches the file from the source's folder into the local file, replacing it, in
// passive mode and asking for TLS when the server offers it. The local file is closed
// however the transfer ends. Throws platform::Error with what went wrong; the password
// is never part of a message.
void subFtpDownload(const TFtpSource &source, const QString &fileName, const QString &localPath,
                    const TProgress &progress);

} // namespace updates
