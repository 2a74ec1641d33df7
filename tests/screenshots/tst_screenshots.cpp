#include "common/testdatabase.h"

#include "engine/lasttendives.h"
#include "engine/recalculation.h"
#include "engine/recordrules.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "locations/placesave.h"
#include "locations/widgets/frmaddlocation.h"
#include "locations/widgets/frmlocation.h"
#include "locations/widgets/frmlocations.h"
#include "locations/widgets/frmregion.h"
#include "locations/widgets/frmselectlocation.h"
#include "logbook/frmlogbook.h"
#include "logbook/frmlogentry.h"
#include "logbook/frmreport.h"
#include "logbook/logentrypictures.h"
#include "logbook/tfilter.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform_widgets/frmprogress.h"
#include "platform_widgets/hotimagebutton.h"
#include "shell/frmabout.h"
#include "shell/frmcommandcentre.h"
#include "shell/frmhelp.h"
#include "shell/windowopeners.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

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

// A few weeks of diving in three countries, with everything a page can show.
void addDives(TestDatabase &db)
{
    struct Dive
    {
        QDate date;
        QTime timeIn;
        const char *country, *region, *site, *buddy, *leader, *centre;
        double depth;
        int bottomTime, start, end, rating, weather, visibility, current, temperature, suit;
        bool hood, gloves, booties, training, night, wreck;
        int trend, top;
        const char *observations;
    };
    const Dive dives[] = {
        {QDate(2023, 8, 14),
         QTime(9, 10),
         "Malta",
         "Malta and Gozo",
         "Um El Faroud",
         "Sam O'Neil",
         "Marija Borg",
         "Gozo Aqua Sports",
         33.0,
         42,
         210,
         60,
         4,
         4,
         3,
         2,
         3,
         2,
         false,
         false,
         true,
         false,
         false,
         true,
         0,
         58,
         "Tanker upright on the sand; swam through the bridge."},
        {QDate(2023, 8, 15),
         QTime(10, 30),
         "Malta",
         "Malta and Gozo",
         "Blue Hole",
         "Sam O'Neil",
         "Marija Borg",
         "Gozo Aqua Sports",
         18.5,
         51,
         200,
         80,
         5,
         4,
         4,
         3,
         3,
         2,
         false,
         false,
         true,
         false,
         false,
         false,
         -1,
         66,
         "Through the arch to the open sea, then the Coral Cave."},
        {QDate(2024, 3, 2),
         QTime(8, 40),
         "Egypt",
         "Dahab",
         "The Canyon",
         "Lena Fischer",
         "Ahmed Saleh",
         "Dahab Divers",
         28.4,
         38,
         210,
         70,
         4,
         4,
         4,
         3,
         3,
         1,
         false,
         false,
         true,
         false,
         false,
         false,
         1,
         47,
         "Entered at 18 m and left by the opening at the far end."},
        {QDate(2024, 3, 2),
         QTime(14, 5),
         "Egypt",
         "Dahab",
         "Blue Hole",
         "Lena Fischer",
         "Ahmed Saleh",
         "Dahab Divers",
         24.0,
         47,
         200,
         60,
         5,
         4,
         4,
         2,
         3,
         1,
         true,
         false,
         true,
         false,
         false,
         false,
         -1,
         64,
         "Bells to Blue Hole along the wall. Napoleon wrasse at the saddle, a turtle resting "
         "under the overhang at 15 m.\nSafety stop over the lagoon with a school of fusiliers."},
        {QDate(2024, 3, 3),
         QTime(19, 20),
         "Egypt",
         "Dahab",
         "The Bells",
         "Sam O'Neil",
         "Ahmed Saleh",
         "Dahab Divers",
         16.0,
         40,
         200,
         90,
         3,
         3,
         3,
         2,
         2,
         2,
         true,
         true,
         true,
         true,
         true,
         false,
         0,
         58,
         "Night dive: Spanish dancer and sleeping parrotfish."},
    };
    const QVariantMap firstDive{{QStringLiteral("n"), 0}};
    int number = 0;
    for (const Dive &d : dives) {
        QVariantMap row{{QStringLiteral("Diver_Seq"), 1},
                        {QStringLiteral("Log_Dive_Number"), ++number},
                        {QStringLiteral("Log_Date"), platform::daytime::fromDate(d.date)},
                        {QStringLiteral("Log_Dive_Time_In"), platform::daytime::fromTime(d.timeIn)},
                        {QStringLiteral("Log_Country"), QString::fromUtf8(d.country)},
                        {QStringLiteral("Log_Region"), QString::fromUtf8(d.region)},
                        {QStringLiteral("Log_Location"), QString::fromUtf8(d.site)},
                        {QStringLiteral("Log_Buddy"), QString::fromUtf8(d.buddy)},
                        {QStringLiteral("Log_Leader"), QString::fromUtf8(d.leader)},
                        {QStringLiteral("Log_Dive_Centre"), QString::fromUtf8(d.centre)},
                        {QStringLiteral("Log_Depth"), d.depth},
                        {QStringLiteral("Log_Bottom_Time"), d.bottomTime},
                        {QStringLiteral("Log_Pressure_Start"), d.start},
                        {QStringLiteral("Log_Pressure_End"), d.end},
                        {QStringLiteral("Log_5m_Safety"), 3},
                        {QStringLiteral("Tank_ID"), 2},
                        {QStringLiteral("Mix_ID"), 1},
                        {QStringLiteral("Log_Weights"), 6},
                        {QStringLiteral("Log_Weights_Units"), QStringLiteral("Kg")},
                        {QStringLiteral("Log_Extras"), QStringLiteral("Torch, SMB")},
                        {QStringLiteral("Log_Rating"), d.rating},
                        {QStringLiteral("Log_Weather"), d.weather},
                        {QStringLiteral("Log_Visibility"), d.visibility},
                        {QStringLiteral("Log_Current"), d.current},
                        {QStringLiteral("Log_Temperature"), d.temperature},
                        {QStringLiteral("Log_Suit"), d.suit},
                        {QStringLiteral("Log_Hood"), d.hood},
                        {QStringLiteral("Log_Gloves"), d.gloves},
                        {QStringLiteral("Log_Booties"), d.booties},
                        {QStringLiteral("Log_Fun"), !d.training},
                        {QStringLiteral("Log_Training"), d.training},
                        {QStringLiteral("Log_Night"), d.night},
                        {QStringLiteral("Log_Wreck"), d.wreck},
                        {QStringLiteral("Log_Air_Consumption_Trend"), d.trend},
                        {QStringLiteral("Log_Air_Consumption_Visible"), true},
                        {QStringLiteral("Log_Air_Consumption_Top"), d.top},
                        {QStringLiteral("Log_Observations"), QString::fromUtf8(d.observations)},
                        {QStringLiteral("Log_Sync_Status"), 1}};
        const QStringList columns = row.keys();
        QVERIFY(foundation::fnExecSQL(
            QStringLiteral("INSERT INTO tblLog (%1) VALUES (:%2)")
                .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
            row));
    }
    foundation::subReopenQuery(*db.data->qryLogbook);
    logbook::subFillLogbookPictures(*db.data);
    db.context.logbookFilter = logbook::fnNewSearchFilter();
}

