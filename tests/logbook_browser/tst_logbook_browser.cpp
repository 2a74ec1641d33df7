/*
 * Tests the logbook browser window and its report previews, each test on its own copy of the seed
 * database. A test builds a `Logbook` fixture, stores dives with `add` and catalogue regions with
 * `addRegion`, and then calls `show()` to open the browser on the shared context. It then acts
 * through the window's click handlers or by selecting a tree node. It checks the outcome in
 * several places: the grouping proxy behind the grid, the tree captions, direct SQL on tblLog, the
 * dialog texts queued on the test database, and PDFs read back with pdftotext and pdfinfo.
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
#include "platform_widgets/datecolumnsdelegate.h"
#include "platform_widgets/groupingproxymodel.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using logbook::TfrmLogbook;

namespace {

// A dive row as the editor would have saved it; further columns in `more`.
struct Dive
{
    // Stored both as Log_Dive_Number and as an offset on Log_Date, so a higher day is also a later
    // date.
    int day;
    QString country;
    QString region;
    QString site;
    QString buddy;
    // Written to Log_Sync_Status; the delete tests call 1 "never synchronised", 0 "synchronised"
    // and 2 "changed since synchronised".
    int status = 1;
    // Merged over the base columns by `QVariantMap::insert`, so a key given here replaces the
    // value `add` would otherwise store.
    QVariantMap more = {};
};

// A logbook copied from the seed database with the record rules installed, and the
// browser's windows closed again before the data module goes.
class Logbook
{
public:
    // Record rules go into the data module before the database is opened. The catalogue and a new
    // search filter are then put on the context that `show()` hands to the browser.
    Logbook()
    {
        engine::installRecordRules(*db.data, db.context);
        db.open();
        locations::subPrepareCatalogue(db.context);
        db.context.logbookFilter = logbook::fnNewSearchFilter();
    }
    // The destructor body runs before the `db` member is destroyed, so both windows go while the
    // data module still exists. `frmReport()` can return null, and deleting a null pointer does
    // nothing.
    ~Logbook()
    {
        delete logbook::frmReport();
        delete logbook::frmLogbook();
    }

    // Stores one dive and returns its Log_Seq. It aborts the whole test run if the INSERT fails.
    int add(const Dive &dive)
    {
        QVariantMap row{{QStringLiteral("Diver_Seq"), 1},
                        {QStringLiteral("Log_Dive_Number"), dive.day},
                        {QStringLiteral("Log_Date"), 45000 + dive.day},
                        {QStringLiteral("Log_Dive_Time_In"), 0.4},
                        {QStringLiteral("Log_Country"), dive.country},
                        {QStringLiteral("Log_Region"), dive.region},
                        {QStringLiteral("Log_Location"), dive.site},
                        {QStringLiteral("Log_Buddy"), dive.buddy},
                        {QStringLiteral("Log_Sync_Status"), dive.status}};
        // Keys from `more` overwrite same-named base keys; new keys just add columns.
        row.insert(dive.more);
        // QVariantMap keys come out sorted, so the column list and the placeholder list are built
        // in the same order. For example, {Diver_Seq, Log_Date} gives "INSERT INTO tblLog
        // (Diver_Seq, Log_Date) VALUES (:Diver_Seq, :Log_Date)".
        const QStringList columns = row.keys();
        const bool saved = foundation::fnExecSQL(
            QStringLiteral("INSERT INTO tblLog (%1) VALUES (:%2)")
                .arg(columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", :"))),
            row);
        if (!saved)
            qFatal("The dive could not be stored");
        // The row just inserted holds the largest Log_Seq, so its key is read back as the maximum.
        return foundation::fnLocalInteger(QStringLiteral("SELECT MAX(Log_Seq) FROM tblLog"));
    }

    // A region of the catalogue with its sites.
    void addRegion(const QString &country, const QString &region, const QStringList &sites)
    {
        // The country must already be in tblCountry; the tests use countries from the seed
        // (Australia, Egypt, Palau).
        const int countryId = foundation::fnLocalInteger(
            QStringLiteral("SELECT Country_ID FROM tblCountry WHERE Country_Name = :name"),
            {{QStringLiteral("name"), country}});
        foundation::fnExecSQL(
            QStringLiteral("INSERT INTO tblRegion (Country_ID, Region_Name) VALUES (:id, :name)"),
            {{QStringLiteral("id"), countryId}, {QStringLiteral("name"), region}});
        // The region just inserted is the newest, so its key is taken as the maximum Region_Seq.
        const int regionSeq =
            foundation::fnLocalInteger(QStringLiteral("SELECT MAX(Region_Seq) FROM tblRegion"));
        for (const QString &site : sites) {
            foundation::fnExecSQL(
                QStringLiteral("INSERT INTO tblLocation (Location_Name) VALUES (:name)"),
                {{QStringLiteral("name"), site}});
            // Each site is linked to the region through the Location_Seq it has just received,
            // found again as the maximum.
            foundation::fnExecSQL(
                QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) "
                               "VALUES ((SELECT MAX(Location_Seq) FROM tblLocation), :region)"),
                {{QStringLiteral("region"), regionSeq}});
        }
    }

    // Asks the platform to show the browser for the context and returns the window it holds.
    // `searchKeptAcrossReopening` calls this again after the window was hidden or deleted.
    TfrmLogbook &show()
    {
        logbook::ShowLogbook(db.context);
        return *logbook::frmLogbook();
    }

    // Test database holding the data module, the shared context, the recorded dialogs and the
    // folder for output files.
    TestDatabase db;
};

// Three dives of 30 minutes with their totals, the middle one of the given status; its
// Log_Seq.
int addThreeDives(Logbook &logbook, int middleStatus)
{
    // Each dive has 30 bottom minutes and a running total of 30 × day, so the three dives store
    // 30, 60 and 90.
    const auto minutes = [](int day) {
        return QVariantMap{{QStringLiteral("Log_Bottom_Time"), 30},
                           {QStringLiteral("Log_Bottom_Time_TD"), 30 * day}};
    };
    logbook.add({1, QStringLiteral("Malta"), {}, {}, QStringLiteral("Ann"), 0, minutes(1)});
    // Only the middle dive (day 2) takes the requested status; the others are stored as
    // synchronised (0).
    const int middle = logbook.add(
        {2, QStringLiteral("Malta"), {}, {}, QStringLiteral("Ben"), middleStatus, minutes(2)});
    logbook.add({3, QStringLiteral("Malta"), {}, {}, QStringLiteral("Cat"), 0, minutes(3)});
    return middle;
}

// Walks the browser tree from the invisible root, matching one caption per level against column 0
// and taking the first match. It returns null as soon as a level lacks the caption. An empty path
// returns the invisible root itself.
QTreeWidgetItem *node(TfrmLogbook &window, const QStringList &path)
{
    QTreeWidgetItem *item = window.tvDiveLogs->invisibleRootItem();
    for (const QString &caption : path) {
        QTreeWidgetItem *found = nullptr;
        for (int i = 0; i < item->childCount() && !found; ++i)
            if (item->child(i)->text(0) == caption)
                found = item->child(i);
        if (!found)
            return nullptr;
        item = found;
    }
    return item;
}

// Returns an empty list when the path is not in the tree, as well as when the node has no
// children.
QStringList captionsUnder(TfrmLogbook &window, const QStringList &path)
{
    QStringList captions;
    if (QTreeWidgetItem *parent = node(window, path))
        for (int i = 0; i < parent->childCount(); ++i)
            captions.append(parent->child(i)->text(0));
    return captions;
}

// On a missing node, QVERIFY2 records the failure and returns from this helper only; the calling
// test goes on running.
void select(TfrmLogbook &window, const QStringList &path)
{
    QTreeWidgetItem *item = node(window, path);
    QVERIFY2(item,
             qPrintable(path.join(QStringLiteral(" / ")) + QStringLiteral(" is not in the tree")));
    window.tvDiveLogs->setCurrentItem(item);
}

// The dive numbers the grid shows, group by group, and the captions of its groups.
QList<int> gridDives(const TfrmLogbook &window)
{
    // Top-level rows are either plain dive rows or group rows; for a group, the dives are its
    // children. Column 0 holds the dive number. For example, one group holding dive 2 gives [2],
    // and ungrouped dives 3, 2, 1 give [3, 2, 1].
    const platform::GroupingProxyModel &grid = *window.tvLog;
    QList<int> numbers;
    const auto addRow = [&](const QModelIndex &index) {
        numbers.append(grid.index(index.row(), 0, index.parent()).data().toInt());
    };
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QModelIndex top = grid.index(row, 0);
        if (!grid.isGroup(top)) {
            addRow(top);
            continue;
        }
        for (int child = 0; child < grid.rowCount(top); ++child)
            addRow(grid.index(child, 0, top));
    }
    return numbers;
}

// Only top-level group rows count, and their captions carry a count, as in "Country: Malta (1)".
QStringList gridGroups(const TfrmLogbook &window)
{
    QStringList groups;
    for (int row = 0; row < window.tvLog->rowCount(); ++row)
        if (window.tvLog->isGroup(window.tvLog->index(row, 0)))
            groups.append(window.tvLog->index(row, 0).data().toString());
    return groups;
}

// A column of the live dives in date order.
QList<int> liveInDateOrder(const QString &column)
{
    // Rows with Log_Sync_Status 3 are left out, and the rest are ordered by date and then time in.
    // The column name is pasted straight into the SQL text.
    QList<int> values;
    QSqlQuery query = foundation::fnNewLocalQuery();
    query.exec(QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Sync_Status <> 3 "
                              "ORDER BY Log_Date, Log_Dive_Time_In")
                   .arg(column));
    while (query.next())
        values.append(query.value(0).toInt());
    return values;
}

// The text of a PDF file, with runs of white space made single blanks.
QString pdfText(const QString &file)
{
    // pdftotext writes the text to standard output when given "-". A timeout or a non-zero exit
    // yields an empty string. `simplified()` lets a line break in the PDF match a single blank in
    // the expected text.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// Returns the value after "key:" on the first line that starts with it, trimmed, so "Pages:   1"
// gives "1". It returns an empty string when no line has the key.
QString pdfInfo(const QString &file, const QString &key)
{
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {file});
    pdfinfo.waitForFinished();
    for (const QString &line :
         QString::fromUtf8(pdfinfo.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

} // namespace

// QtTest runs the private slots in declaration order, and each `foo_data` slot supplies the rows
// that `foo` runs once per row.
class TestLogbookBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void deleteDive_data();
    void deleteDive();
    void deleteThatFailsHalfwayChangesNothing_data();
    void deleteThatFailsHalfwayChangesNothing();
    void gridColumnsFitTheWindow();
    void regionInTwoCountries_data();
    void regionInTwoCountries();
    void siteNodesKeepToTheirPlace_data();
    void siteNodesKeepToTheirPlace();
    void unknownCountry();
    void buddyWithApostrophe_data();
    void buddyWithApostrophe();
    void findWithoutColumn();
    void searchKeptAcrossReopening_data();
    void searchKeptAcrossReopening();
    void logEntryPageAsPdf_data();
    void logEntryPageAsPdf();
    void indexFollowsBrowserFilter();
    void indexAcrossPages();
    void helpTopics_data();
    void helpTopics();
    void unreadableTemplate_data();
    void unreadableTemplate();
};

void TestLogbookBrowser::initTestCase()
{
    // Runs before any test. It fails the whole case when pdftotext is not on the path, since the
    // report tests read their PDFs back through it.
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
             "pdftotext (poppler-utils) is needed to read the reports back");
}

void TestLogbookBrowser::deleteDive_data()
{
    // The columns are the middle dive's status, the answer to the confirmation, whether its row
    // remains, its status afterwards, the dive numbers the grid lists, and the live running totals
    // in date order.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("rowKept");
    QTest::addColumn<int>("statusAfter");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QList<int>>("totals");

    // Three dives of 30 minutes; the running totals leave a deleted dive out.
    QTest::newRow("never synchronised")
        << 1 << true << false << 0 << QList<int>{2, 1} << QList<int>{30, 60};
    // A synchronised dive keeps its row but is marked 3. The third dive's total then drops from 90
    // to 60, because the marked dive no longer counts.
    QTest::newRow("synchronised") << 0 << true << true << 3 << QList<int>{2, 1}
                                  << QList<int>{30, 60};
    QTest::newRow("changed since synchronised")
        << 2 << true << true << 3 << QList<int>{2, 1} << QList<int>{30, 60};
    // Answering No leaves every row, and the grid lists all three dives, latest first.
    QTest::newRow("answered No") << 0 << false << true << 0 << QList<int>{3, 2, 1}
                                 << QList<int>{30, 60, 90};
}

void TestLogbookBrowser::deleteDive()
{
    QFETCH(int, status);
    QFETCH(bool, answer);
    QFETCH(bool, rowKept);
    QFETCH(int, statusAfter);
    QFETCH(QList<int>, listed);
    QFETCH(QList<int>, totals);

    Logbook logbook;
    const int middle = addThreeDives(logbook, status);
    TfrmLogbook &window = logbook.show();
    // The delete acts on the data module's current record, so the middle dive is made current
    // first.
    QVERIFY(logbook.db.data->qryLogbook->locate(QStringLiteral("Log_Seq"), middle));

    // The answer is queued before the click because the confirmation dialog takes its reply from
    // this queue.
    logbook.db.dialogs.queueAnswer(answer);
    window.cmdDeleteClick();

    // Exactly one dialog must be shown, and it must be the confirmation.
    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{QStringLiteral("Do you want to delete this Log Entry?")});
    const QVariantMap key{{QStringLiteral("seq"), middle}};
    QCOMPARE(foundation::fnLocalInteger(
                 QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Seq = :seq"), key),
             rowKept ? 1 : 0);
    if (rowKept)
        QCOMPARE(
            foundation::fnLocalInteger(
                QStringLiteral("SELECT Log_Sync_Status FROM tblLog WHERE Log_Seq = :seq"), key),
            statusAfter);
    // A marked dive must also carry a Change_DateTime; it is read as text and must convert to a
    // number above zero.
    if (statusAfter == 3)
        QVERIFY(foundation::fnLocalText(
                    QStringLiteral("SELECT Change_DateTime FROM tblLog WHERE Log_Seq = :seq"), key)
                    .toDouble() > 0.0);
    QCOMPARE(gridDives(window), listed);
    // The number of live dives must match what the grid lists.
    QCOMPARE(liveInDateOrder(QStringLiteral("Log_Dive_Number")).size(), listed.size());
    QCOMPARE(liveInDateOrder(QStringLiteral("Log_Bottom_Time_TD")), totals);
    // The middle dive is the only one with its buddy, so that buddy's node stays under Buddy
    // exactly when the delete was refused.
    QCOMPARE(captionsUnder(window, {QStringLiteral("All Logs"), QStringLiteral("Buddy")})
                 .contains(QStringLiteral("Ben")),
             !answer);
}

void TestLogbookBrowser::deleteThatFailsHalfwayChangesNothing_data()
{
    QTest::addColumn<int>("status");
    // Only the two ways of deleting are tried: removing the row and marking it.
    QTest::newRow("never synchronised") << 1;
    QTest::newRow("synchronised") << 0;
}

// The renumbering fails after the dive was removed or marked: the logbook, and what the
// browser shows of it, stay as they were.
void TestLogbookBrowser::deleteThatFailsHalfwayChangesNothing()
{
    QFETCH(int, status);
    Logbook logbook;
    const int middle = addThreeDives(logbook, status);
    // Packs every row's seq, number, status, total and change time into one string. Any change to
    // any row, or to the row count, alters this string.
    const QString everything = QStringLiteral(
        "SELECT group_concat(Log_Seq || '/' || Log_Dive_Number || '/' || Log_Sync_Status || '/' "
        "|| Log_Bottom_Time_TD || '/' || ifnull(Change_DateTime, ''), ' ') FROM tblLog");
    const QString before = foundation::fnLocalText(everything);
    // Removing or marking the dive leaves Log_Dive_Number alone and gets through this trigger. The
    // renumbering that follows changes it and aborts.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("CREATE TRIGGER fault BEFORE UPDATE ON tblLog "
                       "WHEN NEW.Log_Dive_Number <> OLD.Log_Dive_Number "
                       "BEGIN SELECT RAISE(ABORT, 'the disk gave up'); END")));
    TfrmLogbook &window = logbook.show();
    QVERIFY(logbook.db.data->qryLogbook->locate(QStringLiteral("Log_Seq"), middle));

    logbook.db.dialogs.queueAnswer(true);
    // The database error must come out of the click handler itself.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, window.cmdDeleteClick());

    // An identical snapshot means the removal or marking was undone together with the failed
    // renumbering.
    QCOMPARE(foundation::fnLocalText(everything), before);
    // The grid still lists all three dives, and the middle dive is current with its old status.
    QCOMPARE(gridDives(window), (QList<int>{3, 2, 1}));
    QVERIFY(logbook.db.data->qryLogbook->locate(QStringLiteral("Log_Seq"), middle));
    QCOMPARE(logbook.db.data->qryLogbook->value(QStringLiteral("Log_Sync_Status")).toInt(), status);
}

void TestLogbookBrowser::gridColumnsFitTheWindow()
{
    Logbook logbook;
    logbook.add({1, QStringLiteral("Malta"), QStringLiteral("Gozo"), QStringLiteral("Blue Hole"),
                 QStringLiteral("Ann")});
    TfrmLogbook &window = logbook.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window opens at a fixed 980×690, and every column below must fit in that width.
    QCOMPARE(window.size(), QSize(980, 690));
    const QHeaderView *header = window.grdLog->header();
    QStringList sections;
    for (int section = 0; section < header->count(); ++section)
        sections.append(QString::number(header->sectionSize(section)));
    // The sum of the section widths must not exceed the viewport. On failure the message lists
    // each section's width.
    QVERIFY2(header->length() <= window.grdLog->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2: %3")
                            .arg(header->length())
                            .arg(window.grdLog->viewport()->width())
                            .arg(sections.join(QLatin1Char(' ')))));
    // This is the count minus one minus the hidden sections. That column must be titled "Dive
    // Centre" and be wider than its title.
    const int last = header->count() - 1 - header->hiddenSectionCount();
    QCOMPARE(header->model()->headerData(last, Qt::Horizontal).toString(),
             QStringLiteral("Dive Centre"));
    QVERIFY(header->sectionSize(last) >
            header->fontMetrics().horizontalAdvance(QStringLiteral("Dive Centre")));
    // The dive's date and depth show whole in their columns.
    const QAbstractItemModel &grid = *header->model();
    // Returns the logical section whose header equals the title, or -1 when no column has it.
    const auto column = [&grid](const QString &title) {
        for (int section = 0; section < grid.columnCount(); ++section)
            if (grid.headerData(section, Qt::Horizontal).toString() == title)
                return section;
        return -1;
    };
    const int date = column(QStringLiteral("Date"));
    const int depth = column(QStringLiteral("Depth"));
    QVERIFY(depth >= 0 && !header->isSectionHidden(depth));
    // A date with a two-digit day and month. The Date column must hold its short text with 8
    // pixels to spare.
    const QString widestDate =
        platform::fnShortDateText(platform::daytime::fromDate(QDate(2028, 12, 28)));
    QVERIFY2(header->sectionSize(date) >
                 window.grdLog->fontMetrics().horizontalAdvance(widestDate) + 8,
             qPrintable(QString::number(header->sectionSize(date))));
    // The Depth column must be wider than a depth of "999.9".
    QVERIFY(header->sectionSize(depth) >
            window.grdLog->fontMetrics().horizontalAdvance(QStringLiteral("999.9")));
}

// The same region name is created under two countries, and each row selects one of them.
void TestLogbookBrowser::regionInTwoCountries_data()
{
    QTest::addColumn<QString>("country");
    QTest::newRow("under Australia") << QStringLiteral("Australia");
    QTest::newRow("under Egypt") << QStringLiteral("Egypt");
}

void TestLogbookBrowser::regionInTwoCountries()
{
    QFETCH(QString, country);

    Logbook logbook;
    logbook.addRegion(QStringLiteral("Australia"), QStringLiteral("Coral Coast"),
                      {QStringLiteral("Turtle Rock")});
    logbook.addRegion(QStringLiteral("Egypt"), QStringLiteral("Coral Coast"),
                      {QStringLiteral("Coral Garden")});
    logbook.add({1,
                 QStringLiteral("Australia"),
                 QStringLiteral("Coral Coast"),
                 QStringLiteral("Turtle Rock"),
                 {}});
    logbook.add({2,
                 QStringLiteral("Egypt"),
                 QStringLiteral("Coral Coast"),
                 QStringLiteral("Coral Garden"),
                 {}});
    logbook.add(
        {3, QStringLiteral("Egypt"), QStringLiteral("Dahab"), QStringLiteral("The Canyon"), {}});
    TfrmLogbook &window = logbook.show();
    // While it lives, the tester checks the grid's proxy model on every change and reports any
    // inconsistency as a QtTest failure.
    QAbstractItemModelTester tester(window.tvLog,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    const QStringList region{QStringLiteral("All Logs"), QStringLiteral("Country"), country,
                             QStringLiteral("Coral Coast")};
    select(window, region);

    const bool egypt = country == QLatin1String("Egypt");
    // The region node shows only its own country's dive, grouped by dive site, and lists only that
    // site beneath it.
    QCOMPARE(gridDives(window), QList<int>{egypt ? 2 : 1});
    const QString ownSite = egypt ? QStringLiteral("Coral Garden") : QStringLiteral("Turtle Rock");
    QCOMPARE(gridGroups(window), QStringList{QStringLiteral("Dive Site: %1 (1)").arg(ownSite)});
    QCOMPARE(captionsUnder(window, region), QStringList{ownSite});
}

// The seed holds a Blue Hole in Egypt (Dahab) and one in Malta (Malta and Gozo); the test
// adds one in Palau. A site node lists the dives of its own country and region only, and a
// region lists only the sites its dives were at.
void TestLogbookBrowser::siteNodesKeepToTheirPlace_data()
{
    // Each path continues below All Logs / Country. `sites` is compared only for two-level
    // (region) paths.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QList<int>>("dives");
    QTest::addColumn<QStringList>("sites");
    const QString malta = QStringLiteral("Malta");
    const QString gozo = QStringLiteral("Malta and Gozo");
    const QString egypt = QStringLiteral("Egypt");
    const QString dahab = QStringLiteral("Dahab");
    const QString blueHole = QStringLiteral("Blue Hole");
    QTest::newRow("Malta's Blue Hole")
        << QStringList{malta, gozo, blueHole} << QList<int>{1} << QStringList{};
    QTest::newRow("Dahab's Blue Hole")
        << QStringList{egypt, dahab, blueHole} << QList<int>{2} << QStringList{};
    QTest::newRow("Palau's Blue Hole")
        << QStringList{QStringLiteral("Palau"), QStringLiteral("Koror"), blueHole} << QList<int>{3}
        << QStringList{};
    // Dives 1 and 4 are both in Malta's region, but The Canyon is not one of its sites, so only
    // Blue Hole is listed under it.
    QTest::newRow("Malta's region")
        << QStringList{malta, gozo} << QList<int>{1, 4} << QStringList{blueHole};
    QTest::newRow("Dahab's sites")
        << QStringList{egypt, dahab} << QList<int>{2} << QStringList{blueHole};
}

void TestLogbookBrowser::siteNodesKeepToTheirPlace()
{
    QFETCH(QStringList, path);
    QFETCH(QList<int>, dives);
    QFETCH(QStringList, sites);
    Logbook logbook;
    logbook.addRegion(QStringLiteral("Palau"), QStringLiteral("Koror"),
                      {QStringLiteral("Blue Hole")});
    const QString blueHole = QStringLiteral("Blue Hole");
    logbook.add({1, QStringLiteral("Malta"), QStringLiteral("Malta and Gozo"), blueHole, {}});
    logbook.add({2, QStringLiteral("Egypt"), QStringLiteral("Dahab"), blueHole, {}});
    logbook.add({3, QStringLiteral("Palau"), QStringLiteral("Koror"), blueHole, {}});
    // A site of Dahab named under Malta's region: no site of that region.
    logbook.add({4,
                 QStringLiteral("Malta"),
                 QStringLiteral("Malta and Gozo"),
                 QStringLiteral("The Canyon"),
                 {}});
    TfrmLogbook &window = logbook.show();

    const QStringList node =
        QStringList{QStringLiteral("All Logs"), QStringLiteral("Country")} + path;
    select(window, node);
    QCOMPARE(gridDives(window), dives);
    // Site nodes have no children worth checking, so captions are compared for region nodes only.
    if (path.size() == 2)
        QCOMPARE(captionsUnder(window, node), sites);
}

// A dive in a country the catalogue lacks gets no node under Country. It still shows under All
// Logs and as its own group when the Country node is selected.
void TestLogbookBrowser::unknownCountry()
{
    Logbook logbook;
    logbook.add(
        {1, QStringLiteral("Atlantis"), QStringLiteral("Lost City"), QStringLiteral("Temple"), {}});
    logbook.add({2, QStringLiteral("Malta"), {}, {}, {}});
    TfrmLogbook &window = logbook.show();
    QAbstractItemModelTester tester(window.tvLog,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(captionsUnder(window, {QStringLiteral("All Logs"), QStringLiteral("Country")}),
             QStringList{QStringLiteral("Malta")});
    select(window, {QStringLiteral("All Logs")});
    // The grid lists dives latest first, so dive 2 comes before dive 1.
    QCOMPARE(gridDives(window), (QList<int>{2, 1}));
    select(window, {QStringLiteral("All Logs"), QStringLiteral("Country")});
    QCOMPARE(gridGroups(window), (QStringList{QStringLiteral("Country: Atlantis (1)"),
                                              QStringLiteral("Country: Malta (1)")}));
    select(window,
           {QStringLiteral("All Logs"), QStringLiteral("Country"), QStringLiteral("Malta")});
    QCOMPARE(gridDives(window), QList<int>{2});
}

void TestLogbookBrowser::buddyWithApostrophe_data()
{
    QTest::addColumn<bool>("bySearch");
    QTest::newRow("by node") << false;
    QTest::newRow("by search") << true;
}

void TestLogbookBrowser::buddyWithApostrophe()
{
    QFETCH(bool, bySearch);

    Logbook logbook;
    // Four dives carry three distinct buddy names: one name twice, one longer by a letter, and one
    // with the apostrophe doubled.
    logbook.add({1, QStringLiteral("Malta"), {}, {}, QStringLiteral("O'Neil")});
    logbook.add({2, QStringLiteral("Malta"), {}, {}, QStringLiteral("O'Neill")});
    logbook.add({3, QStringLiteral("Malta"), {}, {}, QStringLiteral("O''Neil")});
    logbook.add({4, QStringLiteral("Malta"), {}, {}, QStringLiteral("O'Neil")});
    TfrmLogbook &window = logbook.show();

    if (bySearch) {
        window.cmdFindClick();
        window.cboSearchIn->setCurrentIndex(
            window.cboSearchIn->findText(QStringLiteral("Buddy Name")));
        window.cboSearchInClick();
        // The Look For list holds each distinct buddy name once.
        QCOMPARE(window.cboLookFor->count(), 3);
        window.cboLookFor->setCurrentText(QStringLiteral("O'Neil"));
        window.cmdSearchClick();
    } else {
        select(window,
               {QStringLiteral("All Logs"), QStringLiteral("Buddy"), QStringLiteral("O'Neil")});
    }
    // Only the two dives with exactly that name match; the longer name and the doubled apostrophe
    // are left out.
    QCOMPARE(gridDives(window), (QList<int>{4, 1}));
}

void TestLogbookBrowser::findWithoutColumn()
{
    Logbook logbook;
    logbook.add({1, QStringLiteral("Malta"), {}, {}, QStringLiteral("Ann")});
    TfrmLogbook &window = logbook.show();
    // No Search In column is chosen before searching, so the search must stop with a message and
    // leave the filter empty.
    window.cmdFindClick();
    window.cboLookFor->setCurrentText(QStringLiteral("Ann"));
    window.cmdSearchClick();
    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{QStringLiteral("Please select what you want to find")});
    QVERIFY(logbook.db.context.logbookFilter->FilterExpression.isEmpty());
}

void TestLogbookBrowser::searchKeptAcrossReopening_data()
{
    QTest::addColumn<bool>("placesChanged");
    QTest::addColumn<bool>("newWindow");
    QTest::newRow("hidden and shown") << false << false;
    QTest::newRow("places changed meanwhile") << true << false;
    QTest::newRow("window made anew") << false << true;
}

void TestLogbookBrowser::searchKeptAcrossReopening()
{
    QFETCH(bool, placesChanged);
    QFETCH(bool, newWindow);

    Logbook logbook;
    logbook.add({1, QStringLiteral("Malta"), {}, {}, QStringLiteral("O'Neil")});
    logbook.add({2, QStringLiteral("Egypt"), {}, {}, QStringLiteral("Ann")});
    logbook.add({3, QStringLiteral("Egypt"), {}, {}, QStringLiteral("O'Neil")});
    TfrmLogbook *window = &logbook.show();
    window->cmdFindClick();
    window->cboSearchIn->setCurrentIndex(
        window->cboSearchIn->findText(QStringLiteral("Buddy Name")));
    window->cboSearchInClick();
    window->cboLookFor->setCurrentText(QStringLiteral("O'Neil"));
    window->cmdSearchClick();
    // Exit hides the window without deleting it, so the same pointer is shown again unless the
    // test deletes it.
    window->cmdExitClick();
    QVERIFY(!window->isVisible());

    // Stands for places being edited elsewhere while the browser was hidden.
    logbook.db.context.logbookChanged = placesChanged;
    // After this delete, `show()` has to build a new window.
    if (newWindow)
        delete window;
    window = &logbook.show();

    QVERIFY(window->isVisible());
    // In all three cases the grid still lists only the dives that match the search.
    QCOMPARE(gridDives(*window), (QList<int>{3, 1}));
    // The Search Results node is current only when the window was rebuilt or the places had
    // changed. A plain hide and show leaves the tree as it was.
    QCOMPARE(window->tvDiveLogs->currentItem() &&
                 window->tvDiveLogs->currentItem()->text(0) == QLatin1String("Search Results"),
             placesChanged || newWindow);
    // Showing the window clears the changed flag.
    QVERIFY(!logbook.db.context.logbookChanged);

    // Resetting the search brings back all three dives and empties the filter.
    window->cmdResetFindClick();
    QCOMPARE(gridDives(*window), (QList<int>{3, 2, 1}));
    QVERIFY(logbook.db.context.logbookFilter->FilterExpression.isEmpty());
}

void TestLogbookBrowser::logEntryPageAsPdf_data()
{
    QTest::addColumn<QVariantMap>("dive");
    QTest::addColumn<QStringList>("printed");
    QTest::addColumn<QStringList>("notPrinted");

    // Holds quotes and a line break. Its two sentences are checked separately because `pdfText`
    // joins lines with a blank.
    const QString observations = QStringLiteral(
        "Manta at the cleaning station, \"Big Mama\" again.\nSwam back along the wall.");
    QTest::newRow("every field")
        << QVariantMap{{QStringLiteral("Log_Leader"), QStringLiteral("Zoë Vella")},
                       {QStringLiteral("Log_Dive_Centre"), QStringLiteral("Gozo Aqua Sports")},
                       {QStringLiteral("Log_Weights"), 6},
                       {QStringLiteral("Log_Weights_Units"), QStringLiteral("Kg")},
                       {QStringLiteral("Tank_ID"), 2},
                       {QStringLiteral("Mix_ID"), 2},
                       {QStringLiteral("Log_Extras"), QStringLiteral("Torch")},
                       {QStringLiteral("Log_Dive_Time_In"),
                        platform::daytime::fromTime(QTime(9, 45))},
                       {QStringLiteral("Log_Bottom_Time"), 47},
                       {QStringLiteral("Log_Depth"), 18.5},
                       {QStringLiteral("Log_5m_Safety"), 3},
                       {QStringLiteral("Log_Pressure_Start"), 200},
                       {QStringLiteral("Log_Pressure_End"), 60},
                       {QStringLiteral("Log_Air_Consumption_Trend"), -1},
                       {QStringLiteral("Log_Observations"), observations}}
        << QStringList{QStringLiteral("Dive: 7"),
                       QStringLiteral("Blue Hole"),
                       QStringLiteral("O'Neil"),
                       QStringLiteral("Zoë Vella"),
                       QStringLiteral("Gozo Aqua Sports"),
                       QStringLiteral("6 Kg"),
                       QStringLiteral("12 Litre"),
                       QStringLiteral("Nitrox 32"),
                       QStringLiteral("Torch"),
                       QStringLiteral("09:45"),
                       QStringLiteral("47"),
                       QStringLiteral("18.5"),
                       QStringLiteral("200"),
                       QStringLiteral("60"),
                       QStringLiteral("Better"),
                       QStringLiteral("\"Big Mama\" again."),
                       QStringLiteral("Swam back along the wall."),
                       QStringLiteral("Name and Signature")} // The page names the dive site alone.
        << QStringList{QStringLiteral("Blue Hole, Dahab")};
    // With no weights, tank or gas the labels still print, but no unit, tank size or gas name
    // follows them. A consumption trend of 0 prints as "Same", where -1 above prints "Better".
    QTest::newRow("no weights, tank or gas")
        << QVariantMap{{QStringLiteral("Log_Weights"), 0},
                       {QStringLiteral("Log_Weights_Units"), QStringLiteral("Kg")},
                       {QStringLiteral("Log_Air_Consumption_Trend"), 0}}
        << QStringList{QStringLiteral("Weights:"), QStringLiteral("Tank:"), QStringLiteral("Gas:"),
                       QStringLiteral("Same")}
        << QStringList{QStringLiteral("Kg"), QStringLiteral("Litre"), QStringLiteral("Nitrox")};
}

void TestLogbookBrowser::logEntryPageAsPdf()
{
    QFETCH(QVariantMap, dive);
    QFETCH(QStringList, printed);
    QFETCH(QStringList, notPrinted);

    Logbook logbook;
    // Dive number 7 is what the page prints as "Dive: 7".
    const int logSeq =
        logbook.add({7, QStringLiteral("Egypt"), QStringLiteral("Dahab"),
                     QStringLiteral("Blue Hole"), QStringLiteral("O'Neil"), 1, dive});
    // Report 2 is opened for this dive alone through its Log_Seq; its preview is titled "Logbook
    // Page".
    logbook::ShowReport(2, QStringLiteral("Log_Seq = %1").arg(logSeq));
    logbook::TfrmReport *preview = logbook::frmReport();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Logbook Page"));
    QCOMPARE(preview->pageCount(), 1);

    // The PDF is written into the test database's own folder.
    const QString file = logbook.db.folder() + QStringLiteral("/dive.pdf");
    QVERIFY(preview->subSaveAsPdf(file));
    QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
    // pdfinfo reports the paper as letter size.
    QVERIFY(pdfInfo(file, QStringLiteral("Page size")).contains(QLatin1String("letter")));
    const QString text = pdfText(file);
    for (const QString &expected : printed)
        QVERIFY2(text.contains(expected),
                 qPrintable(expected + QStringLiteral(" is missing from: ") + text));
    for (const QString &unexpected : notPrinted)
        QVERIFY2(!text.contains(unexpected),
                 qPrintable(unexpected + QStringLiteral(" is printed in: ") + text));
}

void TestLogbookBrowser::indexFollowsBrowserFilter()
{
    Logbook logbook;
    logbook.add({1,
                 QStringLiteral("Malta"),
                 QStringLiteral("Malta and Gozo"),
                 QStringLiteral("Blue Hole"),
                 {}});
    logbook.add(
        {2, QStringLiteral("Egypt"), QStringLiteral("Dahab"), QStringLiteral("The Canyon"), {}});
    logbook.add({3,
                 QStringLiteral("Malta"),
                 QStringLiteral("Malta and Gozo"),
                 QStringLiteral("Um El Faroud"),
                 {}});
    TfrmLogbook &window = logbook.show();
    select(window,
           {QStringLiteral("All Logs"), QStringLiteral("Country"), QStringLiteral("Malta")});

    // With the Malta node selected, printing opens the dive index for just the dives the browser
    // lists.
    window.cmdPrintClick();
    QPointer<logbook::TfrmReport> first = logbook::frmReport();
    QVERIFY(first);
    QCOMPARE(first->windowTitle(), QStringLiteral("Index of Dives"));
    const QString file = logbook.db.folder() + QStringLiteral("/index.pdf");
    QVERIFY(first->subSaveAsPdf(file));
    const QString text = pdfText(file);
    QVERIFY2(text.contains(QLatin1String("Um El Faroud")), qPrintable(text));
    // Only the two Malta dives are counted, and the Egypt dive's site is absent.
    QVERIFY2(text.contains(QLatin1String("Dives listed: 2")), qPrintable(text));
    QVERIFY2(!text.contains(QLatin1String("The Canyon")), qPrintable(text));
    // The index follows the browser's order, so dive 3's site comes before dive 1's.
    QVERIFY2(text.indexOf(QLatin1String("Um El Faroud")) < text.indexOf(QLatin1String("Blue Hole")),
             "the index follows the browser's order, latest dive first");

    // A second report replaces the first preview.
    window.cmdPrintClick();
    // The first preview is gone, and a new one is open in its place.
    QVERIFY(!first);
    QVERIFY(logbook::frmReport());
}

void TestLogbookBrowser::indexAcrossPages()
{
    Logbook logbook;
    // Sixty dives are enough for the index to run onto more than one page.
    constexpr int dives = 60;
    for (int day = 1; day <= dives; ++day)
        logbook.add({day,
                     QStringLiteral("Malta"),
                     {},
                     QStringLiteral("Site %1").arg(day, 2, 10, QLatin1Char('0')),
                     {}});
    logbook.show();
    // An empty filter puts every dive into the index.
    logbook::ShowReport(1, {});
    logbook::TfrmReport &preview = *logbook::frmReport();
    QVERIFY(preview.pageCount() > 1);

    const QString file = logbook.db.folder() + QStringLiteral("/index.pdf");
    QVERIFY(preview.subSaveAsPdf(file));
    // The PDF has exactly as many pages as the preview shows.
    QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QString::number(preview.pageCount()));
    const QString text = pdfText(file);
    for (int day = 1; day <= dives; ++day) {
        // Zero-padding makes every site name the same width, so none is a prefix of another, and
        // the comma marks where the name ends. Each site printed once means no row is lost or
        // repeated at a page break.
        const QString site = QStringLiteral("Site %1,").arg(day, 2, 10, QLatin1Char('0'));
        QVERIFY2(text.count(site) == 1, qPrintable(site + QStringLiteral(" is not printed once")));
    }
    // The footer shows "Page N of N" for the last page, where N is the page count.
    QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(preview.pageCount())));

    // The page box: a number and Enter goes to that page; an empty box changes nothing.
    auto *pageBox = preview.findChild<QLineEdit *>(QStringLiteral("mskPreviewPage"));
    QVERIFY(pageBox);
    // The page box takes at most five characters.
    QCOMPARE(pageBox->maxLength(), 5);
    pageBox->setText(QStringLiteral("2"));
    // A number followed by Enter moves to that page.
    preview.mskPreviewPageKeyPress();
    QCOMPARE(preview.currentPage(), 2);
    pageBox->clear();
    preview.mskPreviewPageKeyPress();
    // An empty box leaves the preview on page 2, and the box stays empty.
    QCOMPARE(preview.currentPage(), 2);
    QCOMPARE(pageBox->text(), QString());
    // Going to the last page also writes its number into the box.
    preview.cmdLastClick();
    QCOMPARE(preview.currentPage(), preview.pageCount());
    QCOMPARE(pageBox->text(), QString::number(preview.pageCount()));
}

void TestLogbookBrowser::helpTopics_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("topic");
    // Each row gives the text of an action and the help topic it must open.
    QTest::newRow("Help button") << QStringLiteral("Help") << 2;
    QTest::newRow("Help on Log Entry") << QStringLiteral("Help on Log Entry") << 2;
    QTest::newRow("Program Help") << QStringLiteral("Program Help") << 0;
}

void TestLogbookBrowser::helpTopics()
{
    QFETCH(QString, command);
    QFETCH(int, topic);

    // Declared before `logbook`, so it is destroyed after it; the context keeps a pointer to it
    // for as long as the logbook lives.
    RecordedHelpTopics help;
    Logbook logbook;
    logbook.db.context.help = &help;
    TfrmLogbook &window = logbook.show();
    // Searches the window's own actions together with the actions of every menu in the menu bar.
    QList<QAction *> actions = window.findChildren<QAction *>();
    for (QAction *menu : window.menuBar()->actions())
        actions += menu->menu()->actions();
    // The first action whose text matches the command exactly is triggered.
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [&](QAction *a) { return a->text() == command; });
    QVERIFY(found != actions.end());
    (*found)->trigger();
    // Exactly one help topic was shown, and it is the expected one.
    QCOMPARE(help.shown, QList<int>{topic});
}

void TestLogbookBrowser::unreadableTemplate_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("reason");

    // Overwrites the stored template of report 2, the report the page tests open.
    const QString setData =
        QStringLiteral("UPDATE tblReport SET Report_Data = %1 WHERE Report_ID = 2");
    QTest::newRow("no such report") << QStringLiteral("DELETE FROM tblReport WHERE Report_ID = 2")
                                    << QStringLiteral("the logbook has no report 2 in tblReport");
    // A template cut short in the middle cannot be parsed as JSON.
    QTest::newRow("not JSON") << setData.arg(QStringLiteral("'{\"name\": '"))
                              << QStringLiteral("Report template, offset");
    // Each remaining row rewrites one value inside the stored template with SQLite's replace().
    QTest::newRow("unknown paper")
        << setData.arg(QStringLiteral("replace(Report_Data, '\"Letter\"', '\"Foolscap\"')"))
        << QStringLiteral("unknown paper size \"Foolscap\"");
    QTest::newRow("unknown style")
        << setData.arg(
               QStringLiteral("replace(Report_Data, '\"style\": \"data\"', '\"style\": \"big\"')"))
        << QStringLiteral("unknown style \"big\"");
    QTest::newRow("band taller than the page")
        << setData.arg(
               QStringLiteral("replace(Report_Data, '\"height\": 210.08', '\"height\": 300')"))
        << QStringLiteral("the bands do not fit on the page");
}

// Each row damages or removes report 2 and then asks for it for one dive.
void TestLogbookBrowser::unreadableTemplate()
{
    QFETCH(QString, sql);
    QFETCH(QString, reason);

    Logbook logbook;
    const int logSeq = logbook.add({1, QStringLiteral("Malta"), {}, {}, {}});
    QVERIFY(foundation::fnExecSQL(sql));
    logbook::ShowReport(2, QStringLiteral("Log_Seq = %1").arg(logSeq));

    // A damaged template opens no preview.
    QVERIFY(!logbook::frmReport());
    const QStringList shown = logbook.db.dialogs.texts();
    QCOMPARE(shown.size(), 1);
    // Exactly one message is shown; it begins with the fixed prefix and names the row's reason.
    QVERIFY2(shown.first().startsWith(QLatin1String("Thalassix cannot show the report: ")) &&
                 shown.first().contains(reason),
             qPrintable(shown.first()));
}

// QTEST_MAIN supplies `main`, which creates the application and runs the slots. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLogbookBrowser)
#include "tst_logbook_browser.moc"
