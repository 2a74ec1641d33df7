/*
 * Checks the logbook statistics against a TestDatabase. Each test builds a Logbook, which opens
 * the seeded database and inserts dives into tblLog. The tests then check the figures, chart bars,
 * records and scope texts worked out from those rows, or they drive the statistics window, the
 * logbook browser and the report preview that share the database's context. Most tests use one
 * small logbook of five counted dives and one dive with sync status 3, which every count leaves
 * out. The Logbook destructor deletes the windows before its database member is destroyed.
 */
#include "common/recordedhelptopics.h"
#include "common/testdatabase.h"

#include "engine/recordrules.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "logbook/frmlogbook.h"
#include "logbook/frmreport.h"
#include "logbook/tfilter.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "statistics/logbookstatistics.h"
#include "statistics/statisticstext.h"
#include "statistics/widgets/frmstatistics.h"

#include <QChartView>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using namespace statistics;

// Registers DiveScope with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(statistics::DiveScope)

namespace {

// One row of tblLog as the tests describe it. Its fields map to the Log_* columns in Logbook::add.
struct Dive
{
    QDate date;
    QString country;
    QString site;
    QString buddy;
    QString centre;
    // A depth of 0.0 reads as "no depth" in the expected figures: the "one" row expects deepest
    // -1, and dive 4 falls out of the depth histogram.
    double depth;
    int bottomTime;
    int airConsumption;
    // Stored as Log_Sync_Status. The test data only leaves out dives with status 3 (the Norway
    // dive and the "deleted" row). Statuses 0, 1 and 2 all count.
    int status;
    // Extra columns merged over the defaults. A key here replaces the value add() would otherwise
    // store, such as Tank_ID set to null.
    QVariantMap more = {};
};

// Gives a date as the floating daytime value that add() stores in Log_Date, so expected dates and
// range bounds compare against stored values.
double day(int year, int month, int dayOfMonth)
{
    return platform::daytime::fromDate(QDate(year, month, dayOfMonth));
}

// A logbook copied from the seed database; its windows are closed again before the data
// module goes.
class Logbook
{
public:
    // Record rules are installed before the database opens. The catalogue and the browser's search
    // filter are then set up on the same context that the windows later read.
    Logbook()
    {
        engine::installRecordRules(*db.data, db.context);
        db.open();
        locations::subPrepareCatalogue(db.context);
        db.context.logbookFilter = logbook::fnNewSearchFilter();
    }
    ~Logbook()
    {
        delete logbook::frmReport();
        delete statistics::frmStatistics();
        delete logbook::frmLogbook();
    }

    void add(const Dive &dive)
    {
        // Each call takes the next dive number, so the small logbook's dives are numbered 1 to 6
        // in insertion order. The Norway dive is number 5.
        QVariantMap row{{QStringLiteral("Diver_Seq"), 1},
                        {QStringLiteral("Log_Dive_Number"), ++m_number},
                        {QStringLiteral("Log_Date"), platform::daytime::fromDate(dive.date)},
                        {QStringLiteral("Log_Dive_Time_In"), 0.4},
                        {QStringLiteral("Log_Country"), dive.country},
                        {QStringLiteral("Log_Location"), dive.site},
                        {QStringLiteral("Log_Buddy"), dive.buddy},
                        {QStringLiteral("Log_Dive_Centre"), dive.centre},
                        {QStringLiteral("Log_Depth"), dive.depth},
                        {QStringLiteral("Log_Bottom_Time"), dive.bottomTime},
                        {QStringLiteral("Log_Air_Consumption"), dive.airConsumption},
                        {QStringLiteral("Log_Sync_Status"), dive.status}};
        // QMap::insert of a whole map overwrites keys both maps share, so `more` can replace a
        // default as well as add a column.
        row.insert(dive.more);
        // keys() comes back sorted, and both the column list and the placeholder list are joined
        // from this one list, so they line up. For keys A and B the query reads "INSERT INTO
        // tblLog (A, B) VALUES (:A, :B)".
        const QStringList columns = row.keys();
        // A failed insert stops the whole test run, because every later expectation depends on the
        // row being there.
        if (!foundation::fnExecSQL(
                QStringLiteral("INSERT INTO tblLog (%1) VALUES (:%2)")
                    .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
                row))
            qFatal("The dive could not be stored");
    }

