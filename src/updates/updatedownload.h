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

// A line for the download's progress list.
using TAddLine = std::function<void(const QString &line)>;

// Downloads the signed update archive from the source and unpacks it into the pending
// folder: both folders are cleared first and the download folder is removed however the
// download ends. A failed transfer or a missing or wrong signature adds "ERROR" and the
// failure line, creates no pending folder and returns false. An archive that cannot be
// unpacked throws platform::Error with no pending folder left behind.
bool fnDownloadUpdate(const TFtpSource &source, const QByteArray &publicKey,
                      const TUpdateFolders &folders, const TAddLine &addLine,
                      const TProgress &progress);

} // namespace updates
