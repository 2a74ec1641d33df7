#pragma once

namespace updates {

// What the update check and the update window tell the diver, word for word.
inline constexpr const char *msgUpToDate = "Your program is up to date";
inline constexpr const char *msgAskDownload =
    "New program version is now available. Do you want to download it now?";
inline constexpr const char *msgCheckFailed =
    "There was an error retrieving updates.\nPlease make sure that you are connected to the "
    "internet\nand that this program is not blocked by your firewall.";
inline constexpr const char *msgUpdateAvailable = "New program update is available for download";
inline constexpr const char *msgPressDownload = "Press 'Download' button to start.";
inline constexpr const char *msgDownloading = "Downloading ";
inline constexpr const char *msgDone = "Done";
inline constexpr const char *msgError = "ERROR";
inline constexpr const char *msgDownloadFailed = "Error downloading updates.";
// Why a downloaded update is not unpacked.
inline constexpr const char *msgNotSetUp = "Updates are not set up for this build.";
inline constexpr const char *msgNotSigned =
    "The update is not signed with this program's release key.";
inline constexpr const char *msgNotTheSignedArchive =
    "The downloaded archive is not the one its signed manifest describes.";
inline constexpr const char *msgNotAnnounced =
    "The update is version %1, not the announced version %2.";
inline constexpr const char *msgNotNewer =
    "The update (version %1) is not newer than this program (version %2).";

// The files of an update, as the archive and the program name them.
inline constexpr const char *archiveName = "webupdate.zip";
inline constexpr const char *manifestName = "webupdate.manifest";
inline constexpr const char *programName = "thalassix";
inline constexpr const char *launcherName = "thupd";
inline constexpr const char *installerName = "Install_Updates";

} // namespace updates
