#include "commands.h"
#include "scratchfolder.h"

#include "engine/recordrules.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "platform/dialogs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace bench {

namespace {

constexpr int opens = 20;

double openMilliseconds(const QString &file)
{
    foundation::Context context;
    platform::ScriptedDialogs dialogs;
    context.dialogs = &dialogs;
    foundation::Context::install(&context);
    QElapsedTimer timer;
    timer.start();
    {
        foundation::TfrmData data(context);
        context.frmData = &data;
        engine::installRecordRules(data, context);
        data.DataModuleCreate({file, foundation::fnDefaultRemoteConnectionString(),
                               QStringLiteral(THALASSIX_SEED_DATABASE)});
    }
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    foundation::Context::install(nullptr);
    return milliseconds;
}

} // namespace

int runStartup(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "There is no logbook %s.\n", qPrintable(file));
        return 1;
    }
    // The first open of a generated logbook adds what the program adds once; the figure is
    // the best of the opens after it, as a diver's start finds the logbook.
    ScratchFolder scratch(QStringLiteral("startup"));
    const QString copy = scratch.filePath(QStringLiteral("startup.dat"));
    if (!scratch.isValid() || !copyDatabase(file, copy)) {
        std::fprintf(stderr, "Cannot copy %s.\n", qPrintable(file));
        return 1;
    }
    const double first = openMilliseconds(copy);
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < opens; ++i)
        best = std::min(best, openMilliseconds(copy));
    std::printf("first open                     %9.1f ms\n", first);
    std::printf("start-up (best of %d)          %9.1f ms\n", opens, best);
    return 0;
}

} // namespace bench