    // Five live dives over four years and a deleted one that would hold every record:
    // a dive without a tank (no air figure), one without a depth, one without a
    // country, two sites named alike in two countries.
    void addSmallLogbook()
    {
        // Gives the figures one training dive (dive 1).
        const QVariantMap training{{QStringLiteral("Log_Training"), 1}};
        const QVariantMap wreck{{QStringLiteral("Log_Wreck"), 1},
                                {QStringLiteral("Log_Air_Consumption_1"), 20}};
        // Dive 3 is the only night dive and the second wreck. Its null Tank_ID is the dive without
        // a tank.
        const QVariantMap nightWreck{{QStringLiteral("Log_Wreck"), 1},
                                     {QStringLiteral("Log_Night"), 1},
                                     {QStringLiteral("Tank_ID"), QVariant()}};
        // The expected air-consumption history shows these stored figures as dive 6's ten-dive
        // average: 10 and 11 give 10, just as wreck's single 20 gives dive 2's 20.
        const QVariantMap history{{QStringLiteral("Log_Air_Consumption_1"), 10},
                                  {QStringLiteral("Log_Air_Consumption_2"), 11}};
        add({{2022, 5, 1},
             "Malta",
             "Blue Hole",
             "Sam O'Neil",
             "Gozo Aqua",
             18.5,
             45,
             20,
             1,
             training});
        add({{2022, 5, 2},
             "Malta",
             "Blue Hole",
             "Sam O'Neil",
             "Gozo Aqua",
             32.0,
             38,
             24,
             0,
             wreck});
        add({{2023, 7, 10},
             "Egypt",
             "Thistlegorm",
             "Ana",
             "Red Sea Divers",
             30.0,
             50,
             0,
             2,
             nightWreck});
        add({{2023, 7, 11}, "Egypt", "Blue Hole", "", "", 0.0, 40, 0, 1});
        // Status 3 with the deepest (60 m) and longest (90 min) figures. Any record or count that
        // included it would change, so it shows that deleted dives are left out everywhere.
        add({{2024, 1, 1}, "Norway", "Gulen", "Ghost", "Deleted", 60.0, 90, 50, 3});
        add({{2025, 3, 1}, "", "", "", "", 12.0, 30, 18, 1, history});
    }

    // Public so tests can reach the context, the browser query, the dialogs and the folder.
    TestDatabase db;

private:
    // The last dive number handed out. add() increments it before use.
    int m_number = 0;
};

// Flattens bars to "label:dives:minutes" strings, so a whole chart compares in one QCOMPARE.
// Minutes are the summed bottom times.
QStringList barTexts(const QVector<ChartBar> &bars)
{
    QStringList texts;
    for (const ChartBar &bar : bars)
        texts.append(QStringLiteral("%1:%2:%3").arg(bar.label).arg(bar.dives).arg(bar.minutes));
    return texts;
}

} // namespace

// QTest runs these private slots in declaration order. Each X_data slot supplies the rows for the
// slot X.
class TestStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void figures_data();
    void figures();
    void scopes_data();
    void scopes();
    void badScopeColumn();
    void charts();
    void airConsumptionHistory();
    void records_data();
    void records();
    void emptyFiguresRead();
    void barsListTheirDives();
    void emptyWindow();
    void windowFollowsTheBrowser();
    void clickingABarListsItsDives();
    void barOfTheBrowsersListListsWithinIt();
    void openedFromTheBrowserMenu();
    void chartSavedAsPng();
    void printedThroughThePreview();
    void helpOpensItsTopic();
};

