/*
 * Drives the equipment part of the logbook through Qt Test: the service-reminder rule and the
 * start-up reminder message, the equipment and service editors, the equipment list window, help
 * topics and the card view. Each test builds a Logbook, which opens a test database with empty
 * equipment and service tables. The test then seeds rows with addItem and addService and calls the
 * windows' click handlers directly. Modal windows are driven by driveModal, which must be called
 * before the action that opens the window. Results are read back by SQL through scalar and count,
 * and from the dialog texts the test database records.
 */
#include "common/modalwindows.h"
#include "common/recordedhelptopics.h"
#include "common/testdatabase.h"
#include "common/typing.h"
#include "equipment/equipmentrecords.h"
#include "equipment/servicereminders.h"
#include "equipment/widgets/editequipment.h"
#include "equipment/widgets/frmequipment.h"
#include "equipment/widgets/frmequipmentlist.h"
#include "equipment/widgets/frmservice.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/datecompletion.h"
#include "platform/daytime.h"
#include "platform/dberror.h"
#include "platform_widgets/cardview.h"
#include "platform_widgets/dateedit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using equipment::TfrmEquipment;
using equipment::TfrmEquipmentList;
using equipment::TfrmService;
namespace daytime = platform::daytime;

// An item of the reminder table: its Remind_Seq and the days from today to its next
// service, none when null.
using ReminderItems = QList<QPair<int, QVariant>>;

namespace {

// Opening text of the start-up reminder message; reminderAtStart appends a blank line and then one
// line for each due item.
const QString reminderText =
    QStringLiteral("Reminder:\n\nYou have some equipment that is due for service.");
// A name with an apostrophe, double quotes, a non-ASCII letter and an emoji, used to check that
// names pass through SQL, messages and labels unchanged.
const QString oddName = QStringLiteral("Zoë's \"Apeks\" XTX50 🐙");

// A logbook opened as at start, with no equipment in it.
struct Logbook
{
    // Both tables are emptied before the list query is reopened, so that the query reflects the
    // empty tables when a test starts.
    Logbook()
    {
        db.open();
        foundation::fnExecSQL(QStringLiteral("DELETE FROM tblEquipment"));
        foundation::fnExecSQL(QStringLiteral("DELETE FROM tblService"));
        foundation::subReopenQuery(*db.data->qryEquipmentList);
    }
    // Deletes whatever list window ShowEquipmentList left behind, so the next test starts without
    // it; if frmEquipmentList() gives null, delete does nothing.
    ~Logbook() { delete equipment::frmEquipmentList(); }
    foundation::TfrmData &data() { return *db.data; }

    // Members are destroyed after the destructor body, so the list window is deleted while this
    // database is still open.
    TestDatabase db;
};

// Returns the first column of the first row, or an invalid QVariant when the query yields no row.
QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    QSqlQuery query = foundation::fnLocalRows(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

// Row count of a whole table, used to check what a save or delete wrote.
int count(const QString &table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Inserts one tblEquipment row from a column-to-value map: each key becomes both a column name and
// a :name placeholder, so extra columns need no new SQL.
void addItem(int seq, const QString &name, const QVariantMap &more = {})
{
    QVariantMap values{{QStringLiteral("Equipment_Seq"), seq},
                       {QStringLiteral("Equipment_Name"), name}};
    // QMap::insert of a whole map replaces values under keys already present, so `more` can also
    // override the number or the name.
    values.insert(more);
    QStringList holders;
    // keys() of an unchanged QMap comes back in the same sorted order each time, so the column
    // list and the placeholder list line up.
    for (const QString &column : values.keys())
        holders.append(QLatin1Char(':') + column);
    // A failing QVERIFY here returns only from this helper; the failure is recorded and the
    // calling test carries on.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblEquipment (%1) VALUES (%2)")
            .arg(values.keys().join(QLatin1String(", ")), holders.join(QLatin1String(", "))),
        values));
}

// The date goes through daytime::fromDate, the same conversion the assertions compare against, and
// the notes are always 'Serviced'.
void addService(int seq, int equipmentSeq, const QDate &date, const QString &company)
{
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblService (Service_Seq, Equipment_Seq, Service_Date, "
                       "Service_Company, Service_Notes) VALUES (:s, :e, :d, :c, 'Serviced')"),
        {{QStringLiteral("s"), seq},
         {QStringLiteral("e"), equipmentSeq},
         {QStringLiteral("d"), daytime::fromDate(date)},
         {QStringLiteral("c"), company}}));
}

// Sets the text and then runs the editor's validation; tests read problem() and text() afterwards
// to see how the text was taken.
void typeDate(platform::TDateEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->subValidate();
}

// Runs `drive` on the modal window of type W once it shows, then cancels it if `drive`
// left it open, so that the test ends instead of waiting.
template <typename W> void driveModal(const std::function<void(W &)> &drive)
{
    // The finder looks at the active modal widget and yields it only when qobject_cast to W
    // succeeds.
    whenShown([] { return qobject_cast<W *>(QApplication::activeModalWidget()); },
              [drive](QWidget &window) {
                  // The finder only yields a window that qobject_cast accepted as W, so the
                  // static_cast back to W matches its real type.
                  auto &dialog = static_cast<W &>(window);
                  drive(dialog);
                  // A window that `drive` closed, for example through Save, is left alone; one
                  // still visible is rejected so that the call that opened it can return.
                  if (dialog.isVisible())
                      dialog.reject();
              });
}

// Adds a service through the service editor, as the diver does.
void saveServiceWith(const QDate &date, const QString &company)
{
    // This only arranges what happens once a service editor shows, so it must be called before the
    // action that opens that editor.
    driveModal<TfrmService>([date, company](TfrmService &editor) {
        typeDate(editor.txtService_Date, typedDate(date.day(), date.month(), date.year()));
        typeText(editor.txtService_Company, company);
        editor.cmdSaveClick();
    });
}

} // namespace

