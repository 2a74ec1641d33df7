/*
 * Builds a Qt Test suite that opens the program's windows against a throwaway TestDatabase, seeds
 * it with sample dives, gear, dive centres or diver details, drives each window into one state and
 * writes a PNG of it under the test output folder. The helpers in the anonymous namespaces open
 * and fill the database through the data module's queries and direct SQL. They reopen the queries
 * they touch, so a window built afterwards reads the new rows. Data-driven slots pair a _data
 * method, whose rows name a state and a file, with a test method that fetches them. Windows
 * reached through Show functions are deleted before their TestDatabase, either by a LogbookWindows
 * guard or by a unique_ptr declared after it. The pictures are only written; nothing compares
 * them.
 */
#include "calculators/widgets/frmcalculators.h"
#include "calculators/widgets/plannerpanel.h"
#include "common/testdatabase.h"

#include "diver/widgets/frmcourse.h"
#include "diver/widgets/frmdiver.h"
#include "diver/widgets/frmsettings.h"
#include "diver/widgets/frmwhoareyou.h"
#include "engine/lasttendives.h"
#include "engine/recalculation.h"
#include "engine/recordrules.h"
#include "equipment/widgets/frmequipment.h"
#include "equipment/widgets/frmequipmentlist.h"
#include "equipment/widgets/frmservice.h"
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
#include "logbookgenerator.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/secrets.h"
#include "platform_widgets/frmprogress.h"
#include "platform_widgets/hotimagebutton.h"
#include "shell/frmabout.h"
#include "shell/frmcommandcentre.h"
#include "shell/frmhelp.h"
#include "shell/windowopeners.h"
#include "statistics/widgets/frmstatistics.h"
#include "sync/testcentral.h"
#include "sync/widgets/frmsynchronise.h"
#include "sync/widgets/frmweblogin.h"
#include "updates/testarchives.h"
#include "updates/testftpserver.h"
#include "updates/widgets/frmwebupdate.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

using namespace shell;

