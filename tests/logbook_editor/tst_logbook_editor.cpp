/*
 * Qt Test suite for the dive logbook's entry editor, TfrmLogEntry, and the pure helpers behind it.
 * Data-driven slots feed tables into date completion and formatting, the gear figure index, gear
 * button clicks, the star rating pictures and the air consumption trend line. The other slots
 * first build a Logbook fixture and add dives to tblLog with addDive. They then drive the editor
 * either modally through editWith or shown beside the test through OpenEditor, simulating typing,
 * clicks and focus moves. Results are read back with scalar and columnOf, or from the editor's
 * working dataset, and several tests check that a save leaves the same figures that a full
 * renumbering and recalculation would give.
 */
#include "common/modalwindows.h"
#include "common/recordedhelptopics.h"
#include "common/testdatabase.h"
#include "common/typing.h"
#include "engine/divefigures.h"
#include "engine/lasttendives.h"
#include "engine/planner.h"
#include "engine/recalculation.h"
#include "engine/recordrules.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "locations/location.h"
#include "locations/widgets/frmselectlocation.h"
#include "locations/widgets/placetreewidget.h"
#include "logbook/editlogentry.h"
#include "logbook/frmlogentry.h"
#include "logbook/frmreport.h"
#include "logbook/hangman.h"
#include "logbook/logentrypictures.h"
#include "logbook/picturebutton.h"
#include "logbook/starrating.h"
#include "logbook/trendline.h"
#include "platform/dataset.h"
#include "platform/datecompletion.h"
#include "platform/daytime.h"
#include "platform_widgets/dateedit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using logbook::TfrmLogEntry;
using logbook::TGear;
namespace daytime = platform::daytime;

namespace {

// A logbook opened as at start: record rules, catalogue, ten-dive list and pictures.
struct Logbook
{
    // The steps run in this order: the record rules go onto the data module before the database
    // opens, then the location catalogue is prepared. Each fixture gets a fresh, empty ten-dive
    // list of its own, and the logbook pictures are filled, which later tests read back through
    // imgHangMen and imgStars.
    Logbook()
    {
        engine::installRecordRules(*db.data, db.context);
        db.open();
        locations::subPrepareCatalogue(db.context);
        db.context.lastTenDives = std::make_shared<engine::TLastTenDives>();
        logbook::subFillLogbookPictures(*db.data);
    }
    // The editor's working dataset. Tests read it to see what the editor holds before anything is
    // saved, and some set values in it directly, as the site picker would.
    platform::DataSet &log() { return *db.data->qryLog; }

    // Owns the test database together with its context and the recorder of dialog texts that tests
    // compare through db.dialogs.texts().
    TestDatabase db;
};

// Prepares the SQL, binds each entry of params under its key with a leading colon, so {"seq", 5}
// fills ":seq", and returns the first column of the first row.
QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    query.prepare(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    // A failed query and an empty result both give an invalid QVariant, so toInt() reads 0 and
    // isNull() holds for either.
    if (!query.exec() || !query.next())
        return {};
    return query.value(0);
}

// Adds a live dive of diver 1 and returns its Log_Seq.
int addDive(const QVariantMap &columns)
{
    // Every added dive belongs to diver 1 with sync status 0, tank 2 and mix 1 unless the caller's
    // columns say otherwise.
    QVariantMap values{{QStringLiteral("Diver_Seq"), 1},
                       {QStringLiteral("Log_Sync_Status"), 0},
                       {QStringLiteral("Tank_ID"), 2},
                       {QStringLiteral("Mix_ID"), 1}};
    // QMap::insert replaces a key that is already present, so a caller's Tank_ID or
    // Log_Sync_Status overrides the default above.
    values.insert(columns);
    // Placeholders are built from the same sorted key list as the column names, so the two lists
    // line up. For example, keys Diver_Seq and Log_Date give "(Diver_Seq, Log_Date) VALUES
    // (:Diver_Seq, :Log_Date)".
    QStringList holders;
    for (const QString &name : values.keys())
        holders.append(QLatin1Char(':') + name);
    QSqlQuery insert = foundation::fnNewLocalQuery();
    insert.prepare(
        QStringLiteral("INSERT INTO tblLog (%1) VALUES (%2)")
            .arg(values.keys().join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        insert.bindValue(QLatin1Char(':') + it.key(), it.value());
    // A failed insert returns 0 instead of a Log_Seq.
    if (!insert.exec())
        return 0;
    return insert.lastInsertId().toInt();
}

// A standard dive: 40 minutes at 18 m, from 200 to 60 bar, leaving in group M at Canyon in Dahab.
// Log_Bottom_Time_TD is stored as 40 × number, the running total of that many 40-minute dives, so
// dive 3 carries 120 and a following 20-minute dive should reach 140.
QVariantMap diveOn(int number, QDate date, QTime timeIn, int airConsumption)
{
    return {{QStringLiteral("Log_Dive_Number"), number},
            {QStringLiteral("Log_Date"), daytime::fromDate(date)},
            {QStringLiteral("Log_Dive_Time_In"), daytime::fromTime(timeIn)},
            {QStringLiteral("Log_Bottom_Time"), 40},
            {QStringLiteral("Log_Depth"), 18.0},
            {QStringLiteral("Log_Pressure_Start"), 200},
            {QStringLiteral("Log_Pressure_End"), 60},
            {QStringLiteral("Log_Air_Consumption"), airConsumption},
            {QStringLiteral("Log_Bottom_Time_TD"), 40 * number},
            {QStringLiteral("Log_PG_Out"), QStringLiteral("M")},
            {QStringLiteral("Log_Region"), QStringLiteral("Dahab")},
            {QStringLiteral("Log_Location"), QStringLiteral("Canyon")}};
}

// Only the Log_Seq is bound; the column name is spliced into the SQL text, so it must be a plain
// column name.
QVariant columnOf(int logSeq, const QString &column)
{
    return scalar(QStringLiteral("SELECT %1 FROM tblLog WHERE Log_Seq = :seq").arg(column),
                  {{QStringLiteral("seq"), logSeq}});
}

// The numbers, totals and planner chain of every live dive in date order.
QStringList logbookFigures()
{
    // Rows whose Log_Sync_Status is 3 are left out, and the rest are ordered by date and then by
    // time in, which is the order the planner chain follows.
    QStringList rows;
    QSqlQuery query = foundation::fnNewLocalQuery();
    query.exec(QStringLiteral(
        "SELECT Log_Dive_Number, Log_Bottom_Time_TD, Log_PG_Out_Last_Dive, Log_SI, Log_PG_In, "
        "Log_RNT, Log_PG_Out, Log_Air_Consumption, Log_Air_Consumption_1 FROM tblLog "
        "WHERE Log_Sync_Status <> 3 ORDER BY Log_Date, Log_Dive_Time_In"));
    while (query.next()) {
        QStringList row;
        // Nine columns per row. Index 3, Log_SI, is stored as a fraction of a day and is compared
        // as whole minutes through daytime::toMinutes; the other columns are compared as their
        // text.
        for (int i = 0; i < 9; ++i)
            row.append(i == 3 ? QString::number(daytime::toMinutes(query.value(i).toDouble()))
                              : query.value(i).toString());
        // One space-joined string per dive, so a failing QCOMPARE of two lists shows which dive's
        // figures differ.
        rows.append(row.join(QLatin1Char(' ')));
    }
    return rows;
}

// Moves the focus into an editor as the Tab key does, which selects what it holds, and
// types over it.
void typeInto(QWidget *editor, const QString &text)
{
    // Because the focus arrives by Tab, what the editor holds is selected and the typed text
    // replaces it rather than adding to it. An editor that already has the focus needs selectAll
    // first, as printSavesAndKeepsTheEditorOpen does.
    editor->setFocus(Qt::TabFocusReason);
    typeText(editor, text);
}

// Runs `drive` on the editor that EditLogEntry shows, then cancels it if `drive` left it
// open (a failed check), so that the test ends instead of waiting.
bool editWith(int logSeq, const std::function<void(TfrmLogEntry &)> &drive)
{
    // EditLogEntry runs the editor modally and only returns once it closes. The finder and the
    // action are therefore registered before the call, so that whenShown can act once the modal
    // TfrmLogEntry becomes the active modal widget.
    whenShown([] { return qobject_cast<TfrmLogEntry *>(QApplication::activeModalWidget()); },
              [drive](QWidget &window) {
                  auto &editor = static_cast<TfrmLogEntry &>(window);
                  drive(editor);
                  if (editor.isVisible())
                      editor.reject();
              });
    // The result is EditLogEntry's own answer; the tests treat true as saved and false as
    // cancelled.
    return logbook::EditLogEntry(logSeq);
}

// The editor shown and active, so that moving between its editors runs their events.
struct OpenEditor
{
    // Log_Seq 0 opens the editor for a new dive, as every test that types a fresh dive does. The
    // window is shown without a modal loop, so the test drives it directly and then reads the
    // result.
    OpenEditor(foundation::Context &context, int logSeq) : window(context)
    {
        window.subOpenLogEntry(logSeq);
        window.show();
        // Focus events only reach the editor's fields while its window is active. Tests that move
        // the focus check this flag with QVERIFY themselves.
        active = QTest::qWaitForWindowActive(&window);
    }
    // A member, so the window is destroyed with the OpenEditor at the end of the test, or of each
    // loop turn where one is built per dive.
    TfrmLogEntry window;
    bool active = false;
};

// Returns the first child whose column 0 text equals the text exactly, or null when the parent is
// null or no child matches.
QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// Chooses in the picker the dive site with this central ID of the country and region.
void chooseSite(locations::TfrmSelectLocation &picker, const QString &country,
                const QString &region, int id)
{
    // QVERIFY and QFAIL in this helper only return from the helper, not from the test. The
    // caller's action therefore checks whether the picker is still visible and rejects it.
    QTreeWidget *tree = picker.tvLocations;
    QTreeWidgetItem *countryNode = childNamed(tree->invisibleRootItem(), country);
    QVERIFY(countryNode);
    tree->setCurrentItem(countryNode); // loads its regions
    QTreeWidgetItem *regionNode = childNamed(countryNode, region);
    QVERIFY(regionNode);
    tree->setCurrentItem(regionNode); // loads its sites
    // Sites are matched by central ID rather than by name, because the region may hold two sites
    // called Blue Hole.
    for (int i = 0; i < regionNode->childCount(); ++i)
        if (locations::fnPlaceNode(regionNode->child(i))->location()->ID == id) {
            tree->setCurrentItem(regionNode->child(i));
            // Selecting closes the picker with the chosen site; the editor's Log_Location then
            // holds its name.
            picker.cmdSelect->click();
            return;
        }
    QFAIL("The site is not in the picker");
}

// A second dive site of one name in Malta's region, as an old catalogue may hold.
void addBlueHoleNamesake(int id)
{
    // Location_Seq is computed as the highest existing value plus one inside the same statement.
    // The second insert then links the highest Location_Seq, which is the row just added, to the
    // region named 'Malta and Gozo'.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name) "
                       "SELECT MAX(Location_Seq) + 1, :id, 'Blue Hole' FROM tblLocation"),
        {{QStringLiteral("id"), id}}));
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) SELECT "
                       "MAX(Location_Seq), (SELECT Region_Seq FROM tblRegion WHERE Region_Name = "
                       "'Malta and Gozo') FROM tblLocation")));
}