// Qt Test runs each private slot as a test, and each *_data slot supplies the rows for the slot of
// the same name without that suffix.
class TestEquipment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reminderRule_data();
    void reminderRule();
    void reminderAtStart_data();
    void reminderAtStart();

    void newItemNumber_data();
    void newItemNumber();
    void saveItem();
    void saveItemWithoutName();
    void textsHeldToColumnWidths();
    void datesAcceptOnlyRealDates_data();
    void datesAcceptOnlyRealDates();
    void typeDropDown_data();
    void typeDropDown();

    void addServiceToNewItemThenCancel();
    void addServiceWithoutName();
    void dateTypedBeforeAddService();
    void serviceWithoutDate_data();
    void serviceWithoutDate();
    void nextServiceDateBelongsToItem_data();
    void nextServiceDateBelongsToItem();
    void deleteService_data();
    void deleteService();
    void failedServiceSaveKeepsEditorOpen();

    void deleteItemTakesItsServices_data();
    void deleteItemTakesItsServices();
    void failedDeleteIsReported();
    void listDetailsFollowCurrentRow();
    void listWindowFitsTheScreen();
    void helpTopics_data();
    void helpTopics();

    void cardsWrapWithWidth();
};

// Remind_Seq 1 gives a one-week window and 2 a one-month window, both counted from `today`; 0, any
// other value and a missing date are never due, and a past date is due under 1 or 2.
void TestEquipment::reminderRule_data()
{
    QTest::addColumn<int>("remind");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("nextService");
    QTest::addColumn<bool>("due");
    const QDate today(2023, 6, 10);
    QTest::newRow("week, in 7 days") << 1 << today << today.addDays(7) << true;
    QTest::newRow("week, in 8 days") << 1 << today << today.addDays(8) << false;
    QTest::newRow("week, today") << 1 << today << today << true;
    QTest::newRow("week, past") << 1 << today << QDate(2020, 1, 1) << true;
    // One month after 31 January ends on the last day of February: 28 February 2023 is due but 1
    // March is not, and in 2024 the end is 29 February.
    QTest::newRow("month, 31 Jan to 28 Feb")
        << 2 << QDate(2023, 1, 31) << QDate(2023, 2, 28) << true;
    QTest::newRow("month, 31 Jan to 1 Mar")
        << 2 << QDate(2023, 1, 31) << QDate(2023, 3, 1) << false;
    QTest::newRow("month, leap year 29 Feb")
        << 2 << QDate(2024, 1, 31) << QDate(2024, 2, 29) << true;
    QTest::newRow("month, leap year 1 Mar")
        << 2 << QDate(2024, 1, 31) << QDate(2024, 3, 1) << false;
    QTest::newRow("month, same day next month")
        << 2 << QDate(2023, 12, 15) << QDate(2024, 1, 15) << true;
    QTest::newRow("month, a day later") << 2 << QDate(2023, 12, 15) << QDate(2024, 1, 16) << false;
    QTest::newRow("month, past") << 2 << today << QDate(2023, 5, 1) << true;
    QTest::newRow("no reminder, past") << 0 << today << QDate(2023, 5, 1) << false;
    QTest::newRow("unknown reminder, past") << 3 << today << QDate(2023, 5, 1) << false;
    QTest::newRow("week, no date") << 1 << today << QDate() << false;
}

void TestEquipment::reminderRule()
{
    QFETCH(int, remind);
    QFETCH(QDate, today);
    QFETCH(QDate, nextService);
    QFETCH(bool, due);
    // A missing date is passed as 0.0, and the no-date row expects this never to count as due,
    // even with a weekly reminder.
    const double next = nextService.isValid() ? daytime::fromDate(nextService) : 0.0;
    QCOMPARE(equipment::fnServiceDue(remind, next, today), due);
}

// Items are numbered 1, 2, 3 in list order and their days are counted from 31 January 2023. In the
// several-due row, item 3 at -400 days comes before item 1 at 2 days and item 2 at 10, so the
// message runs by date rather than by number.
void TestEquipment::reminderAtStart_data()
{
    // `listed`: the items the message names, by number, in its order; none for no message.
    QTest::addColumn<ReminderItems>("items");
    QTest::addColumn<QList<int>>("listed");
    using Items = ReminderItems;
    using Listed = QList<int>;
    QTest::newRow("no equipment") << Items{} << Listed{};
    QTest::newRow("week, in 7 days") << Items{{1, 7}} << Listed{1};
    QTest::newRow("week, in 8 days") << Items{{1, 8}} << Listed{};
    QTest::newRow("overdue") << Items{{2, -30}} << Listed{1};
    // A past date alone does not make an item due: Remind_Seq 0 and 3 are both passed over.
    QTest::newRow("no reminder or an unknown one") << Items{{0, -3}, {3, -3}} << Listed{};
    QTest::newRow("reminder without a date") << Items{{1, QVariant()}, {2, QVariant()}} << Listed{};
    QTest::newRow("several due, one message, earliest first")
        << Items{{1, 2}, {2, 10}, {1, -400}} << Listed{3, 1, 2};
    // Item 1 at 30 days is outside a week, item 2 has no reminder, and item 3 at 20 days falls
    // within a month, so only item 3 is named.
    QTest::newRow("one due among others") << Items{{1, 30}, {0, -1}, {2, 20}} << Listed{3};
}