void TestStatistics::figures_data()
{
    QTest::addColumn<QString>("logbook");
    QTest::addColumn<int>("dives");
    QTest::addColumn<int>("totalBottomTime");
    QTest::addColumn<int>("averageBottomTime"); // -1 for none
    QTest::addColumn<double>("deepest");        // -1 for none
    QTest::addColumn<int>("longest");
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("last");
    QTest::addColumn<int>("countries");
    QTest::addColumn<int>("sites");
    QTest::addColumn<QVector<int>>("nightWreckTraining");
    QTest::addColumn<int>("averageAir");
    QTest::addColumn<QString>("buddies");
    QTest::addColumn<QString>("centres");

    // An empty logbook has no average, deepest, longest, dates or air average, so these are -1.
    // The counts are 0 and the name lists are empty.
    QTest::newRow("no dives") << "none" << 0 << 0 << -1 << -1.0 << -1 << -1.0 << -1.0 << 0 << 0
                              << QVector<int>{0, 0, 0} << -1 << ""
                              << "";
    // A dive with status 3 alone must read exactly like an empty logbook.
    QTest::newRow("only a deleted dive") << "deleted" << 0 << 0 << -1 << -1.0 << -1 << -1.0 << -1.0
                                         << 0 << 0 << QVector<int>{0, 0, 0} << -1 << ""
                                         << "";
    // With depth 0.0 and air 0, deepest and the air average stay empty. The one dive still gives
    // both dates, one country and one site, and its empty centre is not listed.
    QTest::newRow("one dive without depth or tank")
        << "one" << 1 << 35 << 35 << -1.0 << 35 << day(2021, 2, 3) << day(2021, 2, 3) << 1 << 1
        << QVector<int>{0, 0, 0} << -1 << "Kim:1"
        << "";
    // Worked from the live dives: bottom times 45+38+50+40+30 = 203, and 203/5 = 40.6 is expected
    // as 41. Air figures 20, 24 and 18 (zeros left out) average 20.67, expected as 21. Blue Hole
    // counts as two sites because it lies in two countries. Dive 6's empty country, site, buddy
    // and centre are not counted.
    QTest::newRow("small logbook, deleted dive left out")
        << "small" << 5 << 203 << 41 << 32.0 << 50 << day(2022, 5, 1) << day(2025, 3, 1) << 2 << 3
        << QVector<int>{1, 2, 1} << 21 << "Sam O'Neil:2,Ana:1"
        << "Gozo Aqua:2,Red Sea Divers:1";
}

void TestStatistics::figures()
{
    QFETCH(QString, logbook);
    Logbook book;
    if (logbook == QLatin1String("small"))
        book.addSmallLogbook();
    else if (logbook == QLatin1String("deleted"))
        book.add({{2020, 1, 1}, "Malta", "Blue Hole", "Sam", "A", 20.0, 40, 20, 3});
    else if (logbook == QLatin1String("one"))
        book.add({{2021, 2, 3},
                  "Malta",
                  "Blue Hole",
                  "Kim",
                  "",
                  0.0,
                  35,
                  0,
                  1,
                  {{QStringLiteral("Tank_ID"), QVariant()}}});

    // Empty scope: figures over every counted dive.
    const LogbookFigures f = fnLogbookFigures({});
    // Turns an empty optional into -1.0 and a present one into its value as a double, so optional
    // figures compare with the -1 sentinels in the data rows.
    const auto orMinus = [](const auto &value) { return value ? double(*value) : -1.0; };
    QTEST(f.dives, "dives");
    QTEST(f.totalBottomTime, "totalBottomTime");
    QTEST(int(orMinus(f.averageBottomTime)), "averageBottomTime");
    QTEST(orMinus(f.deepest), "deepest");
    QTEST(int(orMinus(f.longest)), "longest");
    QTEST(orMinus(f.firstDate), "first");
    QTEST(orMinus(f.lastDate), "last");
    QTEST(f.countries, "countries");
    QTEST(f.sites, "sites");
    QTEST((QVector<int>{f.nightDives, f.wreckDives, f.trainingDives}), "nightWreckTraining");
    QTEST(int(orMinus(f.averageAirConsumption)), "averageAir");
    // Joins name counts as "name:dives" in the order they are returned, so the expected strings
    // also pin down the order: most dives first for these rows.
    const auto joined = [](const QVector<NamedCount> &counts) {
        QStringList texts;
        for (const NamedCount &c : counts)
            texts.append(QStringLiteral("%1:%2").arg(c.name).arg(c.dives));
        return texts.join(QLatin1Char(','));
    };
    QTEST(joined(f.buddies), "buddies");
    QTEST(joined(f.diveCentres), "centres");
}

