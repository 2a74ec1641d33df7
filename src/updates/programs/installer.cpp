// The update installer: copies the files of the folder it lies in over the program's files
// in the folder given as its parameter.
#include "updates/installation.h"

#include "platform/error.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: Install_Updates.exe PROGRAM-FOLDER\n", stderr);
        return 2;
    }
    try {
        updates::subInstallFiles(QCoreApplication::applicationDirPath(), arguments.at(1));
    } catch (const platform::Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
