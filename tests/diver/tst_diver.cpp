/*
 * Checks the diver profile, qualification editor and settings windows, and the figures behind
 * them, against a test logbook database. Each test builds a `Logbook`, which installs the record
 * rules, opens the database, sends help to a recorder and names the diver, then seeds rows with
 * plain SQL and drives the windows by calling their click handlers and typing into their fields.
 * Results are read back from the tables, from the change stamps each table has in
 * `tblSynchronise`, and from the messages the test database's dialogs recorded. Saves are made to
 * fail part-way with a trigger on that registry or on dive numbering, to show a window keeps what
 * was typed while the tables keep nothing of it.
 */
#include "common/modalwindows.h"
#include "common/recordedhelptopics.h"
#include "common/testdatabase.h"
#include "common/typing.h"
#include "diver/experience.h"
#include "diver/profile.h"
#include "diver/qualifications.h"
#include "diver/settings.h"
#include "diver/widgets/frmcourse.h"
#include "diver/widgets/frmdiver.h"
#include "diver/widgets/frmsettings.h"
#include "diver/widgets/frmwhoareyou.h"
#include "engine/recordrules.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/datecompletion.h"
#include "platform/daytime.h"
#include "platform/secrets.h"
#include "platform_widgets/dateedit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>
#include <QUuid>

using diver::TfrmCourse;
using diver::TfrmDiver;
using diver::TfrmSettings;
using diver::TfrmWhoAreYou;
namespace daytime = platform::daytime;

namespace {

// Types a date as the diver does and leaves the editor.
void typeDate(platform::TDateEdit *edit, QDate date)
{
    // Sets the text as the current locale writes the date, then runs the editor's own check as
    // leaving the field does.
    edit->setText(platform::fnDateText(date, QLocale()));
    edit->subValidate();
}

// A logbook opened as at start, with the diver Ann O'Hara.
struct Logbook
{
    // Rules are installed on the data before it opens; the names are written afterwards with SQL,
    // so the diver record is reopened to show them.
    Logbook()
    {
        engine::installRecordRules(*db.data, db.context);
        db.open();
        db.context.help = &help;
        run("UPDATE tblDiver SET Diver_First_Name = 'Ann', Diver_Last_Name = 'O''Hara'");
        foundation::subReopenQuery(diverRecord());
    }
    // The diver query of the test database, which the profile and settings windows edit.
    platform::DataSet &diverRecord() { return *db.data->qryDiver; }

    static void run(const QString &sql, const QVariantMap &params = {})
    {
        // Runs a statement with named parameters on the local database and drops the result.
        foundation::fnLocalRows(sql, params);
    }