void TestEquipment::reminderAtStart()
{
    QFETCH(ReminderItems, items);
    QFETCH(QList<int>, listed);
    Logbook logbook;
    const QDate today(2023, 1, 31);
    int seq = 0;
    for (const auto &[remind, days] : items) {
        ++seq;
        // Item 1 carries the odd name so that the message text is checked with quotes and
        // non-ASCII characters.
        addItem(seq, seq == 1 ? oddName : QStringLiteral("Item %1").arg(seq),
                {{QStringLiteral("Remind_Seq"), remind},
                 {QStringLiteral("Equipment_Next_Service"),
                  days.isNull() ? QVariant()
                                : QVariant(daytime::fromDate(today.addDays(days.toInt())))}});
    }
    // Snapshot of every next-service date and reminder, compared at the end to show that the check
    // changes no row.
    const auto before = scalar(QStringLiteral("SELECT GROUP_CONCAT(Equipment_Next_Service || "
                                              "'/' || Remind_Seq) FROM tblEquipment"));

    // The date is passed in, so each row stays due or not due whatever day the test runs.
    equipment::subCheckServiceReminders(logbook.db.context, today);

    // Expected text: the fixed opening, a blank line, then one '<name>: due <date>' line per
    // listed item, with dates formatted for the default locale.
    QString expected = reminderText + QLatin1Char('\n');
    for (int item : listed)
        expected += QStringLiteral("\n%1: due %2")
                        .arg(item == 1 ? oddName : QStringLiteral("Item %1").arg(item),
                             platform::fnDateText(today.addDays(items[item - 1].second.toInt()),
                                                  QLocale()));
    // Either exactly one message or none, so several due items share a single dialog.
    QCOMPARE(logbook.db.dialogs.texts(), listed.isEmpty() ? QStringList{} : QStringList{expected});
    QCOMPARE(scalar(QStringLiteral("SELECT GROUP_CONCAT(Equipment_Next_Service || '/' || "
                                   "Remind_Seq) FROM tblEquipment")),
             before);
}

// The expected numbers are one past the largest Equipment_Seq in either tblEquipment or
// tblService: 1, 2 and 7 give 8; a deleted top number 3 comes back; deleting 2 out of 1 to 3 gives
// 4, not 2; an orphan service numbered 5 on an empty table gives 6.
void TestEquipment::newItemNumber_data()
{
    QTest::addColumn<QList<int>>("existing");
    QTest::addColumn<QList<int>>("deleted");
    QTest::addColumn<QList<int>>("orphanServices");
    QTest::addColumn<int>("expected");
    const QList<int> none;
    QTest::newRow("empty table") << none << none << none << 1;
    QTest::newRow("largest + 1") << QList<int>{1, 2, 7} << none << none << 8;
    QTest::newRow("deleted at the top is reused")
        << QList<int>{1, 2, 3} << QList<int>{3} << none << 3;
    QTest::newRow("gaps stay") << QList<int>{1, 2, 3} << QList<int>{2} << none << 4;
    // Services an older logbook kept of a deleted item still own its number.
    QTest::newRow("services of a deleted item at the top")
        << QList<int>{1, 2} << none << QList<int>{3} << 4;
    QTest::newRow("services of a deleted item, empty table") << none << none << QList<int>{5} << 6;
}

void TestEquipment::newItemNumber()
{
    QFETCH(QList<int>, existing);
    QFETCH(QList<int>, deleted);
    QFETCH(QList<int>, orphanServices);
    QFETCH(int, expected);
    Logbook logbook;
    for (int seq : existing)
        addItem(seq, QStringLiteral("Item %1").arg(seq));
    for (int seq : deleted)
        equipment::subDeleteEquipment(seq);
    for (int seq : orphanServices)
        addService(seq, seq, QDate(2022, 1, 1), QStringLiteral("Old"));

    TfrmEquipment editor(logbook.db.context);
    // Opening with 0 starts a new item: the returned number must match the rule, the record must
    // be in Insert state and it must have no services.
    QCOMPARE(editor.subOpenEquipment(0), expected);
    QCOMPARE(logbook.data().qryEquipment->state(), platform::DataSet::State::Insert);
    QCOMPARE(logbook.data().qryServiceList->recordCount(), 0);
    // Saving under a name shows that the returned number is the one actually written.
    typeText(editor.txtEquipment_Name, QStringLiteral("Fins"));
    editor.cmdSaveClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(scalar(QStringLiteral("SELECT Equipment_Name FROM tblEquipment WHERE "
                                   "Equipment_Seq = :s"),
                    {{QStringLiteral("s"), expected}})
                 .toString(),
             QStringLiteral("Fins"));
}

void TestEquipment::saveItem()
{
    Logbook logbook;
    TfrmEquipment editor(logbook.db.context);
    const int seq = editor.subOpenEquipment(0);
    typeText(editor.txtEquipment_Name, oddName);
    editor.cboEquipment_Type->setFocus();
    typeText(editor.cboEquipment_Type->lineEdit(), QStringLiteral("Régulateur"));
    typeText(editor.txtEquipment_Serial_Number, QStringLiteral("SN-0042"));
    typeDate(editor.cboEquipment_Purchase_Date, typedDate(14, 3, 2022));
    // A warranty that ended before the purchase is allowed: it happens with used gear.
    typeDate(editor.txtEquipment_Warranty_Expiry, typedDate(1, 1, 2021));
    // Setting the index in code emits no activated signal, so the signal is emitted here as a
    // user's choice would emit it.
    editor.cboRemind->setCurrentIndex(editor.cboRemind->findData(2));
    Q_EMIT editor.cboRemind->activated(editor.cboRemind->currentIndex());
    typeText(editor.txtEquipment_Notes, QStringLiteral("Octopus hose → 2024 ✓"));
    editor.cmdSaveClick();

    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QSqlQuery row = foundation::fnLocalRows(
        QStringLiteral("SELECT Equipment_Name, Equipment_Type, Equipment_Serial_Number, "
                       "Equipment_Purchase_Date, Equipment_Warranty_Expiry, "
                       "Equipment_Next_Service, Remind_Seq, Equipment_Notes FROM tblEquipment "
                       "WHERE Equipment_Seq = :s"),
        {{QStringLiteral("s"), seq}});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), oddName);
    QCOMPARE(row.value(1).toString(), QStringLiteral("Régulateur"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("SN-0042"));
    // Dates keep no time part.
    QCOMPARE(row.value(3).toDouble(), daytime::fromDate(QDate(2022, 3, 14)));
    QCOMPARE(row.value(4).toDouble(), daytime::fromDate(QDate(2021, 1, 1)));
    // No next-service date is required, even with a reminder chosen.
    QVERIFY(row.value(5).isNull());
    // Remind_Seq is stored from the combo item's data, 2 here, not from its row position.
    QCOMPARE(row.value(6).toInt(), 2);
    QCOMPARE(row.value(7).toString(), QStringLiteral("Octopus hose → 2024 ✓"));
    // Saving a new item writes exactly one row.
    QCOMPARE(count(QStringLiteral("tblEquipment")), 1);
}