namespace {

// Renders a window to a PNG in the build tree, so that its look can be checked from a
// terminal.
void saveScreenshot(QWidget &window, const QString &name)
{
    // The macro and the literal join at compile time into one path. mkpath also returns true when
    // the folder is already there, so every call after the first passes this check.
    const QString folder = QStringLiteral(THALASSIX_TEST_OUTPUT "/screenshots");
    // A failing QVERIFY inside this void helper marks the running test as failed and returns from
    // the helper only. The calling test then carries on to its next line.
    QVERIFY(QDir().mkpath(folder));
    // grab() renders the widget and its children into a pixmap itself, so the picture does not
    // depend on what the screen shows at that moment.
    const QPixmap picture = window.grab();
    QVERIFY(!picture.isNull());
    // The file is named after the caller's name, so "logbook" becomes screenshots/logbook.png. A
    // second call with the same name overwrites the first picture, which is why data rows each
    // pass their own name.
    QVERIFY(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

// A synchronised logbook of a named diver, so that no question pops up.
void prepareLogbook(TestDatabase &db)
{
    // The record rules are installed before open(), the same order prepareSynchronise keeps.
    engine::installRecordRules(*db.data, db.context);
    db.open();
    platform::DataSet &system = *db.data->qrySystem;
    system.edit();
    // The value is stored in the daytime form of today's date, not as a QDate.
    system.setValue(QStringLiteral("System_Last_Synchronise"),
                    platform::daytime::fromDate(QDate::currentDate()));
    system.post();
    platform::DataSet &diver = *db.data->qryDiver;
    diver.edit();
    diver.setValue(QStringLiteral("Diver_First_Name"), QStringLiteral("Alex"));
    diver.setValue(QStringLiteral("Diver_Last_Name"), QStringLiteral("Marlin"));
    // A nonzero Diver_ID is what the "never synchronised" row of mainWindow resets to 0.
    diver.setValue(QStringLiteral("Diver_ID"), 1);
    diver.post();
}

// A few weeks of diving in three countries, with everything a page can show.
void addDives(TestDatabase &db)
{
    // One logbook row as plain literals. The initialisers below fill these fields by position, so
    // a field added or moved here shifts every value after it in all five dives.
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
    // Five dives: two in one country and three in Egypt, two of them on the same day. "Blue Hole"
    // appears in both countries, so later lookups of a single dive filter on Log_Country as well
    // as Log_Location.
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
    // Pre-incremented in the row, so the dives get numbers 1 to 5 in table order.
    int number = 0;
    for (const Dive &d : dives) {
        // Column name to value. Diver_Seq 1 ties every dive to the single diver. Tank, mix,
        // weights, extras and safety stop are the same for all dives. Log_Fun is set to the
        // opposite of training, so the two flags never agree.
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
        // The column list and the placeholders come from the same key list, so they always line
        // up. For example, keys (Diver_Seq, Log_5m_Safety, …) give "INSERT INTO tblLog (Diver_Seq,
        // Log_5m_Safety, …) VALUES (:Diver_Seq, :Log_5m_Safety, …)". The first colon comes from
        // the template and the rest from the join.
        const QStringList columns = row.keys();
        QVERIFY(foundation::fnExecSQL(
            QStringLiteral("INSERT INTO tblLog (%1) VALUES (:%2)")
                .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
            row));
    }
    // The logbook query is reopened because its open result set does not include rows inserted
    // with SQL. The pictures and a fresh search filter are then built over the new rows.
    foundation::subReopenQuery(*db.data->qryLogbook);
    logbook::subFillLogbookPictures(*db.data);
    db.context.logbookFilter = logbook::fnNewSearchFilter();
}

// Three pieces of gear, the regulator with two services.
void addEquipment()
{
    // One equipment row. As with Dive, the initialisers fill the fields by position.
    struct Item
    {
        const char *name, *type, *makeModel, *size, *serial, *from, *notes;
        QDate purchased, warrantyEnd, nextService;
        int remind;
    };
    // The three items cover both full and empty data. The wetsuit has no serial, notes or next
    // service date, and a reminder of 0, so editors and lists show blank fields beside filled
    // ones.
    const Item items[] = {
        {"Regulator", "Regulator", "Apeks XTX50", "", "XTX-20931", "Blue Water Divers, Sliema",
         "Octopus hose replaced in 2022.\nDIN fitting.", QDate(2019, 5, 2), QDate(2021, 5, 2),
         QDate(2024, 5, 2), 2},
        {"Zoë's wetsuit", "Exposure suit", "Bare Velocity 7mm", "ML", "", "Dive shop Hurghada", "",
         QDate(2021, 3, 18), QDate(2023, 3, 18), QDate(), 0},
        {"Computer", "Dive computer", "Shearwater Peregrine", "", "PG-55120", "Online",
         "Battery changed by the diver.", QDate(2022, 11, 30), QDate(2024, 11, 30),
         QDate(2024, 11, 30), 1}};
    // The sequence numbers run 1 to 3 in table order, so the regulator is 1. The service rows and
    // the equipment tests rely on that number.
    int seq = 0;
    // An invalid QDate, like the wetsuit's next service, becomes a null QVariant, so the column is
    // stored as NULL. A valid date is passed in its daytime form.
    const auto day = [](const QDate &date) {
        return date.isValid() ? QVariant(platform::daytime::fromDate(date)) : QVariant();
    };
    for (const Item &item : items) {
        ++seq;
        QVERIFY(foundation::fnExecSQL(
            QStringLiteral(
                "INSERT INTO tblEquipment (Equipment_Seq, Equipment_Name, Equipment_Type, "
                "Equipment_Make_Model, Equipment_Size, Equipment_Serial_Number, "
                "Equipment_Purchased_From, Equipment_Notes, Equipment_Purchase_Date, "
                "Equipment_Warranty_Expiry, Equipment_Next_Service, Remind_Seq) VALUES (:seq, "
                ":name, :type, :model, :size, :serial, :from, :notes, :bought, :warranty, :next, "
                ":remind)"),
            {{QStringLiteral("seq"), seq},
             {QStringLiteral("name"), QString::fromUtf8(item.name)},
             {QStringLiteral("type"), QString::fromUtf8(item.type)},
             {QStringLiteral("model"), QString::fromUtf8(item.makeModel)},
             {QStringLiteral("size"), QString::fromUtf8(item.size)},
             {QStringLiteral("serial"), QString::fromUtf8(item.serial)},
             {QStringLiteral("from"), QString::fromUtf8(item.from)},
             {QStringLiteral("notes"), QString::fromUtf8(item.notes)},
             {QStringLiteral("bought"), day(item.purchased)},
             {QStringLiteral("warranty"), day(item.warrantyEnd)},
             {QStringLiteral("next"), day(item.nextService)},
             {QStringLiteral("remind"), item.remind}}));
    }
    // Service history for the regulator. The SQL below hard-codes Equipment_Seq 1, so both rows
    // belong to it.
    const struct
    {
        QDate date;
        const char *company, *notes;
    } services[] = {{QDate(2022, 5, 10), "Blue Water Divers",
                     "Annual service: first and second stage overhauled, octopus hose replaced, "
                     "intermediate pressure checked at 9.5 bar."},
                    {QDate(2023, 5, 4), "Reef Tech Malta", "Annual service, no parts needed."}};
    // Service_Seq runs 1 and 2.
    int serviceSeq = 0;
    for (const auto &service : services)
        QVERIFY(foundation::fnExecSQL(
            QStringLiteral("INSERT INTO tblService (Service_Seq, Equipment_Seq, Service_Date, "
                           "Service_Company, Service_Notes) VALUES (:seq, 1, :date, :company, "
                           ":notes)"),
            {{QStringLiteral("seq"), ++serviceSeq},
             {QStringLiteral("date"), platform::daytime::fromDate(service.date)},
             {QStringLiteral("company"), QString::fromUtf8(service.company)},
             {QStringLiteral("notes"), QString::fromUtf8(service.notes)}}));
}

// A few dive centres for the Red Sea regions: the seed has none.
void addOperators()
{
    // Three dive centres for the Red Sea regions. Each one lists the Region_IDs it is linked to,
    // and the third is left empty and inactive.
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
    // Operator_Active is derived from the id: ids 1 and 2 are active and id 3 is written as 0.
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
        // One tblOperatorRegion row per listed region. Operator 1 gets two links (regions 1 and 2)
        // and the others one each.
        for (int region : o.regions)
            QVERIFY(foundation::fnExecSQL(
                QStringLiteral("INSERT INTO tblOperatorRegion (Operator_ID, Region_ID) "
                               "VALUES (:id, :region)"),
                {{QStringLiteral("id"), o.id}, {QStringLiteral("region"), region}}));
    }
    // These updates give an existing seeded site and region a rating, votes, an overview and
    // author details, so the browser has text to show in those panels.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("UPDATE tblLocation SET Location_Stars = 4, Location_Votes = 12, "
                       "Location_Author_Name = 'Thalassix', Location_Author_WWW = 'example.org', "
                       "Location_Author_Flickr = 'flickr.com/x' WHERE Location_Seq = 2")));
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("UPDATE tblRegion SET Region_Overview = 'The southern tip of the Sinai, "
                       "a national park since 1983.', Region_Author_Name = 'Thalassix', "
                       "Region_Author_WWW = 'example.org' WHERE Region_Seq = 1")));
}