    TestDatabase db;
    RecordedHelpTopics help;
};

QVariant scalar(const QString &sql, const QVariantMap &params = {})
{
    QSqlQuery query = foundation::fnLocalRows(sql, params);
    return query.next() ? query.value(0) : QVariant();
}

// Every row of a table as text, to show that nothing in it changed.
QStringList rowsOf(const QString &table)
{
    // Columns are read until `value(i)` is invalid, which happens at the first index past the last
    // column; a NULL column is read as empty text.
    QStringList rows;
    QSqlQuery query = foundation::fnLocalRows(QStringLiteral("SELECT * FROM ") + table);
    while (query.next()) {
        QStringList values;
        for (int i = 0; query.value(i).isValid(); ++i)
            values.append(query.value(i).toString());
        // One string per row, its values joined by '|', so comparing two lists shows whether any
        // value of any row changed.
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

// One log row to insert; the test data uses status 3 for a deleted log, and depth, mix and the
// night and wreck flags are what the experience figures count.
struct Dive
{
    int number;
    int status = 0;
    double depth = 10;
    bool night = false;
    bool wreck = false;
    int mix = 1;
    int bottomTime = 40;
    QDate date = QDate(2024, 5, 1);
};

} // namespace

// Declared so that `Dive`, and the `QVector<Dive>` test column, can travel in a `QVariant`.
Q_DECLARE_METATYPE(Dive)

namespace {

// Every dive belongs to diver 1 with the same tank and time in; the running total stored is
// `totalSoFar` plus this dive's bottom time, so with the default of 0 each row's total is just its
// own time.
int addDive(const Dive &dive, int totalSoFar = 0)
{
    QSqlQuery insert = foundation::fnLocalRows(
        QStringLiteral(
            "INSERT INTO tblLog (Diver_Seq, Log_Dive_Number, Log_Sync_Status, Log_Depth, "
            "Log_Night, Log_Wreck, Mix_ID, Log_Bottom_Time, Log_Bottom_Time_TD, Log_Date, "
            "Log_Dive_Time_In, Tank_ID) VALUES (1, :number, :status, :depth, :night, :wreck, "
            ":mix, :bottomTime, :total, :date, 0.4, 2)"),
        {{QStringLiteral("number"), dive.number},
         {QStringLiteral("status"), dive.status},
         {QStringLiteral("depth"), dive.depth},
         {QStringLiteral("night"), dive.night ? 1 : 0},
         {QStringLiteral("wreck"), dive.wreck ? 1 : 0},
         {QStringLiteral("mix"), dive.mix},
         {QStringLiteral("bottomTime"), dive.bottomTime},
         {QStringLiteral("total"), totalSoFar + dive.bottomTime},
         {QStringLiteral("date"), daytime::fromDate(dive.date)}});
    // The new row's `Log_Seq`, which tests use to find that row again.
    return insert.lastInsertId().toInt();
}

// A training organisation of the tests: levels L1 to L5 and specialities S1 to S3.
void addTestOrganisation(bool padiActive = true)
{
    // Organisation 90, code TST, active; its levels get ids 901 to 905 and its specialities 911 to
    // 913, each numbered in order from 1.
    Logbook::run("INSERT INTO tblOrganisation VALUES (90, 'TST', 'Test Divers', 1)");
    for (int order = 1; order <= 5; ++order)
        Logbook::run(
            "INSERT INTO tblQualification VALUES (:id, 90, :name, 1, :order)",
            {{"id", 900 + order}, {"name", QStringLiteral("L%1").arg(order)}, {"order", order}});
    for (int order = 1; order <= 3; ++order)
        Logbook::run(
            "INSERT INTO tblQualification VALUES (:id, 90, :name, 0, :order)",
            {{"id", 910 + order}, {"name", QStringLiteral("S%1").arg(order)}, {"order", order}});
    // With `padiActive` false, the organisation the update names is made inactive, so editors
    // opened afterwards do not offer it.
    if (!padiActive)
        Logbook::run(
            "UPDATE tblOrganisation SET Organisation_Active = 0 WHERE Organisation_Code = 'PADI'");
}

// Only the qualification and its certificate date are written; every other column takes the
// table's default.
void holdQualification(int id, QDate date)
{
    Logbook::run("INSERT INTO tblDiverQualification (Qualification_ID, "
                 "DiverQualification_Certificate_Date) VALUES (:id, :date)",
                 {{"id", id}, {"date", daytime::fromDate(date)}});
}

// The change stamp kept for one table in `tblSynchronise`; 0.0 when that table has no entry.
double registryStamp(const QString &table)
{
    return scalar("SELECT Change_DateTime FROM tblSynchronise WHERE Synchronise_Table_Name = :t",
                  {{"t", table}})
        .toDouble();
}

// Makes every change of the registry fail, so that a save stops half-way.
void breakRegistry()
{
    // Aborts every update of the registry, so any save that stamps it fails at that write and the
    // failure path can be checked.
    Logbook::run("CREATE TRIGGER brokenRegistry BEFORE UPDATE ON tblSynchronise "
                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
}

void mendRegistry()
{
    // Drops the trigger, so the same window can try its save again.
    Logbook::run("DROP TRIGGER brokenRegistry");
}

// The texts of every message the scripted dialogs showed, in order.
QStringList shownTexts(const platform::ScriptedDialogs &dialogs)
{
    return dialogs.texts();
}

} // namespace

// Each slot builds its own `Logbook`, so every test and data row starts from a newly opened test
// database.
class TestDiver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void experienceFigures_data();
    void experienceFigures();
    void profileShowsExperienceAndCurrentLevel();
    void currentLevelIsTheHighestLevelCourse_data();
    void currentLevelIsTheHighestLevelCourse();
    void offeredQualifications_data();
    void offeredQualifications();

    void profileSaveStampsTheOpeningTimeEachTime();
    void profileRefusesAnEmailThatIsNotOne_data();
    void profileRefusesAnEmailThatIsNotOne();
    void profileNamesAreEditableAndNeeded_data();
    void profileNamesAreEditableAndNeeded();
    void whoAreYouKeepsTheAnswer_data();
    void whoAreYouKeepsTheAnswer();
    void whoAreYouLaterKeepsNothing();
    void profileStoresTextsExactlyWithinTheirWidths();
    void profileCancelDiscardsTyping();
    void profileChoicesCanBeCleared_data();
    void profileChoicesCanBeCleared();
    void profileFailedSaveKeepsTyping();
    void webPassword_data();
    void webPassword();
    void webPasswordIsMaskedUntilShown();
    void webLoginShowsTheEmailBeingTyped();
    void deletingAQualification_data();
    void deletingAQualification();
    void failedDeleteKeepsTheQualification();
    void levelChoiceSwitchesTheList();
    void addAndChangeRunTheQualificationEditor();

    void qualificationEditorOffersAndPictures_data();
    void qualificationEditorOffersAndPictures();
    void newQualificationIsSavedWithItsStamp();
    void qualificationChecksBeforeSaving_data();
    void qualificationChecksBeforeSaving();
    void existingQualificationChangesOnlyItsDetails();
    void qualificationCancelDiscards_data();
    void qualificationCancelDiscards();
    void failedQualificationSaveStoresNothing();

    void bottomTimeSplit_data();
    void bottomTimeSplit();
    void settingsRenumberInNumberOrder();
    void settingsSaveTouchesOnlyWhatChanged_data();
    void settingsSaveTouchesOnlyWhatChanged();
    void settingsCancelDiscards();
    void settingsMarkTheProfileChanged_data();
    void settingsMarkTheProfileChanged();
    void failedSettingsSaveChangesNothing();

    void eachWindowOpensItsHelpTopic();
};

void TestDiver::experienceFigures_data()
{
    QTest::addColumn<int>("firstNumber");
    QTest::addColumn<QVector<Dive>>("dives");
    QTest::addColumn<QVector<int>>("expected"); // total, night, wreck, deep, nitrox
    QTest::addColumn<QDate>("lastDive");
    QTest::addColumn<int>("bottomTime");

    // Totals follow `firstNumber` - 1 + live logs: 1 and none give 0, 101 and five give 105, and 1
    // with two live logs and one deleted gives 2. Every dive is inserted with `totalSoFar` 0, so
    // each row's running total is its own 40 minutes and 40 is expected whatever the count.
    QTest::newRow("first number 1 and no logs")
        << 1 << QVector<Dive>{} << QVector<int>{0, 0, 0, 0, 0} << QDate() << 0;
    QVector<Dive> five;
    for (int i = 0; i < 5; ++i)
        five.append(Dive{101 + i});
    QTest::newRow("first number 101 and 5 logs")
        << 101 << five << QVector<int>{105, 0, 0, 0, 0} << QDate(2024, 5, 1) << 40;
    // A deleted log that is deep, at night, on a wreck, with a later date and 90 minutes, so any
    // figure it leaked into would show.
    Dive deleted{3, 3, 40, true, true, 2, 90, QDate(2025, 1, 1)};
    QTest::newRow("a deleted log counts nowhere")
        << 1 << QVector<Dive>{Dive{1}, Dive{2, 0, 25, true, false, 3}, deleted}
        << QVector<int>{2, 1, 0, 1, 1} << QDate(2024, 5, 1) << 40;
    // Depths 18, 18.5 and 17.9: only 18.5 counts as deep, and the third counts as a wreck.
    QTest::newRow("18 m is not deep, 18.5 is")
        << 1 << QVector<Dive>{Dive{1, 0, 18}, Dive{2, 0, 18.5}, Dive{3, 0, 17.9, false, true}}
        << QVector<int>{3, 0, 1, 1, 0} << QDate(2024, 5, 1) << 40;
}

void TestDiver::experienceFigures()
{
    QFETCH(int, firstNumber);
    QFETCH(QVector<Dive>, dives);
    QFETCH(QVector<int>, expected);
    QFETCH(QDate, lastDive);
    QFETCH(int, bottomTime);
    Logbook logbook;
    Logbook::run("UPDATE tblDiver SET Diver_First_Dive_Number = :n", {{"n", firstNumber}});
    for (const Dive &dive : dives)
        addDive(dive);

    const diver::TExperience figures = diver::fnExperience();
    QCOMPARE((QVector<int>{figures.totalDives, figures.nightDives, figures.wreckDives,
                           figures.deepDives, figures.nitroxDives}),
             expected);
    // A `lastDive` of 0 means no dive, compared as a null date.
    QCOMPARE(figures.lastDive > 0 ? daytime::toDate(figures.lastDive) : QDate(), lastDive);
    QCOMPARE(figures.totalBottomTime, bottomTime);
}

void TestDiver::profileShowsExperienceAndCurrentLevel()
{
    Logbook logbook;
    // One dive of 30 m and 125 minutes: 125 shows as 2 hours 5 minutes and 30 m counts as deep.
    addDive(Dive{1, 0, 30, false, false, 1, 125});
    TfrmDiver window(logbook.db.context, daytime::now());
    QCOMPARE(window.lblTotalDives->text(), QStringLiteral("1"));
    QCOMPARE(window.lblTotalBottomTime->text(), QStringLiteral("2hrs 5min"));
    QCOMPARE(window.lblDeepDives->text(), QStringLiteral("1"));
    // With no qualification held, the current level reads as a single space.
    QCOMPARE(window.lblCurrentLevel->text(), QStringLiteral(" "));
    QCOMPARE(window.txtDiver_First_Name->text(), QStringLiteral("Ann"));
    QCOMPARE(window.txtDiver_Last_Name->text(), QStringLiteral("O'Hara"));
    QCOMPARE(window.pages->currentIndex(), 0);
}

void TestDiver::currentLevelIsTheHighestLevelCourse_data()
{
    QTest::addColumn<int>("lowerLevel");
    QTest::addColumn<QDate>("lowerDate");
    QTest::newRow("the lower one older") << 2 << QDate(2019, 6, 1); // PADI Open Water Diver
    QTest::newRow("the lower one recorded later") << 902 << QDate(2024, 6, 1); // TST L2
}

void TestDiver::currentLevelIsTheHighestLevelCourse()
{
    QFETCH(int, lowerLevel);
    QFETCH(QDate, lowerDate);
    Logbook logbook;
    addTestOrganisation();
    // Before anything is held the level is the single space.
    QCOMPARE(diver::fnCurrentLevel(), QStringLiteral(" "));
    holdQualification(lowerLevel, lowerDate);
    holdQualification(904, QDate(2021, 3, 1)); // TST L4
    holdQualification(913, QDate(2023, 1, 1)); // a newer speciality does not count
    // The highest level held wins whether the lower one is older or newer, and a speciality is
    // ignored even when it is the newest.
    QCOMPARE(diver::fnCurrentLevel(), QStringLiteral("TST L4"));
}

void TestDiver::offeredQualifications_data()
{
    QTest::addColumn<bool>("levelCourses");
    QTest::addColumn<QVector<int>>("held");
    QTest::addColumn<QStringList>("offered");
    // Offered are the organisation's levels not yet held, in order; id 13 belongs to another
    // organisation, so only 901 is taken away; holding the top level still offers the lower ones;
    // specialities are listed the same way, and a level held does not remove one.
    QTest::newRow("no level held: every level")
        << true << QVector<int>{} << QStringList{"L1", "L2", "L3", "L4", "L5"};
    QTest::newRow("levels 2 and 4 held: every other one")
        << true << QVector<int>{902, 904} << QStringList{"L1", "L3", "L5"};
    QTest::newRow("another organisation's level does not count")
        << true << QVector<int>{13, 901} << QStringList{"L2", "L3", "L4", "L5"};
    QTest::newRow("the top level held: the lower ones still")
        << true << QVector<int>{905} << QStringList{"L1", "L2", "L3", "L4"};
    QTest::newRow("every level held: nothing")
        << true << QVector<int>{901, 902, 903, 904, 905} << QStringList{};
    QTest::newRow("specialities not held")
        << false << QVector<int>{912, 905} << QStringList{"S1", "S3"};
    QTest::newRow("no speciality held") << false << QVector<int>{} << QStringList{"S1", "S2", "S3"};
}

void TestDiver::offeredQualifications()
{
    QFETCH(bool, levelCourses);
    QFETCH(QVector<int>, held);
    QFETCH(QStringList, offered);
    Logbook logbook;
    addTestOrganisation();
    for (int id : held)
        holdQualification(id, QDate(2020, 1, 1));
    // The offer is asked for by the id of the test organisation, found by its code.
    QCOMPARE(diver::fnOfferedQualifications(diver::fnOrganisationId("TST"), levelCourses), offered);
}

void TestDiver::profileSaveStampsTheOpeningTimeEachTime()
{
    Logbook logbook;
    // A fixed opening time, so the stamps can be compared exactly.
    const double opened = daytime::fromDateTime(QDateTime(QDate(2024, 2, 3), QTime(10, 11, 12)));
    TfrmDiver window(logbook.db.context, opened);
    QTest::keyClicks(window.txtDiver_Email, "ann@example.org");
    // Saves the profile; both the diver row and its registry entry get the opening time.
    window.cmdOKClick();
    QCOMPARE(scalar("SELECT Diver_Email FROM tblDiver").toString(),
             QStringLiteral("ann@example.org"));
    QCOMPARE(scalar("SELECT Change_DateTime FROM tblDiver").toDouble(), opened);
    QCOMPARE(registryStamp("tblDiver"), opened);

    window.txtDiver_Height->setValue(172);
    // A second save in the same window stamps the same opening time again, not the time of the
    // save.
    window.cmdOKClick();
    QCOMPARE(scalar("SELECT Diver_Height FROM tblDiver").toInt(), 172);
    QCOMPARE(scalar("SELECT Change_DateTime FROM tblDiver").toDouble(), opened);
    QCOMPARE(registryStamp("tblDiver"), opened);
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void TestDiver::profileRefusesAnEmailThatIsNotOne_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("accepted");
    // An empty address is accepted; each other refused form lacks something an address needs: an
    // at sign, a dot in the domain, no blanks, a single at sign, text after the dot.
    QTest::newRow("plain address") << "ann.ohara@dive-club.co.uk" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("no at sign") << "ann.example.org" << false;
    QTest::newRow("no domain dot") << "ann@localhost" << false;
    QTest::newRow("blank inside") << "ann o@example.org" << false;
    QTest::newRow("two at signs") << "ann@@example.org" << false;
    QTest::newRow("nothing after the dot") << "ann@example." << false;
}

void TestDiver::profileRefusesAnEmailThatIsNotOne()
{
    QFETCH(QString, email);
    QFETCH(bool, accepted);
    Logbook logbook;
    TfrmDiver window(logbook.db.context, daytime::now());
    // Starts on page 2, so the test can see whether a refusal switches pages.
    window.pages->setCurrentIndex(2);
    window.txtDiver_Email->setText(email);
    // `setText` does not emit `textEdited`, so the test emits it to pass the text on as typing
    // would.
    Q_EMIT window.txtDiver_Email->textEdited(email);
    window.cmdOKClick();
    QCOMPARE(shownTexts(logbook.db.dialogs),
             accepted
                 ? QStringList()
                 : QStringList{"Please enter a valid e-mail address, such as name@example.com."});
    // A saved profile has a change time above 0; a refused one keeps 0.
    QCOMPARE(scalar("SELECT Change_DateTime FROM tblDiver").toDouble() > 0, accepted);
    // On a refused address the window moves to page 0.
    QCOMPARE(window.pages->currentIndex(), accepted ? 2 : 0);
}

void TestDiver::profileNamesAreEditableAndNeeded_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("told"); // empty when saved
    // New names are saved as typed; an empty first name or a last name of only blanks is refused
    // with a message, and the stored names stay as `Logbook` set them.
    QTest::newRow("new names") << "Anne"
                               << "de la Mer"
                               << "";
    QTest::newRow("first name cleared") << ""
                                        << "O'Hara"
                                        << "Please enter your first name.";
    QTest::newRow("last name blank") << "Ann"
                                     << "  "
                                     << "Please enter your last name.";
}

// The names are the diver's to change in About Me, and cannot be taken away: the internet
// logbook knows the diver by them.
void TestDiver::profileNamesAreEditableAndNeeded()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, told);
    Logbook logbook;
    TfrmDiver window(logbook.db.context, daytime::now());
    // First names are limited to 50 characters.
    QCOMPARE(window.txtDiver_First_Name->maxLength(), 50);
    window.txtDiver_First_Name->clear();
    QTest::keyClicks(window.txtDiver_First_Name, first);
    window.txtDiver_Last_Name->clear();
    QTest::keyClicks(window.txtDiver_Last_Name, last);
    window.cmdOKClick();
    QCOMPARE(shownTexts(logbook.db.dialogs), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(scalar("SELECT Diver_First_Name || '|' || Diver_Last_Name FROM tblDiver").toString(),
             told.isEmpty() ? first + QLatin1Char('|') + last : QStringLiteral("Ann|O'Hara"));
    // The window is accepted only when the save went through.
    QCOMPARE(window.result() == QDialog::Accepted, told.isEmpty());
}