// A few dive centres for the Red Sea regions: the seed has none.
void addOperators()
{
    const struct
    {
        int id;
        const char *name, *address, *phone, *email, *web, *info;
        double sales;
        QList<int> regions;
    } operators[] = {{1,
                      "Blue Hole Divers",
                      "Mashraba, Dahab, South Sinai",
                      "+20 69 364 0000",
                      "info@example.org",
                      "www.example.org",
                      "Shore and boat dives, nitrox, small groups.",
                      40,
                      {1, 2}},
                     {2,
                      "Ras Mohammed Dive Centre",
                      "Naama Bay, Sharm el-Sheikh",
                      "+20 69 360 0000",
                      "dive@example.com",
                      "example.com",
                      "Daily boats to Ras Mohammed and Tiran.",
                      25,
                      {1}},
                     {3, "Closed For Good", "Hurghada", "", "", "", "", 0, {1}}};
    for (const auto &o : operators) {
        QVERIFY(foundation::fnExecSQL(
            QStringLiteral("INSERT INTO tblOperator (Operator_ID, Operator_Name, "
                           "Operator_Address, Operator_Phone, Operator_Email, Operator_WWW, "
                           "Operator_Info, Operator_Active, Operator_Sales_In_Period) VALUES "
                           "(:id, :name, :address, :phone, :email, :web, :info, :active, :sales)"),
            {{QStringLiteral("id"), o.id},
             {QStringLiteral("name"), QString::fromUtf8(o.name)},
             {QStringLiteral("address"), QString::fromUtf8(o.address)},
             {QStringLiteral("phone"), QString::fromUtf8(o.phone)},
             {QStringLiteral("email"), QString::fromUtf8(o.email)},
             {QStringLiteral("web"), QString::fromUtf8(o.web)},
             {QStringLiteral("info"), QString::fromUtf8(o.info)},
             {QStringLiteral("active"), o.id != 3 ? 1 : 0},
             {QStringLiteral("sales"), o.sales}}));
        for (int region : o.regions)
            QVERIFY(foundation::fnExecSQL(
                QStringLiteral("INSERT INTO tblOperatorRegion (Operator_ID, Region_ID) "
                               "VALUES (:id, :region)"),
                {{QStringLiteral("id"), o.id}, {QStringLiteral("region"), region}}));
    }
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("UPDATE tblLocation SET Location_Stars = 4, Location_Votes = 12, "
                       "Location_Author_Name = 'Thalassix', Location_Author_WWW = 'example.org', "
                       "Location_Author_Flickr = 'flickr.com/x' WHERE Location_Seq = 2")));
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("UPDATE tblRegion SET Region_Overview = 'The southern tip of the Sinai, "
                       "a national park since 1983.', Region_Author_Name = 'Thalassix', "
                       "Region_Author_WWW = 'example.org' WHERE Region_Seq = 1")));
}