// The buddy and observations mix quotes, an apostrophe, accented letters, emoji outside the basic
// plane and, in the observations, a newline. typeNewDive checks that each is stored exactly as
// typed.
const QString buddy = QStringLiteral("Zoë \"Reef\" O'Neil 🐠");
const QString observations =
    QStringLiteral("Manta at 12 m — visibility 30 m.\nNext time: bring the \"big\" torch 🔦");

} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name without the suffix, as
// Qt Test pairs them.
class TestLogbookEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void dateCompletion_data();
    void dateCompletion();
    void dateText_data();
    void dateText();
    void gearIndex_data();
    void gearIndex();
    void gearClicks_data();
    void gearClicks();
    void ratingHover_data();
    void ratingHover();
    void trendLine_data();
    void trendLine();

    void typeNewDive();
    void liveFiguresFollowTheEditors();
    void editorsHoldTheirColumnWidth_data();
    void editorsHoldTheirColumnWidth();
    void diveIsLinkedToTheSiteChosen_data();
    void diveIsLinkedToTheSiteChosen();
    void diveIsLinkedToTheSiteItsTextsName_data();
    void diveIsLinkedToTheSiteItsTextsName();
    void unknownRegionIsRegisteredOnce();
    void unknownCountryIsClearedAndNotRegistered();
    void openingShowsStoredPictures();
    void changingTheBuddyOnlyRecalculatesNothing();
    void newDiveBeforeEveryOtherRenumbersAndRecalculates();
    void savingLeavesTheLogbookInStep_data();
    void savingLeavesTheLogbookInStep();
    void firstDiveGetsTheFirstDiveNumber();
    void missingDateKeepsTheEditorOpen();
    void typedDateIsKeptOrRefusedAtTheField_data();
    void typedDateIsKeptOrRefusedAtTheField();
    void timeInTakesDigitsAfterAClick_data();
    void timeInTakesDigitsAfterAClick();
    void plannerFiguresAreShown_data();
    void plannerFiguresAreShown();
    void cancelLeavesTheLogbookAsItWas();
    void historyBarsShowTheEarlierDives();
    void starsFollowTheMouse();
    void calendarSetsTheDate();
    void printSavesAndKeepsTheEditorOpen();
    void failedSaveChangesNothingAndKeepsWhatWasTyped_data();
    void failedSaveChangesNothingAndKeepsWhatWasTyped();
    void storedGearIsKeptUnlessChanged();
    void helpOpensItsTopic();
};

void TestLogbookEditor::initTestCase()
{
    // Fixes a day-first locale for every test, so dates are shown as in "14/03/2021" whatever the
    // machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TestLogbookEditor::dateCompletion_data()
{
    // Each row completes what was typed against a reference date of 14 March 2021, given in
    // dateCompletion.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");

    const QLocale dayFirst(QLocale::English, QLocale::UnitedKingdom);
    const QLocale monthFirst(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QDate fifthOfMarch(2021, 3, 5);

    // In a day-first locale, a lone day takes its month and year from the reference date, so "5"
    // gives 5 March 2021. A trailing separator is accepted, and full stops, dashes and blanks also
    // separate the parts.
    QTest::newRow("dmy day") << dayFirst << "5" << fifthOfMarch;
    QTest::newRow("dmy two-digit day") << dayFirst << "05" << fifthOfMarch;
    QTest::newRow("dmy day and separator") << dayFirst << "5/" << fifthOfMarch;
    QTest::newRow("dmy day full stop month") << dayFirst << "5.3" << fifthOfMarch;
    QTest::newRow("dmy day dash month dash") << dayFirst << "5-3-" << fifthOfMarch;
    QTest::newRow("dmy blanks") << dayFirst << "5 3 2020" << QDate(2020, 3, 5);
    // Digits alone are read as ddmmyy or ddmmyyyy, so "050321" and "05032021" both give 5 March
    // 2021, while five digits are refused.
    QTest::newRow("dmy six digits") << dayFirst << "050321" << fifthOfMarch;
    QTest::newRow("dmy eight digits") << dayFirst << "05032021" << fifthOfMarch;
    // The two-digit year 99 is placed in the last century: 1999, not 2099.
    QTest::newRow("dmy two-digit year last century") << dayFirst << "5/3/99" << QDate(1999, 3, 5);
    QTest::newRow("dmy whole date") << dayFirst << "28/02/2019" << QDate(2019, 2, 28);
    // Rows that cannot be completed expect an invalid QDate: letters, nothing, 31 February, five
    // digits and four parts.
    QTest::newRow("dmy letters") << dayFirst << "abc" << QDate();
    QTest::newRow("dmy nothing") << dayFirst << "" << QDate();
    QTest::newRow("dmy no such day") << dayFirst << "31.2" << QDate();
    QTest::newRow("dmy five digits") << dayFirst << "12345" << QDate();
    QTest::newRow("dmy four parts") << dayFirst << "1/2/3/4" << QDate();

    // In a month-first locale a lone number is the month and the day comes from the reference
    // date, so "5" gives 14 May 2021.
    QTest::newRow("mdy month") << monthFirst << "5" << QDate(2021, 5, 14);
    QTest::newRow("mdy month dash day") << monthFirst << "3-5" << fifthOfMarch;
    QTest::newRow("mdy six digits") << monthFirst << "030521" << fifthOfMarch;
    QTest::newRow("mdy whole date") << monthFirst << "12/25/2020" << QDate(2020, 12, 25);
    // The month-first reading finds month 25, so the whole date is refused rather than read the
    // other way round.
    QTest::newRow("mdy day in month place") << monthFirst << "25/12/2020" << QDate();

    // yyyy-mm-dd is accepted the same way in all three locales, also with one-digit month and day,
    // while impossible days and months are refused.
    QTest::newRow("dmy iso") << dayFirst << "2026-06-14" << QDate(2026, 6, 14);
    QTest::newRow("mdy iso") << monthFirst << "2026-06-14" << QDate(2026, 6, 14);
    QTest::newRow("german iso") << german << "2026-06-14" << QDate(2026, 6, 14);
    QTest::newRow("iso one-digit month and day") << dayFirst << "2026-6-4" << QDate(2026, 6, 4);
    QTest::newRow("iso no such day") << dayFirst << "2026-02-30" << QDate();
    QTest::newRow("iso month 13") << dayFirst << "2026-13-01" << QDate();
    QTest::newRow("iso before day 0") << dayFirst << "1899-12-30" << QDate();

    QTest::newRow("german day") << german << "5" << fifthOfMarch;
    // In the German locale "5/3/21" gives 5 March 2021, as the row's name says, with the slash
    // read as a full stop.
    QTest::newRow("german slash becomes full stop") << german << "5/3/21" << fifthOfMarch;
}

void TestLogbookEditor::dateCompletion()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    // The reference date 14 March 2021 supplies whatever parts the typed text leaves out.
    QCOMPARE(platform::subCompleteDate(typed, locale, QDate(2021, 3, 14)), expected);
}

void TestLogbookEditor::dateText_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // The UK format pads the day and month to two digits. The US short format would show a
    // two-digit year, and the expected text has four.
    QTest::newRow("dmy") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "05/03/2021";
    QTest::newRow("mdy two-digit year becomes four")
        << QLocale(QLocale::English, QLocale::UnitedStates) << "3/5/2021";
    QTest::newRow("german") << QLocale(QLocale::German, QLocale::Germany) << "05.03.2021";
}

void TestLogbookEditor::dateText()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(platform::fnDateText(QDate(2021, 3, 5), locale), expected);
}

void TestLogbookEditor::gearIndex_data()
{
    // Each row fixes the figure index for a suit code and three pieces of gear.
    QTest::addColumn<int>("suit");
    QTest::addColumn<bool>("hood");
    QTest::addColumn<bool>("gloves");
    QTest::addColumn<bool>("booties");
    QTest::addColumn<int>("index");

    // For suits 0 to 2, the rows fit suit × 8 + hood + gloves × 2 + booties × 4. For example, the
    // short wetsuit with hood and booties gives 8 + 1 + 4 = 13, and the full wetsuit with gloves
    // and booties gives 16 + 2 + 4 = 22.
    QTest::newRow("nothing") << 0 << false << false << false << 0;
    QTest::newRow("hood") << 0 << true << false << false << 1;
    QTest::newRow("gloves") << 0 << false << true << false << 2;
    QTest::newRow("booties") << 0 << false << false << true << 4;
    QTest::newRow("all but a suit") << 0 << true << true << true << 7;
    QTest::newRow("short wetsuit") << 1 << false << false << false << 8;
    QTest::newRow("short wetsuit hood booties") << 1 << true << false << true << 13;
    QTest::newRow("full wetsuit gloves booties") << 2 << false << true << true << 22;
    QTest::newRow("full wetsuit everything") << 2 << true << true << true << 23;
    // A dry suit alone is 24 and with its hood 25. With booties or gloves the index becomes a
    // four-digit code, which the rows read as suit, booties, gloves and hood: 3100 is a dry suit
    // with booties, and 3011 is a dry suit with gloves and hood.
    QTest::newRow("dry suit") << 3 << false << false << false << 24;
    QTest::newRow("dry suit hood") << 3 << true << false << false << 25;
    QTest::newRow("dry suit booties is its code") << 3 << false << false << true << 3100;
    QTest::newRow("dry suit hood gloves is its code") << 3 << true << true << false << 3011;
    // An unknown suit 5 gives 5000 in the same code form.
    QTest::newRow("unknown suit is its code") << 5 << false << false << false << 5000;
}

void TestLogbookEditor::gearIndex()
{
    QFETCH(int, suit);
    QFETCH(bool, hood);
    QFETCH(bool, gloves);
    QFETCH(bool, booties);
    QFETCH(int, index);
    QCOMPARE(logbook::fnHangmanIndex(suit, hood, gloves, booties), index);
}

void TestLogbookEditor::gearClicks_data()
{
    // Each row lists gear button tags in the order they are clicked, and the figure index the gear
    // has after them.
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<int>("index");

    using namespace logbook;
    // Clicking the dry suit takes booties and gloves off and keeps the hood: 24, or 25 with the
    // hood. Booties and gloves clicked while the dry suit is on do not go on.
    QTest::newRow("dry suit takes booties and gloves off")
        << QList<int>{tagBooties, tagGloves, tagDrySuit} << 24;
    QTest::newRow("dry suit keeps the hood")
        << QList<int>{tagBooties, tagGloves, tagHood, tagDrySuit} << 25;
    QTest::newRow("no booties or gloves with a dry suit")
        << QList<int>{tagDrySuit, tagBooties, tagGloves} << 24;
    // Clicking the selected suit again takes it off, leaving only booties (index 4). Choosing the
    // full wetsuit after the short one leaves 16. A second click on gloves takes them off again,
    // leaving short wetsuit and hood: 8 + 1 = 9.
    QTest::newRow("the selected suit again takes it off")
        << QList<int>{tagFullWetsuit, tagBooties, tagFullWetsuit} << 4;
    QTest::newRow("another suit replaces the first")
        << QList<int>{tagShortWetsuit, tagFullWetsuit} << 16;
    QTest::newRow("a second click takes a piece off")
        << QList<int>{tagShortWetsuit, tagGloves, tagHood, tagGloves} << 9;
    QTest::newRow("booties after the dry suit is taken off")
        << QList<int>{tagDrySuit, tagDrySuit, tagBooties} << 4;
}