void TestDiver::whoAreYouKeepsTheAnswer_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("told"); // at the field; empty when kept
    // Complete answers are kept, with or without an address; leading and trailing blanks are kept
    // as typed; a missing or blank first name, a missing last name, or an address that is not one
    // is told at its field.
    QTest::newRow("all given") << "Ann"
                               << "O'Hara"
                               << "ann@example.org"
                               << "";
    QTest::newRow("no e-mail address") << "Ann"
                                       << "O'Hara"
                                       << ""
                                       << "";
    QTest::newRow("kept as typed") << "Zoë "
                                   << " van der Berg"
                                   << ""
                                   << "";
    QTest::newRow("no first name") << ""
                                   << "O'Hara"
                                   << ""
                                   << "Please enter your first name.";
    QTest::newRow("blank first name") << "   "
                                      << "O'Hara"
                                      << ""
                                      << "Please enter your first name.";
    QTest::newRow("no last name") << "Ann"
                                  << ""
                                  << "ann@example.org"
                                  << "Please enter your last name.";
    QTest::newRow("not an e-mail address")
        << "Ann"
        << "O'Hara"
        << "ann@localhost"
        << "Please enter a valid e-mail address, such as name@example.com.";
}

// "Who are you?" keeps a complete answer in the profile, marked changed so that the first
// synchronisation registers the diver by it; an incomplete one is told at the field and
// nothing is kept.
void TestDiver::whoAreYouKeepsTheAnswer()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, email);
    QFETCH(QString, told);
    Logbook logbook;
    // The names are removed and the record reopened, so the window starts with no answer.
    Logbook::run("UPDATE tblDiver SET Diver_First_Name = NULL, Diver_Last_Name = NULL");
    foundation::subReopenQuery(logbook.diverRecord());
    TfrmWhoAreYou window(logbook.db.context);
    // Last names take up to 50 characters, addresses up to 100.
    QCOMPARE(window.txtDiver_Last_Name->maxLength(), 50);
    QCOMPARE(window.txtDiver_Email->maxLength(), 100);
    window.txtDiver_First_Name->setText(first);
    window.txtDiver_Last_Name->setText(last);
    window.txtDiver_Email->setText(email);
    window.cmdOKClick();
    // The problem label is shown only for a refusal, and holds exactly the message expected.
    QCOMPARE(window.lblProblem->isHidden(), told.isEmpty());
    QCOMPARE(window.lblProblem->text(), told);
    QCOMPARE(window.result() == QDialog::Accepted, told.isEmpty());
    // A refusal is told on the page itself, never in a dialog.
    QVERIFY(shownTexts(logbook.db.dialogs).isEmpty());
    // `ifnull` turns NULL columns into empty text, so a refusal that kept nothing reads "||".
    QCOMPARE(scalar("SELECT ifnull(Diver_First_Name, '') || '|' || ifnull(Diver_Last_Name, '') || "
                    "'|' || ifnull(Diver_Email, '') FROM tblDiver")
                 .toString(),
             told.isEmpty() ? first + QLatin1Char('|') + last + QLatin1Char('|') + email
                            : QStringLiteral("||"));
    const double changed = scalar("SELECT Change_DateTime FROM tblDiver").toDouble();
    // A kept answer gets a change time, and the registry gets the same stamp.
    QCOMPARE(changed > 0, told.isEmpty());
    if (told.isEmpty())
        QCOMPARE(registryStamp("tblDiver"), changed);
}