QTreeWidgetItem *selectPath(QTreeWidget *tree, const QStringList &path)
{
    QTreeWidgetItem *parent = tree->invisibleRootItem();
    QTreeWidgetItem *node = nullptr;
    for (const QString &text : path) {
        node = nullptr;
        for (int i = 0; i < parent->childCount() && !node; ++i)
            if (parent->child(i)->text(0) == text)
                node = parent->child(i);
        if (!node)
            return nullptr;
        tree->setCurrentItem(node);
        parent = node;
    }
    return node;
}

// Closes the logbook's windows before the data module goes.
struct LogbookWindows
{
    ~LogbookWindows()
    {
        delete logbook::frmReport();
        delete logbook::frmLogbook();
    }
};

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
    void logbookBrowser();
    void logbookReports_data();
    void logbookReports();
    void logEntry_data();
    void logEntry();
    void progressWindow();
    void locationsBrowser_data();
    void locationsBrowser();
    void locationEditor_data();
    void locationEditor();
    void regionEditor();
    void newPlaceDialog();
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

void TestScreenshots::logbookBrowser()
{
    TestDatabase db;
    prepareLogbook(db);
    addDives(db);
    LogbookWindows windows;
    logbook::ShowLogbook(db.context);
    logbook::TfrmLogbook &window = *logbook::frmLogbook();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTreeWidgetItem *countries = window.tvDiveLogs->topLevelItem(0)->child(0);
    window.tvDiveLogs->setCurrentItem(countries);
    QVERIFY(
        db.data->qryLogbook->locate(QStringLiteral("Log_Location"), QStringLiteral("Blue Hole")));
    saveScreenshot(window, QStringLiteral("logbook"));

    window.cmdFindClick();
    window.cboSearchIn->setCurrentIndex(window.cboSearchIn->findText(QStringLiteral("Buddy Name")));
    window.cboSearchInClick();
    window.cboLookFor->setCurrentText(QStringLiteral("Sam O'Neil"));
    window.cmdSearchClick();
    saveScreenshot(window, QStringLiteral("logbook-search"));
}

void TestScreenshots::logbookReports_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("name");
    QTest::newRow("index of dives") << 1 << QStringLiteral("report-index");
    QTest::newRow("log entry page") << 2 << QStringLiteral("report-logentry");
}