// Selects the tree item reached by following the path by exact column-0 text, taking the first
// matching child at each level. Each step becomes the current item in turn, so the tree's
// selection follows the path down. It returns the last node. It returns nullptr when some step has
// no match, leaving the last matched level selected. It also returns nullptr for an empty path.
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
    // Declared after the TestDatabase in each test, so it is destroyed first: local objects die in
    // reverse order. The windows go in the order report, statistics, logbook. delete on a null
    // pointer does nothing, so a window that was never opened causes no harm.
    ~LogbookWindows()
    {
        delete logbook::frmReport();
        delete statistics::frmStatistics();
        delete logbook::frmLogbook();
    }
};

} // namespace

// Each private slot is one test function. A slot ending in _data supplies the rows for the slot of
// the same name without it, and that slot runs once per row.
class TestScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainWindow_data();
    void mainWindow();
    void aboutBox();
    void programIcon();
    void helpWindow();
    void selectLocation_data();
    void selectLocation();
    void logbookBrowser();
    void logbookReports_data();
    void logbookReports();
    void logEntry_data();
    void logEntry();
    void statisticsWindow_data();
    void statisticsWindow();
    void progressWindow();
    void calculators_data();
    void calculators();
    void diverProfile_data();
    void diverProfile();
    void qualification_data();
    void qualification();
    void settings_data();
    void settings();
    void equipmentList();
    void equipmentEditor();
    void serviceEditor();
    void locationsBrowser_data();
    void locationsBrowser();
    void locationsRenaming();
    void locationsLongNames();
    void locationEditor_data();
    void locationEditor();
    void regionEditor();
    void newPlaceDialog();
    void synchroniseReady_data();
    void synchroniseReady();
    void synchroniseAfterRun_data();
    void synchroniseAfterRun();
    void webLogin();
    void whoAreYou();
    void webUpdate_data();
    void webUpdate();
};

// Three states of the command centre: normal, debug mode, and a diver who has never synchronised.
void TestScreenshots::mainWindow_data()
{
    QTest::addColumn<bool>("debugMode");
    QTest::addColumn<bool>("synchronised");
    QTest::addColumn<QString>("name");
    QTest::newRow("normal") << false << true << QStringLiteral("commandcentre");
    QTest::newRow("debug") << true << true << QStringLiteral("commandcentre-debug");
    QTest::newRow("never synchronised") << false << false << QStringLiteral("commandcentre-fresh");
}

void TestScreenshots::mainWindow()
{
    QFETCH(bool, debugMode);
    QFETCH(bool, synchronised);
    QFETCH(QString, name);

    TestDatabase db;
    db.context.debugMode = debugMode;
    prepareLogbook(db);
    // This undoes the Diver_ID that prepareLogbook wrote, for the "never synchronised" row only.
    if (!synchronised)
        foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_ID = 0"));
    // Reopened on both paths, so the diver query holds the current row before the window is built.
    foundation::subReopenQuery(*db.data->qryDiver);
    TfrmCommandCentre window(db.context, WindowOpeners(), QStringLiteral(THALASSIX_HELP_FILE));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, name);

    // The logbook button under the mouse, with its hint in the status bar.
    auto *logbook = window.findChild<platform::THotImageButton *>(QStringLiteral("cmdLogBook"));
    // Local, scene and global positions are all (50, 50). The event is sent straight to the
    // button, without a real mouse move, so the button enters its hot state and the status bar
    // gets its hint.
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(logbook, &enter);
    saveScreenshot(window, name + QStringLiteral("-hot"));

    // Debug mode adds a "BRAXO" menu at the end, which is the one pictured in that mode. Otherwise
    // the Tools menu is used.
    const QString lastMenu = debugMode ? QStringLiteral("BRAXO") : QStringLiteral("Tools");
    for (QAction *action : window.menuBar()->actions()) {
        // Menus are matched by their exact text. If no title matches, no menu picture is written
        // and the test still passes.
        if (action->text() != lastMenu)
            continue;
        QMenu *menu = action->menu();
        Q_EMIT menu->aboutToShow();
        // The menu opens at the window's top-left corner in screen coordinates and waits for
        // exposure like any window.
        menu->popup(window.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        saveScreenshot(*menu, name + QStringLiteral("-menu"));
        // Hidden before the next loop pass and before the window is destroyed with the test.
        menu->hide();
    }
}

void TestScreenshots::aboutBox()
{
    TestDatabase db;
    prepareLogbook(db);
    // The about box gets the path of the running test executable as its program file.
    TfrmAbout about(db.context, QCoreApplication::applicationFilePath());
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    saveScreenshot(about, QStringLiteral("about"));
}

// The icon of the desktop menu at the sizes a desktop shows it.
void TestScreenshots::programIcon()
{
    const QIcon icon(QStringLiteral(":/shell/icons/thalassix.svg"));
    QWidget sizes;
    auto *layout = new QHBoxLayout(&sizes);
    // Three icon sizes side by side. Bottom alignment lines the small icons up with the foot of
    // the largest. The labels are children of the container, so they go with it.
    for (const int size : {24, 48, 128}) {
        auto *picture = new QLabel(&sizes);
        picture->setPixmap(icon.pixmap(size, size));
        layout->addWidget(picture, 0, Qt::AlignBottom);
    }
    sizes.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sizes));
    saveScreenshot(sizes, QStringLiteral("program-icon"));
}

