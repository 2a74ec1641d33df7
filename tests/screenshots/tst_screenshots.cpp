#include "common/testdatabase.h"

#include "engine/recordrules.h"
#include "locations/catalogue.h"
#include "locations/widgets/frmselectlocation.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "shell/frmabout.h"
#include "shell/frmcommandcentre.h"
#include "shell/frmhelp.h"
#include "platform_widgets/hotimagebutton.h"
#include "shell/windowopeners.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace shell;

namespace {

// Renders a window to a PNG in the build tree, so that its look can be checked from a
// terminal.
void saveScreenshot(QWidget &window, const QString &name)
{
    const QString folder = QStringLiteral(THALASSIX_TEST_OUTPUT "/screenshots");
    QVERIFY(QDir().mkpath(folder));
    const QPixmap picture = window.grab();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// A synchronised logbook of a named diver, so that no question pops up.
void prepareLogbook(TestDatabase &db)
{
    engine::installRecordRules(*db.data, db.context);
    db.open();
    platform::DataSet &system = *db.data->qrySystem;
    system.edit();
    system.setValue(QStringLiteral("System_Last_Synchronise"),
                    platform::daytime::fromDate(QDate::currentDate()));
    system.post();
    platform::DataSet &diver = *db.data->qryDiver;
    diver.edit();
    diver.setValue(QStringLiteral("Diver_First_Name"), QStringLiteral("Alex"));
    diver.setValue(QStringLiteral("Diver_Last_Name"), QStringLiteral("Marlin"));
    diver.post();
}

} // namespace

class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindow_data();
    void mainWindow();
    void aboutBox();
    void helpWindow();
    void selectLocation_data();
    void selectLocation();
};

void TestScreenshots::mainWindow_data()
{
    QTest::addColumn<bool>("debugMode");
    QTest::addColumn<QString>("name");
    QTest::newRow("normal") << false << QStringLiteral("commandcentre");
    QTest::newRow("debug") << true << QStringLiteral("commandcentre-debug");
}

void TestScreenshots::mainWindow()
{
    QFETCH(bool, debugMode);
    QFETCH(QString, name);

    TestDatabase db;
    db.context.debugMode = debugMode;
    prepareLogbook(db);
    TfrmCommandCentre window(db.context, WindowOpeners(), QStringLiteral(THALASSIX_HELP_FILE));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, name);

    // The logbook button under the mouse, with its hint in the status bar.
    auto *logbook = window.findChild<platform::THotImageButton *>(QStringLiteral("cmdLogBook"));
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(logbook, &enter);
    saveScreenshot(window, name + QStringLiteral("-hot"));

    const QString lastMenu = debugMode ? QStringLiteral("BRAXO") : QStringLiteral("Tools");
    for (QAction *action : window.menuBar()->actions()) {
        if (action->text() != lastMenu)
            continue;
        QMenu *menu = action->menu();
        Q_EMIT menu->aboutToShow();
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        saveScreenshot(*menu, name + QStringLiteral("-menu"));
        menu->hide();
    }
}

void TestScreenshots::aboutBox()
{
    TestDatabase db;
    prepareLogbook(db);
    TfrmAbout about(db.context, QCoreApplication::applicationFilePath());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    saveScreenshot(about, QStringLiteral("about"));
}

void TestScreenshots::helpWindow()
{
    HelpService help(QStringLiteral(THALASSIX_HELP_FILE));
    help.showTopic(1);
    QVERIFY(help.window());
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    QTRY_VERIFY(help.window()->hasContents());
    QTest::qWait(100);
    saveScreenshot(*help.window(), QStringLiteral("help-locations"));
    help.showTopic(0);
    saveScreenshot(*help.window(), QStringLiteral("help-contents"));
}

void TestScreenshots::selectLocation_data()
{
    QTest::addColumn<bool>("withSites");
    QTest::addColumn<QString>("name");
    QTest::newRow("with sites") << true << QStringLiteral("selectlocation-sites");
    QTest::newRow("countries and regions") << false << QStringLiteral("selectlocation-regions");
}

void TestScreenshots::selectLocation()
{
    QFETCH(bool, withSites);
    QFETCH(QString, name);
    TestDatabase db;
    prepareLogbook(db);
    locations::subPrepareCatalogue(db.context);
    locations::TfrmSelectLocation picker(*db.context.countryList, db.data->imgFlags,
                                         withSites ? locations::PlaceLevels::WithSites
                                                   : locations::PlaceLevels::CountriesAndRegions);
    picker.subPreselect(QStringLiteral("Egypt"), QStringLiteral("Dahab"),
                        QStringLiteral("The Bells"), withSites ? 2 : 1);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    saveScreenshot(picker, name);
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