void TestStatistics::scopes_data()
{
    QTest::addColumn<DiveScope>("scope");
    QTest::addColumn<int>("dives");
    QTest::addColumn<QString>("text");

    // Expects 5, not 6, because the deleted dive is outside every scope.
    QTest::newRow("everything") << DiveScope() << 5 << "All dives";
    QTest::newRow("a country") << DiveScope::equalTo("Log_Country", "Malta") << 2
                               << "Country: Malta";
    // Norway's only dive is deleted, so the scope matches nothing while its text is still
    // produced.
    QTest::newRow("a deleted dive's country")
        << DiveScope::equalTo("Log_Country", "Norway") << 0 << "Country: Norway";
    // The apostrophe in the value must be matched as given and not break the condition.
    QTest::newRow("a buddy with a quote")
        << DiveScope::equalTo("Log_Buddy", "Sam O'Neil") << 2 << "Buddy: Sam O'Neil";
    // The upper bound is exclusive: the range ends at 1 Jan 2024, but the text ends at 31 Dec
    // 2023.
    QTest::newRow("a year") << DiveScope::range("Log_Date", day(2023, 1, 1), day(2024, 1, 1)) << 2
                            << "Dates: 1 Jan 2023 to 31 Dec 2023";
    QTest::newRow("a year of only a deleted dive")
        << DiveScope::range("Log_Date", day(2024, 1, 1), day(2025, 1, 1)) << 0
        << "Dates: 1 Jan 2024 to 31 Dec 2024";
    // Dives at 30 m and 32 m both fall in [30, 35).
    QTest::newRow("a depth bin, its lower bound in")
        << DiveScope::range("Log_Depth", 30, 35) << 2 << "Depth: 30 to 35 m";
    // The 30 m dive is excluded because the upper bound is not included, and no other dive lies
    // between 25 and 30 m.
    QTest::newRow("a depth bin, its upper bound out")
        << DiveScope::range("Log_Depth", 25, 30) << 0 << "Depth: 25 to 30 m";
}

void TestStatistics::scopes()
{
    QFETCH(DiveScope, scope);
    Logbook book;
    book.addSmallLogbook();
    const LogbookStatistics statistics = fnLogbookStatistics(scope);
    QTEST(statistics.figures.dives, "dives");
    QTEST(fnScopeText(scope), "text");
    // An empty statistics object must agree with a zero dive count, and then carry no years and no
    // deepest record.
    QCOMPARE(statistics.isEmpty(), statistics.figures.dives == 0);
    if (statistics.isEmpty()) {
        QVERIFY(statistics.years.isEmpty());
        QVERIFY(!statistics.records.deepest);
    }
}

void TestStatistics::badScopeColumn()
{
    Logbook book;
    book.addSmallLogbook();
    const int before = foundation::fnLocalInteger(QStringLiteral("SELECT COUNT(*) FROM tblLog"));
    // A column name holding SQL text must be rejected with DbError rather than run. The row count
    // taken before and checked after proves nothing was deleted.
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             fnLogbookStatistics(DiveScope::equalTo(
                                 "Log_Country = '' OR 1 = 1; DELETE FROM tblLog --", "x")));
    // Diver_Name is not a column the per-value chart accepts, so it raises DbError as well.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, fnDivesPer({}, "Diver_Name"));
    QCOMPARE(foundation::fnLocalInteger(QStringLiteral("SELECT COUNT(*) FROM tblLog")), before);
}