void TestLogbookEditor::gearClicks()
{
    QFETCH(QList<int>, tags);
    QFETCH(int, index);
    // Folds the clicks through fnGearAfterClick, starting from a default TGear; the "nothing" and
    // "booties" results of the rows show it starts with nothing worn.
    TGear gear;
    for (int tag : tags)
        gear = logbook::fnGearAfterClick(gear, tag);
    QCOMPARE(logbook::fnHangmanIndex(gear.suit, gear.hood, gear.gloves, gear.booties), index);
}

void TestLogbookEditor::ratingHover_data()
{
    // x is the pointer's position over the five stars; the rows fit stars 16 pixels wide, so 0 to
    // 15 is the first star, 16 the second and 79 the last.
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("savedPicture");
    QTest::addColumn<int>("hoverPicture");

    // Without hovering, the picture is the stored rating held within 0 to 5, so 7 shows 5 and −1
    // shows 0. While hovering, the picture is 5 plus the star under the pointer: 6 for the first
    // star up to 10 for the fifth, and positions past the stars stay at 10.
    QTest::newRow("left edge of the first star") << 0 << 2 << 2 << 6;
    QTest::newRow("right edge of the first star") << 15 << 2 << 2 << 6;
    QTest::newRow("left edge of the second star") << 16 << 0 << 0 << 7;
    QTest::newRow("third star") << 40 << 5 << 5 << 8;
    QTest::newRow("right edge of the fifth star") << 79 << 3 << 3 << 10;
    QTest::newRow("past the stars stays at five") << 95 << 3 << 3 << 10;
    QTest::newRow("a stored rating above five shows five") << 10 << 7 << 5 << 6;
    QTest::newRow("a negative rating shows none") << 10 << -1 << 0 << 6;
}

void TestLogbookEditor::ratingHover()
{
    QFETCH(int, x);
    QFETCH(int, rating);
    QFETCH(int, savedPicture);
    QFETCH(int, hoverPicture);
    // The hover star depends only on x; each row checks both pictures from that one value.
    const int hover = logbook::fnHoverRating(x);
    QCOMPARE(logbook::fnRatingPicture(rating, hover, false), savedPicture);
    QCOMPARE(logbook::fnRatingPicture(rating, hover, true), hoverPicture);
}

void TestLogbookEditor::trendLine_data()
{
    // Each row gives the last ten dives' average and this dive's consumption, and expects what
    // fnTrendLine reports on a scale whose top is at 7 and which is 80 high.
    QTest::addColumn<int>("average");
    QTest::addColumn<int>("consumption");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("trend");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("text");

    const QString worse = QStringLiteral("Compared to Last 10 Dives > Worse");
    const QString same = QStringLiteral("Compared to Last 10 Dives > Same");
    const QString better = QStringLiteral("Compared to Last 10 Dives > Better");
    // On a scale 80 high whose top is at 7: the quarter mark at 27, the middle at 47.
    QTest::newRow("7 per cent worse") << 14 << 15 << true << 1 << 46 << worse;
    // From 95 to 105 per cent inclusive counts as the same: 19 and 21 against 20 both sit on the
    // middle line.
    QTest::newRow("exactly 95 per cent is the same") << 20 << 19 << true << 0 << 47 << same;
    QTest::newRow("exactly 105 per cent is the same") << 20 << 21 << true << 0 << 47 << same;
    // A ratio of 2 reaches the quarter mark at 27, and anything above it stays there: 25 against
    // 10 is also 27.
    QTest::newRow("more than double stops at the quarter mark")
        << 10 << 25 << true << 1 << 27 << worse;
    QTest::newRow("exactly double is at the quarter mark") << 10 << 20 << true << 1 << 27 << worse;
    QTest::newRow("half is better") << 20 << 10 << true << -1 << 57 << better;
    QTest::newRow("10 per cent better") << 20 << 18 << true << -1 << 49 << better;
    // A zero consumption or a zero average hides the line, with trend 0 and no text.
    QTest::newRow("no consumption shows nothing") << 20 << 0 << false << 0 << 0 << QString();
    QTest::newRow("no average shows nothing") << 0 << 15 << false << 0 << 0 << QString();
}

void TestLogbookEditor::trendLine()
{
    QFETCH(int, average);
    QFETCH(int, consumption);
    QFETCH(bool, visible);
    QFETCH(int, trend);
    QFETCH(int, top);
    QFETCH(QString, text);
    // The top 7 and the height 80 are the scale that the rows' positions are counted on.
    const logbook::TTrendLine line = logbook::fnTrendLine(average, consumption, 7, 80);
    QCOMPARE(line.visible, visible);
    QCOMPARE(line.trend, trend);
    QCOMPARE(line.text, text);
    // For a hidden line only visibility, trend and text are checked.
    if (visible)
        QCOMPARE(line.top, top);
}

