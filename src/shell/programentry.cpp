#include "programentry.h"

#include "engine/lasttendives.h"
#include "engine/recordrules.h"
#include "equipment/servicereminders.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/startup.h"
#include "frmcommandcentre.h"
#include "instancegate.h"
#include "locations/catalogue.h"
#include "logbook/frmlogentry.h"
#include "logbook/logentrypictures.h"
#include "logbook/tfilter.h"
#include "platform/dberror.h"
#include "platform/paths.h"
#include "platform_widgets/frmprogress.h"
#include "platform_widgets/qtdialogs.h"
#include "platform_widgets/tapplication.h"

#include <QIcon>
#include <QProcess>

#include <cstdio>

namespace shell {

namespace {

// A start-up failure ends the program, so it goes to the standard error stream as well;
// the message box only where there is a screen to show it on.
void subReportStartupFailure(platform::Dialogs &dialogs, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    const QString screen = QGuiApplication::platformName();
    if (screen != QLatin1String("offscreen") && screen != QLatin1String("minimal"))
        dialogs.error(text);
}

} // namespace

int runThalassix(int argc, char *argv[])
{
    platform::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Thalassix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Thalassix"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The desktop entry's name, so that the desktop matches the windows to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.thalassix.Thalassix"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icons/thalassix.svg")));

    platform::QtDialogs dialogs;
    TInstanceGate gate(platform::appDataFolder());
    if (!gate.tryHold()) {
        if (!gate.askRunningToShow())
            subReportStartupFailure(dialogs,
                                    QStringLiteral("Thalassix is already open on this logbook "
                                                   "but does not answer. Close it and start "
                                                   "Thalassix again."));
        return 0;
    }

    foundation::Context context;
    const foundation::CommandLine options =
        foundation::fnParseCommandLine(QApplication::arguments());
    context.debugMode = options.debugMode;
    context.ignoreUpdateMode = options.ignoreUpdateMode;
    foundation::Context::install(&context);

    if (!context.ignoreUpdateMode) {
        const auto started = foundation::subApplyPendingUpdate(
            foundation::fnPendingUpdateFolder(), QApplication::applicationFilePath(),
            [](const QString &program, const QString &argument) {
                return QProcess::startDetached(program, {argument});
            });
        if (started == foundation::PendingUpdate::LauncherStarted)
            return 0;
    }

    platform::TfrmProgress progress;
    context.dialogs = &dialogs;
    context.progress = &progress;
    app.setErrorReporter([&dialogs](const QString &text) { dialogs.error(text); });

    foundation::TfrmData frmData(context);
    context.frmData = &frmData;
    // Before the queries open, so that the rows read at start have their calculated columns.
    engine::installRecordRules(frmData, context);
    try {
        frmData.DataModuleCreate(
            foundation::fnReadDatabaseSettings(QApplication::applicationFilePath()));
        locations::subPrepareCatalogue(context);
    } catch (const foundation::StartupError &e) {
        subReportStartupFailure(dialogs, e.message());
        return 1;
    } catch (const platform::DbError &e) {
        subReportStartupFailure(dialogs,
                                QStringLiteral("Thalassix could not prepare the logbook %1: %2")
                                    .arg(frmData.databasePath(), e.message()));
        return 1;
    }
    context.lastTenDives = std::make_shared<engine::TLastTenDives>();
    context.logbookFilter = logbook::fnNewSearchFilter();
    logbook::subFillLogbookPictures(frmData);
    try {
        equipment::subCheckServiceReminders(context);
    } catch (const platform::DbError &e) {
        // The reminder only informs: the program starts without it.
        dialogs.error(QStringLiteral("Thalassix could not check your equipment for services "
                                     "that are due: %1")
                          .arg(e.message()));
    }

    TfrmCommandCentre frmCommandCentre(context, fnProgramWindows(context), fnHelpFile());
    frmCommandCentre.show();
    QObject::connect(&gate, &TInstanceGate::showRequested, &frmCommandCentre,
                     [&frmCommandCentre] { subBringToFront(frmCommandCentre); });
    const int result = QApplication::exec();
    foundation::Context::install(nullptr);
    return result;
}

} // namespace shell