void TestEquipment::saveItemWithoutName()
{
    Logbook logbook;
    addItem(1, QStringLiteral("Mask"));
    TfrmEquipment editor(logbook.db.context);
    editor.subOpenEquipment(1);
    editor.txtEquipment_Name->selectAll();
    typeText(editor.txtEquipment_Name, QStringLiteral("   "));
    editor.cmdSaveClick();

    // A name of spaces only counts as no name: the message shows, the dialog stays open in Edit
    // state and the stored name is kept.
    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{QStringLiteral("Please select equipment name.")});
    QCOMPARE(editor.result(), 0);
    QCOMPARE(logbook.data().qryEquipment->state(), platform::DataSet::State::Edit);
    QCOMPARE(scalar(QStringLiteral("SELECT Equipment_Name FROM tblEquipment")).toString(),
             QStringLiteral("Mask"));
}

void TestEquipment::textsHeldToColumnWidths()
{
    Logbook logbook;
    TfrmEquipment editor(logbook.db.context);
    const int seq = editor.subOpenEquipment(0);
    // A 60-character name must come back as 50, so the save is expected to cut the name to 50
    // characters.
    typeText(editor.txtEquipment_Name, QString(60, QLatin1Char('n')));
    // Notes are memos: far past a text column's 255 characters, they stay whole.
    const QString longNotes = QString(400, QLatin1Char('x')) + QStringLiteral("🐠🐠");
    editor.txtEquipment_Notes->insertPlainText(longNotes);
    editor.cmdSaveClick();

    const QString name =
        scalar(QStringLiteral("SELECT Equipment_Name FROM tblEquipment")).toString();
    QCOMPARE(name, QString(50, QLatin1Char('n')));
    const QString notes =
        scalar(QStringLiteral("SELECT Equipment_Notes FROM tblEquipment WHERE Equipment_Seq = :s"),
               {{QStringLiteral("s"), seq}})
            .toString();
    QCOMPARE(notes, longNotes);

    // The service editor's notes are checked the same way, on a service for the item just saved.
    TfrmService service(logbook.db.context);
    service.subOpenService(seq, 0);
    typeDate(service.txtService_Date, typedDate(2, 4, 2023));
    service.txtService_Notes->insertPlainText(longNotes);
    service.cmdSaveClick();
    QCOMPARE(scalar(QStringLiteral("SELECT Service_Notes FROM tblService")).toString(), longNotes);
}

// A text that makes no date stays as typed with its problem at the field, and Save keeps
// the stored date; an emptied field clears it.
void TestEquipment::datesAcceptOnlyRealDates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QDate>("stored");
    // The item starts with 5 May 2023 stored, so rows that cannot be read expect that date to
    // survive the save.
    const QDate before(2023, 5, 5);
    QTest::newRow("a real date") << typedDate(28, 2, 2023) << true << QDate(2023, 2, 28);
    QTest::newRow("an iso date") << QStringLiteral("2026-06-14") << true << QDate(2026, 6, 14);
    QTest::newRow("29 February of a leap year")
        << typedDate(29, 2, 2024) << true << QDate(2024, 2, 29);
    QTest::newRow("31 February") << typedDate(31, 2, 2023) << false << before;
    QTest::newRow("29 February of another year") << typedDate(29, 2, 2023) << false << before;
    QTest::newRow("letters") << QStringLiteral("soon") << false << before;
    // An empty text is readable and clears the column; the invalid QDate means a NULL is expected
    // in storage.
    QTest::newRow("nothing") << QString() << true << QDate();
}

void TestEquipment::datesAcceptOnlyRealDates()
{
    QFETCH(QString, typed);
    QFETCH(bool, readable);
    QFETCH(QDate, stored);
    Logbook logbook;
    addItem(1, QStringLiteral("Computer"),
            {{QStringLiteral("Equipment_Next_Service"), daytime::fromDate(QDate(2023, 5, 5))}});
    TfrmEquipment editor(logbook.db.context);
    editor.subOpenEquipment(1);
    typeDate(editor.txtEquipment_Next_Service, typed);
    // problem() is empty exactly when the text was read as a date or left empty.
    QCOMPARE(editor.txtEquipment_Next_Service->problem().isEmpty(), readable);
    if (!readable)
        QCOMPARE(editor.txtEquipment_Next_Service->text(), typed);
    editor.cmdSaveClick();

    const QVariant saved =
        scalar(QStringLiteral("SELECT Equipment_Next_Service FROM tblEquipment"));
    if (stored.isValid())
        QCOMPARE(saved.toDouble(), daytime::fromDate(stored));
    else
        QVERIFY(saved.isNull());
    // The typed text is checked again after Save, to show that Save does not replace it with the
    // stored date.
    if (!readable)
        QCOMPARE(editor.txtEquipment_Next_Service->text(), typed);
}