void TestScreenshots::helpWindow()
{
    HelpService help(QStringLiteral(THALASSIX_HELP_FILE));
    // Topic 1 is shown first and saved as the locations page; topic 0 is saved afterwards as the
    // contents page.
    help.showTopic(1);
    QVERIFY(help.window());
    QVERIFY(QTest::qWaitForWindowExposed(help.window()));
    // QTRY_VERIFY polls until the help window reports contents, by default for up to five seconds.
    // The short wait after it gives the page time to paint before the grab.
    QTRY_VERIFY(help.window()->hasContents());
    QTest::qWait(100);
    saveScreenshot(*help.window(), QStringLiteral("help-locations"));
    // No wait follows this change of topic; the contents page is grabbed straight away.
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
    // The picker reads the country list that subPrepareCatalogue fills in the context, so the
    // catalogue is prepared before the picker is built.
    locations::subPrepareCatalogue(db.context);
    locations::TfrmSelectLocation picker(*db.context.countryList, db.data->imgFlags,
                                         withSites ? locations::PlaceLevels::WithSites
                                                   : locations::PlaceLevels::CountriesAndRegions);
    // The same three place names serve both rows; the last argument (2 with sites, 1 without)
    // follows the row's withSites flag.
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
    // A fresh TLastTenDives is put in the context before subRecalculateLogbook runs over the
    // dives.
    db.context.lastTenDives = std::make_shared<engine::TLastTenDives>();
    engine::subRecalculateLogbook(0);
    locations::subPrepareCatalogue(db.context);
    // Declared after db so that the logbook's windows close before the database goes.
    LogbookWindows windows;
    logbook::ShowLogbook(db.context);
    logbook::TfrmLogbook &window = *logbook::frmLogbook();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Selects the first child of the first top-level node of the logbook tree.
    QTreeWidgetItem *countries = window.tvDiveLogs->topLevelItem(0)->child(0);
    window.tvDiveLogs->setCurrentItem(countries);
    // locate moves the logbook query to a row with this site. Two dives have this name, one in
    // Malta and one in Egypt, so the dive shown is whichever comes first in the query's order.
    QVERIFY(
        db.data->qryLogbook->locate(QStringLiteral("Log_Location"), QStringLiteral("Blue Hole")));
    saveScreenshot(window, QStringLiteral("logbook"));

    // These steps drive the search as a user would: open the find panel, choose the field, call
    // the field's click handler so the look-for list follows it, enter one buddy's name, then
    // search.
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
    db.context.lastTenDives = std::make_shared<engine::TLastTenDives>();
    // The planner figures and air consumption the page prints.
    engine::subRecalculateLogbook(0);
    // The country is filtered as well because "Blue Hole" is a site in two countries. The log
    // entry page is filtered to this one dive.
    const int blueHole = foundation::fnLocalInteger(QStringLiteral(
        "SELECT Log_Seq FROM tblLog WHERE Log_Location = 'Blue Hole' AND Log_Country = 'Egypt'"));
    // Report 1, the index, gets an empty filter. Report 2 gets a filter such as "Log_Seq = 4".
    logbook::ShowReport(report,
                        report == 1 ? QString() : QStringLiteral("Log_Seq = %1").arg(blueHole));
    logbook::TfrmReport *preview = logbook::frmReport();
    QVERIFY(preview);
    // The preview is set to a normal window of a fixed size, so the page-width zoom that follows
    // always gives the same layout for the grab.
    preview->showNormal();
    preview->resize(1000, 860);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    preview->cmdPreview_Page_WidthClick();
    saveScreenshot(*preview, name);
}

void TestScreenshots::statisticsWindow_data()
{
    QTest::addColumn<int>("dives");
    QTest::addColumn<QString>("name");
    QTest::newRow("empty logbook") << 0 << QStringLiteral("statistics-empty");
    QTest::newRow("generated logbook") << 1500 << QStringLiteral("statistics");
}

void TestScreenshots::statisticsWindow()
{
    QFETCH(int, dives);
    QFETCH(QString, name);

    TestDatabase db;
    prepareLogbook(db);
    db.context.logbookFilter = logbook::fnNewSearchFilter();
    // The generated logbook is only built for the 1500-dive row. The empty row opens statistics on
    // a logbook with no dives.
    if (dives > 0) {
        bench::generateLogbook(QString::fromLatin1(foundation::localConnection),
                               bench::LogbookShape{dives, 7, false, false});
        // Spreads buddies, centres and flags by Log_Seq. For example, dive 77 gets "Buddy 5" (77 %
        // 9) and "Centre 5" (77 % 6), and it is a night dive (77 % 11 = 0) and a wreck dive (77 %
        // 7 = 0), but not training (77 % 25 = 2).
        QVERIFY(foundation::fnExecSQL(QStringLiteral(
            "UPDATE tblLog SET Log_Buddy = 'Buddy ' || (Log_Seq % 9), "
            "Log_Dive_Centre = 'Centre ' || (Log_Seq % 6), Log_Night = (Log_Seq % 11 = 0), "
            "Log_Wreck = (Log_Seq % 7 = 0), Log_Training = (Log_Seq % 25 = 0)")));
        // The dives are renumbered and the logbook recalculated after the SQL changes, so the
        // statistics read figures that match the edited rows.
        engine::subRenumberDives();
        engine::subRecalculateLogbook(0);
    }
    LogbookWindows windows;
    statistics::ShowStatistics(db.context);
    statistics::TfrmStatistics &window = *statistics::frmStatistics();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, name);
    // The empty logbook is pictured on its first page only.
    if (dives == 0)
        return;
    // Page 0 is the picture already taken, so the loop starts at 1 and writes files such as
    // "statistics-1", "statistics-2".
    for (int page = 1; page < window.tabStatistics->count(); ++page) {
        window.tabStatistics->setCurrentIndex(page);
        saveScreenshot(window, name + QStringLiteral("-") + QString::number(page));
    }
    // Printing opens the report preview, which is pictured the same way as in logbookReports but
    // taller.
    window.cmdPrintClick();
    logbook::TfrmReport *preview = logbook::frmReport();
    QVERIFY(preview);
    preview->showNormal();
    preview->resize(1000, 1200);
    QVERIFY(QTest::qWaitForWindowExposed(preview));
    preview->cmdPreview_Page_WidthClick();
    saveScreenshot(*preview, name + QStringLiteral("-report"));
}

void TestScreenshots::logEntry_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("name");
    QTest::newRow("new dive") << QString() << QString() << QStringLiteral("logentry-new");
    QTest::newRow("every field filled") << QStringLiteral("Blue Hole") << QStringLiteral("Egypt")
                                        << QStringLiteral("logentry-filled");
    QTest::newRow("outside the planner tables")
        << QStringLiteral("Um El Faroud") << QStringLiteral("Malta")
        << QStringLiteral("logentry-outside-tables");
}