void TestScreenshots::logbookReports()
{
    QFETCH(int, report);
    QFETCH(QString, name);

    TestDatabase db;
    prepareLogbook(db);
    addDives(db);
    LogbookWindows windows;
    const int blueHole = foundation::fnLocalInteger(QStringLiteral(
        "SELECT Log_Seq FROM tblLog WHERE Log_Location = 'Blue Hole' AND Log_Country = 'Egypt'"));
    logbook::ShowReport(report,
                        report == 1 ? QString() : QStringLiteral("Log_Seq = %1").arg(blueHole));
    logbook::TfrmReport *preview = logbook::frmReport();
    QVERIFY(preview);
    preview->showNormal();
    preview->resize(1000, 860);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    preview->cmdPreview_Page_WidthClick();
    saveScreenshot(*preview, name);
}

void TestScreenshots::logEntry_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("name");
    QTest::newRow("new dive") << QString() << QStringLiteral("logentry-new");
    QTest::newRow("every field filled")
        << QStringLiteral("Blue Hole") << QStringLiteral("logentry-filled");
}

void TestScreenshots::logEntry()
{
    QFETCH(QString, site);
    QFETCH(QString, name);

    TestDatabase db;
    prepareLogbook(db);
    addDives(db);
    locations::subPrepareCatalogue(db.context);
    db.context.lastTenDives = std::make_shared<engine::TLastTenDives>();
    // The planner figures and the air-consumption history of every dive.
    engine::subRecalculateLogbook(0);
    const int logSeq = site.isEmpty()
                           ? 0
                           : foundation::fnLocalInteger(
                                 QStringLiteral("SELECT Log_Seq FROM tblLog WHERE Log_Location = "
                                                ":site AND Log_Country = 'Egypt'"),
                                 {{QStringLiteral("site"), site}});
    logbook::TfrmLogEntry editor(db.context);
    editor.subOpenLogEntry(logSeq);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    saveScreenshot(editor, name);
}

void TestScreenshots::progressWindow()
{
    platform::TfrmProgress progress;
    progress.open(40, QStringLiteral("Recalculating Pressure Groups"));
    for (int i = 0; i < 15; ++i)
        progress.step();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    saveScreenshot(progress, QStringLiteral("progress"));
    progress.close();
}

void TestScreenshots::locationsBrowser_data()
{
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing") << QPoint(-1, -1) << QPoint(5, 220) << QStringList{}
                             << QStringLiteral("locations");
    QTest::newRow("continent") << QPoint(220, 140) << QPoint(60, 60) << QStringList{}
                               << QStringLiteral("locations-continent");
    for (int area = 1; area <= 6; ++area) {
        const QPoint inside = area == 1   ? QPoint(60, 60)
                              : area == 2 ? QPoint(130, 170)
                              : area == 3 ? QPoint(220, 50)
                              : area == 4 ? QPoint(220, 140)
                              : area == 5 ? QPoint(320, 80)
                                          : QPoint(360, 180);
        QTest::newRow(qPrintable(QStringLiteral("map %1").arg(area)))
            << inside << inside << QStringList{} << QStringLiteral("locations-map-%1").arg(area);
    }
    QTest::newRow("region") << QPoint(220, 140) << QPoint(5, 220)
                            << QStringList{"Egypt", "Ras Mohammed"}
                            << QStringLiteral("locations-region");
    QTest::newRow("site") << QPoint(220, 140) << QPoint(5, 220)
                          << QStringList{"Egypt", "Ras Mohammed", "SS Dunraven"}
                          << QStringLiteral("locations-site");
}