// Put off, the page keeps nothing of what was typed.
void TestDiver::whoAreYouLaterKeepsNothing()
{
    Logbook logbook;
    Logbook::run("UPDATE tblDiver SET Diver_First_Name = NULL, Diver_Last_Name = NULL");
    foundation::subReopenQuery(logbook.diverRecord());
    {
        TfrmWhoAreYou window(logbook.db.context);
        QTest::keyClicks(window.txtDiver_First_Name, "Ann");
        window.cmdLater->click();
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }
    // Putting it off leaves the record browsing, with no first name in the buffer or in the table.
    QCOMPARE(logbook.diverRecord().state(), platform::DataSet::State::Browse);
    QVERIFY(logbook.diverRecord().value("Diver_First_Name").isNull());
    QVERIFY(scalar("SELECT Diver_First_Name FROM tblDiver").isNull());
}

void TestDiver::profileStoresTextsExactlyWithinTheirWidths()
{
    Logbook logbook;
    TfrmDiver window(logbook.db.context, daytime::now());
    // Non-ASCII letters, an apostrophe, double quotes, a dash and an emoji, to show the memo text
    // is stored unchanged.
    const QString needs = QStringLiteral("Ærø's \"reef\" – asthma 🐠");
    window.txtDiver_Special_Needs->setPlainText(needs);
    // A web address holding a quote, an ampersand and double quotes, all stored as typed.
    QTest::keyClicks(window.txtDiver_WWW, "https://example.org/o'hara?a=1&b=\"2\"");
    // 120 keystrokes into a field of width 100 keep 100 characters.
    QTest::keyClicks(window.txtDiver_Email, QString(120, QLatin1Char('a')));
    QCOMPARE(window.txtDiver_Email->text().size(), 100);
    window.txtDiver_Email->clear();
    // The address is cleared again, because 100 letters with no at sign would be refused and stop
    // the save.
    Q_EMIT window.txtDiver_Email->textEdited(QString());
    window.cmdOKClick();
    QCOMPARE(scalar("SELECT Diver_Special_Needs FROM tblDiver").toString(), needs);
    QCOMPARE(scalar("SELECT Diver_WWW FROM tblDiver").toString(),
             QStringLiteral("https://example.org/o'hara?a=1&b=\"2\""));
    // The other web fields carry the same width of 100.
    QCOMPARE(window.txtDiver_Facebook->maxLength(), 100);
}

void TestDiver::profileCancelDiscardsTyping()
{
    Logbook logbook;
    // Seeds an address and sex '0', then reopens the record so the window opens on them.
    Logbook::run("UPDATE tblDiver SET Diver_Email = 'old@example.org', Diver_Sex = '0'");
    foundation::subReopenQuery(logbook.diverRecord());
    {
        TfrmDiver window(logbook.db.context, daytime::now());
        QTest::keyClicks(window.txtDiver_Email, "x");
        // Sex '1' shows as female, so this click is a change the cancel must undo.
        window.optFemale->click();
        window.reject();
    }
    // After the window is gone, the record is browsing and still holds the stored values.
    QCOMPARE(logbook.diverRecord().state(), platform::DataSet::State::Browse);
    QCOMPARE(logbook.diverRecord().value("Diver_Email").toString(),
             QStringLiteral("old@example.org"));
    QCOMPARE(logbook.diverRecord().value("Diver_Sex").toString(), QStringLiteral("0"));
    // A later save of the diver record does not bring the typing back.
    logbook.diverRecord().edit();
    logbook.diverRecord().post();
    QCOMPARE(scalar("SELECT Diver_Email || Diver_Sex FROM tblDiver").toString(),
             QStringLiteral("old@example.org0"));
}

// Sex, body size and country, once chosen, can be taken back to none.
void TestDiver::profileChoicesCanBeCleared_data()
{
    QTest::addColumn<QString>("column");
    QTest::newRow("sex") << "Diver_Sex";
    QTest::newRow("body size") << "Diver_Body_Size";
    QTest::newRow("country") << "Country_ID";
}

void TestDiver::profileChoicesCanBeCleared()
{
    QFETCH(QString, column);
    Logbook logbook;
    // All three choices are set, the country to the lowest id there is, so each row can clear one
    // and check the others.
    Logbook::run("UPDATE tblDiver SET Diver_Sex = '1', Diver_Body_Size = 'XL', Country_ID = "
                 "(SELECT MIN(Country_ID) FROM tblCountry)");
    foundation::subReopenQuery(logbook.diverRecord());
    TfrmDiver window(logbook.db.context, daytime::now());
    QVERIFY(window.optFemale->isChecked());
    QCOMPARE(window.cboDiver_Body_Size->currentText(), QStringLiteral("XL"));
    QVERIFY(!window.cboCountry->currentText().isEmpty());
    if (column == QLatin1String("Diver_Sex")) {
        // Sex is cleared by its own "not given" button.
        window.optSexNotGiven->click();
    } else {
        QComboBox *choice =
            column == QLatin1String("Country_ID") ? window.cboCountry : window.cboDiver_Body_Size;
        // Index 0 is the empty entry; `setCurrentIndex` does not emit `activated`, so the test
        // emits it as a choice by the diver would.
        choice->setCurrentIndex(0);
        Q_EMIT choice->activated(0);
        QCOMPARE(choice->currentText(), QString());
    }
    window.cmdOKClick();
    // The cleared choice is stored as NULL.
    QVERIFY(scalar(QStringLiteral("SELECT %1 FROM tblDiver").arg(column)).isNull());
    // The other choices stay as they were.
    QCOMPARE(scalar("SELECT (Diver_Sex IS '1') + (Diver_Body_Size IS 'XL') + (Country_ID IS NOT "
                    "NULL) FROM tblDiver")
                 .toInt(),
             2);
}

void TestDiver::profileFailedSaveKeepsTyping()
{
    Logbook logbook;
    TfrmDiver window(logbook.db.context, daytime::now());
    // Set on the form before the registry breaks, so the save reaches the registry write and fails
    // there.
    window.txtDiver_Foot_Size->setValue(43);
    breakRegistry();
    window.cmdOKClick();
    // The failure shows exactly one error message.
    QCOMPARE(logbook.db.dialogs.shown().size(), 1);
    QCOMPARE(logbook.db.dialogs.shown().first().kind, platform::ScriptedDialogs::Kind::Error);
    // Nothing reached the table, not even the change time.
    QVERIFY(scalar("SELECT Diver_Foot_Size FROM tblDiver").isNull());
    QCOMPARE(scalar("SELECT Change_DateTime FROM tblDiver").toDouble(), 0.0);
    // The record buffer keeps the typed value, so a second save can still write it.
    QCOMPARE(logbook.diverRecord().value("Diver_Foot_Size").toInt(), 43);
    QVERIFY(window.result() != QDialog::Accepted);

    mendRegistry();
    window.cmdOKClick();
    // With the registry mended, the same window saves what was typed.
    QCOMPARE(scalar("SELECT Diver_Foot_Size FROM tblDiver").toInt(), 43);
}