// Offered types are distinct and non-empty, and each appears once: 'Regulator' stored twice gives
// one entry, and the empty type gives none.
void TestEquipment::typeDropDown_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("each once, none empty")
        << QStringList{"Regulator", "BCD", "Regulator", ""} << QStringList{"BCD", "Regulator"};
    QTest::newRow("case ignored") << QStringList{"fins", "Mask", "computer", "BCD"}
                                  << QStringList{"BCD", "computer", "fins", "Mask"};
    // The expected order compares code points after case is ignored: 'boots' < 'zip' < 'écran' <
    // 'étui', because é sorts after every unaccented letter.
    QTest::newRow("case ignored beyond ASCII") << QStringList{"Étui", "Zip", "écran", "boots"}
                                               << QStringList{"boots", "Zip", "écran", "Étui"};
}

void TestEquipment::typeDropDown()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, offered);
    Logbook logbook;
    int seq = 0;
    for (const QString &type : stored) {
        ++seq;
        addItem(seq, QStringLiteral("Item %1").arg(seq),
                {{QStringLiteral("Equipment_Type"), type}});
    }
    // An item with no type set, to check that a NULL type adds no entry.
    addItem(++seq, QStringLiteral("Without a type"));

    // The drop-down is read right after construction, so the constructor must already have filled
    // it from the table.
    TfrmEquipment editor(logbook.db.context);
    QStringList shown;
    for (int i = 0; i < editor.cboEquipment_Type->count(); ++i)
        shown.append(editor.cboEquipment_Type->itemText(i));
    QCOMPARE(shown, offered);
}

void TestEquipment::addServiceToNewItemThenCancel()
{
    Logbook logbook;
    equipment::ShowEquipmentList(logbook.db.context);
    TfrmEquipmentList &list = *equipment::frmEquipmentList();
    QCOMPARE(logbook.data().qryEquipmentList->recordCount(), 0);

    int serviceCards = -1;
    // Arranged before list.cmdAddClick opens the equipment editor. Inside it, saveServiceWith
    // arranges the service editor in the same way before cmdAddClick opens that editor.
    driveModal<TfrmEquipment>([&serviceCards](TfrmEquipment &editor) {
        typeText(editor.txtEquipment_Name, oddName);
        saveServiceWith(QDate(2023, 4, 2), QStringLiteral("Blue Water Service"));
        editor.cmdAddClick();
        // Read before Cancel, while the editor still shows its service cards.
        serviceCards = editor.cvCompany->model()->rowCount();
        editor.cmdCancelClick();
    });
    // The checks below rely on this call returning only after the editor it opened has been closed
    // by the callback.
    list.cmdAddClick();

    QCOMPARE(serviceCards, 1);
    // The item was posted before its first service, and Cancel kept it.
    QCOMPARE(
        scalar(QStringLiteral("SELECT Equipment_Name FROM tblEquipment WHERE Equipment_Seq = 1"))
            .toString(),
        oddName);
    QSqlQuery service = foundation::fnLocalRows(
        QStringLiteral("SELECT Service_Seq, Equipment_Seq, Service_Date, Service_Company FROM "
                       "tblService"));
    QVERIFY(service.next());
    QCOMPARE(service.value(0).toInt(), 1);
    QCOMPARE(service.value(1).toInt(), 1);
    QCOMPARE(service.value(2).toDouble(), daytime::fromDate(QDate(2023, 4, 2)));
    QCOMPARE(service.value(3).toString(), QStringLiteral("Blue Water Service"));
    QVERIFY(!service.next());
    // The list shows the kept item at once.
    QCOMPARE(logbook.data().qryEquipmentList->recordCount(), 1);
    QCOMPARE(list.lblEquipment_Name->text(), oddName);
}

void TestEquipment::addServiceWithoutName()
{
    Logbook logbook;
    TfrmEquipment editor(logbook.db.context);
    editor.subOpenEquipment(0);
    // Unlike addServiceToNewItemThenCancel, the new item has no name, so Add Service must show the
    // name message and write nothing to either table.
    editor.cmdAddClick();

    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{QStringLiteral("Please select equipment name.")});
    QCOMPARE(count(QStringLiteral("tblEquipment")), 0);
    QCOMPARE(count(QStringLiteral("tblService")), 0);
}

void TestEquipment::dateTypedBeforeAddService()
{
    Logbook logbook;
    TfrmEquipment editor(logbook.db.context);
    editor.subOpenEquipment(0);
    // The editor is shown and made active, so that setFocus takes effect and hasFocus can be
    // checked.
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    typeText(editor.txtEquipment_Name, QStringLiteral("Tank"));
    // The date is typed and the tool-bar button pressed without leaving the date editor.
    editor.txtEquipment_Next_Service->setFocus();
    QVERIFY(editor.txtEquipment_Next_Service->hasFocus());
    typeText(editor.txtEquipment_Next_Service, typedDate(9, 9, 2025));
    QString dueShown;
    driveModal<TfrmService>([&dueShown](TfrmService &service) {
        dueShown = service.lblEquipment_Next_Service->text();
    });
    // The service editor must show the date still in the field, and the item must be stored with
    // it, so Add commits text that was typed but not yet left.
    editor.cmdAddClick();

    QCOMPARE(dueShown, platform::fnDateText(QDate(2025, 9, 9), QLocale()));
    QCOMPARE(scalar(QStringLiteral("SELECT Equipment_Next_Service FROM tblEquipment")).toDouble(),
             daytime::fromDate(QDate(2025, 9, 9)));
}

