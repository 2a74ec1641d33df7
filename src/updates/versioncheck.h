#pragma once

#include "updatedownload.h"

#include <QList>
#include <QString>

#include <optional>

namespace updates {

// One row of the internet logbook's list of program files.
struct TCentralVersion
{
    QString programName;
    QString fileName;
    QString number;
    TFtpSource source;
};

// The installed version of a program file: four numbers joined by dots, "0.0.0.0" for a
// file that is missing or carries no version.
QString fnLocalVersion(const QString &programFolder, const QString &fileName);

// Reads the central list over the open internet-logbook connection. Throws
// platform::DbError when the query fails.
QList<TCentralVersion> fnReadCentralVersions();

// Copies the central rows into the local tblVersion (the FTP password sealed), each
// with its installed version and comparison, in one transaction, and returns how many
// local rows are newer centrally. A version text with a part that is not a number
// throws platform::Error and leaves the rows as they were.
int fnStoreVersions(const QList<TCentralVersion> &central, const QString &programFolder);

// Sets the date of the last update check or download to the day given.
void subSetLastUpdate(double today);

// The update the first local row with a newer central version announces, the password of
// its source unsealed; nothing when no row is newer or the password cannot be unsealed.
std::optional<TUpdateOffer> fnNewerVersionOffer();

// The version of the program in the folder, "0.0.0.0" when it carries none.
QString fnRunningVersion(const QString &programFolder);

} // namespace updates