void TestScreenshots::logEntry()
{
    QFETCH(QString, site);
    QFETCH(QString, country);
    QFETCH(QString, name);

    TestDatabase db;
    prepareLogbook(db);
    addDives(db);
    locations::subPrepareCatalogue(db.context);
    db.context.lastTenDives = std::make_shared<engine::TLastTenDives>();
    // The planner figures and the air-consumption history of every dive.
    engine::subRecalculateLogbook(0);
    // The "new dive" row has no site and passes 0. The other rows look the dive up by site and
    // country together, because "Blue Hole" alone would match two dives.
    const int logSeq =
        site.isEmpty()
            ? 0
            : foundation::fnLocalInteger(
                  QStringLiteral("SELECT Log_Seq FROM tblLog WHERE Log_Location = "
                                 ":site AND Log_Country = :country"),
                  {{QStringLiteral("site"), site}, {QStringLiteral("country"), country}});
    logbook::TfrmLogEntry editor(db.context);
    editor.subOpenLogEntry(logSeq);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    saveScreenshot(editor, name);
}

void TestScreenshots::progressWindow()
{
    platform::TfrmProgress progress;
    // The window is opened for 40 steps and then stepped 15 times, so it is pictured partway
    // through its count.
    progress.open(40, QStringLiteral("Recalculating Pressure Groups"));
    for (int i = 0; i < 15; ++i)
        progress.step();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    saveScreenshot(progress, QStringLiteral("progress"));
    // Closed explicitly before the local window goes out of scope.
    progress.close();
}

void TestScreenshots::calculators_data()
{
    QTest::addColumn<int>("calculator");
    QTest::addColumn<QString>("name");
    QTest::newRow("surface air consumption") << 1 << QStringLiteral("calculators-sac");
    QTest::newRow("maximum depth") << 7 << QStringLiteral("calculators-dmax");
    QTest::newRow("oxygen past 1.4 bar") << 9 << QStringLiteral("calculators-po2");
    QTest::newRow("planner with a warning") << 10 << QStringLiteral("calculators-planner");
}

void TestScreenshots::calculators()
{
    QFETCH(int, calculator);
    QFETCH(QString, name);

    TestDatabase db;
    prepareLogbook(db);
    calculators::ShowCalculators(db.context);
    // The unique_ptr takes the window that ShowCalculators opened. Being declared after db, it
    // deletes the window before the database is destroyed.
    std::unique_ptr<calculators::TfrmCalculators> window(calculators::frmCalculators());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The IDs are the ones named by the _data rows: 1 for air consumption, 7 for maximum depth, 9
    // for oxygen and 10 for the planner.
    QVERIFY(db.data->qryCalculator->locate(QStringLiteral("Calculator_ID"), calculator));
    if (calculator == 10) {
        // Two dives in the tables, the second too long for its depth, the third after it.
        calculators::TPlannerPanel &planner = *window->panPlanner;
        // The first dive starts from pressure group C.
        planner.txtPG[0]->setText(QStringLiteral("C"));
        const struct
        {
            QTime interval;
            double depth;
            int bottomTime;
        } dives[] = {{QTime(1, 15), 18.0, 35}, {QTime(1, 0), 30.0, 25}, {QTime(2, 0), 12.0, 40}};
        // Each of the three dives gets its surface interval, depth and bottom time from the table
        // above, indexed 0 to 2.
        for (int dive = 0; dive < 3; ++dive) {
            planner.tmeSI[dive]->setTime(dives[dive].interval);
            planner.spnDepth[dive]->setValue(dives[dive].depth);
            planner.spnBT[dive]->setValue(dives[dive].bottomTime);
        }
    }
    if (calculator == 9) {
        // At 30 m the ambient pressure is about 4 bar by the usual rule, so 36 percent oxygen
        // gives 0.36 × 4 = 1.44 bar. That is past the 1.4 bar the row's name refers to.
        window->findChild<QSpinBox *>(QStringLiteral("spnPO2_O2"))->setValue(36);
        window->findChild<QSpinBox *>(QStringLiteral("spnPO2_Depth"))->setValue(30);
    }
    saveScreenshot(*window, name);
}

namespace {

// The diver's details, two certifications and a web login, over the dives of addDives.
void prepareDiver(TestDatabase &db)
{
    // Builds on the five dives and recalculates them, so the experience page has figures to show.
    prepareLogbook(db);
    addDives(db);
    engine::subRecalculateLogbook(0);
    // Fills every field of the diver's profile in one update. The password is stored in the form
    // protectSecret gives it, not as plain text.
    foundation::fnLocalRows(
        QStringLiteral(
            "UPDATE tblDiver SET Diver_DOB = :dob, Diver_Sex = '1', Diver_Height = 168, "
            "Diver_Body_Size = 'Medium', Diver_Foot_Size = 39, Country_ID = (SELECT Country_ID "
            "FROM tblCountry WHERE Country_Name = 'Malta'), Diver_Email = 'alex@example.org', "
            "Diver_Special_Needs = 'Asthma as a child; cleared to dive.', "
            "Login_Username = 'alexmarlin', Login_Password = :password, "
            "Diver_WWW = 'https://alexdives.example.org', Diver_Facebook = 'alex.marlin', "
            "Diver_YouTube = '@alexdives', Diver_Flickr = 'alexmarlin'"),
        {{QStringLiteral("dob"), platform::daytime::fromDate(QDate(1988, 4, 17))},
         {QStringLiteral("password"), platform::protectSecret(QStringLiteral("Manta-Ray-7"))}});
    foundation::fnLocalRows(QStringLiteral(
        "INSERT INTO tblDiverQualification (Qualification_ID, DiverQualification_Number, "
        "DiverQualification_Certificate_Date, DiverQualification_Instructor_Name, "
        "DiverQualification_Instructor_Number, DiverQualification_Centre_Name, "
        "DiverQualification_Centre_Number) VALUES "
        "(2, '2104OW1187', 44350, 'Marija Borg', '211456', 'Gozo Aqua Sports', 'S-3391'), "
        "(4, '2305AD0931', 45070, 'Ahmed Saleh', '198820', 'Dahab Divers', 'S-4410')"));
    // Both the diver and qualification queries are reopened, because the rows were changed with
    // SQL behind them.
    foundation::subReopenQuery(*db.data->qryDiver);
    foundation::subReopenQuery(*db.data->qryDiverQualification);
}

} // namespace