// No date asks for one; a date that cannot be read is named at its field, kept as typed.
void TestEquipment::serviceWithoutDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("nothing typed")
        << QString() << QStringList{QStringLiteral("Please enter service date.")};
    // An unreadable date brings no dialog; its problem shows at the field instead.
    QTest::newRow("31 February") << typedDate(31, 2, 2023) << QStringList();
}

void TestEquipment::serviceWithoutDate()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    Logbook logbook;
    addItem(1, QStringLiteral("Drysuit"));
    // An item editor on item 1 is opened before the service editor, which is then given item 1
    // directly.
    TfrmEquipment item(logbook.db.context);
    item.subOpenEquipment(1);
    TfrmService editor(logbook.db.context);
    editor.subOpenService(1, 0);
    typeText(editor.txtService_Company, QStringLiteral("Seals & Zips"));
    typeDate(editor.txtService_Date, typed);
    editor.cmdSaveClick();

    QCOMPARE(logbook.db.dialogs.texts(), messages);
    QCOMPARE(editor.txtService_Date->text(), typed);
    // problem() is set only for the unreadable text; the empty text gets a dialog instead.
    QCOMPARE(editor.txtService_Date->problem().isEmpty(), typed.isEmpty());
    QCOMPARE(editor.result(), 0);
    QCOMPARE(count(QStringLiteral("tblService")), 0);

    // Once the date is given the same service saves, with the text typed before.
    typeDate(editor.txtService_Date, typedDate(1, 3, 2023));
    editor.cmdSaveClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(scalar(QStringLiteral("SELECT Service_Company FROM tblService WHERE Service_Seq = 1"))
                 .toString(),
             QStringLiteral("Seals & Zips"));
}

// The next-service date typed in the service editor is saved with the service or put
// back with it, whatever the equipment editor does afterwards.
void TestEquipment::nextServiceDateBelongsToItem_data()
{
    // The item starts due on 1 April 2023 with one service from 'Old Shop'. The service editor
    // types 1 April 2024 and adds ' & Sons' to the company, and both changes are expected to be
    // kept or dropped together.
    QTest::addColumn<bool>("saveService");
    QTest::addColumn<bool>("saveItem");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QString>("company");
    const QDate typed(2024, 4, 1);
    const QDate before(2023, 4, 1);
    const QString changed = QStringLiteral("Old Shop & Sons");
    const QString unchanged = QStringLiteral("Old Shop");
    QTest::newRow("service saved, item saved") << true << true << typed << changed;
    QTest::newRow("service saved, item cancelled") << true << false << typed << changed;
    QTest::newRow("service cancelled, item saved") << false << true << before << unchanged;
    QTest::newRow("service cancelled, item cancelled") << false << false << before << unchanged;
}

void TestEquipment::nextServiceDateBelongsToItem()
{
    QFETCH(bool, saveService);
    QFETCH(bool, saveItem);
    QFETCH(QDate, stored);
    QFETCH(QString, company);
    Logbook logbook;
    addItem(1, QStringLiteral("Regulator"),
            {{QStringLiteral("Equipment_Next_Service"), daytime::fromDate(QDate(2023, 4, 1))},
             {QStringLiteral("Remind_Seq"), 1}});
    addService(1, 1, QDate(2022, 4, 1), QStringLiteral("Old Shop"));

    QString dueShown;
    QDate shownAfterService;
    // Both driveModal calls come before EditEquipment: the outer one for the equipment editor it
    // opens, and the inner one, made inside the editor's callback, before cmdEditClick opens the
    // service editor.
    driveModal<TfrmEquipment>(
        [&dueShown, &shownAfterService, saveService, saveItem](TfrmEquipment &editor) {
            driveModal<TfrmService>([&dueShown, saveService](TfrmService &service) {
                dueShown = service.lblEquipment_Next_Service->text();
                // The expected 'Old Shop & Sons' shows that the typed text is added to the
                // existing company.
                typeText(service.txtService_Company, QStringLiteral(" & Sons"));
                typeDate(service.txtEquipment_Next_Service, typedDate(1, 4, 2024));
                if (saveService)
                    service.cmdSaveClick();
                else
                    service.cmdCancelClick();
            });
            // Selects the one existing service card so that Edit opens it.
            editor.cvCompany->setCurrentCard(0);
            editor.cmdEditClick();
            // Read before Save or Cancel of the item, so it shows what the service editor left in
            // the item editor.
            shownAfterService = editor.txtEquipment_Next_Service->date();
            if (saveItem)
                editor.cmdSaveClick();
            else
                editor.cmdCancelClick();
        });
    // EditEquipment is expected to report whether the item editor was saved.
    QCOMPARE(equipment::EditEquipment(1), saveItem);

    // The service editor shows the item's stored date, not the one about to be typed.
    QCOMPARE(dueShown, platform::fnDateText(QDate(2023, 4, 1), QLocale()));
    QCOMPARE(shownAfterService, stored);
    QCOMPARE(scalar(QStringLiteral("SELECT Equipment_Next_Service FROM tblEquipment")).toDouble(),
             daytime::fromDate(stored));
    QCOMPARE(scalar(QStringLiteral("SELECT Service_Company FROM tblService")).toString(), company);
}

void TestEquipment::deleteService_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("yes") << true << QStringList{QStringLiteral("Newer")};
    QTest::newRow("no") << false << QStringList{QStringLiteral("Newer"), QStringLiteral("Older")};
}