void TestScreenshots::locationsBrowser()
{
    QFETCH(QPoint, click);
    QFETCH(QPoint, hover);
    QFETCH(QStringList, path);
    QFETCH(QString, name);
    TestDatabase db;
    prepareLogbook(db);
    locations::subPrepareCatalogue(db.context);
    logbook::subFillLogbookPictures(*db.data);
    addOperators();
    foundation::subReopenQuery(*db.data->qryRegion);
    locations::TfrmLocations window(db.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (click.x() >= 0)
        window.imgWorldMouseDown(click);
    window.imgWorldMouseMove(hover);
    if (!path.isEmpty())
        QVERIFY(selectPath(window.tvLocations, path));
    saveScreenshot(window, name);
}

void TestScreenshots::locationEditor_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("name");
    QTest::newRow("new site") << 0 << 0 << QStringLiteral("location-new");
    QTest::newRow("information") << 0 << 1 << QStringLiteral("location-information");
    QTest::newRow("diving") << 1 << 1 << QStringLiteral("location-diving");
    QTest::newRow("details") << 2 << 1 << QStringLiteral("location-details");
    QTest::newRow("map") << 3 << 1 << QStringLiteral("location-map");
    QTest::newRow("photo") << 4 << 1 << QStringLiteral("location-photo");
    QTest::newRow("sharing") << 5 << 1 << QStringLiteral("location-sharing");
}

void TestScreenshots::locationEditor()
{
    QFETCH(int, page);
    QFETCH(int, seq);
    QFETCH(QString, name);
    TestDatabase db;
    prepareLogbook(db);
    locations::subPrepareCatalogue(db.context);
    logbook::subFillLogbookPictures(*db.data);
    QVERIFY(foundation::fnExecSQL(QStringLiteral("UPDATE tblDiver SET Diver_ID = 12")));
    QVERIFY(foundation::fnExecSQL(QStringLiteral(
        "UPDATE tblLocation SET Location_Level = 2, Location_Stars = 4, Location_Votes = 12, "
        "Location_Author_Name = 'Thalassix', Location_Author_WWW = 'example.org', "
        "Location_Author_YouTube = 'youtube.com/x', Location_Depth_Text = '5 - 30 m', "
        "Location_Visibility = '20 - 40 m', Location_Conditions = 'Strong currents at the "
        "point; drift from Shark to Yolanda.' WHERE Location_Seq = 1")));
    QTreeWidget detached;
    locations::QtPlaceTree tree(&detached, db.data->imgFlags);
    locations::TBrowserTree browser{tree, nullptr};
    locations::TfrmLocation editor(db.context, browser);
    editor.subOpen(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), seq);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    if (page == 3 || page == 4) {
        QImage picture(800, 500, QImage::Format_RGB32);
        picture.fill(QColor(0x2a, 0x7a, 0xb8));
        QPainter painter(&picture);
        painter.setBrush(QColor(0xf2, 0xd4, 0x8c));
        painter.drawEllipse(QRect(200, 120, 400, 260));
        painter.end();
        const QString path = db.folder() + QStringLiteral("/site.png");
        QVERIFY(picture.save(path));
        QVERIFY(editor.subSetPicture(path, page == 3));
    }
    editor.pgLocation->setCurrentIndex(page);
    saveScreenshot(editor, name);
}

void TestScreenshots::regionEditor()
{
    TestDatabase db;
    prepareLogbook(db);
    locations::subPrepareCatalogue(db.context);
    QVERIFY(foundation::fnExecSQL(QStringLiteral(
        "UPDATE tblRegion SET Region_Overview = 'The southern tip of the Sinai.', "
        "Region_Best_Time = 'All year; calmest from April to June.', Region_Author_Name = "
        "'Thalassix', Region_Author_WWW = 'example.org', Region_Author_Facebook = 'fb.com/x' "
        "WHERE Region_Seq = 1")));
    QTreeWidget detached;
    locations::QtPlaceTree tree(&detached, db.data->imgFlags);
    locations::TBrowserTree browser{tree, nullptr};
    locations::TfrmRegion editor(db.context, browser);
    editor.subOpen(QStringLiteral("Egypt"), 1);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    saveScreenshot(editor, QStringLiteral("region"));
    locations::TfrmRegion added(db.context, browser);
    added.subOpen(QStringLiteral("Egypt"), 0);
    added.show();
    QVERIFY(QTest::qWaitForWindowExposed(&added));
    saveScreenshot(added, QStringLiteral("region-new"));
}

void TestScreenshots::newPlaceDialog()
{
    locations::TfrmAddLocation dialog(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    saveScreenshot(dialog, QStringLiteral("addlocation"));
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