void TestDiver::webPassword_data()
{
    QTest::addColumn<bool>("sealed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("note");
    // Only a value sealed by `protectSecret` and openable with its key file is shown; with the key
    // file gone, kept as clear text, or altered, the field stays empty and the note is shown.
    QTest::newRow("none yet") << false << QString() << QString() << false;
    QTest::newRow("protected") << true << "Kelp-42"
                               << "Kelp-42" << false;
    QTest::newRow("protected, key file gone") << true << "Kelp-42" << QString() << true;
    QTest::newRow("clear text is never shown") << false << "Kelp-42" << QString() << true;
    QTest::newRow("altered") << false
                             << "v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                             << QString() << true;
}

void TestDiver::webPassword()
{
    QFETCH(bool, sealed);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(bool, note);
    Logbook logbook;
    // Sealed with the key of this test's own folder.
    const QString value = sealed ? platform::protectSecret(stored) : stored;
    // The key file is removed only for the row that expects nothing shown; `QFile::remove` is true
    // only if a file was there to remove.
    if (sealed && shown.isEmpty())
        QVERIFY(QFile::remove(platform::secretKeyFile()));
    Logbook::run("UPDATE tblDiver SET Login_Password = :p", {{"p", value}});
    foundation::subReopenQuery(logbook.diverRecord());
    TfrmDiver window(logbook.db.context, daytime::now());
    QCOMPARE(window.txtLogin_Password->text(), shown);
    // The note is visible exactly when the stored password could not be shown.
    QCOMPARE(!window.lblPasswordNote->isHidden(), note);
}

void TestDiver::webPasswordIsMaskedUntilShown()
{
    Logbook logbook;
    Logbook::run("UPDATE tblDiver SET Login_Password = :p",
                 {{"p", platform::protectSecret(QStringLiteral("Kelp-42"))}});
    foundation::subReopenQuery(logbook.diverRecord());
    TfrmDiver window(logbook.db.context, daytime::now());
    QLineEdit *password = window.txtLogin_Password;
    // Masked at first, so the display text is not the password.
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(password->displayText() != QStringLiteral("Kelp-42"));
    // One click shows the password, a second masks it again; the field stays read-only throughout.
    window.cmdShowPassword->click();
    QCOMPARE(password->displayText(), QStringLiteral("Kelp-42"));
    window.cmdShowPassword->click();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(password->isReadOnly());
}

void TestDiver::webLoginShowsTheEmailBeingTyped()
{
    Logbook logbook;
    Logbook::run("UPDATE tblDiver SET Diver_Email = 'old@example.org'");
    foundation::subReopenQuery(logbook.diverRecord());
    TfrmDiver window(logbook.db.context, daytime::now());
    // The login address follows the profile's address while it is typed, and returns to the stored
    // one when the window is cancelled.
    QCOMPARE(window.txtLogin_Email->text(), QStringLiteral("old@example.org"));
    window.txtDiver_Email->selectAll();
    QTest::keyClicks(window.txtDiver_Email, "new@example.org");
    QCOMPARE(window.txtLogin_Email->text(), QStringLiteral("new@example.org"));
    window.reject();
    QCOMPARE(window.txtLogin_Email->text(), QStringLiteral("old@example.org"));
}

void TestDiver::deletingAQualification_data()
{
    QTest::addColumn<QVector<int>>("held");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("left");
    const QString question = QStringLiteral("Do you want to delete this qualification?");
    // An empty list deletes nothing and asks nothing; with two held, the answer to the one
    // question decides whether one or two rows stay.
    QTest::newRow("empty list asks nothing") << QVector<int>{} << true << QStringList{} << 0;
    QTest::newRow("yes deletes") << QVector<int>{901, 903} << true << QStringList{question} << 1;
    QTest::newRow("no keeps") << QVector<int>{901, 903} << false << QStringList{question} << 2;
}

void TestDiver::deletingAQualification()
{
    QFETCH(QVector<int>, held);
    QFETCH(bool, yes);
    QFETCH(QStringList, asked);
    QFETCH(int, left);
    Logbook logbook;
    addTestOrganisation();
    for (int i = 0; i < held.size(); ++i)
        holdQualification(held[i], QDate(2020, 1 + i, 1));
    const double opened = daytime::fromDateTime(QDateTime(QDate(2024, 2, 3), QTime(9, 0)));
    TfrmDiver window(logbook.db.context, opened);
    // Holding 901 and 903 makes the current level L3.
    QCOMPARE(window.lblCurrentLevel->text(), held.isEmpty() ? " " : "TST L3");
    // The newest one, shown last, is the one to go.
    if (!held.isEmpty())
        window.tvQualifications->setCurrentIndex(window.tvQualifications->model()->index(1, 0));
    // The answer is queued before the click that asks the question.
    logbook.db.dialogs.queueAnswer(yes);
    window.cmdDeleteClick();
    QCOMPARE(shownTexts(logbook.db.dialogs), asked);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblDiverQualification").toInt(), left);
    QCOMPARE(window.tvQualifications->model()->rowCount(), left);
    const bool deleted = !held.isEmpty() && yes;
    // A delete stamps the registry with the window's opening time; no delete leaves no stamp.
    QCOMPARE(registryStamp("tblDiverQualification"), deleted ? opened : 0.0);
    if (deleted)
        QCOMPARE(window.lblCurrentLevel->text(), QStringLiteral("TST L1"));
}

void TestDiver::failedDeleteKeepsTheQualification()
{
    Logbook logbook;
    addTestOrganisation();
    holdQualification(901, QDate(2020, 1, 1));
    TfrmDiver window(logbook.db.context, daytime::now());
    // The delete is confirmed but the registry write fails, so the last message is an error and
    // the row stays.
    breakRegistry();
    logbook.db.dialogs.queueAnswer(true);
    window.cmdDeleteClick();
    QCOMPARE(logbook.db.dialogs.shown().last().kind, platform::ScriptedDialogs::Kind::Error);
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblDiverQualification").toInt(), 1);
}

void TestDiver::levelChoiceSwitchesTheList()
{
    Logbook logbook;
    addTestOrganisation();
    holdQualification(901, QDate(2020, 1, 1));
    holdQualification(911, QDate(2020, 2, 1));
    holdQualification(912, QDate(2020, 3, 1));
    TfrmDiver window(logbook.db.context, daytime::now());
    // The list starts on levels, so of one level and two specialities it shows one row.
    QCOMPARE(window.tvQualifications->model()->rowCount(), 1);
    window.optSpeciality->click();
    QCOMPARE(window.tvQualifications->model()->rowCount(), 2);
    // Column 2 holds the qualification name; the specialities list in order, S2 second.
    QCOMPARE(window.tvQualifications->model()->index(1, 2).data().toString(), QStringLiteral("S2"));
    window.optLevel->click();
    QCOMPARE(window.tvQualifications->model()->index(0, 2).data().toString(), QStringLiteral("L1"));
}

namespace {

// Runs `drive` on the qualification editor the profile opens, then cancels it if `drive`
// left it open, so that the test goes on.
void driveEditor(const std::function<void(TfrmCourse &)> &drive)
{
    // Polls every 10 ms for a modal course editor, so it must be called before the click that
    // opens one, since that click does not return until the editor closes.
    whenShown([] { return qobject_cast<TfrmCourse *>(QApplication::activeModalWidget()); },
              [drive](QWidget &window) {
                  auto &editor = static_cast<TfrmCourse &>(window);
                  drive(editor);
                  // Rejecting an editor `drive` left open lets the opening click return and the
                  // test go on.
                  if (editor.isVisible())
                      editor.reject();
              });
}

} // namespace

void TestDiver::addAndChangeRunTheQualificationEditor()
{
    Logbook logbook;
    // The other organisation is made inactive for the editors this test opens.
    addTestOrganisation(false);
    TfrmDiver window(logbook.db.context, daytime::now());
    driveEditor([](TfrmCourse &editor) {
        // Picks the test organisation and reloads the offer, in which index 1 is L2.
        editor.cboOrganisation->setCurrentIndex(editor.cboOrganisation->findText("TST"));
        editor.cboOrganisationClick();
        editor.cboQualification->setCurrentIndex(1);
        typeDate(editor.txtCertificate_Date, QDate(2022, 7, 1));
        editor.cmdOKClick();
    });
    // Opens the editor that `driveEditor` waits for.
    window.cmdAddClick();
    // The new level is listed, and becomes the current level.
    QCOMPARE(window.tvQualifications->model()->index(0, 2).data().toString(), QStringLiteral("L2"));
    QCOMPARE(window.lblCurrentLevel->text(), QStringLiteral("TST L2"));

    bool existing = false;
    driveEditor([&existing](TfrmCourse &editor) {
        // Changing an existing qualification shows its name as a label instead of the choice box.
        existing = !editor.cboQualification->isVisibleTo(&editor) &&
                   editor.lblQualification->text() == QLatin1String("L2");
        QTest::keyClicks(editor.txtNumber, "CARD-9");
        editor.cmdOKClick();
    });
    window.cmdChangeClick();
    QVERIFY(existing);
    // The number typed in the change reached the row of L2.
    QCOMPARE(scalar("SELECT DiverQualification_Number FROM tblDiverQualification "
                    "WHERE Qualification_ID = 902")
                 .toString(),
             QStringLiteral("CARD-9"));

    // Changing from an empty list adds a new one.
    window.optSpeciality->click();
    bool added = false;
    // The editor is left open, so `driveEditor` rejects it and nothing is added.
    driveEditor(
        [&added](TfrmCourse &editor) { added = editor.cboQualification->isVisibleTo(&editor); });
    window.cmdChangeClick();
    QVERIFY(added);
    // Only the one level added first is stored.
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblDiverQualification").toInt(), 1);
}

void TestDiver::qualificationEditorOffersAndPictures_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<bool>("padiActive");
    QTest::addColumn<bool>("male");
    QTest::addColumn<bool>("female");
    QTest::addColumn<QString>("organisation");
    QTest::addColumn<int>("offered");
    // Sex '0' shows the male picture, '1' the female one, none shows neither; with both
    // organisations active the editor opens on the one its data names, offering 13; with that one
    // inactive, nothing is chosen and nothing offered.
    QTest::newRow("male diver, PADI first") << "0" << true << true << false << "PADI" << 13;
    QTest::newRow("female diver") << "1" << true << false << true << "PADI" << 13;
    QTest::newRow("sex not given: no picture") << "" << true << false << false << "PADI" << 13;
    QTest::newRow("PADI not active: nothing chosen") << "0" << false << true << false << "" << 0;
}