void TestEquipment::deleteService()
{
    QFETCH(bool, answer);
    QFETCH(QStringList, left);
    Logbook logbook;
    addItem(1, QStringLiteral("Torch"));
    addService(1, 1, QDate(2021, 1, 1), QStringLiteral("Older"));
    addService(2, 1, QDate(2022, 1, 1), QStringLiteral("Newer"));
    TfrmEquipment editor(logbook.db.context);
    editor.subOpenEquipment(1);
    // Newest first: the second card is the older service.
    editor.cvCompany->setCurrentCard(1);
    // The next confirmation is answered with `answer` rather than waiting for a user.
    logbook.db.dialogs.queueAnswer(answer);
    editor.cmdDeleteClick();

    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{QStringLiteral("Do you want to delete this ServiceEntry?")});
    QStringList companies;
    for (int row = 0; row < editor.cvCompany->model()->rowCount(); ++row)
        companies.append(editor.cvCompany->model()->index(row, 1).data().toString());
    QCOMPARE(companies, left);
    // The table and the cards must agree: one service fewer only after a yes.
    QCOMPARE(count(QStringLiteral("tblService")), int(left.size()));
}

void TestEquipment::failedServiceSaveKeepsEditorOpen()
{
    Logbook logbook;
    addItem(1, QStringLiteral("Hood"));
    // A trigger that makes every insert into tblService fail.
    QVERIFY(
        foundation::fnExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblService "
                                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    TfrmEquipment item(logbook.db.context);
    item.subOpenEquipment(1);
    TfrmService editor(logbook.db.context);
    editor.subOpenService(1, 0);
    typeDate(editor.txtService_Date, typedDate(5, 5, 2023));
    // The database error comes out of cmdSaveClick as DbError, with no row written and the service
    // still in Insert state.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, editor.cmdSaveClick());

    QCOMPARE(editor.result(), 0);
    QCOMPARE(logbook.data().qryService->state(), platform::DataSet::State::Insert);
    QCOMPARE(count(QStringLiteral("tblService")), 0);
    // Once the database takes it again, the same service saves once.
    QVERIFY(foundation::fnExecSQL(QStringLiteral("DROP TRIGGER refuse")));
    // The retry writes exactly one row, so the failed attempt left neither a partial row nor a
    // duplicate.
    editor.cmdSaveClick();
    QCOMPARE(count(QStringLiteral("tblService")), 1);
}

// Item 2 owns services 1 and 2, and item 1 owns service 3. Deleting item 2 leaves one item and one
// service; refusing leaves two items and three services.
void TestEquipment::deleteItemTakesItsServices_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("itemsLeft");
    QTest::addColumn<int>("servicesLeft");
    QTest::newRow("yes") << true << 1 << 1;
    QTest::newRow("no") << false << 2 << 3;
}

void TestEquipment::deleteItemTakesItsServices()
{
    QFETCH(bool, answer);
    QFETCH(int, itemsLeft);
    QFETCH(int, servicesLeft);
    Logbook logbook;
    addItem(1, QStringLiteral("Mask"));
    addItem(2, oddName);
    addService(1, 2, QDate(2022, 1, 1), QStringLiteral("A"));
    addService(2, 2, QDate(2023, 1, 1), QStringLiteral("B"));
    addService(3, 1, QDate(2023, 1, 1), QStringLiteral("C"));
    equipment::ShowEquipmentList(logbook.db.context);
    TfrmEquipmentList &list = *equipment::frmEquipmentList();
    // Moves the list's current row to item 2, so that Delete acts on it.
    QVERIFY(logbook.data().qryEquipmentList->locate(QStringLiteral("Equipment_Seq"), 2));
    logbook.db.dialogs.queueAnswer(answer);
    list.cmdDeleteClick();

    // The question names the item, with its full name on the second line.
    QCOMPARE(logbook.db.dialogs.texts(),
             QStringList{QStringLiteral("Do you want to delete this Equipment:\n") + oddName +
                         QStringLiteral("?")});
    QCOMPARE(count(QStringLiteral("tblEquipment")), itemsLeft);
    QCOMPARE(logbook.data().qryEquipmentList->recordCount(), itemsLeft);
    QCOMPARE(count(QStringLiteral("tblService")), servicesLeft);
    // Item 1's service is kept in both cases.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblService WHERE Equipment_Seq = 1")),
             QVariant(1));
}