void TestScreenshots::diverProfile_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::newRow("my details") << 0 << QStringLiteral("diver-details");
    QTest::newRow("qualifications") << 1 << QStringLiteral("diver-qualifications");
    QTest::newRow("experience") << 2 << QStringLiteral("diver-experience");
    QTest::newRow("web login") << 3 << QStringLiteral("diver-weblogin");
    QTest::newRow("sharing and authoring") << 4 << QStringLiteral("diver-sharing");
}

void TestScreenshots::diverProfile()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    TestDatabase db;
    prepareDiver(db);
    // The current time is passed in as the window's reference moment.
    diver::TfrmDiver profile(db.context, platform::daytime::now());
    // The page is chosen before show(), so the first exposed frame is already on that page.
    profile.pages->setCurrentIndex(page);
    profile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&profile));
    saveScreenshot(profile, name);
}

void TestScreenshots::qualification_data()
{
    QTest::addColumn<int>("qualificationId");
    QTest::addColumn<QString>("name");
    QTest::newRow("new") << 0 << QStringLiteral("qualification-new");
    // Qualification 4 is one of the two rows prepareDiver inserts; 0 opens the editor empty.
    QTest::newRow("existing") << 4 << QStringLiteral("qualification-existing");
}

void TestScreenshots::qualification()
{
    QFETCH(int, qualificationId);
    QFETCH(QString, name);
    TestDatabase db;
    prepareDiver(db);
    diver::TfrmCourse editor(db.context, true, qualificationId);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    saveScreenshot(editor, name);
}

void TestScreenshots::settings_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::newRow("dive log") << 0 << QStringLiteral("settings-divelog");
    QTest::newRow("program updates") << 1 << QStringLiteral("settings-updates");
}

void TestScreenshots::settings()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    TestDatabase db;
    prepareDiver(db);
    // Set after prepareDiver and reopened, so the settings window reads this previous bottom time.
    foundation::fnLocalRows(QStringLiteral("UPDATE tblDiver SET Diver_Previous_BT = 1565"));
    foundation::subReopenQuery(*db.data->qryDiver);
    diver::TfrmSettings window(db.context);
    window.pages->setCurrentIndex(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, name);
}

void TestScreenshots::equipmentList()
{
    TestDatabase db;
    prepareLogbook(db);
    addEquipment();
    equipment::ShowEquipmentList(db.context);
    std::unique_ptr<equipment::TfrmEquipmentList> window(equipment::frmEquipmentList());
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Selects the regulator, item 1, which has the most fields filled.
    QVERIFY(db.data->qryEquipmentList->locate(QStringLiteral("Equipment_Seq"), 1));
    saveScreenshot(*window, QStringLiteral("equipmentlist"));
}

void TestScreenshots::equipmentEditor()
{
    TestDatabase db;
    prepareLogbook(db);
    addEquipment();
    equipment::TfrmEquipment editor(db.context);
    editor.subOpenEquipment(1);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    saveScreenshot(editor, QStringLiteral("equipment"));
}

void TestScreenshots::serviceEditor()
{
    TestDatabase db;
    prepareLogbook(db);
    addEquipment();
    // An equipment editor open on the regulator is built first and stays in scope while the
    // service editor is shown.
    equipment::TfrmEquipment item(db.context);
    item.subOpenEquipment(1);
    equipment::TfrmService editor(db.context);
    editor.subOpenService(1, 2);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    saveScreenshot(editor, QStringLiteral("service"));
}

void TestScreenshots::locationsBrowser_data()
{
    // click is where the world map is pressed, and a negative x means no press. hover is where the
    // mouse is then moved. path, if not empty, is selected in the tree after that.
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing") << QPoint(-1, -1) << QPoint(5, 220) << QStringList{}
                             << QStringLiteral("locations");
    QTest::newRow("continent") << QPoint(220, 140) << QPoint(60, 60) << QStringList{}
                               << QStringLiteral("locations-continent");
    // Six map rows. Each row presses and hovers the same point inside one area, so area 2, for
    // example, uses (130, 170) for both.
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
    // The region and site rows press the same point as map area 4 and then pick a path through
    // Egypt in the tree.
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
    // The operators are added after the catalogue is prepared. The region query is then reopened
    // so the browser shows the region overview that addOperators writes.
    addOperators();
    foundation::subReopenQuery(*db.data->qryRegion);
    locations::TfrmLocations window(db.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The "nothing" row passes (-1, -1) and skips the press.
    if (click.x() >= 0)
        window.imgWorldMouseDown(click);
    window.imgWorldMouseMove(hover);
    if (!path.isEmpty())
        QVERIFY(selectPath(window.tvLocations, path));
    saveScreenshot(window, name);
}

// A region of the diver's own, its name being edited in the tree.
void TestScreenshots::locationsRenaming()
{
    TestDatabase db;
    prepareLogbook(db);
    // INSERT … SELECT takes Egypt's Country_ID and the next free Region_Seq (highest plus one). If
    // no Egypt row exists, nothing is inserted and the QVERIFY on the tree path below fails.
    foundation::fnLocalRows(
        QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) "
                       "SELECT (SELECT MAX(Region_Seq) + 1 FROM tblRegion), 0, Country_ID, "
                       "'Sharm el Sheikh Bays' FROM tblCountry WHERE Country_Name = 'Egypt'"));
    // The catalogue is prepared after the insert, so the new region is part of it.
    locations::subPrepareCatalogue(db.context);
    locations::TfrmLocations window(db.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.imgWorldMouseDown(QPoint(220, 140));
    QTreeWidgetItem *region = selectPath(window.tvLocations, {"Egypt", "Sharm el Sheikh Bays"});
    QVERIFY(region);
    window.tvLocations->editItem(region);
    // editItem opens an inline line edit inside the tree; this finds that editor and types into it
    // without committing the text.
    auto *editor = window.tvLocations->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Sharm el Sheikh"));
    saveScreenshot(window, QStringLiteral("locations-rename"));
}

