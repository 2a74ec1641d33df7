#include "commands.h"

#include "databasefile.h"
#include "logbookgenerator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace bench {

int runGenerate(int dives, const QString &file, const QDate &firstDay)
{
    if (QFileInfo::exists(file)) {
        std::fprintf(stderr, "%s already exists: name a new file.\n", qPrintable(file));
        return 1;
    }
    if (!QFile::copy(QStringLiteral(THALASSIX_SEED_DATABASE), file)) {
        std::fprintf(stderr, "Cannot copy the seed database %s to %s.\n", THALASSIX_SEED_DATABASE,
                     qPrintable(file));
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QElapsedTimer timer;
    timer.start();
    {
        DatabaseFile database(QStringLiteral("generate"), file);
        generateLogbook(QStringLiteral("generate"), LogbookShape{dives, 1, false, false, firstDay});
    }
    std::printf("generated %d dives in %s in %.1f ms\n", dives, qPrintable(file),
                timer.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace bench