// The diver types a whole dive after three earlier ones and saves it.
void TestLogbookEditor::typeNewDive()
{
    // The three earlier dives on 11, 12 and 14 March have consumptions of 10, 12 and 14, which
    // average 12. The third ends at 07:40 on the new dive's day, in group M.
    Logbook book;
    addDive(diveOn(1, QDate(2021, 3, 11), QTime(14, 0), 10));
    addDive(diveOn(2, QDate(2021, 3, 12), QTime(14, 0), 12));
    addDive(diveOn(3, QDate(2021, 3, 14), QTime(7, 0), 14));
    const QVariant egypt =
        scalar(QStringLiteral("SELECT Country_ID FROM tblCountry WHERE Country_Name = 'Egypt'"));

    bool checkedLive = false;
    // All the live checks run inside the modal editor; checkedLive proves the action got as far as
    // the save click and did not stop at a failed check.
    const bool saved = editWith(0, [&](TfrmLogEntry &editor) {
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        // Three earlier dives, so the new one is numbered 4.
        QCOMPARE(editor.lblDiveNumber->text(), QStringLiteral("4"));
        // Typed with full stops, the date is kept in the day-first locale and shown again in its
        // own format, "14/03/2021".
        typeInto(editor.txtLog_Date, QStringLiteral("14.3.2021"));
        typeInto(editor.cboLog_Country, QStringLiteral("Egypt"));
        typeInto(editor.cboLog_Region, QStringLiteral("Dahab"));
        // The site list for Dahab does not offer Canyon, the site the three earlier dives name.
        QVERIFY(editor.cboLog_Location->findText(QStringLiteral("Canyon")) < 0);
        typeInto(editor.cboLog_Location, QStringLiteral("Blue Hole"));
        typeInto(editor.cboLog_Buddy, buddy);
        typeInto(editor.cboLog_Leader, QStringLiteral("Ahmed Saïd"));
        typeInto(editor.cboLog_Dive_Centre, QStringLiteral("Poseidon's & Sons"));
        typeInto(editor.txtLog_Weights, QStringLiteral("6"));
        // The tank box is given the keys directly, so typing "12" selects the 12-litre tank by its
        // text; Tank_ID 2 is what is saved.
        editor.cboTank->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(editor.cboTank, QStringLiteral("12"));
        typeInto(editor.txtLog_Extras, QStringLiteral("Torch, SMB"));
        typeInto(editor.txtLog_Dive_Time_In, QStringLiteral("09:30"));
        typeInto(editor.txtLog_Bottom_Time, QStringLiteral("20"));
        typeInto(editor.txtLog_Depth, QStringLiteral("18.5"));
        typeInto(editor.txtLog_5m_Safety, QStringLiteral("3"));
        typeInto(editor.txtLog_Pressure_Start, QStringLiteral("200"));
        typeInto(editor.txtLog_Pressure_End, QStringLiteral("120"));
        editor.txtLog_Observations->setFocus(Qt::TabFocusReason);
        typeText(editor.txtLog_Observations, observations);
        // imgGear[1] and imgGear[5] give the full wetsuit (suit 2) and the hood, which is index 16
        // + 1 = 17. The condition faces are stored one above their position: imgConditions[0][2]
        // saves weather 3 and imgConditions[3][3] temperature 4.
        QTest::mouseClick(editor.imgGear[1], Qt::LeftButton);
        QTest::mouseClick(editor.imgGear[5], Qt::LeftButton);
        QTest::mouseClick(editor.imgConditions[0][2], Qt::LeftButton);
        QTest::mouseClick(editor.imgConditions[3][3], Qt::LeftButton);
        // x = 70 lies over the fifth star, so the click stores rating 5.
        QTest::mouseMove(editor.imgStars_Rating, QPoint(70, 8));
        QTest::mouseClick(editor.imgStars_Rating, Qt::LeftButton, {}, QPoint(70, 8));

        // 12 l × 80 bar ÷ 2.8 bar ÷ 20 min; the earlier dives average 12.
        const platform::DataSet &log = *foundation::Context::current().frmData->qryLog;
        // The working dataset already holds the figures before saving: 12 × (200 − 120) = 960, ÷
        // 2.8 ≈ 342.9, ÷ 20 ≈ 17.1, which is kept as 17. Against the average of 12 that is worse.
        QCOMPARE(log.value(QStringLiteral("Log_Date")).toDouble(),
                 daytime::fromDate(QDate(2021, 3, 14)));
        QCOMPARE(editor.txtLog_Date->text(), QStringLiteral("14/03/2021"));
        QCOMPARE(log.value(QStringLiteral("Log_Air_Consumption")).toInt(), 17);
        QCOMPARE(log.value(QStringLiteral("Log_Air_Consumption_Trend")).toInt(), 1);
        QCOMPARE(editor.lblTrend->text(), QStringLiteral("Compared to Last 10 Dives > Worse"));
        // The rows of trendLine's rule give 40 − (17 ÷ 12 − 1) × 20 ≈ 31.7, rounded to 32 below
        // the scale's top.
        QCOMPARE(editor.trendLineTop(), logbook::trendScaleTop + 32);
        // Bar 0 holds the most recent earlier dive, dive 3 with 14. With only three earlier dives,
        // bar 3 has no dive and no tooltip.
        QCOMPARE(editor.pbHistory[0]->value(), 14);
        QVERIFY(editor.pbHistory[0]->toolTip().startsWith(QStringLiteral("Dive Number    3\n")));
        QVERIFY(editor.pbHistory[3]->toolTip().isEmpty());
        QCOMPARE(log.value(QStringLiteral("Log_Bottom_Time_TD")).toInt(), 120 + 20);
        QCOMPARE(editor.figureIndex(), 17);
        checkedLive = true;
        QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    });
    QVERIFY(checkedLive);
    QVERIFY(saved);

    // The new dive has the highest Log_Seq, since tblLog held only the three added dives.
    const int seq = scalar(QStringLiteral("SELECT MAX(Log_Seq) FROM tblLog")).toInt();
    const auto value = [seq](const char *column) { return columnOf(seq, QLatin1String(column)); };
    QCOMPARE(value("Log_Dive_Number").toInt(), 4);
    // A newly added dive is saved with sync status 1; changingTheBuddyOnlyRecalculatesNothing
    // shows an edited one getting 2.
    QCOMPARE(value("Log_Sync_Status").toInt(), 1);
    QCOMPARE(value("Log_Country").toString(), QStringLiteral("Egypt"));
    QCOMPARE(value("Log_Region").toString(), QStringLiteral("Dahab"));
    QCOMPARE(value("Log_Location").toString(), QStringLiteral("Blue Hole"));
    QCOMPARE(value("Log_Buddy").toString(), buddy);
    QCOMPARE(value("Log_Leader").toString(), QStringLiteral("Ahmed Saïd"));
    QCOMPARE(value("Log_Dive_Centre").toString(), QStringLiteral("Poseidon's & Sons"));
    QCOMPARE(value("Log_Observations").toString(), observations);
    QCOMPARE(value("Log_Weights").toInt(), 6);
    QCOMPARE(value("Log_Weights_Units").toString(), QStringLiteral("Kg"));
    QCOMPARE(value("Tank_ID").toInt(), 2);
    QCOMPARE(value("Mix_ID").toInt(), 1);
    QCOMPARE(value("Log_Dive_Time_In").toDouble(), daytime::fromTime(QTime(9, 30)));
    QCOMPARE(value("Log_Bottom_Time").toInt(), 20);
    QCOMPARE(value("Log_Depth").toDouble(), 18.5);
    QCOMPARE(value("Log_5m_Safety").toInt(), 3);

    // The planner step after the dive before, which ended at 07:40 in group M.
    const engine::PlannerStep step = engine::subPlannerStep(
        QStringLiteral("M"), 20,
        daytime::fromDate(QDate(2021, 3, 14)) + daytime::fromTime(QTime(7, 40)),
        daytime::fromDate(QDate(2021, 3, 14)), daytime::fromTime(QTime(9, 30)),
        engine::Metres::fromTenThousandths(185000));
    // The expected planner figures come from the planner itself. The surface interval runs from
    // the end of dive 3 at 07:40 to 09:30, which is 110 minutes, and the depth of 18.5 m is passed
    // as 185000 ten-thousandths of a metre.
    QVERIFY(!step.groupIn.isEmpty());
    QVERIFY(!step.error);
    QCOMPARE(value("Log_PG_Out_Last_Dive").toString(), QStringLiteral("M"));
    QCOMPARE(daytime::toMinutes(value("Log_SI").toDouble()), 110);
    QCOMPARE(value("Log_PG_In").toString(), step.groupIn);
    QCOMPARE(value("Log_RNT").toInt(), step.rnt);
    QCOMPARE(value("Log_TBT").toInt(), step.tbt);
    QCOMPARE(value("Log_PG_Out").toString(), step.groupOut);
    QVERIFY(!step.groupOut.isEmpty());
    QCOMPARE(value("Log_NDL").toInt(), step.ndl);
    QCOMPARE(value("Log_PG_Error").toInt(), 0);
    QCOMPARE(value("Log_Bottom_Time_TD").toInt(), 140);

    // The saved history shifts the earlier dives' consumptions down one place each, newest first
    // (14, 12, 10), and leaves the empty fourth place at 0.
    QCOMPARE(value("Log_Air_Consumption").toInt(), 17);
    QCOMPARE(value("Log_Air_Consumption_1").toInt(), 14);
    QCOMPARE(value("Log_Air_Consumption_2").toInt(), 12);
    QCOMPARE(value("Log_Air_Consumption_3").toInt(), 10);
    QCOMPARE(value("Log_Air_Consumption_4").toInt(), 0);
    QCOMPARE(value("Log_Air_Consumption_Trend").toInt(), 1);
    QCOMPARE(value("Log_Air_Consumption_Visible").toInt(), 1);
    QCOMPARE(value("Log_Air_Consumption_Top").toInt(), logbook::trendScaleTop + 32);

    QCOMPARE(value("Log_Weather").toInt(), 3);
    QCOMPARE(value("Log_Visibility").toInt(), 0);
    QCOMPARE(value("Log_Temperature").toInt(), 4);
    QCOMPARE(value("Log_Rating").toInt(), 5);
    QCOMPARE(value("Log_Suit").toInt(), 2);
    QCOMPARE(value("Log_Hood").toInt(), 1);
    QCOMPARE(value("Log_Hangman_Index").toInt(), 17);
    // The saved figure is PNG data; it is compared with picture 17 of the hang-men list after
    // converting that picture to the loaded image's format, so the two images are compared in the
    // same pixel format.
    QImage figure;
    QVERIFY(figure.loadFromData(value("Log_Hangman").toByteArray(), "PNG"));
    QCOMPARE(figure,
             book.db.data->imgHangMen.pixmap(17).toImage().convertToFormat(figure.format()));

    // The new site is registered under the known region, and the logbook shows the dive.
    QCOMPARE(
        scalar(QStringLiteral("SELECT COUNT(*) FROM tblLocation l JOIN tblLocationRegion r "
                              "ON r.Location_Seq = l.Location_Seq JOIN tblRegion g ON "
                              "g.Region_Seq = r.Region_Seq WHERE l.Location_Name = 'Blue Hole' "
                              "AND g.Region_Name = 'Dahab' AND g.Country_ID = :egypt"),
               {{QStringLiteral("egypt"), egypt}})
            .toInt(),
        1);
    // After saving, the logbook browser's current row is the new dive.
    QCOMPARE(book.db.data->qryLogbook->value(QStringLiteral("Log_Seq")).toInt(), seq);
}

// Leaving a watched editor recalculates only while a watched value differs from what it
// was when its own editor was last entered.
void TestLogbookEditor::liveFiguresFollowTheEditors()
{
    // One earlier dive on 13 March with 40 minutes, so a dive on 14 March should total 40 + 30.
    Logbook book;
    addDive(diveOn(1, QDate(2021, 3, 13), QTime(14, 0), 12));
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    TfrmLogEntry &editor = open.window;
    platform::DataSet &log = book.log();

    typeInto(editor.txtLog_Date, QStringLiteral("14/3/2021"));
    typeInto(editor.txtLog_Bottom_Time, QStringLiteral("30"));
    typeInto(editor.txtLog_Depth, QStringLiteral("12"));
    QCOMPARE(log.value(QStringLiteral("Log_Bottom_Time_TD")).toInt(), 40 + 30);
    QVERIFY(!log.value(QStringLiteral("Log_PG_Out")).toString().isEmpty());

    // The depth still differs from its snapshot: leaving another editor recalculates.
    log.setValue(QStringLiteral("Log_PG_Out"), QStringLiteral("?"));
    // "?" is a marker that only a recalculation overwrites. The depth typed above still differs
    // from the value it had when its editor was entered, so leaving the start pressure
    // recalculates.
    editor.txtLog_Pressure_Start->setFocus(Qt::TabFocusReason);
    editor.txtLog_Pressure_End->setFocus(Qt::TabFocusReason);
    QVERIFY(log.value(QStringLiteral("Log_PG_Out")).toString() != QStringLiteral("?"));

    // Once every watched editor has been entered again, leaving one changes nothing.
    editor.txtLog_Depth->setFocus(Qt::TabFocusReason);
    editor.txtLog_Bottom_Time->setFocus(Qt::TabFocusReason);
    editor.txtLog_Date->setFocus(Qt::TabFocusReason);
    editor.txtLog_Dive_Time_In->setFocus(Qt::TabFocusReason);
    // The depth, bottom time, date and time in editors were each entered again above, so their
    // snapshots now match and the marker survives leaving another editor.
    log.setValue(QStringLiteral("Log_PG_Out"), QStringLiteral("?"));
    editor.txtLog_Pressure_End->setFocus(Qt::TabFocusReason);
    QCOMPARE(log.value(QStringLiteral("Log_PG_Out")).toString(), QStringLiteral("?"));

    // Too deep for the planner tables: the notice shows.
    typeInto(editor.txtLog_Depth, QStringLiteral("60"));
    // Leaving the depth at 60 m recalculates, sets the planner error and shows the notice.
    editor.txtLog_Bottom_Time->setFocus(Qt::TabFocusReason);
    QVERIFY(log.value(QStringLiteral("Log_PG_Error")).toBool());
    QVERIFY(editor.panError->isVisible());
    QCOMPARE(editor.lblError->text(), QStringLiteral("This dive exceeds Dive Planner limits!"));
    // The notice must not push the planner group out of the window.
    QVERIFY(editor.rect().contains(editor.grpPlanner->geometry()));
}

void TestLogbookEditor::editorsHoldTheirColumnWidth_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("width");
    QTest::newRow("country") << "cboLog_Country"
                             << "Log_Country" << 50;
    QTest::newRow("region") << "cboLog_Region"
                            << "Log_Region" << 50;
    QTest::newRow("site") << "cboLog_Location"
                          << "Log_Location" << 50;
    QTest::newRow("buddy") << "cboLog_Buddy"
                           << "Log_Buddy" << 50;
    QTest::newRow("leader") << "cboLog_Leader"
                            << "Log_Leader" << 50;
    QTest::newRow("dive centre") << "cboLog_Dive_Centre"
                                 << "Log_Dive_Centre" << 200;
    QTest::newRow("extras") << "txtLog_Extras"
                            << "Log_Extras" << 250;
}

void TestLogbookEditor::editorsHoldTheirColumnWidth()
{
    QFETCH(QString, editor);
    QFETCH(QString, column);
    QFETCH(int, width);
    // Each row finds its editor by object name, so that name must match the widget's objectName.
    Logbook book;
    OpenEditor open(book.db.context, 0);
    auto *target = open.window.findChild<QWidget *>(editor);
    QVERIFY(target);
    // Accented letters of the same width: each counts once.
    typeInto(target, QString(width + 5, QChar(0xe9)));
    // Five characters more than the column allows are typed; only the first width characters reach
    // the dataset.
    QCOMPARE(book.log().value(column).toString(), QString(width, QChar(0xe9)));
}