void TestDiver::qualificationEditorOffersAndPictures()
{
    QFETCH(QString, sex);
    QFETCH(bool, padiActive);
    QFETCH(bool, male);
    QFETCH(bool, female);
    QFETCH(QString, organisation);
    QFETCH(int, offered);
    Logbook logbook;
    addTestOrganisation(padiActive);
    // An empty `sex` is written as an invalid `QVariant`, so the column becomes NULL.
    Logbook::run("UPDATE tblDiver SET Diver_Sex = :s", {{"s", sex.isEmpty() ? QVariant() : sex}});
    foundation::subReopenQuery(logbook.diverRecord());
    // A qualification id of 0 opens the editor for a new qualification.
    TfrmCourse window(logbook.db.context, true, 0);
    QCOMPARE(window.imgMale->isVisibleTo(&window), male);
    QCOMPARE(window.imgFemale->isVisibleTo(&window), female);
    // The diver's first and last names, joined by a space.
    QCOMPARE(window.lblDiver_Name->text(), QStringLiteral("Ann O'Hara"));
    QCOMPARE(window.cboOrganisation->currentText(), organisation);
    QCOMPARE(window.lblLogo->text(), organisation);
    QCOMPARE(window.cboQualification->count(), offered);
    // When anything is offered, the first offer is chosen.
    QCOMPARE(window.cboQualification->currentIndex(), offered > 0 ? 0 : -1);
    QVERIFY(window.cboOrganisation->isVisibleTo(&window));
    // A new qualification lets the organisation be chosen; the label that shows a fixed one is
    // hidden.
    QVERIFY(!window.lblOrganisation->isVisibleTo(&window));

    window.cboOrganisation->setCurrentIndex(window.cboOrganisation->findText("TST"));
    window.cboOrganisationClick();
    // Choosing the test organisation switches the logo and chooses its first level.
    QCOMPARE(window.lblLogo->text(), QStringLiteral("TST"));
    QCOMPARE(window.cboQualification->currentText(), QStringLiteral("L1"));
}

void TestDiver::newQualificationIsSavedWithItsStamp()
{
    Logbook logbook;
    addTestOrganisation();
    // L2 is already held, so the offer is L1, L3, L4 and L5.
    holdQualification(902, QDate(2019, 1, 1));
    TfrmCourse window(logbook.db.context, true, 0);
    window.cboOrganisation->setCurrentIndex(window.cboOrganisation->findText("TST"));
    window.cboOrganisationClick();
    // A level below the one held may still be recorded.
    QCOMPARE(window.cboQualification->currentText(), QStringLiteral("L1"));
    // Index 2 of L1, L3, L4, L5 is L4.
    window.cboQualification->setCurrentIndex(2); // L4
    typeDate(window.txtCertificate_Date, QDate(2024, 4, 20));
    const QString instructor = QStringLiteral("Zoë O'Neil \"Fin\" 🐬");
    window.txtInstructor_Name->setText(instructor);
    // `setText` does not emit `textEdited`, so the test emits it to pass the name on as typing
    // would.
    Q_EMIT window.txtInstructor_Name->textEdited(instructor);
    QTest::keyClicks(window.txtNumber, "A-0042");
    // Read before the save, so the stamp can be shown to be no older than it.
    const double before = daytime::now();
    window.cmdOKClick();

    QCOMPARE(window.result(), int(QDialog::Accepted));
    QSqlQuery row = foundation::fnLocalRows(
        "SELECT DiverQualification_Certificate_Date, DiverQualification_Instructor_Name, "
        "DiverQualification_Number, Change_DateTime, DiverQualification_GUID "
        "FROM tblDiverQualification WHERE Qualification_ID = 904");
    QVERIFY(row.next());
    QCOMPARE(daytime::toDate(row.value(0).toDouble()), QDate(2024, 4, 20));
    QCOMPARE(row.value(1).toString(), instructor);
    QCOMPARE(row.value(2).toString(), QStringLiteral("A-0042"));
    // The row is stamped at or after `before`, and the registry has the same stamp.
    QVERIFY(row.value(3).toDouble() >= before);
    QCOMPARE(registryStamp("tblDiverQualification"), row.value(3).toDouble());
    // A global identity made where the qualification is first written.
    QVERIFY(!QUuid::fromString(row.value(4).toString()).isNull());
    // The instructor number is limited to 50 characters.
    QCOMPARE(window.txtInstructor_Number->maxLength(), 50);
}

void TestDiver::qualificationChecksBeforeSaving_data()
{
    QTest::addColumn<int>("qualificationId");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("allHeld");
    QTest::addColumn<QString>("message");
    const QString noDate = QStringLiteral("Please enter certificate date.");
    const QString future = QStringLiteral(
        "Certificate date cannot be in the future. Please enter the date of the certificate.");
    const QDate tomorrow = QDate::currentDate().addDays(1);
    const QString thirtyFirst = typedDate(31, 2, 2023);
    // Each row must be refused before anything is written: no date, for a new or an existing
    // qualification; no level left to choose; a day the month does not have; letters; and dates
    // after today.
    QTest::newRow("new without a date") << 0 << QString() << false << noDate;
    QTest::newRow("existing without a date") << 901 << QString() << false << noDate;
    // With every level held, nothing is left to choose, and the date is valid so that this is the
    // only fault.
    QTest::newRow("new with nothing left to choose")
        << 0 << typedDate(2, 1, 2024) << true << "Please select qualification.";
    QTest::newRow("31 February") << 0 << thirtyFirst << false
                                 << QStringLiteral("Certificate date \"%1\" is not a date. "
                                                   "Please enter a real certificate date.")
                                        .arg(thirtyFirst);
    QTest::newRow("letters") << 901 << "soon" << false
                             << "Certificate date \"soon\" is not a date. Please enter a real "
                                "certificate date.";
    QTest::newRow("tomorrow") << 0 << typedDate(tomorrow.day(), tomorrow.month(), tomorrow.year())
                              << false << future;
    QTest::newRow("existing, next year")
        << 901 << typedDate(1, 1, QDate::currentDate().year() + 1) << false << future;
}

