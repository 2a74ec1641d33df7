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

// The files of an update, as the archive and the program name them.
inline constexpr const char *archiveName = "webupdate.zip";
inline constexpr const char *signatureName = "webupdate.zip.sig";
inline constexpr const char *launcherName = "thupd";
inline constexpr const char *installerName = "Install_Updates";

} // namespace updates