// A region of the longest name a place may have and a site of a far longer one from an older
// program: the browser keeps its size, its titles fold and its captions end in "…".
void TestScreenshots::locationsLongNames()
{
    TestDatabase db;
    prepareLogbook(db);
    const QString region = QStringLiteral("Sharm el Sheikh, Ras Nasrani and the Tiran Straits");
    // The two literals join into one name with no blanks, so the browser cannot wrap it at a
    // space.
    const QString site = QStringLiteral("TheLongestReefNameThatAnOlderLogbookEverKeptBeside") +
                         QStringLiteral("TheStraitsOfTiranWithoutASingleBlank");
    // The name is placed between the quotes with arg(). Neither name contains a quote, which keeps
    // the SQL valid.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_ID, Country_ID, Region_Name) "
                       "SELECT (SELECT MAX(Region_Seq) + 1 FROM tblRegion), 0, Country_ID, '%1' "
                       "FROM tblCountry WHERE Country_Name = 'Egypt'")
            .arg(region)));
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) "
                       "SELECT MAX(Location_Seq) + 1, 0, '%1' FROM tblLocation")
            .arg(site)));
    // Links the newest site to the newest region using MAX, so it depends on the two inserts just
    // above being the latest rows.
    QVERIFY(foundation::fnExecSQL(QStringLiteral(
        "INSERT INTO tblLocationRegion (Location_Seq, Region_Seq, Location_ID, Region_ID) "
        "SELECT MAX(Location_Seq), (SELECT MAX(Region_Seq) FROM tblRegion), 0, 0 "
        "FROM tblLocation")));
    locations::subPrepareCatalogue(db.context);
    logbook::subFillLogbookPictures(*db.data);
    locations::TfrmLocations window(db.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The size is taken once the window is exposed and checked again after the long site is
    // selected.
    const QSize size = window.size();
    window.imgWorldMouseDown(QPoint(220, 140));
    QVERIFY(selectPath(window.tvLocations, {"Egypt", region}));
    saveScreenshot(window, QStringLiteral("locations-long-region"));
    QVERIFY(selectPath(window.tvLocations, {"Egypt", region, site}));
    // Pending layout events are processed first, so a size change caused by the long name would
    // show up in the comparison.
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), size);
    saveScreenshot(window, QStringLiteral("locations-long-site"));
}

void TestScreenshots::locationEditor_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("seq");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("latitudeKeys");
    QTest::newRow("new site") << 0 << 0 << QStringLiteral("location-new") << "";
    QTest::newRow("information") << 0 << 1 << QStringLiteral("location-information") << "";
    QTest::newRow("diving") << 1 << 1 << QStringLiteral("location-diving") << "";
    QTest::newRow("details") << 2 << 1 << QStringLiteral("location-details") << "";
    // A latitude of 91 degrees is past the 90 a latitude can reach. The test below checks that
    // typing it shows lblLatitudeProblem.
    QTest::newRow("wrong position")
        << 2 << 1 << QStringLiteral("location-position-error") << "91d00'00''N";
    QTest::newRow("map") << 3 << 1 << QStringLiteral("location-map") << "";
    QTest::newRow("photo") << 4 << 1 << QStringLiteral("location-photo") << "";
    QTest::newRow("sharing") << 5 << 1 << QStringLiteral("location-sharing") << "";
}

void TestScreenshots::locationEditor()
{
    QFETCH(int, page);
    QFETCH(int, seq);
    QFETCH(QString, name);
    QFETCH(QString, latitudeKeys);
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
    // A tree widget that is never shown serves as the browser tree. The second member of
    // TBrowserTree is left null, so the editor runs without a browser window.
    QTreeWidget detached;
    locations::QtPlaceTree tree(&detached, db.data->imgFlags);
    locations::TBrowserTree browser{tree, nullptr};
    locations::TfrmLocation editor(db.context, browser);
    editor.subOpen(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), seq);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The map and photo pages get a generated 800 × 500 picture: a blue fill with a sand-coloured
    // ellipse, saved in the database folder. The second argument is true only for the map page.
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
    // The page is set after the picture is loaded, so a page that shows the picture shows the
    // loaded one.
    editor.pgLocation->setCurrentIndex(page);
    if (!latitudeKeys.isEmpty()) {
        // Selecting the existing text first makes the typed keys replace it rather than add to it.
        editor.txtLocation_Latitude->selectAll();
        QTest::keyClicks(editor.txtLocation_Latitude, latitudeKeys);
        QVERIFY(editor.lblLatitudeProblem->isVisible());
    }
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
    // Region 1 is the existing region that the update above filled. The second editor below opens
    // 0 for a new region and shares the same detached browser.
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
    // Built without a database; the constructor's arguments alone fill the dialog.
    locations::TfrmAddLocation dialog(QStringLiteral("Egypt"), QStringLiteral("Ras Mohammed"), 2);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    saveScreenshot(dialog, QStringLiteral("addlocation"));
}

