#pragma once

#include "ftpdownload.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace updates {

// The folders of an update: the pending one that the launcher installs at the next start,
// and the download folder that exists only while a download runs.
struct TUpdateFolders
{
    QString pending;
    QString download;
};

// Below the user's application-data folder.
TUpdateFolders fnUpdateFolders();

// An update the central list announces: where its archive lies, and its version.
struct TUpdateOffer
{
    TFtpSource source;
    QString version;
};

// A line for the download's progress list.
using TAddLine = std::function<void(const QString &line)>;

// Downloads the update archive and its signed manifest from the offer's source and unpacks
// the archive into the pending folder when fnUpdateRefusal accepts it for the offer's
// version and the running one: both folders are cleared first and the download folder is
// removed however the download ends. A failed transfer or a refused update adds "ERROR" and
// the line that says why, creates no pending folder and returns false. A build without a
// public key says so the same way and touches nothing. An archive that cannot be unpacked
// throws platform::Error with no pending folder left behind.
bool fnDownloadUpdate(const TUpdateOffer &offer, const QByteArray &publicKey,
                      const QString &runningVersion, const TUpdateFolders &folders,
                      const TAddLine &addLine, const TProgress &progress);

} // namespace updates