void TestDiver::qualificationChecksBeforeSaving()
{
    QFETCH(int, qualificationId);
    QFETCH(QString, typed);
    QFETCH(bool, allHeld);
    QFETCH(QString, message);
    Logbook logbook;
    addTestOrganisation(false);
    // A qualification 901 row with no date, which the existing-qualification rows edit.
    Logbook::run("INSERT INTO tblDiverQualification (Qualification_ID) VALUES (901)");
    if (allHeld)
        for (int id = 902; id <= 905; ++id)
            holdQualification(id, QDate(2020, 1, 1));
    // Every row as it was, to show after the refusal that nothing changed.
    const QStringList before = rowsOf("tblDiverQualification");
    TfrmCourse window(logbook.db.context, true, qualificationId);
    // A new qualification needs the test organisation chosen; an existing one already has its own.
    if (qualificationId == 0) {
        window.cboOrganisation->setCurrentIndex(window.cboOrganisation->findText("TST"));
        window.cboOrganisationClick();
    }
    window.txtCertificate_Date->setText(typed);
    window.txtCertificate_Date->subValidate();
    window.cmdOKClick();
    // Exactly one message: the one the row expects.
    QCOMPARE(shownTexts(logbook.db.dialogs), QStringList{message});
    QVERIFY(window.result() != QDialog::Accepted);
    QCOMPARE(rowsOf("tblDiverQualification"), before);
    // What the diver typed stays in the field.
    QCOMPARE(window.txtCertificate_Date->text().isEmpty(), typed.isEmpty());
}

void TestDiver::existingQualificationChangesOnlyItsDetails()
{
    Logbook logbook;
    addTestOrganisation();
    holdQualification(903, QDate(2020, 1, 1));
    // A fixed identity, so the test can show the save keeps it.
    Logbook::run("UPDATE tblDiverQualification SET DiverQualification_GUID = "
                 "'6f1c2a9e-0000-4000-8000-000000000903'");
    // Opened for the held qualification 903, with organisation and level fixed.
    TfrmCourse window(logbook.db.context, false, 903);
    QVERIFY(!window.cboOrganisation->isVisibleTo(&window));
    QVERIFY(!window.cboQualification->isVisibleTo(&window));
    QCOMPARE(window.lblOrganisation->text(), QStringLiteral("TST"));
    QCOMPARE(window.lblQualification->text(), QStringLiteral("L3"));
    QCOMPARE(window.lblLogo->text(), QStringLiteral("TST"));
    // The stored certificate date is shown in the date field.
    QCOMPARE(window.txtCertificate_Date->date(), QDate(2020, 1, 1));
    QTest::keyClicks(window.txtCentre_Name, "Blue Hole Divers");
    window.cmdOKClick();
    // The qualification keeps the identity the internet logbook knows it by.
    QCOMPARE(scalar("SELECT group_concat(Qualification_ID || ':' || "
                    "DiverQualification_Centre_Name || ':' || DiverQualification_GUID) FROM "
                    "tblDiverQualification")
                 .toString(),
             QStringLiteral("903:Blue Hole Divers:6f1c2a9e-0000-4000-8000-000000000903"));
}

void TestDiver::qualificationCancelDiscards_data()
{
    QTest::addColumn<int>("qualificationId");
    QTest::newRow("new") << 0;
    QTest::newRow("existing") << 903;
}

void TestDiver::qualificationCancelDiscards()
{
    QFETCH(int, qualificationId);
    Logbook logbook;
    addTestOrganisation();
    holdQualification(903, QDate(2020, 1, 1));
    const QStringList before = rowsOf("tblDiverQualification");
    // The qualification query the editor works on, read after the editor is gone.
    platform::DataSet &record = *logbook.db.data->qryDiverQualification;
    {
        // The editor lives only in this block, so the checks after it see what it left.
        TfrmCourse window(logbook.db.context, true, qualificationId);
        typeDate(window.txtCertificate_Date, QDate(2024, 1, 2));
        QTest::keyClicks(window.txtNumber, "X1");
        window.reject();
    }
    // Cancelling, for a new or an existing qualification alike, leaves the query browsing on the
    // one held row with no number typed into it.
    QCOMPARE(record.state(), platform::DataSet::State::Browse);
    QCOMPARE(record.recordCount(), 1);
    record.first();
    QCOMPARE(record.value("DiverQualification_Number").toString(), QString());
    QCOMPARE(rowsOf("tblDiverQualification"), before);
}

void TestDiver::failedQualificationSaveStoresNothing()
{
    Logbook logbook;
    addTestOrganisation();
    TfrmCourse window(logbook.db.context, true, 0);
    // The editor keeps the organisation it opened on, with its first offer chosen.
    typeDate(window.txtCertificate_Date, QDate(2024, 1, 2));
    QTest::keyClicks(window.txtNumber, "N7");
    // Breaks the registry after the typing, so only the save's own write fails.
    breakRegistry();
    window.cmdOKClick();
    QCOMPARE(logbook.db.dialogs.shown().size(), 1);
    QCOMPARE(logbook.db.dialogs.shown().first().kind, platform::ScriptedDialogs::Kind::Error);
    // Nothing is stored, yet the query stays in Insert, holding the typing for another try.
    QCOMPARE(scalar("SELECT COUNT(*) FROM tblDiverQualification").toInt(), 0);
    QCOMPARE(logbook.db.data->qryDiverQualification->state(), platform::DataSet::State::Insert);
    QVERIFY(window.result() != QDialog::Accepted);

    mendRegistry();
    window.cmdOKClick();
    // The retry stores the qualification first offered when the editor opened, with the number
    // typed.
    QCOMPARE(scalar("SELECT group_concat(Qualification_ID || ':' || DiverQualification_Number) "
                    "FROM tblDiverQualification")
                 .toString(),
             QStringLiteral("1:N7"));
}

void TestDiver::bottomTimeSplit_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("typedHours");
    QTest::addColumn<int>("typedMinutes");
    QTest::addColumn<int>("saved");
    // Stored minutes open as hours and minutes, 125 as 2 h 5 min and 600000 as 10000 h 0 min, and
    // save as hours * 60 + minutes: 0 * 60 + 59 = 59, 1 * 60 + 0 = 60, 99999 * 60 + 59 = 5999999.
    QTest::newRow("125 opens as 2 h 5 min; 0 h 59 min saves 59") << 125 << 2 << 5 << 0 << 59 << 59;
    QTest::newRow("none; 1 h 0 min saves 60") << 0 << 0 << 0 << 1 << 0 << 60;
    QTest::newRow("a long career") << 600000 << 10000 << 0 << 99999 << 59 << 5999999;
}

void TestDiver::bottomTimeSplit()
{
    QFETCH(int, stored);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, typedHours);
    QFETCH(int, typedMinutes);
    QFETCH(int, saved);
    Logbook logbook;
    Logbook::run("UPDATE tblDiver SET Diver_Previous_BT = :bt", {{"bt", stored}});
    foundation::subReopenQuery(logbook.diverRecord());
    // One dive of 40 minutes whose running total must follow the saved bottom time.
    const int first = addDive(Dive{1, 0, 10, false, false, 1, 40});
    TfrmSettings window(logbook.db.context);
    QCOMPARE(window.txtHours->value(), hours);
    QCOMPARE(window.txtMinutes->value(), minutes);
    window.txtHours->setValue(typedHours);
    window.txtMinutes->setValue(typedMinutes);
    window.cmdSaveClick();
    QCOMPARE(scalar("SELECT Diver_Previous_BT FROM tblDiver").toInt(), saved);
    // The running total starts from it.
    QCOMPARE(
        scalar("SELECT Log_Bottom_Time_TD FROM tblLog WHERE Log_Seq = :s", {{"s", first}}).toInt(),
        saved + 40);
}

