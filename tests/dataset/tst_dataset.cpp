/*
 * Checks the DataSet cursor against a SQLite database made anew for each test: `init` creates and
 * fills the tables and opens a lookup set on the tank table, `buddies()` builds the set under test
 * on the log table, and each test drives it through open, moves, edits, filters and posts. Results
 * are checked both on the set and in the table, read back with plain queries. `DataSetModel` and
 * `FieldBinder` are checked as followers of the set, the model under `QAbstractItemModelTester`
 * and the binder through keystrokes. `cleanup` destroys both sets before it removes the
 * connection.
 */
#include "platform/dataset.h"
#include "platform/datasetmodel.h"
#include "platform/dberror.h"
#include "platform_widgets/fieldbinder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using platform::DataSet;

namespace {

// The one connection name every set and query here uses; `init` adds it and `cleanup` removes it,
// so no test sees the tables of another.
const QString connection = QStringLiteral("tst");

// One step of a script of cursor moves and changes.
void runStep(DataSet &set, const QString &step)
{
    // Everything after the first space, so "filter O'Neil" gives "O'Neil" and "row 3" gives "3"; a
    // step with no space gives an empty argument, which the bare steps never read.
    const QString argument = step.section(QLatin1Char(' '), 1);
    // Steps are matched on their leading word, so a filter step always filters the buddy column; a
    // step matching none fails the running test with its text.
    if (step.startsWith(QLatin1String("filter ")))
        set.setFilter(QStringLiteral("Log_Buddy"), argument);
    else if (step == QLatin1String("unfilter"))
        set.clearFilter();
    else if (step.startsWith(QLatin1String("row ")))
        set.moveTo(argument.toInt());
    else if (step == QLatin1String("append"))
        set.append();
    else if (step == QLatin1String("cancel"))
        set.cancel();
    else if (step == QLatin1String("remove"))
        set.remove();
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

// Qt Test calls `init` before and `cleanup` after every test function, and for data-driven tests
// around every data row, so each row starts from the four log rows and two tank rows.
class TestDataSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void postWritesInsertAndEditThroughBeforePost();
    void failedPostKeepsTheEdit_data();
    void failedPostKeepsTheEdit();
    void calculatedAndLookupColumns();
    void filterTakesLiteralsExactly_data();
    void filterTakesLiteralsExactly();
    void rangeFilterTakesItsStartNotItsEnd_data();
    void rangeFilterTakesItsStartNotItsEnd();
    void bookmarkSurvivesReopen();
    void removeAndCancel();
    void signalsShowTheRowTheSetIsOn_data();
    void signalsShowTheRowTheSetIsOn();
    void refusedFilterLeavesTheSetAsItWas_data();
    void refusedFilterLeavesTheSetAsItWas();
    void parametersAreBound();
    void modelFollowsTheDataSet();
    void binderPutsTheSetIntoEdit();
    void binderKeepsTheKeystrokeThatStartsAnEdit();
    void binderMemoLeavesOutOnlyWhatGoesPastItsWidth_data();
    void binderMemoLeavesOutOnlyWhatGoesPastItsWidth();

private:
    // Runs a statement on the test connection and fails the test, with the statement as the
    // message, if it does not execute.
    void exec(const QString &sql);
    // Replaces `m_set` with a new, unopened set on the log table, ready to write back; tests set
    // hooks or columns before opening it.
    DataSet *buddies();

    // Holds the database files of every test and lives as long as the test object.
    QTemporaryDir m_dir;
    // The set under test; owned here so that `cleanup` can destroy it before the connection goes.
    std::unique_ptr<DataSet> m_set;
    // The tank set opened in `init`, which lookup columns read from.
    std::unique_ptr<DataSet> m_tanks;
};

void TestDataSet::exec(const QString &sql)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

void TestDataSet::init()
{
    // The same name is added again in every `init`, which works because `cleanup` removed it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // The file name carries the current milliseconds, so each `init` opens a new, empty file and
    // not the tables an earlier test changed.
    db.setDatabaseName(
        m_dir.filePath(QStringLiteral("t%1.db").arg(QDateTime::currentMSecsSinceEpoch())));
    QVERIFY(db.open());
    exec("CREATE TABLE tblTank (Tank_ID INTEGER PRIMARY KEY, Tank_Name VARCHAR(50))");
    // AUTOINCREMENT keeps new keys above every key used, and `Log_Sync_Status` starts at 0 unless
    // a write sets it.
    exec("CREATE TABLE tblLog (Log_Seq INTEGER PRIMARY KEY AUTOINCREMENT, Log_Buddy VARCHAR(50), "
         "Log_Depth REAL, Tank_ID INTEGER, Log_Sync_Status INTEGER DEFAULT 0, Change_DateTime "
         "REAL)");
    exec("INSERT INTO tblTank VALUES (1, '12 Litre'), (2, '15 Litre')");
    // Four rows with keys 1 to 4: key 1 has depth 12 and tank 1; key 2 has a quoted name, depth
    // 18.5 and tank 2; key 3 repeats the first name with depth 30 and no tank; key 4 has the
    // one-letter prefix of key 2's name, depth 5 and tank 1.
    exec("INSERT INTO tblLog (Log_Buddy, Log_Depth, Tank_ID) VALUES ('Anna', 12, 1), "
         "('O''Neil', 18.5, 2), ('Anna', 30, NULL), ('O', 5, 1)");
    // Opened before any log set, so a lookup column can read tank names as soon as its own set
    // opens.
    m_tanks = std::make_unique<DataSet>(connection);
    m_tanks->setSql(QStringLiteral("SELECT * FROM tblTank"));
    m_tanks->open();
}

void TestDataSet::cleanup()
{
    // Both sets are destroyed before the connection is removed, because Qt warns when a connection
    // is removed while queries still use it.
    m_set.reset();
    m_tanks.reset();
    QSqlDatabase::removeDatabase(connection);
}

DataSet *TestDataSet::buddies()
{
    m_set = std::make_unique<DataSet>(connection);
    // Ordering by key makes row numbers follow the keys: row 0 is key 1, row 3 is key 4.
    m_set->setSql(QStringLiteral("SELECT * FROM tblLog ORDER BY Log_Seq"));
    // Names the table and key column that `post` and `remove` write to.
    m_set->setUpdateTable(QStringLiteral("tblLog"), QStringLiteral("Log_Seq"));
    return m_set.get();
}

void TestDataSet::postWritesInsertAndEditThroughBeforePost()
{
    DataSet *set = buddies();
    int hookRuns = 0;
    // The hook writes 1 on an insert and 2 on an edit, so the stored status shows which kind of
    // post ran it.
    set->setBeforePost([&](DataSet &s) {
        ++hookRuns;
        s.setValue(QStringLiteral("Log_Sync_Status"), s.state() == DataSet::State::Insert ? 1 : 2);
    });
    set->open();
    set->append();
    // Non-ASCII letters, an emoji and double quotes, to show the text reaches the table unchanged.
    set->setValue(QStringLiteral("Log_Buddy"), QStringLiteral("Zoë 🐠 \"Reef\""));
    set->post();
    // Read after `post`, so it holds the key the table gave the new row.
    const QVariant newKey = set->value(QStringLiteral("Log_Seq"));
    QVERIFY(newKey.toInt() > 4); // the database numbered it and we read it back

    // Moves to key 1 for the edit half of the test.
    QVERIFY(set->locate(QStringLiteral("Log_Seq"), 1));
    set->edit();
    set->setValue(QStringLiteral("Log_Depth"), 12.5);
    set->post();
    // The hook ran once for each of the two posts.
    QCOMPARE(hookRuns, 2);

    // Reads the table itself, not the set's buffer, so only what `post` wrote is seen.
    QSqlQuery q(QSqlDatabase::database(connection));
    q.exec("SELECT Log_Buddy, Log_Sync_Status FROM tblLog WHERE Log_Seq = " + newKey.toString());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Zoë 🐠 \"Reef\""));
    QCOMPARE(q.value(1).toInt(), 1);
    // The buddy is read too, to show the edit left the column it did not change as it was.
    q.exec("SELECT Log_Depth, Log_Sync_Status, Log_Buddy FROM tblLog WHERE Log_Seq = 1");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 12.5);
    QCOMPARE(q.value(1).toInt(), 2);
    QCOMPARE(q.value(2).toString(), QStringLiteral("Anna"));
}