// The seed holds a Blue Hole in Egypt (Dahab, central ID 16, entered first) and one in
// Malta (Malta and Gozo, ID 158); the test adds a namesake of the Maltese one beside it.
void TestLogbookEditor::diveIsLinkedToTheSiteChosen_data()
{
    // Each row chooses a site in the picker by central ID and expects that ID to be linked to the
    // saved dive, unless another site name is typed afterwards.
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("typedAfter");
    QTest::addColumn<int>("linked");
    QTest::newRow("Malta") << "Malta"
                           << "Malta and Gozo" << 158 << "" << 158;
    QTest::newRow("Egypt") << "Egypt"
                           << "Dahab" << 16 << "" << 16;
    QTest::newRow("namesake in one region") << "Malta"
                                            << "Malta and Gozo" << 990 << "" << 990;
    // Typing another site name after choosing one leaves the dive unlinked, with Location_ID 0.
    QTest::newRow("another site typed after") << "Malta"
                                              << "Malta and Gozo" << 158 << "Xlendi Reef" << 0;
}

void TestLogbookEditor::diveIsLinkedToTheSiteChosen()
{
    QFETCH(QString, country);
    QFETCH(QString, region);
    QFETCH(int, chosen);
    QFETCH(QString, typedAfter);
    QFETCH(int, linked);
    Logbook book;
    // The namesake is added before the editor opens, so the picker's tree holds both Maltese Blue
    // Holes.
    addBlueHoleNamesake(990);
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    TfrmLogEntry &editor = open.window;
    // A date is needed, or the save stops at its message.
    typeInto(editor.txtLog_Date, QStringLiteral("12/3/2021"));
    // The picker is modal; the action is registered before the click that opens it.
    whenShown(
        [] {
            return qobject_cast<locations::TfrmSelectLocation *>(QApplication::activeModalWidget());
        },
        [&](QWidget &window) {
            auto &picker = static_cast<locations::TfrmSelectLocation &>(window);
            chooseSite(picker, country, region, chosen);
            // If chooseSite failed, the picker is still open and is closed here, so the click
            // below returns.
            if (picker.isVisible())
                picker.reject();
        });
    // The third select-place button opens the picker for the site.
    QTest::mouseClick(editor.cmdSelectPlace[2], Qt::LeftButton);
    QCOMPARE(book.log().value(QStringLiteral("Log_Location")).toString(),
             QStringLiteral("Blue Hole"));
    // The editor comes to the front again, for its editors to see the focus move.
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    if (!typedAfter.isEmpty())
        typeInto(editor.cboLog_Location, typedAfter);
    editor.cmdSaveClick();

    // No dialog may have been shown: the link is made silently.
    QCOMPARE(book.db.dialogs.texts(), QStringList());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const int saved = scalar(QStringLiteral("SELECT MAX(Log_Seq) FROM tblLog")).toInt();
    QCOMPARE(columnOf(saved, QStringLiteral("Log_Country")).toString(), country);
    QCOMPARE(columnOf(saved, QStringLiteral("Location_ID")).toInt(), linked);
}

void TestLogbookEditor::diveIsLinkedToTheSiteItsTextsName_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("site");
    QTest::addColumn<int>("linked");
    QTest::newRow("Malta") << "Malta"
                           << "Malta and Gozo"
                           << "Blue Hole" << 158;
    QTest::newRow("Egypt") << "Egypt"
                           << "Dahab"
                           << "Blue Hole" << 16;
    QTest::newRow("other case and blanks") << "Malta"
                                           << "malta and gozo"
                                           << "blue  hole" << 158;
    QTest::newRow("site of another region") << "Malta"
                                            << "Malta and Gozo"
                                            << "The Canyon" << 0;
}

void TestLogbookEditor::diveIsLinkedToTheSiteItsTextsName()
{
    QFETCH(QString, country);
    QFETCH(QString, region);
    QFETCH(QString, site);
    QFETCH(int, linked);
    Logbook book;
    // Counted before the save, to prove that a region name in another case does not register a new
    // region.
    const int regions = scalar(QStringLiteral("SELECT COUNT(*) FROM tblRegion")).toInt();
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    TfrmLogEntry &editor = open.window;
    typeInto(editor.txtLog_Date, QStringLiteral("12/3/2021"));
    // Set as the picker sets them: the look-up lists would complete typed names to the
    // catalogue's spelling.
    book.log().setValue(QStringLiteral("Log_Country"), country);
    // The names are matched to the catalogue ignoring case and repeated blanks, so "malta and
    // gozo" and "blue  hole" still link to 158, but they are saved exactly as given.
    book.log().setValue(QStringLiteral("Log_Region"), region);
    book.log().setValue(QStringLiteral("Log_Location"), site);
    editor.cmdSaveClick();

    QCOMPARE(editor.result(), int(QDialog::Accepted));
    const int saved = scalar(QStringLiteral("SELECT MAX(Log_Seq) FROM tblLog")).toInt();
    QCOMPARE(columnOf(saved, QStringLiteral("Log_Region")).toString(), region);
    QCOMPARE(columnOf(saved, QStringLiteral("Log_Location")).toString(), site);
    // "The Canyon" is not a site of Malta and Gozo, so the dive is saved unlinked, with 0.
    QCOMPARE(columnOf(saved, QStringLiteral("Location_ID")).toInt(), linked);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblRegion")).toInt(), regions);
}

void TestLogbookEditor::unknownRegionIsRegisteredOnce()
{
    Logbook book;
    // A region not in the catalogue, with typographic quotes, typed for two new dives in turn.
    const QString region = QStringLiteral("Marsa Alam “South”");
    const auto regions = [&] {
        return scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM tblRegion WHERE Region_Name = :name "
                          "AND Region_Private = 1 AND Region_ID = 0 AND Country_ID = "
                          "(SELECT Country_ID FROM tblCountry WHERE Country_Name = 'Egypt')"),
                      {{QStringLiteral("name"), region}})
            .toInt();
    };
    // The total of regions is taken once, so both turns must show exactly one more: the second
    // dive reuses the region that the first one registered.
    const int allRegions = scalar(QStringLiteral("SELECT COUNT(*) FROM tblRegion")).toInt();
    for (int dive = 1; dive <= 2; ++dive) {
        OpenEditor open(book.db.context, 0);
        QVERIFY(open.active);
        typeInto(open.window.txtLog_Date, QStringLiteral("%1/3/2021").arg(dive));
        typeInto(open.window.cboLog_Country, QStringLiteral("Egypt"));
        typeInto(open.window.cboLog_Region, region);
        typeInto(open.window.cboLog_Location, QStringLiteral("Elphinstone"));
        open.window.cmdSaveClick();
        QCOMPARE(open.window.result(), int(QDialog::Accepted));
        // The region is registered as private with central ID 0 under Egypt; one private
        // Elphinstone site is counted after each save, so the site is registered once too.
        QCOMPARE(regions(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblRegion")).toInt(), allRegions + 1);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblLocation WHERE Location_Name = "
                                       "'Elphinstone' AND Location_Private = 1"))
                     .toInt(),
                 1);
    }
    // The second dive found the region: its look-up list now offers it.
    OpenEditor again(book.db.context, 0);
    // The region list is filled for the chosen country when its editor is entered.
    typeInto(again.window.cboLog_Country, QStringLiteral("Egypt"));
    again.window.cboLog_Region->setFocus(Qt::TabFocusReason);
    QVERIFY(again.window.cboLog_Region->findText(region) >= 0);
}

void TestLogbookEditor::unknownCountryIsClearedAndNotRegistered()
{
    Logbook book;
    const int regions = scalar(QStringLiteral("SELECT COUNT(*) FROM tblRegion")).toInt();
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    typeInto(open.window.txtLog_Date, QStringLiteral("1/3/2021"));
    // A country that the list does not hold is cleared when its editor is left, in the dataset and
    // in the box alike.
    typeInto(open.window.cboLog_Country, QStringLiteral("Atlantis"));
    typeInto(open.window.cboLog_Region, QStringLiteral("Old Town"));
    QVERIFY(book.log().value(QStringLiteral("Log_Country")).isNull());
    QCOMPARE(open.window.cboLog_Country->currentText(), QString());
    open.window.cmdSaveClick();
    // The save neither registers the unknown country's region nor adds any other region.
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblRegion")).toInt(), regions);
}

void TestLogbookEditor::openingShowsStoredPictures()
{
    Logbook book;
    // The site rating's stars of the browsers are 24 pixels square.
    for (int star = 0; star < 2; ++star)
        QCOMPARE(book.db.data->imgStars.pixmap(star).size(), QSize(24, 24));
    // The stored faces and gear go beyond what the buttons show: current 9 and a dry suit with
    // booties and hood.
    QVariantMap dive = diveOn(1, QDate(2021, 3, 13), QTime(14, 0), 12);
    dive.insert({{QStringLiteral("Log_Weather"), 4},
                 {QStringLiteral("Log_Visibility"), 1},
                 {QStringLiteral("Log_Current"), 9},
                 {QStringLiteral("Log_Rating"), 3},
                 {QStringLiteral("Log_Suit"), 3},
                 {QStringLiteral("Log_Booties"), 1},
                 {QStringLiteral("Log_Hood"), 1},
                 {QStringLiteral("Log_Country"), QStringLiteral("Egypt")},
                 {QStringLiteral("Log_Region"), QStringLiteral("Dahab")}});
    const int seq = addDive(dive);
    OpenEditor open(book.db.context, seq);
    TfrmLogEntry &editor = open.window;
    // Opening a stored dive puts the working dataset into Edit.
    QCOMPARE(book.log().state(), platform::DataSet::State::Edit);
    // Weather 4 selects face 3 of the first row, one below its stored value.
    QCOMPARE(editor.condition(0), 4);
    QVERIFY(editor.imgConditions[0][3]->isSelected());
    QCOMPARE(editor.condition(1), 1);
    // A stored current of 9 shows as 0, with no face of that row selected.
    QCOMPARE(editor.condition(2), 0);
    for (logbook::TPictureButton *face : editor.imgConditions[2])
        QVERIFY(!face->isSelected());
    QCOMPARE(editor.shownRatingPicture(), 3);
    // A stored dry suit with booties shows as the dry suit with its hood.
    QCOMPARE(editor.figureIndex(), 25);
    // Only the gear buttons that the shown figure holds are selected.
    QVERIFY(editor.imgGear[2]->isSelected());
    QVERIFY(!editor.imgGear[3]->isSelected());
    // The region list holds the catalogue's regions of the stored country, while the site list
    // does not offer the stored site, Canyon.
    QVERIFY(editor.cboLog_Location->findText(QStringLiteral("Canyon")) < 0);
    QVERIFY(editor.cboLog_Region->findText(QStringLiteral("Ras Mohammed")) >= 0);
    QCOMPARE(editor.txtLog_Date->text(), QStringLiteral("13/03/2021"));
    // The location label joins site, region and country with commas.
    QCOMPARE(editor.lblLocation->text(), QStringLiteral("Canyon, Dahab, Egypt"));
}