void TestDiver::settingsRenumberInNumberOrder()
{
    Logbook logbook;
    // Dives numbered 1, 2 (deleted), 2 and 3, with statuses 0, 3, 0 and 1.
    const int a = addDive(Dive{1, 0, 10, false, false, 1, 40, QDate(2024, 1, 1)});
    const int deleted = addDive(Dive{2, 3, 10, false, false, 1, 40, QDate(2024, 1, 2)});
    const int b = addDive(Dive{2, 0, 10, false, false, 1, 30, QDate(2024, 1, 3)});
    const int c = addDive(Dive{3, 1, 10, false, false, 1, 20, QDate(2024, 1, 4)});
    platform::DataSet &diveList = *logbook.db.data->qryLogbook;
    // The dive list is reopened on dive `b`, to show the save leaves it there.
    foundation::subReopenQuery(diveList);
    QVERIFY(diveList.locate("Log_Seq", b));

    TfrmSettings window(logbook.db.context);
    window.txtDiver_First_Dive_Number->setValue(101);
    // Renumbering from 101 skips the deleted log and follows the old numbers, so `a`, `b` and `c`
    // become 101, 102 and 103.
    window.cmdSaveClick();

    QStringList numbers;
    for (int seq : {a, deleted, b, c})
        numbers.append(scalar("SELECT Log_Dive_Number || '/' || Log_Sync_Status FROM tblLog "
                              "WHERE Log_Seq = :s",
                              {{"s", seq}})
                           .toString());
    // The internet logbook learns of the new numbers; a new dive stays new.
    QCOMPARE(numbers, (QStringList{"101/2", "2/3", "102/2", "103/1"}));
    QCOMPARE(scalar("SELECT Diver_First_Dive_Number FROM tblDiver").toInt(), 101);
    QCOMPARE(diveList.value("Log_Seq").toInt(), b);
    // The dive list is still on `b`, and shows its new number.
    QCOMPARE(diveList.value("Log_Dive_Number").toInt(), 102);
}

void TestDiver::settingsSaveTouchesOnlyWhatChanged_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("storedInterval");
    // Saving untouched keeps the stored interval of 7; changing only the interval stores 30.
    QTest::newRow("nothing changed") << 0 << 7;
    QTest::newRow("only the update interval") << 30 << 30;
}

void TestDiver::settingsSaveTouchesOnlyWhatChanged()
{
    QFETCH(int, interval);
    QFETCH(int, storedInterval);
    Logbook logbook;
    addDive(Dive{5, 0, 10, false, false, 1, 40});
    Logbook::run("UPDATE tblLog SET Log_Bottom_Time_TD = 999"); // a total no recalculation keeps
    Logbook::run("UPDATE tblSystem SET System_Web_Updates_Interval = 7");
    foundation::subReopenQuery(*logbook.db.data->qrySystem);
    // Snapshots of every dive and the diver row; any recalculation would overwrite the running
    // total of 999.
    const QStringList dives = rowsOf("tblLog");
    const QStringList diverRows = rowsOf("tblDiver");
    TfrmSettings window(logbook.db.context);
    if (interval > 0)
        window.txtSystem_Web_Updates_Interval->setValue(interval);
    window.cmdSaveClick();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(rowsOf("tblLog"), dives);
    QCOMPARE(rowsOf("tblDiver"), diverRows);
    // Only the interval can differ, and only when it was changed.
    QCOMPARE(scalar("SELECT System_Web_Updates_Interval FROM tblSystem").toInt(), storedInterval);
}

void TestDiver::settingsCancelDiscards()
{
    Logbook logbook;
    Logbook::run("UPDATE tblSystem SET System_Web_Updates_Interval = 7");
    foundation::subReopenQuery(*logbook.db.data->qrySystem);
    {
        // The window lives only in this block, so the checks see what the cancel left.
        TfrmSettings window(logbook.db.context);
        window.txtDiver_First_Dive_Number->setValue(50);
        window.txtMinutes->setValue(30);
        window.txtSystem_Web_Updates_Interval->setValue(14);
        window.reject();
    }
    QCOMPARE(logbook.diverRecord().state(), platform::DataSet::State::Browse);
    // The diver record and the system record keep their stored values, and so does the table:
    // first number 1, no previous bottom time.
    QCOMPARE(logbook.diverRecord().value("Diver_First_Dive_Number").toInt(), 1);
    QCOMPARE(logbook.db.data->qrySystem->value("System_Web_Updates_Interval").toInt(), 7);
    QCOMPARE(scalar("SELECT Diver_First_Dive_Number || '/' || Diver_Previous_BT FROM tblDiver")
                 .toString(),
             QStringLiteral("1/0"));
}

void TestDiver::settingsMarkTheProfileChanged_data()
{
    QTest::addColumn<int>("firstNumber");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("stored"); // first number / previous bottom time
    // Each row changes just one value: 101 as the first number, 2 hours stored as 120 minutes, or
    // 59 minutes.
    QTest::newRow("first dive number") << 101 << 0 << 0 << "101/0";
    QTest::newRow("hours of bottom time") << 1 << 2 << 0 << "1/120";
    QTest::newRow("minutes of bottom time") << 1 << 0 << 59 << "1/59";
}

// Both numbers belong to the profile: saving them marks it changed, with the save's time,
// so that it travels to the internet logbook.
void TestDiver::settingsMarkTheProfileChanged()
{
    QFETCH(int, firstNumber);
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(QString, stored);
    Logbook logbook;
    TfrmSettings window(logbook.db.context);
    window.txtDiver_First_Dive_Number->setValue(firstNumber);
    window.txtHours->setValue(hours);
    window.txtMinutes->setValue(minutes);
    // `before` and `after` bracket the save, so the stamp must fall between them.
    const double before = daytime::now();
    window.cmdSaveClick();
    const double after = daytime::now();
    QCOMPARE(scalar("SELECT Diver_First_Dive_Number || '/' || Diver_Previous_BT FROM tblDiver")
                 .toString(),
             stored);
    const double changed = scalar("SELECT Change_DateTime FROM tblDiver").toDouble();
    const double millisecond = 1.0 / 86400000; // change times are kept to the millisecond
    // One millisecond either side allows for change times kept only to the millisecond.
    QVERIFY(changed >= before - millisecond && changed <= after + millisecond);
    // The registry gets the same stamp as the diver row.
    QCOMPARE(registryStamp("tblDiver"), changed);
}

void TestDiver::failedSettingsSaveChangesNothing()
{
    Logbook logbook;
    // Two live dives, so that the renumbering has rows to update.
    addDive(Dive{1, 0, 10, false, false, 1, 40, QDate(2024, 1, 1)});
    addDive(Dive{2, 0, 10, false, false, 1, 40, QDate(2024, 1, 2)});
    // Every dive as it was before the failed save.
    const QStringList dives = rowsOf("tblLog");
    TfrmSettings window(logbook.db.context);
    window.txtDiver_First_Dive_Number->setValue(101);
    window.txtMinutes->setValue(15);
    window.txtSystem_Web_Updates_Interval->setValue(21);
    // The renumbering, the last write of the save, fails.
    Logbook::run("CREATE TRIGGER brokenNumbers BEFORE UPDATE OF Log_Dive_Number ON tblLog "
                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    window.cmdSaveClick();
    // The failure shows exactly one error message.
    QCOMPARE(logbook.db.dialogs.shown().size(), 1);
    QCOMPARE(logbook.db.dialogs.shown().first().kind, platform::ScriptedDialogs::Kind::Error);
    QVERIFY(window.result() != QDialog::Accepted);
    // None of the save's earlier writes survived: dives, diver row and interval are all as before.
    QCOMPARE(rowsOf("tblLog"), dives);
    QCOMPARE(scalar("SELECT Diver_First_Dive_Number || '/' || Diver_Previous_BT FROM tblDiver")
                 .toString(),
             QStringLiteral("1/0"));
    QVERIFY(scalar("SELECT System_Web_Updates_Interval FROM tblSystem").toInt() != 21);
    // The window shows what is stored.
    QCOMPARE(window.txtDiver_First_Dive_Number->value(), 1);
    QCOMPARE(window.txtMinutes->value(), 0);
}

void TestDiver::eachWindowOpensItsHelpTopic()
{
    Logbook logbook;
    // Each window is a temporary whose help click records its topic; the list shows the topics in
    // the order of the clicks.
    TfrmDiver(logbook.db.context, daytime::now()).cmdHelpClick();
    TfrmCourse(logbook.db.context, true, 0).cmdHelpClick();
    TfrmSettings(logbook.db.context).cmdHelpClick();
    QCOMPARE(logbook.help.shown, (QList<int>{5, 12, 10}));
}

// Creates the application object the windows need and runs every test slot.
QTEST_MAIN(TestDiver)
#include "tst_diver.moc"
