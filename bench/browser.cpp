#include "commands.h"
#include "scratchfolder.h"

#include "databasefile.h"
#include "engine/recordrules.h"
#include "foundation/context.h"
#include "foundation/datamodule.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "logbook/frmlogbook.h"
#include "logbook/frmreport.h"
#include "logbook/logbookselections.h"
#include "platform/dataset.h"
#include "platform/dberror.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTreeWidget>

#include <cstdio>
#include <functional>

namespace bench {

namespace {

constexpr double openingGoal = 500.0;
constexpr double selectingGoal = 300.0;

double millisecondsOf(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return timer.nsecsElapsed() / 1e6;
}

// Buddies and dive centres spread over the dives, so that the tree has as many nodes
// as a real logbook's.
void addCompanions(const QString &file)
{
    DatabaseFile database(QStringLiteral("companions"), file);
    QSqlQuery update(QSqlDatabase::database(QStringLiteral("companions"), false));
    platform::execOrThrow(
        update, QStringLiteral("UPDATE tblLog SET Log_Buddy = 'Buddy ' || (Log_Seq % 150), "
                               "Log_Dive_Centre = 'Centre ' || (Log_Seq % 40)"));
}

// The country node whose dives are most numerous.
QTreeWidgetItem *busiestCountry(const logbook::TfrmLogbook &window)
{
    QTreeWidgetItem *countries = window.tvDiveLogs->topLevelItem(0)->child(0);
    QTreeWidgetItem *busiest = nullptr;
    int most = -1;
    for (int i = 0; i < countries->childCount(); ++i) {
        const int dives = foundation::fnLocalInteger(
            QStringLiteral(
                "SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 3 AND Log_Country = :c"),
            {{QStringLiteral("c"), countries->child(i)->text(0)}});
        if (dives > most) {
            most = dives;
            busiest = countries->child(i);
        }
    }
    return busiest;
}

void printFigure(const char *what, double milliseconds, double goal = 0.0)
{
    std::printf("%-30s %9.1f ms", what, milliseconds);
    if (goal > 0.0)
        std::printf("  (goal %.0f ms: %s)", goal, milliseconds < goal ? "met" : "MISSED");
    std::printf("\n");
}

int measure(const QString &file)
{
    foundation::Context context;
    platform::ScriptedDialogs dialogs;
    context.dialogs = &dialogs;
    foundation::Context::install(&context);
    foundation::TfrmData data(context);
    context.frmData = &data;
    engine::installRecordRules(data, context);
    data.DataModuleCreate({file, foundation::fnDefaultRemoteConnectionString(),
                           QStringLiteral(THALASSIX_SEED_DATABASE)});
    context.logbookFilter = logbook::fnNewSearchFilter();
    locations::subPrepareCatalogue(context);

    platform::DataSet &query = *data.qryLogbook;
    const double reopen = millisecondsOf([&] {
        query.close();
        query.open();
    });
    int nodes = 0;
    const double tree = millisecondsOf([&] {
        const std::function<void(const QVector<logbook::TSelection> &)> count =
            [&](const QVector<logbook::TSelection> &selections) {
                nodes += int(selections.size());
                for (const logbook::TSelection &s : selections)
                    count(s.children);
            };
        count(logbook::fnLogbookSelections(*context.countryList, context.logbookFilter));
    });
    const double opening = millisecondsOf([&] {
        logbook::ShowLogbook(context);
        QApplication::processEvents();
    });
    logbook::TfrmLogbook &window = *logbook::frmLogbook();
    QTreeWidgetItem *country = busiestCountry(window);
    const QString countryName = country->text(0);
    const double selecting = millisecondsOf([&] {
        window.tvDiveLogs->setCurrentItem(country);
        QApplication::processEvents();
    });
    const int countryDives = query.recordCount();
    const double index = millisecondsOf([&] {
        window.cmdPrintClick();
        QApplication::processEvents();
    });
    const int indexPages = logbook::frmReport() ? logbook::frmReport()->pageCount() : 0;
    delete logbook::frmReport();
    delete logbook::frmLogbook();

    std::printf("live dives                     %9d\n",
                foundation::fnLocalInteger(
                    QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status <> 3")));
    std::printf("tree nodes                     %9d\n", nodes);
    printFigure("query (close and open)", reopen);
    printFigure("tree (selections read)", tree);
    printFigure("opening the browser", opening, openingGoal);
    std::printf("country node                   %s, %d dives\n", qPrintable(countryName),
                countryDives);
    printFigure("selecting the country node", selecting, selectingGoal);
    std::printf("index of dives preview         %9.1f ms (%d pages)\n", index, indexPages);
    foundation::Context::install(nullptr);
    return 0;
}

} // namespace

int runBrowser(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "There is no logbook %s.\n", qPrintable(file));
        return 1;
    }
    // The browser runs on a copy: the companions added for the tree stay out of FILE.
    ScratchFolder scratch(QStringLiteral("browser"));
    const QString copy = scratch.filePath(QStringLiteral("browser.dat"));
    if (!scratch.isValid() || !copyDatabase(file, copy)) {
        std::fprintf(stderr, "Cannot copy %s.\n", qPrintable(file));
        return 1;
    }
    addCompanions(copy);
    return measure(copy);
}

} // namespace bench