void TestLogbookEditor::changingTheBuddyOnlyRecalculatesNothing()
{
    Logbook book;
    // Two dives; the second one's running total is spoiled below.
    const int first = addDive(diveOn(1, QDate(2021, 3, 12), QTime(14, 0), 12));
    const int second = addDive(diveOn(2, QDate(2021, 3, 13), QTime(14, 0), 12));
    // A total that a recalculation would correct.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("UPDATE tblLog SET Log_Bottom_Time_TD = 999 WHERE Log_Seq = :seq"),
        {{QStringLiteral("seq"), second}}));
    // The running total of 999 is wrong on purpose; a recalculation after the save would rewrite
    // it.
    const bool saved = editWith(first, [](TfrmLogEntry &editor) {
        typeInto(editor.cboLog_Buddy, QStringLiteral("Sam"));
        QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    });
    QVERIFY(saved);
    QCOMPARE(columnOf(first, QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Sam"));
    // The edited dive is marked with sync status 2, while the later dive's status of 0 shows it
    // was not written at all.
    QCOMPARE(columnOf(first, QStringLiteral("Log_Sync_Status")).toInt(), 2);
    QCOMPARE(columnOf(second, QStringLiteral("Log_Bottom_Time_TD")).toInt(), 999);
    QCOMPARE(columnOf(second, QStringLiteral("Log_Sync_Status")).toInt(), 0);
}

void TestLogbookEditor::newDiveBeforeEveryOtherRenumbersAndRecalculates()
{
    Logbook book;
    // Every diver's earlier bottom time is 500 minutes, the start of the running total.
    QVERIFY(foundation::fnExecSQL(QStringLiteral("UPDATE tblDiver SET Diver_Previous_BT = 500")));
    const int first = addDive(diveOn(1, QDate(2021, 3, 12), QTime(14, 0), 12));
    const int second = addDive(diveOn(2, QDate(2021, 3, 13), QTime(14, 0), 12));
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    // 1 March comes before both stored dives, so the new dive must become number 1.
    typeInto(open.window.txtLog_Date, QStringLiteral("1/3/2021"));
    typeInto(open.window.txtLog_Bottom_Time, QStringLiteral("30"));
    open.window.cmdSaveClick();
    QCOMPARE(open.window.result(), int(QDialog::Accepted));
    const int seq = scalar(QStringLiteral("SELECT MAX(Log_Seq) FROM tblLog")).toInt();
    QCOMPARE(columnOf(seq, QStringLiteral("Log_Dive_Number")).toInt(), 1);
    QCOMPARE(columnOf(first, QStringLiteral("Log_Dive_Number")).toInt(), 2);
    QCOMPARE(columnOf(second, QStringLiteral("Log_Dive_Number")).toInt(), 3);
    // Totals from the earlier 500: the new dive 500 + 30 = 530, then 570 and 610 for the two
    // 40-minute dives after it.
    QCOMPARE(columnOf(seq, QStringLiteral("Log_Bottom_Time_TD")).toInt(), 530);
    QCOMPARE(columnOf(first, QStringLiteral("Log_Bottom_Time_TD")).toInt(), 570);
    QCOMPARE(columnOf(second, QStringLiteral("Log_Bottom_Time_TD")).toInt(), 610);
}

void TestLogbookEditor::savingLeavesTheLogbookInStep_data()
{
    // existing is how many dives of 12 March are stored, at 09:00, 11:00 and 14:00. dive picks
    // which one opens, or −1 for a new dive. steps lists what is done in the editor.
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("dive");
    QTest::addColumn<QStringList>("steps");

    // A step types into an editor ("editor=text"), picks another tank, or prints.
    QTest::newRow("buddy of the first dive") << 3 << 0 << QStringList{"cboLog_Buddy=Sam"};
    // Moving a dive's time in past another's reorders the logbook, so the save has to renumber and
    // recalculate around it.
    QTest::newRow("depth of the middle dive") << 3 << 1 << QStringList{"txtLog_Depth=25"};
    QTest::newRow("first dive moved after the last")
        << 3 << 0 << QStringList{"txtLog_Dive_Time_In=16:00"};
    QTest::newRow("middle dive moved after the last")
        << 3 << 1 << QStringList{"txtLog_Dive_Time_In=16:00"};
    QTest::newRow("last dive moved before the first")
        << 3 << 2 << QStringList{"txtLog_Dive_Time_In=07:00"};
    // Printing saves the new dive at 07:00, and the later save then moves it to 12:00, after the
    // second dive.
    QTest::newRow("new dive printed before the first, then moved after the second")
        << 3 << -1
        << QStringList{"txtLog_Date=12/3/2021", "txtLog_Dive_Time_In=07:00",
                       "txtLog_Bottom_Time=30", "print", "txtLog_Dive_Time_In=12:00"};
    // With no earlier dive the total starts from the diver's earlier bottom time.
    QTest::newRow("new dive in an empty logbook")
        << 0 << -1 << QStringList{"txtLog_Date=12/3/2021", "txtLog_Bottom_Time=30"};
    QTest::newRow("bottom time of the only dive") << 1 << 0 << QStringList{"txtLog_Bottom_Time=30"};
    QTest::newRow("buddy of the only dive") << 1 << 0 << QStringList{"cboLog_Buddy=Sam"};
    QTest::newRow("bottom time of the first dive")
        << 3 << 0 << QStringList{"txtLog_Bottom_Time=30"};
    // The tank changes this dive's air consumption and the later dives' history.
    QTest::newRow("tank of the first dive") << 3 << 0 << QStringList{"tank"};
    // With a single dive, only its own consumption changes.
    QTest::newRow("tank of the only dive") << 1 << 0 << QStringList{"tank"};
}

// Whatever the diver changed, the saved logbook is the one a full recalculation gives.
void TestLogbookEditor::savingLeavesTheLogbookInStep()
{
    QFETCH(int, existing);
    QFETCH(int, dive);
    QFETCH(QStringList, steps);

    Logbook book;
    QVERIFY(foundation::fnExecSQL(QStringLiteral("UPDATE tblDiver SET Diver_Previous_BT = 500")));
    QList<int> dives;
    // QList::first(n) keeps the first existing times, so 0 stores no dive; the numbers follow the
    // order of addition.
    for (const QTime timeIn : QList<QTime>{QTime(9, 0), QTime(11, 0), QTime(14, 0)}.first(existing))
        dives.append(addDive(diveOn(dives.size() + 1, QDate(2021, 3, 12), timeIn, 12)));
    // Recalculating before the editor opens brings the stored figures into line, so any later
    // difference comes from the save.
    engine::subRecalculateLogbook(0);

    OpenEditor open(book.db.context, dive < 0 ? 0 : dives.at(dive));
    QVERIFY(open.active);
    TfrmLogEntry &editor = open.window;
    const QHash<QString, QWidget *> editors{
        {QStringLiteral("txtLog_Date"), editor.txtLog_Date},
        {QStringLiteral("cboLog_Buddy"), editor.cboLog_Buddy},
        {QStringLiteral("txtLog_Depth"), editor.txtLog_Depth},
        {QStringLiteral("txtLog_Bottom_Time"), editor.txtLog_Bottom_Time},
        {QStringLiteral("txtLog_Dive_Time_In"), editor.txtLog_Dive_Time_In}};
    // Each step is one string: "print", "tank", or "editorName=text" split at the equals sign.
    for (const QString &step : steps) {
        if (step == QLatin1String("print")) {
            // Printing saves and opens the report. Deleting it closes it, and the editor is made
            // active again so that focus moves reach its editors.
            editor.cmdPrintClick();
            delete logbook::frmReport();
            editor.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            continue;
        }
        if (step == QLatin1String("tank")) {
            const int other = editor.cboTank->findData(1);
            QVERIFY(other >= 0);
            // setCurrentIndex alone does not emit activated, which Qt emits only for a user's
            // choice, so the signal the editor listens to is emitted by hand.
            editor.cboTank->setCurrentIndex(other);
            Q_EMIT editor.cboTank->activated(other);
            continue;
        }
        const QStringList typing = step.split(QLatin1Char('='));
        typeInto(editors.value(typing.first()), typing.last());
    }
    editor.cmdSaveClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));

    // The figures as the save left them must equal those that a full renumbering and recalculation
    // produce from the same rows.
    const QStringList saved = logbookFigures();
    engine::subRenumberDives();
    engine::subRecalculateLogbook(0);
    QCOMPARE(saved, logbookFigures());
}

void TestLogbookEditor::firstDiveGetsTheFirstDiveNumber()
{
    Logbook book;
    // The diver's first dive number is 100.
    QVERIFY(
        foundation::fnExecSQL(QStringLiteral("UPDATE tblDiver SET Diver_First_Dive_Number = 100")));
    OpenEditor open(book.db.context, 0);
    // The editor's label still shows 1 for a first dive; the first dive number is applied when the
    // dive is saved, as the stored 100 shows.
    QCOMPARE(open.window.lblDiveNumber->text(), QStringLiteral("1"));
    typeInto(open.window.txtLog_Date, QStringLiteral("1/3/2021"));
    open.window.cmdSaveClick();
    QCOMPARE(scalar(QStringLiteral("SELECT Log_Dive_Number FROM tblLog")).toInt(), 100);
}

void TestLogbookEditor::missingDateKeepsTheEditorOpen()
{
    Logbook book;
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    // Only the bottom time is typed; the date stays empty.
    typeInto(open.window.txtLog_Bottom_Time, QStringLiteral("30"));
    QTest::mouseClick(open.window.cmdSave, Qt::LeftButton);
    // The save stops at one message, puts the focus back on the date, keeps the dataset in Insert
    // and writes no row.
    QCOMPARE(book.db.dialogs.texts(), QStringList{QStringLiteral("Please enter dive date.")});
    QVERIFY(open.window.isVisible());
    QCOMPARE(open.window.focusWidget(), open.window.txtLog_Date);
    QCOMPARE(book.log().state(), platform::DataSet::State::Insert);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblLog")).toInt(), 0);
}

// A date the editor cannot take stays as typed, is named at the field and stops the save;
// nothing is saved in its place.
void TestLogbookEditor::typedDateIsKeptOrRefusedAtTheField_data()
{
    // typed goes into the date editor; stored is the date expected in tblLog, or invalid when the
    // save must be stopped; problem is text that the field's message must contain.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QString>("problem");
    // Today is taken when the rows are built, so "tomorrow" is always a day in the future.
    const QDate today = QDate::currentDate();
    QTest::newRow("iso") << "2021-03-14" << QDate(2021, 3, 14) << QString();
    QTest::newRow("day month year") << "14/3/2021" << QDate(2021, 3, 14) << QString();
    QTest::newRow("today") << today.toString(Qt::ISODate) << today << QString();
    // A refused date names itself in the message, as in "\"31/2/2021\" is not a date".
    QTest::newRow("31 February") << "31/2/2021" << QDate() << "\"31/2/2021\" is not a date";
    QTest::newRow("iso 30 February") << "2021-02-30" << QDate() << "is not a date";
    QTest::newRow("letters") << "soon" << QDate() << "is not a date";
    QTest::newRow("tomorrow") << today.addDays(1).toString(Qt::ISODate) << QDate()
                              << "A dive cannot be dated in the future.";
}