void TestEquipment::failedDeleteIsReported()
{
    Logbook logbook;
    addItem(1, QStringLiteral("Mask"));
    addService(1, 1, QDate(2022, 1, 1), QStringLiteral("A"));
    // A trigger that makes any delete from tblEquipment fail.
    QVERIFY(
        foundation::fnExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblEquipment "
                                             "BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    equipment::ShowEquipmentList(logbook.db.context);
    logbook.db.dialogs.queueAnswer(true);
    // The error comes out of cmdDeleteClick; the item, its row in the list and its service are
    // still there afterwards.
    QVERIFY_THROWS_EXCEPTION(platform::DbError, equipment::frmEquipmentList()->cmdDeleteClick());
    QCOMPARE(count(QStringLiteral("tblEquipment")), 1);
    QCOMPARE(logbook.data().qryEquipmentList->recordCount(), 1);
    // The services go back with the item.
    QCOMPARE(count(QStringLiteral("tblService")), 1);
}

void TestEquipment::listDetailsFollowCurrentRow()
{
    Logbook logbook;
    addItem(1, QStringLiteral("Mask"),
            {{QStringLiteral("Equipment_Notes"), QStringLiteral("Low volume")}});
    addItem(2, QStringLiteral("Fins"),
            {{QStringLiteral("Equipment_Next_Service"), daytime::fromDate(QDate(2024, 2, 29))}});
    equipment::ShowEquipmentList(logbook.db.context);
    TfrmEquipmentList &list = *equipment::frmEquipmentList();
    // Moving the query is enough: the window's labels follow the current row with no call on the
    // window.
    logbook.data().qryEquipmentList->first();
    QCOMPARE(list.lblEquipment_Name->text(), QStringLiteral("Mask"));
    QCOMPARE(list.txtEquipment_Notes->toPlainText(), QStringLiteral("Low volume"));
    // Previous is disabled on the first row and Next on the last.
    QVERIFY(!list.imgPrevious->isEnabled());

    list.imgNextClick();
    QCOMPARE(list.lblEquipment_Name->text(), QStringLiteral("Fins"));
    // This label is reached by object name through findChild, not through a member.
    QCOMPARE(list.findChild<QLabel *>(QStringLiteral("lblEquipment_Next_Service"))->text(),
             platform::fnDateText(QDate(2024, 2, 29), QLocale()));
    // The tree view's current row follows the query too.
    QCOMPARE(list.tvEquipmentList->currentIndex().row(), 1);
    QVERIFY(!list.imgNext->isEnabled());
    list.imgPreviousClick();
    QCOMPARE(list.lblEquipment_Name->text(), QStringLiteral("Mask"));
}

// The list opens whole within the screen's free area, smaller than it likes where the
// screen is small at its scaling.
void TestEquipment::listWindowFitsTheScreen()
{
    Logbook logbook;
    addItem(1, QStringLiteral("Mask"));
    equipment::ShowEquipmentList(logbook.db.context);
    TfrmEquipmentList &list = *equipment::frmEquipmentList();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect available = list.screen()->availableGeometry();
    // On failure, the message gives the frame's position and size and the size of the available
    // area.
    QVERIFY2(available.contains(list.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6")
                            .arg(list.frameGeometry().x())
                            .arg(list.frameGeometry().y())
                            .arg(list.frameGeometry().width())
                            .arg(list.frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
}

// `command` is either an object name found by findChild or the text of a menu item; the topic
// numbers are compared as the recorder holds them.
void TestEquipment::helpTopics_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("topic");
    QTest::newRow("list, Help button") << "list"
                                       << "cmdHelp" << 4;
    QTest::newRow("list, Help on Equipment") << "list"
                                             << "Help on Equipment" << 4;
    QTest::newRow("list, Program Help") << "list"
                                        << "Program Help" << 0;
    QTest::newRow("equipment editor") << "equipment"
                                      << "cmdHelp" << 8;
    QTest::newRow("service editor") << "service"
                                    << "cmdHelp" << 9;
}

void TestEquipment::helpTopics()
{
    QFETCH(QString, window);
    QFETCH(QString, command);
    QFETCH(int, topic);
    Logbook logbook;
    RecordedHelpTopics help;
    // Help requests go to a recorder, whose list of shown topics is compared at the end.
    logbook.db.context.help = &help;
    if (window == QLatin1String("list")) {
        equipment::ShowEquipmentList(logbook.db.context);
        TfrmEquipmentList &list = *equipment::frmEquipmentList();
        // The name is tried as an object name first; a menu item whose text matches replaces that
        // result.
        QAction *action = list.findChild<QAction *>(command);
        for (QAction *menu : list.menuBar()->actions())
            for (QAction *item : menu->menu()->actions())
                if (item->text() == command)
                    action = item;
        QVERIFY(action);
        action->trigger();
    } else if (window == QLatin1String("equipment")) {
        TfrmEquipment editor(logbook.db.context);
        editor.cmdHelp->click();
    } else {
        addItem(1, QStringLiteral("Mask"));
        TfrmEquipment item(logbook.db.context);
        item.subOpenEquipment(1);
        TfrmService editor(logbook.db.context);
        editor.subOpenService(1, 0);
        editor.cmdHelp->click();
    }
    // Exactly one topic must be shown for each command.
    QCOMPARE(help.shown, QList<int>{topic});
}

void TestEquipment::cardsWrapWithWidth()
{
    // A plain model of 5 rows and 2 columns, so the card view is tested apart from any database.
    QStandardItemModel model(5, 2);
    for (int row = 0; row < 5; ++row) {
        model.setItem(row, 0, new QStandardItem(QStringLiteral("Card %1").arg(row)));
        model.setItem(row, 1, new QStandardItem(QStringLiteral("Company %1").arg(row)));
    }
    platform::TCardView view;
    view.setModel(&model);
    view.setCardWidth(200);
    view.setCardLayout(0, {{QStringLiteral("Company:"), 1}});
    // Counts the cards whose top edge matches the first card's, which is how many fit on the first
    // line.
    const auto cardsInFirstLine = [&view, &model] {
        int cards = 0;
        for (int row = 0; row < model.rowCount(); ++row)
            if (view.visualRect(model.index(row, 0)).top() ==
                view.visualRect(model.index(0, 0)).top())
                ++cards;
        return cards;
    };
    // The expected counts fit 200-pixel cards: two make 400 within 450 and four make 800 within
    // 900, while three or five would not fit.
    view.resize(450, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // QTRY_COMPARE keeps processing events until the count matches or it times out, since the
    // layout follows the resize through the event loop.
    QTRY_COMPARE(cardsInFirstLine(), 2);
    view.resize(900, 400);
    QTRY_COMPARE(cardsInFirstLine(), 4);

    QSignalSpy opened(&view, &platform::TCardView::cardDoubleClicked);
    const QRect third = view.visualRect(model.index(2, 0));
    // A single click comes first. The spy must then see one cardDoubleClicked carrying row 2, and
    // the view must make card 2 current.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toInt(), 2);
    QCOMPARE(view.currentCard(), 2);
}

// QTEST_MAIN supplies main and the application object the windows need; the moc include provides
// the meta-object for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestEquipment)
#include "tst_equipment.moc"