void TestDataSet::failedPostKeepsTheEdit_data()
{
    // The two ways `post` is made to fail: the hook refuses, or the row was deleted from the table
    // after the set read it.
    QTest::addColumn<bool>("rowDeleted");
    QTest::newRow("before-post refuses") << false;
    QTest::newRow("row deleted behind the set") << true;
}

void TestDataSet::failedPostKeepsTheEdit()
{
    QFETCH(bool, rowDeleted);
    DataSet *set = buddies();
    if (!rowDeleted)
        set->setBeforePost([](DataSet &) { throw platform::DbError(QStringLiteral("refused")); });
    set->open();
    if (rowDeleted)
        exec("DELETE FROM tblLog WHERE Log_Seq = 1");
    // No `edit()` first: the test expects `setValue` alone to put the set into Edit.
    set->setValue(QStringLiteral("Log_Buddy"), QStringLiteral("Bob"));
    QVERIFY_THROWS_EXCEPTION(platform::DbError, set->post());
    // A failed post leaves the set in Edit, still holding the value that was set.
    QCOMPARE(set->state(), DataSet::State::Edit);
    QCOMPARE(set->value(QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Bob"));
    set->cancel();
    // `cancel` brings back the value read at open.
    QCOMPARE(set->value(QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Anna"));
}

void TestDataSet::calculatedAndLookupColumns()
{
    DataSet *set = buddies();
    // A column the table lacks, filled by the calc-fields hook each time a row is read or changed.
    set->addCalculatedColumn(QStringLiteral("Depth_Text"));
    // A lookup column: its value is the tank name of the tank set's row whose `Tank_ID` matches
    // this row's.
    set->addLookupColumn(QStringLiteral("Tank_Name"), m_tanks.get(), QStringLiteral("Tank_ID"),
                         QStringLiteral("Tank_ID"), QStringLiteral("Tank_Name"));
    set->setOnCalcFields([](platform::Record &r) {
        // `arg` on the double 12 gives "12", so the first row reads "12 m".
        r.setValue(QStringLiteral("Depth_Text"),
                   QStringLiteral("%1 m").arg(r.value(QStringLiteral("Log_Depth")).toDouble()));
    });
    set->open();
    QCOMPARE(set->value(QStringLiteral("Depth_Text")).toString(), QStringLiteral("12 m"));
    QCOMPARE(set->value(QStringLiteral("Tank_Name")).toString(), QStringLiteral("12 Litre"));
    // Row 2 is key 3, whose tank is NULL, so no tank row matches and the lookup is null.
    set->moveTo(2);
    QVERIFY(set->value(QStringLiteral("Tank_Name")).isNull()); // no tank row

    // Changing a column recomputes them while editing, and post keeps them out of the table.
    set->setValue(QStringLiteral("Log_Depth"), 22);
    // Changing the key column recomputes the lookup while still in Edit: tank 2 gives the second
    // tank's name.
    set->setValue(QStringLiteral("Tank_ID"), 2);
    QCOMPARE(set->value(QStringLiteral("Depth_Text")).toString(), QStringLiteral("22 m"));
    QCOMPARE(set->value(QStringLiteral("Tank_Name")).toString(), QStringLiteral("15 Litre"));
    set->post();
    // The lookup still reads right after `post`, so the post did not lose it.
    QCOMPARE(set->value(QStringLiteral("Tank_Name")).toString(), QStringLiteral("15 Litre"));
}

void TestDataSet::filterTakesLiteralsExactly_data()
{
    QTest::addColumn<QString>("buddy");
    QTest::addColumn<int>("count");
    // A quote must be matched as a literal; a one-letter prefix must not match the longer name
    // that starts with it; a name on two rows gives two; and a string shaped like an SQL condition
    // matches nothing instead of every row.
    QTest::newRow("quote inside") << "O'Neil" << 1;
    QTest::newRow("prefix of a name") << "O" << 1;
    QTest::newRow("two rows") << "Anna" << 2;
    QTest::newRow("looks like SQL") << "' OR '1'='1" << 0;
}

void TestDataSet::filterTakesLiteralsExactly()
{
    QFETCH(QString, buddy);
    QFETCH(int, count);
    DataSet *set = buddies();
    set->open();
    set->setFilter(QStringLiteral("Log_Buddy"), buddy);
    QCOMPARE(set->recordCount(), count);
    // Every row left has exactly the filtered value.
    for (int row = 0; row < set->recordCount(); ++row)
        QCOMPARE(set->valueAt(row, QStringLiteral("Log_Buddy")).toString(), buddy);
    set->clearFilter();
    // Clearing the filter gives back all four rows.
    QCOMPARE(set->recordCount(), 4);
}

void TestDataSet::rangeFilterTakesItsStartNotItsEnd_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("upTo");
    QTest::addColumn<QStringList>("expected");
    // The range takes rows where from <= depth < upTo: 5 to 12 keeps depth 5 and drops 12; 12 to
    // 30 keeps 12 and 18.5 and drops 30; 0 to 5 drops 5 and so keeps nothing; the widest range
    // keeps the four rows with a depth, in key order.
    QTest::newRow("start on a row") << 5.0 << 12.0 << QStringList{"O"};
    QTest::newRow("two rows") << 12.0 << 30.0 << QStringList{"Anna", "O'Neil"};
    QTest::newRow("end on a row") << 0.0 << 5.0 << QStringList{};
    QTest::newRow("a row without a depth is in no range")
        << -1e9 << 1e9 << QStringList{"Anna", "O'Neil", "Anna", "O"};
}

void TestDataSet::rangeFilterTakesItsStartNotItsEnd()
{
    QFETCH(double, from);
    QFETCH(double, upTo);
    QFETCH(QStringList, expected);
    // A fifth row whose depth is NULL, which the last data row shows no range takes.
    exec("INSERT INTO tblLog (Log_Buddy, Log_Depth) VALUES ('No depth', NULL)");
    DataSet *set = buddies();
    set->open();
    set->setRangeFilter(QStringLiteral("Log_Depth"), from, upTo);
    QStringList listed;
    for (int row = 0; row < set->recordCount(); ++row)
        listed.append(set->valueAt(row, QStringLiteral("Log_Buddy")).toString());
    QCOMPARE(listed, expected);
    // The first term keeps the upper bound it was given.
    QCOMPARE(set->filterTerms().constFirst().upTo.toDouble(), upTo);
    // An equality filter afterwards is no range any more.
    set->setFilter(QStringLiteral("Log_Buddy"), QStringLiteral("Anna"));
    // `setFilter` replaces the range term, so the first term has no upper bound any more.
    QVERIFY(!set->filterTerms().constFirst().upTo.isValid());
    QCOMPARE(set->recordCount(), 2);
    // Rows meet every term.
    set->setFilterTerms({{QStringLiteral("Log_Buddy"), QStringLiteral("Anna"), {}},
                         {QStringLiteral("Log_Depth"), 20.0, 40.0}});
    // Only key 3 has the repeated buddy and a depth in 20 to 40, namely 30.
    QCOMPARE(set->recordCount(), 1);
    QCOMPARE(set->value(QStringLiteral("Log_Depth")).toDouble(), 30.0);
}

void TestDataSet::bookmarkSurvivesReopen()
{
    DataSet *set = buddies();
    set->open();
    set->moveTo(2);
    const QVariant mark = set->bookmark();
    // Key 0 sorts before key 1, so after reopening the marked row has moved from row 2 to row 3.
    exec("INSERT INTO tblLog (Log_Seq, Log_Buddy) VALUES (0, 'First now')");
    set->open();
    // Reopening puts the set back on row 0.
    QCOMPARE(set->recNo(), 0);
    QVERIFY(set->gotoBookmark(mark));
    QCOMPARE(set->recNo(), 3);
    QCOMPARE(set->value(QStringLiteral("Log_Seq")), mark);

    // Once the marked row is gone, `gotoBookmark` returns false and leaves the set on row 0.
    exec("DELETE FROM tblLog WHERE Log_Seq = " + mark.toString());
    set->open();
    QVERIFY(!set->gotoBookmark(mark));
    QCOMPARE(set->recNo(), 0);
}

void TestDataSet::removeAndCancel()
{
    DataSet *set = buddies();
    set->open();
    set->append();
    // Cancelling an append leaves four rows, so nothing was written or kept.
    set->cancel();
    QCOMPARE(set->recordCount(), 4);
    set->moveTo(1);
    // Removes row 1, key 2; the set then stands on the row that followed it, key 3.
    set->remove();
    QCOMPARE(set->recordCount(), 3);
    QCOMPARE(set->value(QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Anna"));
    QSqlQuery q(QSqlDatabase::database(connection));
    q.exec("SELECT COUNT(*) FROM tblLog");
    q.next();
    // The table agrees with the set: one row gone.
    QCOMPARE(q.value(0).toInt(), 3);
}

void TestDataSet::signalsShowTheRowTheSetIsOn_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("seq"); // Log_Seq of the row the set ends on, 0 for none

    // Expected ends: filtering to the quoted name leaves key 2; moving, filtering and clearing
    // returns to the first row, key 1; removing row 3 leaves key 3 as the new last; cancelling an
    // append leaves the set on the last row it can show.
    QTest::newRow("filter keeps the first position") << QStringList{"filter O'Neil"} << 1 << 2;
    QTest::newRow("clearing the filter keeps the first position")
        << QStringList{"row 3", "filter O", "unfilter"} << 4 << 1;
    QTest::newRow("filter leaves no row") << QStringList{"filter nobody"} << 0 << 0;
    QTest::newRow("remove the last row") << QStringList{"row 3", "remove"} << 3 << 3;
    QTest::newRow("remove the only row") << QStringList{"filter O'Neil", "remove"} << 0 << 0;
    QTest::newRow("cancel an insert") << QStringList{"append", "cancel"} << 4 << 4;
    QTest::newRow("cancel an insert on a filtered set")
        << QStringList{"filter Anna", "append", "cancel"} << 2 << 3;
    QTest::newRow("cancel an insert on an empty filtered set")
        << QStringList{"filter nobody", "append", "cancel"} << 0 << 0;
}

void TestDataSet::signalsShowTheRowTheSetIsOn()
{
    QFETCH(QStringList, steps);
    QFETCH(int, count);
    QFETCH(int, seq);
    DataSet *set = buddies();
    // The model follows the set throughout, so the tester also checks every model signal the steps
    // cause.
    platform::DataSetModel model(set);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A bound window reads the row the set says it is on whenever the set signals.
    QStringList outOfRange;
    // Returns -1 and notes the signal if the set reports a row past its count; returns 0 when
    // `recNo` is negative, meaning no row, which matches the `seq` column's 0 for none.
    const auto read = [set, &outOfRange](const char *when) {
        if (set->recNo() >= set->recordCount()) {
            outOfRange << QStringLiteral("%1 on row %2 of %3")
                              .arg(QLatin1String(when))
                              .arg(set->recNo())
                              .arg(set->recordCount());
            return -1;
        }
        return set->recNo() < 0 ? 0 : set->value(QStringLiteral("Log_Seq")).toInt();
    };
    // Both start at -1, so a signal that never fires fails the later comparison.
    int shown = -1;
    int scrolled = -1;
    // Only `currentChanged` and the after-scroll hook record the row; the other signals only check
    // that the row is in range.
    connect(set, &DataSet::currentChanged, this, [&] { shown = read("currentChanged"); });
    connect(set, &DataSet::stateChanged, this, [&] { read("stateChanged"); });
    connect(set, &DataSet::rowChanged, this, [&] { read("rowChanged"); });
    connect(set, &DataSet::rowInserted, this, [&] { read("rowInserted"); });
    connect(set, &DataSet::rowRemoved, this, [&] { read("rowRemoved"); });
    connect(set, &DataSet::filterChanged, this, [&] { read("filterChanged"); });
    set->setAfterScroll([&](DataSet &) { scrolled = read("afterScroll"); });
    set->open();
    for (const QString &step : std::as_const(steps))
        runStep(*set, step);

    // No signal at any step saw a row number the set did not have.
    QCOMPARE(outOfRange, QStringList());
    QCOMPARE(set->recordCount(), count);
    QCOMPARE(shown, seq);
    QCOMPARE(scrolled, seq);
    // An empty set is both at its start and at its end.
    if (count == 0) {
        QVERIFY(set->bof());
        QVERIFY(set->eof());
    } else {
        QCOMPARE(set->value(QStringLiteral("Log_Seq")).toInt(), seq);
    }
}

void TestDataSet::refusedFilterLeavesTheSetAsItWas_data()
{
    QTest::addColumn<QString>("filtered"); // the buddy filtered on before, empty for none
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("column"); // the filter asked for, empty to clear it
    QTest::newRow("filter while editing") << "" << true << "Log_Buddy";
    QTest::newRow("clear the filter while editing") << "Anna" << true << "";
    QTest::newRow("filter on a column the set has not") << "Anna" << false << "Log_Nothing";
}

void TestDataSet::refusedFilterLeavesTheSetAsItWas()
{
    QFETCH(QString, filtered);
    QFETCH(bool, editing);
    QFETCH(QString, column);
    DataSet *set = buddies();
    set->open();
    if (!filtered.isEmpty())
        set->setFilter(QStringLiteral("Log_Buddy"), filtered);
    // Taken before the refused call, to show afterwards that nothing moved.
    const int count = set->recordCount();
    const QVariant seq = set->value(QStringLiteral("Log_Seq"));
    // `setValue` alone puts the set into Edit, which is what makes the filter calls in the first
    // two rows refuse.
    if (editing)
        set->setValue(QStringLiteral("Log_Depth"), 40);

    // Each row's call is expected to refuse with `DbError`: changing or clearing the filter while
    // editing, or filtering on a column the set lacks.
    QVERIFY_THROWS_EXCEPTION(platform::DbError,
                             column.isEmpty() ? set->clearFilter()
                                              : set->setFilter(column, QStringLiteral("O'Neil")));
    QCOMPARE(set->isFiltered(), !filtered.isEmpty());
    QCOMPARE(set->recordCount(), count);
    QCOMPARE(set->value(QStringLiteral("Log_Seq")), seq);
    QCOMPARE(set->state(), editing ? DataSet::State::Edit : DataSet::State::Browse);
    // After cancelling and reopening, the count is the same as before, so the filter that survived
    // is the earlier one, not the refused one.
    set->cancel();
    set->open();
    QCOMPARE(set->recordCount(), count);
}

void TestDataSet::parametersAreBound()
{
    DataSet set(connection);
    // `:Buddy` is a named placeholder; `setParam` names it without the colon and binds the quoted
    // name as a value.
    set.setSql(QStringLiteral("SELECT * FROM tblLog WHERE Log_Buddy = :Buddy"));
    set.setParam(QStringLiteral("Buddy"), QStringLiteral("O'Neil"));
    set.open();
    QCOMPARE(set.recordCount(), 1);
    QCOMPARE(set.value(QStringLiteral("Log_Depth")).toDouble(), 18.5);
}

void TestDataSet::modelFollowsTheDataSet()
{
    DataSet *set = buddies();
    // The model shows only the two listed columns, in that order.
    platform::DataSetModel model(set, {QStringLiteral("Log_Buddy"), QStringLiteral("Log_Depth")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    set->open();
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("O'Neil"));
    set->append();
    set->setValue(QStringLiteral("Log_Buddy"), QStringLiteral("Kai"));
    set->post();
    // The posted row appears at the end of the model, as row 4.
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.data(model.index(4, 0)).toString(), QStringLiteral("Kai"));
    set->moveTo(0);
    // Removes key 1, so the filter that follows leaves only key 3 of the two rows with that buddy.
    set->remove();
    set->setFilter(QStringLiteral("Log_Buddy"), QStringLiteral("Anna"));
    QCOMPARE(model.rowCount(), 1);
    set->close();
    // Closing the set empties the model.
    QCOMPARE(model.rowCount(), 0);
}

void TestDataSet::binderPutsTheSetIntoEdit()
{
    DataSet *set = buddies();
    set->open();
    QLineEdit edit;
    platform::FieldBinder binder(set);
    // The width given to `bind` becomes the editor's `maxLength`.
    binder.bind(&edit, QStringLiteral("Log_Buddy"), 50);
    QCOMPARE(edit.text(), QStringLiteral("Anna"));
    QCOMPARE(edit.maxLength(), 50);
    edit.selectAll();
    // The first keystroke puts the set into Edit and the typed text goes straight into the set's
    // value.
    QTest::keyClicks(&edit, QStringLiteral("Maya"));
    QCOMPARE(set->state(), DataSet::State::Edit);
    QCOMPARE(set->value(QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Maya"));
    set->next(); // scrolling posts, as data-aware controls do
    // The editor shows the next row after moving.
    QCOMPARE(edit.text(), QStringLiteral("O'Neil"));
    set->prior();
    // Back on the first row, the editor shows the value the move posted.
    QCOMPARE(edit.text(), QStringLiteral("Maya"));
}

void TestDataSet::binderKeepsTheKeystrokeThatStartsAnEdit()
{
    DataSet *set = buddies();
    set->open();
    QPlainTextEdit memo;
    platform::FieldBinder binder(set);
    binder.bind(&memo, QStringLiteral("Log_Buddy"));
    // Clearing the memo starts an edit; `cancel` and `refresh` take it back, so the memo again
    // shows the stored text and the set is browsing before the typing starts.
    memo.clear();
    set->cancel();
    binder.refresh();
    memo.moveCursor(QTextCursor::End);
    // The first of these keystrokes starts a new edit; the expected text shows it is kept, not
    // lost to the refresh that starting an edit might cause.
    QTest::keyClicks(&memo, QStringLiteral(" and Maya"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("Anna and Maya"));
    QCOMPARE(set->value(QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Anna and Maya"));
}

void TestDataSet::binderMemoLeavesOutOnlyWhatGoesPastItsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("shown");
    // Width 8 with the cursor after the 4 stored letters leaves room for 4, so " and Maya" keeps "
    // and"; a paste at position 2 keeps 4 X and keeps both halves of the old text; with width 3
    // and 4 letters stored, typing adds nothing and a backspace at the end still shortens the text
    // to 3.
    QTest::newRow("typed past the width") << 8 << 4 << " and Maya" << false << "Anna and";
    QTest::newRow("pasted in the middle") << 8 << 2 << "XXXXXXXX" << true << "AnXXXXna";
    QTest::newRow("a longer saved text, typed into") << 3 << 4 << "x" << false << "Anna";
    QTest::newRow("a longer saved text, shortened") << 3 << 4 << "\b" << false << "Ann";
}

// What goes past a memo's width is left out of what was typed or pasted, never taken from
// the text around it; a longer text already saved is shown whole and may only be shortened.
void TestDataSet::binderMemoLeavesOutOnlyWhatGoesPastItsWidth()
{
    QFETCH(int, width);
    QFETCH(int, position);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    DataSet *set = buddies();
    set->open();
    QPlainTextEdit memo;
    platform::FieldBinder binder(set);
    // Binds with the data row's width, which here may be shorter than the stored text.
    binder.bind(&memo, QStringLiteral("Log_Buddy"), width);
    QCOMPARE(memo.toPlainText(), QStringLiteral("Anna"));
    // Binding alone shows the text without starting an edit.
    QCOMPARE(set->state(), DataSet::State::Browse);
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(position);
    memo.setTextCursor(cursor);
    if (pasted)
        memo.insertPlainText(typed);
    else
        QTest::keyClicks(&memo, typed);
    QCOMPARE(memo.toPlainText(), shown);
    // The set holds exactly what the memo shows.
    QCOMPARE(set->value(QStringLiteral("Log_Buddy")).toString(), shown);
}

// Creates the application object the widgets need and runs every test slot.
QTEST_MAIN(TestDataSet)
#include "tst_dataset.moc"