void TestLogbookEditor::typedDateIsKeptOrRefusedAtTheField()
{
    QFETCH(QString, typed);
    QFETCH(QDate, stored);
    QFETCH(QString, problem);
    Logbook book;
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    TfrmLogEntry &editor = open.window;
    typeInto(editor.txtLog_Date, typed);
    typeInto(editor.txtLog_Bottom_Time, QStringLiteral("30"));

    // The first check requires a message exactly when one is expected; contains then compares the
    // text, since an empty expected text is contained in any message.
    QCOMPARE(editor.txtLog_Date->problem().isEmpty(), problem.isEmpty());
    QVERIFY2(editor.txtLog_Date->problem().contains(problem),
             qPrintable(editor.txtLog_Date->problem()));
    if (!problem.isEmpty()) {
        // A refused text stays in the field as typed, and the message is also its tooltip.
        QCOMPARE(editor.txtLog_Date->text(), typed);
        QCOMPARE(editor.txtLog_Date->toolTip(), editor.txtLog_Date->problem());
    }
    QTest::mouseClick(editor.cmdSave, Qt::LeftButton);
    // The refusal is shown at the field only, with no dialog.
    QCOMPARE(book.db.dialogs.texts(), QStringList());
    if (stored.isValid()) {
        QVERIFY(!editor.isVisible());
        QCOMPARE(scalar(QStringLiteral("SELECT Log_Date FROM tblLog")).toDouble(),
                 daytime::fromDate(stored));
    } else {
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.focusWidget(), editor.txtLog_Date);
        QCOMPARE(editor.txtLog_Date->text(), typed);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblLog")).toInt(), 0);
    }
}

// A click into the time selects the part under the pointer: digits typed then replace it.
void TestLogbookEditor::timeInTakesDigitsAfterAClick_data()
{
    // clickedAt is the cursor position in "14:00" where the click lands.
    QTest::addColumn<int>("clickedAt");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QTime>("expected");
    // Position 1 is in the hours, so "0930" replaces both parts. From position 0, "945" is read as
    // hour 9, moving on to minutes 45. Position 4 is in the minutes, so "45" keeps hour 14.
    QTest::newRow("hours and minutes from the hours") << 1 << "0930" << QTime(9, 30);
    QTest::newRow("one-digit hour moves on") << 0 << "945" << QTime(9, 45);
    QTest::newRow("minutes alone") << 4 << "45" << QTime(14, 45);
}

void TestLogbookEditor::timeInTakesDigitsAfterAClick()
{
    QFETCH(int, clickedAt);
    QFETCH(QString, typed);
    QFETCH(QTime, expected);
    Logbook book;
    const int seq = addDive(diveOn(1, QDate(2021, 3, 13), QTime(14, 0), 12));
    OpenEditor open(book.db.context, seq);
    QVERIFY(open.active);
    // The time editor's own text field receives the click.
    QLineEdit *text = open.window.txtLog_Dive_Time_In->findChild<QLineEdit *>();
    QVERIFY(text);
    text->setCursorPosition(clickedAt);
    // The centre of the cursor rectangle at the chosen position, one pixel to the right, puts the
    // click over that character.
    const QPoint at =
        text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(1, 0);
    // The cursor is put back at 0, so that only the click chooses the part to replace.
    text->setCursorPosition(0);
    QTest::mouseClick(text, Qt::LeftButton, {}, at);
    // Keys go to the time editor, which holds the focus for its text field.
    QTest::keyClicks(open.window.txtLog_Dive_Time_In, typed);
    // Leaving the time editor writes its time into the dataset.
    open.window.txtLog_Bottom_Time->setFocus(Qt::TabFocusReason);
    QCOMPARE(open.window.txtLog_Dive_Time_In->time(), expected);
    QCOMPARE(book.log().value(QStringLiteral("Log_Dive_Time_In")).toDouble(),
             daytime::fromTime(expected));
}

// The editor shows the planner figures the recalculation keeps, the warning of a dive
// outside the tables, the reason a later dive has none, and the air consumption in
// litres per minute beside the last ten dives' average.
void TestLogbookEditor::plannerFiguresAreShown_data()
{
    // Each row lists the dives of 13 March to add, the notice expected on the last one, and
    // whether its planner figures are shown.
    QTest::addColumn<QList<QVariantMap>>("dives");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("figures");
    // Consumption is stored as 0; the recalculation in plannerFiguresAreShown works it out, as its
    // check that ownFigure is above 0 shows.
    const auto dive = [](int number, QTime timeIn, double depth) {
        QVariantMap columns = diveOn(number, QDate(2021, 3, 13), timeIn, 0);
        columns.insert(QStringLiteral("Log_Depth"), depth);
        return columns;
    };
    QTest::newRow("repetitive dive")
        << QList<QVariantMap>{dive(1, QTime(9, 0), 18), dive(2, QTime(11, 0), 12)} << QString()
        << true;
    QTest::newRow("outside the tables")
        << QList<QVariantMap>{dive(1, QTime(9, 0), 18), dive(2, QTime(11, 0), 60)}
        << QStringLiteral("This dive exceeds Dive Planner limits!") << true;
    // A dive after one outside the tables gets no figures, and its notice gives the planner's
    // reason text.
    QTest::newRow("after a dive outside the tables")
        << QList<QVariantMap>{dive(1, QTime(9, 0), 60), dive(2, QTime(11, 0), 12)}
        << engine::fnPlannerProblemText(engine::PlannerProblem::afterOutsideDive) << false;
}

void TestLogbookEditor::plannerFiguresAreShown()
{
    QFETCH(QList<QVariantMap>, dives);
    QFETCH(QString, warning);
    QFETCH(bool, figures);
    Logbook book;
    // The last added dive is the one opened.
    int seq = 0;
    for (const QVariantMap &dive : dives)
        seq = addDive(dive);
    // Recalculated first, so the stored planner figures exist to compare with.
    engine::subRecalculateLogbook(0);
    OpenEditor open(book.db.context, seq);
    QVERIFY(open.active);
    TfrmLogEntry &editor = open.window;

    QVERIFY(editor.rect().contains(editor.grpPlanner->geometry()));
    QCOMPARE(editor.panError->isVisible(), !warning.isEmpty());
    QCOMPARE(editor.lblError->text(), warning);
    QStringList shown;
    for (const QLabel *value : editor.lblPlannerFigures)
        shown.append(value->text());
    // Seven planner labels. Positions 0, 2, 5 and 6 are checked against the previous dive's group
    // out, the group in, the group out and the NDL in minutes.
    QCOMPARE(shown.size(), 7);
    // An empty stored group shows as "-".
    const auto group = [seq](const char *column) {
        const QString stored = columnOf(seq, QLatin1String(column)).toString();
        return stored.isEmpty() ? QStringLiteral("-") : stored;
    };
    if (!figures) {
        // Without figures, all seven labels show "-".
        QCOMPARE(shown, QStringList(7, QStringLiteral("-")));
    } else {
        QVERIFY(group("Log_PG_Out_Last_Dive") != QLatin1String("-"));
        QCOMPARE(shown.at(0), group("Log_PG_Out_Last_Dive"));
        QCOMPARE(shown.at(2), group("Log_PG_In"));
        QCOMPARE(shown.at(5), group("Log_PG_Out"));
        QCOMPARE(shown.at(6),
                 QStringLiteral("%1 min").arg(columnOf(seq, QStringLiteral("Log_NDL")).toInt()));
    }
    const int ownFigure = columnOf(seq, QStringLiteral("Log_Air_Consumption")).toInt();
    const int previousFigure = columnOf(seq, QStringLiteral("Log_Air_Consumption_1")).toInt();
    QVERIFY(ownFigure > 0 && previousFigure > 0);
    // The consumption label gives this dive's figure and the previous ten dives' average, as
    // stored in Log_Air_Consumption and Log_Air_Consumption_1.
    QCOMPARE(editor.lblAir_Consumption->text(),
             QStringLiteral("This dive %1 l/min, last 10 dives %2 l/min")
                 .arg(ownFigure)
                 .arg(previousFigure));
}

void TestLogbookEditor::cancelLeavesTheLogbookAsItWas()
{
    Logbook book;
    const int seq = addDive(diveOn(1, QDate(2021, 3, 13), QTime(14, 0), 12));
    // Buddy and gear change and are then cancelled.
    const bool saved = editWith(seq, [](TfrmLogEntry &editor) {
        typeInto(editor.cboLog_Buddy, QStringLiteral("Nobody"));
        QTest::mouseClick(editor.imgGear[0], Qt::LeftButton);
        QTest::mouseClick(editor.cmdCancel, Qt::LeftButton);
    });
    QVERIFY(!saved);
    // The stored row keeps its null buddy and its sync status of 0, and the dataset is back in
    // Browse.
    QVERIFY(columnOf(seq, QStringLiteral("Log_Buddy")).isNull());
    QCOMPARE(columnOf(seq, QStringLiteral("Log_Sync_Status")).toInt(), 0);
    QCOMPARE(book.log().state(), platform::DataSet::State::Browse);
}

void TestLogbookEditor::historyBarsShowTheEarlierDives()
{
    Logbook book;
    // One earlier dive with a consumption of 30.
    addDive(diveOn(1, QDate(2021, 3, 12), QTime(14, 0), 30));
    OpenEditor open(book.db.context, 0);
    TfrmLogEntry &editor = open.window;
    // The scale is the largest figure × 1.2: 36 for every bar.
    QCOMPARE(editor.pbHistory[9]->maximum(), 36);
    // The scale is set when the editor opens, before any date is typed: 30 × 1.2 = 36.
    QCOMPARE(editor.pbLog_Air_Consumption->maximum(), 36);
    typeInto(editor.txtLog_Date, QStringLiteral("14/3/2021"));
    editor.txtLog_Bottom_Time->setFocus(Qt::TabFocusReason);
    // Once the date is entered and left, bar 0 shows the dive of 12 March.
    QCOMPARE(editor.pbHistory[0]->value(), 30);
    // Clicking a bar with a dive shows its details in one dialog.
    QTest::mouseClick(editor.pbHistory[0], Qt::LeftButton);
    QCOMPARE(book.db.dialogs.texts().size(), 1);
    QCOMPARE(
        book.db.dialogs.texts().first(),
        QStringLiteral("Dive Number    1\nLocation           Dahab Canyon\nDepth              18\n"
                       "Bottom Time    40\nPressure Start 200\nPressure End   60\n"
                       "Tank                12 Litre"));
    QTest::mouseClick(editor.pbHistory[1], Qt::LeftButton);
    // Clicking a bar without a dive shows no further dialog.
    QCOMPARE(book.db.dialogs.texts().size(), 1);
    // No consumption of its own yet: no comparison.
    QVERIFY(editor.panTrendLine->isHidden());
    QVERIFY(editor.lblTrend->isHidden());
}