void TestStatistics::charts()
{
    Logbook book;
    book.addSmallLogbook();
    // The deleted dive of 2024 leaves an empty year between the others.
    QCOMPARE(barTexts(fnDivesPerYear({})),
             QStringList({"2022:2:83", "2023:2:90", "2024:0:0", "2025:1:30"}));
    // The dive without a depth stays out; 30 m counts in 30–35 m.
    QCOMPARE(barTexts(fnDepthHistogram({})),
             QStringList(
                 {"10–15 m:1:30", "15–20 m:1:45", "20–25 m:0:0", "25–30 m:0:0", "30–35 m:2:88"}));
    // 40 minutes falls in 40–50, not 30–40. The bins are 30–40 (38+30 = 68), 40–50 (45+40 = 85)
    // and 50–60 (50).
    QCOMPARE(barTexts(fnBottomTimeHistogram({})),
             QStringList({"30–40 min:2:68", "40–50 min:2:85", "50–60 min:1:50"}));
    // Equal counts by name; the dive without a country stays out.
    QCOMPARE(barTexts(fnDivesPerCountry({})), QStringList({"Egypt:2:90", "Malta:2:83"}));
    // The scope applies to the charts too: within Malta only the 2022 bar is left, and no empty
    // years are padded around it.
    QCOMPARE(barTexts(fnDivesPerYear(DiveScope::equalTo("Log_Country", "Malta"))),
             QStringList({"2022:2:83"}));
}

void TestStatistics::airConsumptionHistory()
{
    Logbook book;
    book.addSmallLogbook();
    // Each point is a dive number, that dive's own air figure and its ten-dive average. Dives 3
    // and 4 (air 0) and deleted dive 5 produce no point.
    const QVector<AirConsumptionPoint> points = fnAirConsumptionHistory({});
    QStringList texts;
    for (const AirConsumptionPoint &p : points)
        texts.append(
            QStringLiteral("%1:%2:%3").arg(p.diveNumber).arg(p.figure).arg(p.tenDiveAverage));
    // Dives without a figure stay out; the average of 10 and 11 is 10, halves to even, as
    // the log entry editor takes it.
    QCOMPARE(texts, QStringList({"1:20:0", "2:24:20", "6:18:10"}));
}

void TestStatistics::records_data()
{
    QTest::addColumn<DiveScope>("scope");
    QTest::addColumn<QStringList>("lines");
    // Dive 2 (32 m) and dive 3 (50 min) hold the records, because the deleted 60 m, 90 min dive is
    // out. Blue Hole in Malta (2 dives) beats Blue Hole in Egypt (1), since sites count per
    // country.
    QTest::newRow("whole logbook")
        << DiveScope()
        << QStringList{"Deepest dive|32 m|Dive 2, 2 May 2022, Blue Hole, Malta",
                       "Longest dive|50min|Dive 3, 10 Jul 2023, Thistlegorm, Egypt",
                       "Most dives at one site|2 dives|Blue Hole, Malta"};
    // A scope that matches nothing still yields all three lines, each with dashes.
    QTest::newRow("nothing to hold a record")
        << DiveScope::equalTo("Log_Country", "Atlantis")
        << QStringList{"Deepest dive|–|–", "Longest dive|–|–", "Most dives at one site|–|–"};
}

void TestStatistics::records()
{
    QFETCH(DiveScope, scope);
    Logbook book;
    book.addSmallLogbook();
    QStringList lines;
    for (const RecordLine &line : fnRecordLines(fnLogbookRecords(scope)))
        lines.append(QStringList{line.caption, line.value, line.dive}.join(QLatin1Char('|')));
    QTEST(lines, "lines");
}

