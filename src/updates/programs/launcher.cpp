// The update launcher, started from the pending-update folder with the program folder as
// its parameter: waits for the program to end, has the installer beside it put the new
// files in place, removes the pending folder and starts the program again.
#include "updates/installation.h"
#include "updates/updatemessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <cstdio>

namespace {

constexpr auto programEndTimeout = std::chrono::minutes(2);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: thupd.exe PROGRAM-FOLDER\n", stderr);
        return 2;
    }
    const QString programFolder = arguments.at(1);
    QDir pending(QCoreApplication::applicationDirPath());
    if (!updates::fnWaitForProgramEnd(programEndTimeout)) {
        std::fputs("Thalassix is still running; the update is installed at its next start.\n",
                   stderr);
        return 1;
    }
    const int installed = QProcess::execute(
        pending.filePath(QString::fromLatin1(updates::installerName) + QStringLiteral(".exe")),
        {programFolder});
    // Removed even when the installation failed, so that the program does not hand over
    // to this launcher again at every start; the next update check offers it anew.
    pending.removeRecursively();
    QProcess::startDetached(updates::fnProgramExecutable(programFolder), {});
    return installed == 0 ? 0 : 1;
}