void TestLogbookEditor::starsFollowTheMouse()
{
    Logbook book;
    OpenEditor open(book.db.context, 0);
    TfrmLogEntry &editor = open.window;
    QVERIFY(open.active);
    QCOMPARE(editor.shownRatingPicture(), 0);
    // Hovering shows the hover pictures: the first star is 6 and x = 70, the fifth star, is 10.
    QTest::mouseMove(editor.imgStars_Rating, QPoint(2, 8));
    QCOMPARE(editor.shownRatingPicture(), 6);
    QTest::mouseMove(editor.imgStars_Rating, QPoint(70, 8));
    QCOMPARE(editor.shownRatingPicture(), 10);
    QTest::mouseMove(editor.imgStars_Rating, QPoint(40, 8));
    // The click at x = 40 stores the third star. While the pointer stays there, hover picture 8
    // shows; leaving the stars shows the stored 3.
    QTest::mouseClick(editor.imgStars_Rating, Qt::LeftButton, {}, QPoint(40, 8));
    QCOMPARE(editor.rating(), 3);
    QCOMPARE(editor.shownRatingPicture(), 8);
    QTest::mouseMove(&editor, QPoint(5, 5));
    QCOMPARE(editor.shownRatingPicture(), 3);
}

void TestLogbookEditor::calendarSetsTheDate()
{
    Logbook book;
    // An earlier dive on 4 March, so a dive on 5 March counts it.
    addDive(diveOn(1, QDate(2021, 3, 4), QTime(14, 0), 12));
    OpenEditor open(book.db.context, 0);
    typeInto(open.window.txtLog_Bottom_Time, QStringLiteral("30"));
    // The calendar is a popup, not a modal window, so it is found as the active popup widget.
    whenShown([] { return QApplication::activePopupWidget(); },
              [](QWidget &popup) {
                  auto *calendar = popup.findChild<QCalendarWidget *>();
                  QVERIFY(calendar);
                  Q_EMIT calendar->clicked(QDate(2021, 3, 5));
              });
    // The date editor's first action opens the calendar.
    open.window.txtLog_Date->actions().first()->trigger();
    QCOMPARE(book.log().value(QStringLiteral("Log_Date")).toDouble(),
             daytime::fromDate(QDate(2021, 3, 5)));
    QCOMPARE(open.window.txtLog_Date->text(), QStringLiteral("05/03/2021"));
    // The figures follow the new date at once: the dive of the day before counts.
    QCOMPARE(book.log().value(QStringLiteral("Log_Bottom_Time_TD")).toInt(), 40 + 30);
}

void TestLogbookEditor::printSavesAndKeepsTheEditorOpen()
{
    Logbook book;
    OpenEditor open(book.db.context, 0);
    QVERIFY(open.active);
    // The other dive is added after the editor opened; the snapshot below covers its number and
    // status.
    addDive(diveOn(1, QDate(2021, 3, 1), QTime(9, 0), 12));
    const QString others = QStringLiteral("SELECT group_concat(Log_Dive_Number || '/' || "
                                          "Log_Sync_Status) FROM tblLog");
    const QString before = scalar(others).toString();
    typeInto(open.window.cboLog_Buddy, QStringLiteral("Sam"));

    // Printing saves, so it needs a date as saving does: nothing is posted or renumbered.
    open.window.cmdPrintClick();
    // Without a date, printing stops at the same message as saving: nothing is written, the
    // dataset stays in Insert and no report opens.
    QCOMPARE(book.db.dialogs.texts(), QStringList{QStringLiteral("Please enter dive date.")});
    QCOMPARE(scalar(others).toString(), before);
    QCOMPARE(book.log().state(), platform::DataSet::State::Insert);
    QVERIFY(!logbook::frmReport());

    typeInto(open.window.txtLog_Date, QStringLiteral("2/3/2021"));
    // With a date, printing posts the dive (the dataset is back in Browse), keeps the editor open
    // and opens the report as an application-modal window.
    open.window.cmdPrintClick();
    QCOMPARE(
        scalar(QStringLiteral("SELECT Log_Buddy FROM tblLog WHERE Log_Buddy = 'Sam'")).toString(),
        QStringLiteral("Sam"));
    QCOMPARE(book.log().state(), platform::DataSet::State::Browse);
    QVERIFY(open.window.isVisible());
    std::unique_ptr<logbook::TfrmReport> preview(logbook::frmReport());
    QVERIFY(preview);
    QCOMPARE(preview->windowModality(), Qt::ApplicationModal);
    // Deleting the report closes it.
    preview.reset();

    // A face chosen after printing is saved too.
    QTest::mouseClick(open.window.imgConditions[1][1], Qt::LeftButton);
    // The date editor kept the focus through the print, so selecting its text lets the typing
    // below replace it.
    open.window.txtLog_Date->selectAll(); // it still has the focus from before the print
    typeInto(open.window.txtLog_Date, QStringLiteral("5/3/2021"));
    open.window.cmdSaveClick();
    // The save after printing updates the row that printing created: its visibility is 2 and
    // tblLog still holds two rows.
    QCOMPARE(
        scalar(QStringLiteral("SELECT Log_Visibility FROM tblLog WHERE Log_Buddy = 'Sam'")).toInt(),
        2);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblLog")).toInt(), 2);
}

void TestLogbookEditor::failedSaveChangesNothingAndKeepsWhatWasTyped_data()
{
    // −1 is a new dive; 2 is the last stored dive, which is moved first.
    QTest::addColumn<int>("dive");
    QTest::newRow("new dive") << -1;
    QTest::newRow("last dive moved first") << 2;
}

// A save that fails halfway (here in the renumbering, after the dive was posted) leaves
// the logbook as it was, and the diver's typing in the editor to try again.
void TestLogbookEditor::failedSaveChangesNothingAndKeepsWhatWasTyped()
{
    QFETCH(int, dive);
    Logbook book;
    QList<int> dives;
    // Three dives on 12 March at 09:00, 11:00 and 14:00, numbered 1 to 3.
    for (const QTime timeIn : {QTime(9, 0), QTime(11, 0), QTime(14, 0)})
        dives.append(addDive(diveOn(dives.size() + 1, QDate(2021, 3, 12), timeIn, 12)));
    engine::subRecalculateLogbook(0);
    // A snapshot of every row's sequence, number, status, buddy and running total, to prove that
    // the failed save changed none of them.
    const QString everything = QStringLiteral(
        "SELECT group_concat(Log_Seq || '/' || Log_Dive_Number || '/' || Log_Sync_Status || '/' "
        "|| ifnull(Log_Buddy, '') || '/' || Log_Bottom_Time_TD, ' ') FROM tblLog");
    const QString before = scalar(everything).toString();
    // The trigger aborts any update that changes a dive number, so the save fails in the
    // renumbering after the dive was posted. Both rows put a dive at 07:00, before all the others,
    // which forces a renumbering.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("CREATE TRIGGER fault BEFORE UPDATE ON tblLog "
                       "WHEN NEW.Log_Dive_Number <> OLD.Log_Dive_Number "
                       "BEGIN SELECT RAISE(ABORT, 'the disk gave up'); END")));

    OpenEditor open(book.db.context, dive < 0 ? 0 : dives.at(dive));
    QVERIFY(open.active);
    TfrmLogEntry &editor = open.window;
    if (dive < 0)
        typeInto(editor.txtLog_Date, QStringLiteral("12/3/2021"));
    typeInto(editor.txtLog_Dive_Time_In, QStringLiteral("07:00"));
    typeInto(editor.cboLog_Buddy, QStringLiteral("Sam"));
    editor.cmdSaveClick();

    // The editor stays open with the database's message shown in a dialog.
    QVERIFY(editor.isVisible());
    QVERIFY2(book.db.dialogs.texts()
                 .join(QLatin1Char('\n'))
                 .contains(QStringLiteral("the disk gave up")),
             qPrintable(book.db.dialogs.texts().join(QLatin1Char('\n'))));
    QCOMPARE(scalar(everything).toString(), before);
    // The dataset is back in the state it had before the save, with the buddy still typed.
    QCOMPARE(book.log().state(),
             dive < 0 ? platform::DataSet::State::Insert : platform::DataSet::State::Edit);
    QCOMPARE(book.log().value(QStringLiteral("Log_Buddy")).toString(), QStringLiteral("Sam"));

    // Without the trigger, the same save goes through: one row with buddy Sam, a fourth row only
    // for a new dive, and figures in line with a full recalculation.
    QVERIFY(foundation::fnExecSQL(QStringLiteral("DROP TRIGGER fault")));
    editor.cmdSaveClick();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Buddy = 'Sam'")).toInt(),
             1);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tblLog")).toInt(), dive < 0 ? 4 : 3);
    const QStringList saved = logbookFigures();
    engine::subRenumberDives();
    engine::subRecalculateLogbook(0);
    QCOMPARE(saved, logbookFigures());
}

// Gear the buttons cannot show, saved by another installation, stays until the diver
// picks gear here.
void TestLogbookEditor::storedGearIsKeptUnlessChanged()
{
    Logbook book;
    QVariantMap dive = diveOn(1, QDate(2021, 3, 12), QTime(9, 0), 12);
    // A dry suit with gloves and booties and no hood, which the gear buttons cannot show.
    dive.insert({{QStringLiteral("Log_Suit"), logbook::drySuit},
                 {QStringLiteral("Log_Gloves"), 1},
                 {QStringLiteral("Log_Booties"), 1},
                 {QStringLiteral("Log_Hood"), 0}});
    const int seq = addDive(dive);
    // Concatenates suit, hood, gloves and booties, so the stored gear reads "3011".
    const QString gear = QStringLiteral("SELECT Log_Suit || Log_Hood || Log_Gloves || Log_Booties "
                                        "FROM tblLog");

    // Changing only the buddy saves the gear as it was stored.
    QVERIFY(editWith(seq, [](TfrmLogEntry &editor) {
        typeInto(editor.cboLog_Buddy, QStringLiteral("Sam"));
        editor.cmdSaveClick();
    }));
    QCOMPARE(scalar(gear).toString(), QStringLiteral("3011"));

    QVERIFY(editWith(seq, [](TfrmLogEntry &editor) {
        // Picking gear replaces it: the dry suit keeps the hood and drops gloves and booties,
        // "3100".
        QTest::mouseClick(editor.imgGear[5], Qt::LeftButton); // the hood
        editor.cmdSaveClick();
    }));
    QCOMPARE(scalar(gear).toString(), QStringLiteral("3100"));
}

void TestLogbookEditor::helpOpensItsTopic()
{
    // Declared before the fixture, so it is destroyed last, after the editor and the context that
    // point to it.
    RecordedHelpTopics help;
    Logbook book;
    book.db.context.help = &help;
    OpenEditor open(book.db.context, 0);
    QTest::mouseClick(open.window.cmdHelp, Qt::LeftButton);
    // The help button shows topic 6, and the editor carries the same topic as its help context
    // property.
    QCOMPARE(help.shown, QList<int>{6});
    QCOMPARE(open.window.property(platform::helpContextProperty).toInt(), 6);
}

// QTEST_MAIN builds the application, which the widgets need, and runs every private slot. The moc
// file is included because the test class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestLogbookEditor)
#include "tst_logbook_editor.moc"