void TestStatistics::emptyFiguresRead()
{
    Logbook book;
    const QVector<FigureLine> lines = fnFigureLines(fnLogbookFigures({}));
    // Thirteen figure lines, matching the thirteen grid rows the window shows. With no dives, each
    // one reads as a zero, zero minutes or a dash.
    QCOMPARE(lines.size(), 13);
    for (const FigureLine &line : lines)
        QVERIFY2(line.value == QLatin1String("0") || line.value == QLatin1String("0min") ||
                     line.value == QStringLiteral("–"),
                 qPrintable(line.caption + QStringLiteral(": ") + line.value));
}

// Each bar stands for exactly the dives it counts, in the figures and in the browser's
// list alike.
void TestStatistics::barsListTheirDives()
{
    Logbook book;
    book.addSmallLogbook();
    const LogbookStatistics statistics = fnLogbookStatistics({});
    platform::DataSet &logbookQuery = *book.db.data->qryLogbook;
    // Covers all four chart series, including zero bars such as 2024, which must match zero
    // browser records.
    for (const QVector<ChartBar> *bars :
         {&statistics.years, &statistics.depths, &statistics.bottomTimes, &statistics.countries}) {
        for (const ChartBar &bar : *bars) {
            QCOMPARE(fnLogbookFigures(bar.selection).dives, bar.dives);
            // Each bar selects by one condition: a range when upTo is set, otherwise an equality
            // on the value.
            QCOMPARE(bar.selection.terms.size(), 1);
            const DiveTerm &term = bar.selection.terms.constFirst();
            logbook::TFilter filter;
            filter.IsFiltered = true;
            filter.FilterExpression.column = term.column;
            if (term.upTo.isValid())
                filter.FilterExpression.range = {term.value.toDouble(), term.upTo.toDouble()};
            else
                filter.FilterExpression.value = term.value.toString();
            // Rebuilds the bar's condition as a browser filter by hand, so the browser's own query
            // has to reach the same count as the statistics query.
            logbook::subApplyFilter(logbookQuery, filter);
            QVERIFY2(logbookQuery.recordCount() == bar.dives, qPrintable(bar.label));
        }
    }
}

void TestStatistics::emptyWindow()
{
    Logbook book;
    ShowStatistics(book.db.context);
    TfrmStatistics &window = *frmStatistics();
    QVERIFY(window.isVisible());
    // With no dives, the window shows the explanatory label page instead of the figures.
    QCOMPARE(window.panPages->currentWidget(), window.lblEmpty);
    QVERIFY(window.lblEmpty->text().startsWith(QStringLiteral("No dives to count yet.")));
    QVERIFY(!window.findChild<QAction *>(QStringLiteral("cmdPrint"))->isEnabled());
    QVERIFY(!window.findChild<QAction *>(QStringLiteral("cmdSaveChart"))->isEnabled());
    // Print is called directly despite the disabled action. It must open no report preview and
    // show no dialog.
    window.cmdPrintClick();
    QVERIFY(!logbook::frmReport());
    QVERIFY(book.db.dialogs.shown().isEmpty());
}

void TestStatistics::windowFollowsTheBrowser()
{
    Logbook book;
    book.addSmallLogbook();
    ShowStatistics(book.db.context);
    TfrmStatistics &window = *frmStatistics();
    QCOMPARE(window.statisticsShown().figures.dives, 5);
    QCOMPARE(window.grdFigures->rowCount(), 13);
    QCOMPARE(window.grdFigures->item(0, 1)->text(), QStringLiteral("5"));

    // Index 1 counts only the dives the browser lists. With no filter that is still all five.
    window.cboScope->setCurrentIndex(1);
    window.cboScopeChange();
    QCOMPARE(window.statisticsShown().figures.dives, 5); // the browser lists every dive

    logbook::TFilter malta;
    malta.IsFiltered = true;
    malta.FilterExpression = {QStringLiteral("Log_Country"), QStringLiteral("Malta")};
    logbook::subApplyFilter(*book.db.data->qryLogbook, malta);
    // QTRY_COMPARE keeps polling, so the window may catch up with the browser's new filter after
    // the event loop runs rather than at once.
    QTRY_COMPARE(window.statisticsShown().figures.dives, 2);
    QCOMPARE(window.lblStatusBar->text(), QStringLiteral("Country: Malta: 2 dives"));

    // Filters on a country no dive has. The window must then switch to the empty page with the
    // browser-specific message.
    logbook::subApplyFilter(
        *book.db.data->qryLogbook,
        {{QStringLiteral("Log_Country"), QStringLiteral("Atlantis")}, true, {}});
    QTRY_COMPARE(window.panPages->currentWidget(), window.lblEmpty);
    QVERIFY(
        window.lblEmpty->text().startsWith(QStringLiteral("The logbook browser lists no dives")));
}