namespace {

// A named diver whose logbook points at the given internet logbook.
void prepareSynchronise(TestDatabase &db, const QString &remote)
{
    engine::installRecordRules(*db.data, db.context);
    // The default settings are copied with only the remote connection replaced, so the local
    // database opens as in the other tests while synchronising points at the given logbook.
    foundation::DatabaseSettings settings = db.defaultSettings();
    settings.remoteConnectionString = remote;
    db.open(settings);
    foundation::fnLocalRows(
        QStringLiteral("UPDATE tblDiver SET Diver_First_Name = 'Alex', Diver_Last_Name = 'Marlin', "
                       "Country_ID = 66, Diver_Email = 'alex@example.org'"));
    foundation::subReopenQuery(*db.data->qryDiver);
}

} // namespace

void TestScreenshots::synchroniseReady_data()
{
    QTest::addColumn<synchronise::TSyncMode>("mode");
    QTest::addColumn<QString>("name");
    QTest::newRow("normal") << synchronise::TSyncMode::Normal << "synchronise";
    QTest::newRow("recover") << synchronise::TSyncMode::Recover << "synchronise-recover";
    QTest::newRow("rebuild") << synchronise::TSyncMode::Rebuild << "synchronise-rebuild";
}

void TestScreenshots::synchroniseReady()
{
    QFETCH(synchronise::TSyncMode, mode);
    QFETCH(QString, name);
    TestDatabase db;
    // The window is only shown, never run, so the default remote connection is never used here.
    prepareSynchronise(db, foundation::fnDefaultRemoteConnectionString());
    synchronise::TfrmSynchronise window(db.context, mode, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, name);
}

void TestScreenshots::synchroniseAfterRun_data()
{
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("name");
    QTest::newRow("completed") << true << "synchronise-done";
    QTest::newRow("no connection") << false << "synchronise-failed";
}

void TestScreenshots::synchroniseAfterRun()
{
    QFETCH(bool, reachable);
    QFETCH(QString, name);
    TestCentral server;
    // Only the reachable row needs a running central server.
    if (reachable)
        REQUIRE_CENTRAL(server);
    TestDatabase db;
    // The unreachable row points at port 1 on the loopback address, so the connection attempt
    // fails.
    prepareSynchronise(db, reachable ? server.sharedString()
                                     : QStringLiteral("host=127.0.0.1 port=1 dbname=thalassix "
                                                      "user=diver password=x"));
    synchronise::TfrmSynchronise window(db.context, synchronise::TSyncMode::Normal, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The checks that follow read the finished log and summary straight after this call returns.
    window.cmdOKClick();
    // Only the final line of the progress log is compared: the success line, or the connection
    // failure.
    const QString last = window.memProgress->toPlainText().split(QLatin1Char('\n')).last();
    QCOMPARE(last, reachable ? QStringLiteral("All Done!")
                             : QStringLiteral("Connecting to global server... FAILED!"));
    // A completed run stays open on its summary, here a new diver's with the web login.
    QCOMPARE(window.grpSummary->isHidden(), !reachable);
    // The window stays visible after either outcome, so both results can be pictured.
    QCOMPARE(window.isVisible(), true);
    saveScreenshot(window, name);
    if (reachable) {
        // Only the completed run has a summary with a password to reveal, which is then pictured
        // again.
        window.cmdShowPassword->click();
        saveScreenshot(window, name + QStringLiteral("-password"));
    }
}

void TestScreenshots::whoAreYou()
{
    TestDatabase db;
    // The database is opened without prepareLogbook, so no diver has a name.
    db.open();
    diver::TfrmWhoAreYou window(db.context);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, QStringLiteral("whoareyou"));
    QTest::keyClicks(window.txtDiver_First_Name, QStringLiteral("Alex"));
    // An incomplete e-mail address is typed before OK. The second picture shows how the window
    // responds to these entries.
    QTest::keyClicks(window.txtDiver_Email, QStringLiteral("alex@example"));
    window.cmdOKClick();
    saveScreenshot(window, QStringLiteral("whoareyou-told"));
}

void TestScreenshots::webLogin()
{
    // Needs no database; the fields are filled directly before showing.
    synchronise::TfrmWebLogin window;
    window.txtLogin_Name->setText(QStringLiteral("alex@example.org"));
    window.txtLogin_Password->setText(QStringLiteral("not shown"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    saveScreenshot(window, QStringLiteral("weblogin"));
}

void TestScreenshots::webUpdate_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<QString>("name");
    QTest::newRow("before") << false << "webupdate";
    QTest::newRow("after a download") << true << "webupdate-done";
}

void TestScreenshots::webUpdate()
{
    QFETCH(bool, download);
    QFETCH(QString, name);
    TestFtpServer server;
    QVERIFY2(server.ready(), qPrintable(server.why()));
    // The manifest is signed with the secret key and the window checks it with the public key. The
    // archive holds a single 400000-byte file.
    const TKeyPair keys = makeKeyPair();
    const QByteArray archive = makeZip({{QStringLiteral("thupd.exe"), QByteArray(400000, 'l')}});
    server.putFile(QStringLiteral("webupdate.zip"), archive);
    server.putFile(QStringLiteral("webupdate.manifest"),
                   releaseManifest(archive, QStringLiteral("2.1.0.0"), keys.secretKey));
    // The window's download and temporary folders are placed in this temporary directory, which is
    // removed at the end of the test.
    QTemporaryDir dir;
    updates::TfrmWebUpdate window(
        {server.source(), QStringLiteral("2.1.0.0")}, keys.publicKey, QStringLiteral("2.0.9.14"),
        {dir.filePath(QStringLiteral("webupdate")), dir.filePath(QStringLiteral("temp"))});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (download) {
        window.cmdOKClick();
        // A completed download leaves the dialog accepted.
        QCOMPARE(window.result(), int(QDialog::Accepted));
        window.show(); // a completed download has closed the window: shown again
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    saveScreenshot(window, name);
}

QTEST_MAIN(TestScreenshots)
#include "tst_screenshots.moc"