void TestStatistics::clickingABarListsItsDives()
{
    Logbook book;
    book.addSmallLogbook();
    ShowStatistics(book.db.context);
    TfrmStatistics &window = *frmStatistics();
    // Index 0 of years is 2022, so index 1 is 2023, which holds dives 3 and 4.
    const ChartBar year2023 = window.statisticsShown().years.at(1);
    QCOMPARE(year2023.label, QStringLiteral("2023"));
    window.subListDives(year2023);
    logbook::TfrmLogbook *browser = logbook::frmLogbook();
    QVERIFY(browser && browser->isVisible());
    QCOMPARE(browser->tvDiveLogs->currentItem()->text(0), QStringLiteral("Search Results"));
    QCOMPARE(book.db.data->qryLogbook->recordCount(), 2);
    // A second bar replaces the first, even with "Search Results" already chosen.
    const ChartBar deep = window.statisticsShown().depths.last();
    // depths.last() is the 30–35 m bar with dives 2 and 3, so the count stays 2 but the filter's
    // first term must now be on Log_Depth.
    window.subListDives(deep);
    QCOMPARE(book.db.data->qryLogbook->recordCount(), 2);
    QCOMPARE(book.db.data->qryLogbook->filterTerms().constFirst().column,
             QStringLiteral("Log_Depth"));
    // A country after a range takes the name alone.
    window.subListDives(window.statisticsShown().countries.constFirst());
    // countries.constFirst() is Egypt (equal counts sort by name). A plain value term with no upTo
    // must replace the earlier range.
    QCOMPARE(book.db.data->qryLogbook->recordCount(), 2);
    QVERIFY(!book.db.data->qryLogbook->filterTerms().constFirst().upTo.isValid());
    // "Reset" lists every dive again.
    browser->cmdResetFindClick();
    QCOMPARE(book.db.data->qryLogbook->recordCount(), 5);
}

// Counted over the dives the browser lists, a bar lists its dives among those only.
void TestStatistics::barOfTheBrowsersListListsWithinIt()
{
    Logbook book;
    book.addSmallLogbook();
    platform::DataSet &logbookQuery = *book.db.data->qryLogbook;
    logbook::TFilter deep;
    deep.IsFiltered = true;
    // Limits the browser to dives 2 (2022) and 3 (2023), the only ones between 30 and 35 m.
    deep.FilterExpression = {QStringLiteral("Log_Depth"), {}, std::pair(30.0, 35.0)};
    logbook::subApplyFilter(logbookQuery, deep);
    ShowStatistics(book.db.context);
    TfrmStatistics &window = *frmStatistics();
    window.cboScope->setCurrentIndex(1);
    window.cboScopeChange();
    QCOMPARE(window.statisticsShown().figures.dives, 2);
    // Within the browser's list, 2022 and 2023 hold one dive each, so the last bar is 2023 with 1.
    const ChartBar year2023 = window.statisticsShown().years.last();
    QCOMPARE(year2023.label, QStringLiteral("2023"));
    QCOMPARE(year2023.dives, 1);

    window.subListDives(year2023);
    // Listing the bar adds its year condition to the existing depth filter, so only Thistlegorm is
    // left and not dive 4 from 2023 too.
    QCOMPARE(logbookQuery.recordCount(), 1); // not both dives of 2023
    QCOMPARE(logbookQuery.value(QStringLiteral("Log_Location")).toString(),
             QStringLiteral("Thistlegorm"));
    QTRY_COMPARE(window.statisticsShown().figures.dives, 1);
    QCOMPARE(window.lblStatusBar->text(),
             QStringLiteral("Dates: 1 Jan 2023 to 31 Dec 2023; Depth: 30 to 35 m: 1 dive"));
    // A search of the panel afterwards is the panel's condition alone.
    logbook::TfrmLogbook &browser = *logbook::frmLogbook();
    // A country search for Egypt finds dives 3 and 4. The count of 2 shows the combined
    // date-and-depth condition was dropped.
    browser.cboSearchIn->setCurrentIndex(browser.cboSearchIn->findText(QStringLiteral("Country")));
    browser.cboLookFor->setCurrentText(QStringLiteral("Egypt"));
    browser.cmdSearchClick();
    QCOMPARE(logbookQuery.recordCount(), 2);
}

void TestStatistics::openedFromTheBrowserMenu()
{
    Logbook book;
    book.addSmallLogbook();
    foundation::Context &context = book.db.context;
    // The browser's menu reaches the statistics window only through this callback. The lambda
    // holds the context by reference, and the context lives in book for the whole test.
    context.showStatistics = [&context] { ShowStatistics(context); };
    logbook::ShowLogbook(context);
    auto *item = logbook::frmLogbook()->findChild<QAction *>(QStringLiteral("mnuStatistics"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Statistics…"));
    // Opening from the menu must show statistics over all five dives.
    item->trigger();
    QVERIFY(frmStatistics() && frmStatistics()->isVisible());
    QCOMPARE(frmStatistics()->statisticsShown().figures.dives, 5);
}

void TestStatistics::chartSavedAsPng()
{
    Logbook book;
    book.addSmallLogbook();
    ShowStatistics(book.db.context);
    TfrmStatistics &window = *frmStatistics();
    const QString file = book.db.folder() + QStringLiteral("/years.png");
    QVERIFY(window.subSaveChart(StatisticsChart::Years, file));
    const QImage picture(file);
    // The saved chart has a fixed 1600×900 size, whatever the window's size.
    QCOMPARE(picture.size(), QSize(1600, 900));
    // A path in a folder that does not exist must make the save return false.
    QVERIFY(!window.subSaveChart(StatisticsChart::Years,
                                 book.db.folder() + QStringLiteral("/missing/folder/years.png")));
}

void TestStatistics::printedThroughThePreview()
{
    Logbook book;
    book.addSmallLogbook();
    ShowStatistics(book.db.context);
    frmStatistics()->cmdPrintClick();
    logbook::TfrmReport *preview = logbook::frmReport();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Logbook Statistics"));
    // The totals with two charts, then the other three.
    QCOMPARE(preview->pageCount(), 2);
    const QString pdf = book.db.folder() + QStringLiteral("/statistics.pdf");
    // The PDF must be written and larger than 10000 bytes, so a file without real pages fails.
    QVERIFY(preview->subSaveAsPdf(pdf));
    QVERIFY(QFileInfo(pdf).size() > 10000);
}

void TestStatistics::helpOpensItsTopic()
{
    // Declared before book, so it is destroyed after book's destructor has deleted the window that
    // was handed a pointer to it.
    RecordedHelpTopics help;
    Logbook book;
    book.db.context.help = &help;
    ShowStatistics(book.db.context);
    TfrmStatistics &window = *frmStatistics();
    window.findChild<QAction *>(QStringLiteral("cmdHelp"))->trigger();
    QCOMPARE(help.shown, QList<int>{TfrmStatistics::helpTopic});
    // The window also carries the topic in its help-context property, the same number that the
    // help action records.
    QCOMPARE(window.property(platform::helpContextProperty).toInt(), TfrmStatistics::helpTopic);
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
