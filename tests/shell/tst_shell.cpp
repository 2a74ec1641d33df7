/*
 * Exercises the main window of the logbook program and the shell pieces around it: first-use
 * questions on activation, the windows its buttons and menus open, automatic and interactive
 * update checks, special synchronisation, the debug menu's maintenance actions, status-bar hints,
 * the donation address, the about box, the help service and the single-instance gate. The Shell
 * helper seeds a TestDatabase, installs the record rules before opening it, and hands
 * TfrmCommandCentre window openers that only append a name to Shell::opened. Each test then
 * compares that list, and what ScriptedDialogs recorded, with what a row of its data table
 * expects. Scripted answers must be queued before the action that asks for them.
 */
#include "common/modalwindows.h"
#include "common/testdatabase.h"

#include "engine/recordrules.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "platform/dataset.h"
#include "platform/daytime.h"
#include "platform_widgets/hotimagebutton.h"
#include "shell/donation.h"
#include "shell/frmabout.h"
#include "shell/frmcommandcentre.h"
#include "shell/frmhelp.h"
#include "shell/helpbrowser.h"
#include "shell/instancegate.h"
#include "shell/productinfo.h"
#include "shell/updaterules.h"
#include "shell/windowopeners.h"
#include "updates/updatemessages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrlQuery>

#include <memory>

using namespace shell;
using platform::ScriptedDialogs;

namespace {

// A help file path that cannot exist, so a help service built from it reports itself unavailable;
// Shell uses it by default, so no test opens a help window unless it passes the real file.
const QString missingHelpFile = QStringLiteral("/nonexistent/Thalassix.qch");

// Today as the day number that platform::daytime uses for stored dates; tests subtract whole days
// from it, so today() - 7 is seven days ago and adding 0.5 moves to noon of that day.
double today()
{
    return platform::daytime::fromDate(QDate::currentDate());
}

// Turns a synchronise mode into the word recorded after "synchronise " in Shell::opened, so rows
// can expect strings such as "synchronise recover".
QString modeName(SynchroniseMode mode)
{
    switch (mode) {
    case SynchroniseMode::Normal:
        return QStringLiteral("normal");
    case SynchroniseMode::Recover:
        return QStringLiteral("recover");
    case SynchroniseMode::Rebuild:
        return QStringLiteral("rebuild");
    }
    // Reached only for a value outside the three enumerators; it gives an empty word instead of
    // leaving the function without a return value.
    return {};
}

// A logbook opened from the seed and a main window whose windows only record that they
// were opened.
class Shell
{
public:
    // Debug mode is set on the context before the record rules are installed and the database is
    // opened, so both see it. With synchronisationExists false the Synchronise opener is cleared,
    // which lets a test see how the first-use question behaves with no synchronisation window. The
    // window is built last, on the open database, with the recording openers.
    explicit Shell(bool debugMode = false, const QString &helpFile = missingHelpFile,
                   bool synchronisationExists = true)
    {
        db.context.debugMode = debugMode;
        engine::installRecordRules(*db.data, db.context);
        db.open();
        WindowOpeners windows = recordingWindows();
        if (!synchronisationExists)
            windows.Synchronise = nullptr;
        window = std::make_unique<TfrmCommandCentre>(db.context, windows, helpFile);
    }

    // A logbook synchronised before has its identity in the internet logbook.
    void setSystem(double lastSynchronise, bool webUpdates = false, int interval = 7,
                   double lastUpdate = 0)
    {
        // Diver_ID 7 marks an identity in the internet logbook whenever a last synchronisation is
        // given, and 0 marks none, so the diver row and the system row agree; setSystem(0) leaves
        // a fresh, unidentified logbook.
        setDiver({{QStringLiteral("Diver_ID"), lastSynchronise > 0 ? 7 : 0}});
        // All four system fields are written within one edit and post, so they land together.
        platform::DataSet &system = *db.data->qrySystem;
        system.edit();
        system.setValue(QStringLiteral("System_Last_Synchronise"), lastSynchronise);
        system.setValue(QStringLiteral("System_Web_Updates"), webUpdates);
        system.setValue(QStringLiteral("System_Web_Updates_Interval"), interval);
        system.setValue(QStringLiteral("System_Last_Update"), lastUpdate);
        system.post();
    }

    // Writes any set of diver fields in one edit and post; the keys are column names, and
    // QVariantMap visits them in key order.
    void setDiver(const QVariantMap &values)
    {
        platform::DataSet &diver = *db.data->qryDiver;
        diver.edit();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            diver.setValue(it.key(), it.value());
        diver.post();
    }

    // Finds a top-level menu by its exact caption, ampersands and ellipsis included; it returns
    // null when no caption matches, and item() calls actions() on that result, so captions must be
    // spelled exactly as the window builds them.
    QMenu *menu(const QString &title) const
    {
        for (QAction *action : window->menuBar()->actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    // Looks up an entry of the named menu by exact text; it returns null when the menu has no such
    // entry.
    QAction *item(const QString &menuTitle, const QString &text) const
    {
        for (QAction *action : menu(menuTitle)->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // The special synchronisation entries sit in a submenu found by object name rather than by
    // caption; an unknown text gives null.
    QAction *specialItem(const QString &text) const
    {
        const auto *special =
            window->findChild<QMenu *>(QStringLiteral("mnuSpecialSynchronisation"));
        for (QAction *action : special->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // "cmdLogBook" clicks that picture button; "Window/Logbook" picks that menu item.
    void trigger(const QString &control)
    {
        // Names starting with "cmd" are buttons found by object name and clicked; anything else is
        // read as menu/item.
        if (control.startsWith(QLatin1String("cmd"))) {
            window->findChild<QAbstractButton *>(control)->click();
            return;
        }
        // "Tools/Program Settings" gives menu "Tools" and item "Program Settings"; only the first
        // two parts are read.
        const QStringList path = control.split(QLatin1Char('/'));
        item(path.at(0), path.at(1))->trigger();
    }

    // Counts only Question dialogs among everything ScriptedDialogs showed, so information
    // messages such as update texts do not add to it.
    int questionCount() const
    {
        return int(std::count_if(db.dialogs.shown().cbegin(), db.dialogs.shown().cend(),
                                 [](const ScriptedDialogs::Shown &shown) {
                                     return shown.kind == ScriptedDialogs::Kind::Question;
                                 }));
    }

    // Owns the scripted dialogs and the context shared with the window and with
    // subCheckForUpdates.
    TestDatabase db;
    // One name per opener call, in call order; tests compare the whole list, so order and repeats
    // both count.
    QStringList opened;
    // Declared after db, so it is destroyed before the database it uses; one test resets it early
    // to close the window.
    std::unique_ptr<TfrmCommandCentre> window;

private:
    // Each opener appends a name instead of showing a window. record returns a fresh lambda for
    // each name, and the lambda holds a pointer to a string literal, which lives as long as the
    // program.
    WindowOpeners recordingWindows()
    {
        const auto record = [this](const char *name) {
            return [this, name] { opened << QLatin1String(name); };
        };
        WindowOpeners windows;
        windows.ShowLocations = record("locations");
        windows.ShowLogbook = record("logbook");
        windows.ShowStatistics = record("statistics");
        windows.ShowCalculators = record("calculators");
        windows.ShowEquipmentList = record("equipment");
        windows.ShowDiverProfile = record("profile");
        windows.EditSettings = record("settings");
        windows.ShowAbout = record("about");
        // AskWhoYouAre always reports success, so the first-use path goes on to offer
        // synchronisation.
        windows.AskWhoYouAre = [this] {
            opened << QStringLiteral("who are you");
            return true;
        };
        // Records the mode as "synchronise normal", "synchronise recover" or "synchronise
        // rebuild".
        windows.Synchronise = [this](SynchroniseMode mode) {
            opened << QStringLiteral("synchronise ") + modeName(mode);
        };
        // Records which kind of check was asked for and still runs the real subCheckForUpdates, so
        // tests also see its messages and its effect on updateCheckPending.
        windows.CheckForUpdates = [this](UpdateCheckMode mode) {
            opened << (mode == UpdateCheckMode::Automatic ? QStringLiteral("automatic update check")
                                                          : QStringLiteral("update check"));
            subCheckForUpdates(db.context, mode);
        };
        return windows;
    }
};

// Fails the current test, with the statement as the message, when the statement does not execute;
// QVERIFY2 returns only from this helper, so the caller carries on and the failure is reported at
// the end.
void execLocal(const QString &sql)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

// Gives the first column of the first row, or an invalid QVariant when the query fails or returns
// no rows; an invalid QVariant also counts as null.
QVariant localValue(const QString &sql)
{
    QSqlQuery query = foundation::fnNewLocalQuery();
    if (!query.exec(sql) || !query.next())
        return {};
    return query.value(0);
}

// Receives what QDesktopServices would have opened in the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // URLs in the order they were handed over.
    QList<QUrl> urls;

public Q_SLOTS:
    // Registered by name with QDesktopServices::setUrlHandler, so it has to stay a slot with this
    // signature.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// Each slot that has a _data companion runs once per row of that table, and QFETCH reads the row's
// columns by the names given to addColumn.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstUseCheckOnActivation_data();
    void firstUseCheckOnActivation();
    void synchroniseNowLinkIsOneClick();
    void windowsOpenedFromTheMainWindow_data();
    void windowsOpenedFromTheMainWindow();
    void programWindowsOpenTheDiverWindows_data();
    void programWindowsOpenTheDiverWindows();
    void activationsOfTheWindow();
    void automaticUpdateCheck_data();
    void automaticUpdateCheck();
    void updateCheckOfASystemWideInstall_data();
    void updateCheckOfASystemWideInstall();
    void specialSynchronisationNeedsInternetIdentity_data();
    void specialSynchronisationNeedsInternetIdentity();
    void specialSynchronisationAsksFirst_data();
    void specialSynchronisationAsksFirst();
    void debugMenu_data();
    void debugMenu();
    void maintenanceWritesWithoutChangeTracking();
    void statusBarShowsTheHint_data();
    void statusBarShowsTheHint();
    void donationAddressHasThreeQueryValues_data();
    void donationAddressHasThreeQueryValues();
    void donationLinkTellsThenOpens();
    void aboutBoxVersionAndDiver_data();
    void aboutBoxVersionAndDiver();
    void helpTopicOfEveryContext_data();
    void helpTopicOfEveryContext();
    void helpWithoutHelpFileDoesNothing();
    void f1OpensTheTopicOfItsWindow();
    void helpWindowsCloseWithTheMainWindow();
    void helpCanBeReadFromAModalWindow_data();
    void helpCanBeReadFromAModalWindow();
    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();
    void secondStartOnAFolder_data();
    void secondStartOnAFolder();
    void showRequestBringsTheWindowBack();
};

// lastSynchronise 0 means never synchronised; named sets first and last name; answer is given to
// every question; questions counts the questions over two activations; opened is the expected
// record before any automatic update check is added.
void TestShell::firstUseCheckOnActivation_data()
{
    QTest::addColumn<double>("lastSynchronise");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("synchronisationExists");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("opened");

    const QString normal = QStringLiteral("synchronise normal");
    const QString who = QStringLiteral("who are you");
    // Without a name the diver is asked who they are before the question, and that opener runs
    // even when the answer is No.
    QTest::newRow("fresh logbook, unnamed, No")
        << 0.0 << false << false << true << 1 << QStringList{who};
    QTest::newRow("fresh logbook, unnamed, Yes")
        << 0.0 << false << true << true << 1 << QStringList{who, normal};
    QTest::newRow("fresh logbook, named, Yes")
        << 0.0 << true << true << true << 1 << QStringList{normal};
    // With no synchronisation opener a Yes opens nothing, yet the question is still asked once.
    QTest::newRow("fresh logbook, Yes, no synchronisation window yet")
        << 0.0 << true << true << false << 1 << QStringList();
    // A stamp of a past synchronisation stops the question altogether; the overdue update check
    // runs instead.
    QTest::newRow("synchronised before")
        << 45000.25 << false << false << true << 0 << QStringList();
}

// Once per run, a logbook never synchronised asks who the diver is when it does not know,
// then offers the synchronisation; the logbook stays usable whatever the answers.
void TestShell::firstUseCheckOnActivation()
{
    QFETCH(double, lastSynchronise);
    QFETCH(bool, named);
    QFETCH(bool, answer);
    QFETCH(bool, synchronisationExists);
    QFETCH(int, questions);
    QFETCH(QStringList, opened);

    // Only the row without a synchronisation window passes false here.
    Shell shell(false, missingHelpFile, synchronisationExists);
    // An update check long overdue must still wait for the first synchronisation.
    shell.setSystem(lastSynchronise, true, 7, today() - 30);
    if (named)
        shell.setDiver({{QStringLiteral("Diver_First_Name"), QStringLiteral("Ann")},
                        {QStringLiteral("Diver_Last_Name"), QStringLiteral("O'Hara")}});
    // Only a logbook synchronised before runs the automatic check that setSystem made overdue, and
    // it comes after anything else, so it is appended to the expected list.
    if (lastSynchronise > 0)
        opened << QStringLiteral("automatic update check");
    // One answer is queued per activation; the second stays unused in every row, because at most
    // one question is expected.
    shell.db.dialogs.queueAnswer(answer);
    shell.db.dialogs.queueAnswer(answer);

    // Two activations in a row: the question is asked once per run, so the second one must ask
    // nothing.
    shell.window->FormActivate();
    shell.window->FormActivate();

    QCOMPARE(shell.questionCount(), questions);
    if (questions > 0) {
        // Only the first text is checked; it is the synchronisation question because the
        // who-are-you opener records a name instead of showing a dialog.
        QCOMPARE(shell.db.dialogs.texts().first(),
                 QStringLiteral("Your logbook has not been synchronised with the internet "
                                "logbook yet.\nTo synchronise you must be connected to the "
                                "Internet.\nDo you want to synchronise it now?\n\nYou can use "
                                "Thalassix meanwhile and synchronise later with \"Synchronise "
                                "now\" at the foot of the main window."));
    }
    QCOMPARE(shell.opened, opened);
    // The link at the foot stays visible exactly while the logbook has never been synchronised.
    QCOMPARE(shell.window->findChild<QLabel *>(QStringLiteral("lblSynchroniseNow"))->isHidden(),
             lastSynchronise > 0);
}

// The link at the foot of the main window synchronises with one click.
void TestShell::synchroniseNowLinkIsOneClick()
{
    // setSystem(0) leaves a fresh logbook, so the link shows; emitting linkActivated acts as a
    // click and must open synchronisation without a question.
    Shell shell;
    shell.setSystem(0);
    auto *link = shell.window->findChild<QLabel *>(QStringLiteral("lblSynchroniseNow"));
    QVERIFY(!link->isHidden());
    Q_EMIT link->linkActivated(QStringLiteral("#"));
    QCOMPARE(shell.opened, QStringList{QStringLiteral("synchronise normal")});
}

// Builds one row per control that opens a window. Windows reachable by button and by menu get rows
// for both, each control is tried on a synchronised and on a fresh logbook, and every row expects
// no question.
void TestShell::windowsOpenedFromTheMainWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("synchronised");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("opened");

    // A null menuItem means only one control exists; Statistics has only a menu item, kept in the
    // first field, which trigger() reads as menu/item because it does not start with "cmd".
    const struct
    {
        const char *button;
        const char *menuItem;
        const char *window;
    } guarded[] = {
        {"cmdDivingLocations", "Window/Diving Locations", "locations"},
        {"cmdLogBook", "Window/Logbook", "logbook"},
        {"cmdCalculators", nullptr, "calculators"},
        {"cmdMyEquipment", "Window/My Equipment", "equipment"},
        {"cmdAboutMe", "Window/About Me", "profile"},
        {"Window/Statistics…", nullptr, "statistics"},
    };
    // Each guarded control yields two rows, "<control>, synchronised" and "<control>, fresh
    // logbook".
    for (const auto &g : guarded) {
        const QStringList controls =
            g.menuItem ? QStringList{QString::fromUtf8(g.button), QString::fromUtf8(g.menuItem)}
                       : QStringList{QString::fromUtf8(g.button)};
        for (const QString &control : controls) {
            QTest::addRow("%s, synchronised", qPrintable(control))
                << control << true << false << false << QStringList{QLatin1String(g.window)};
            // A logbook never synchronised is usable: nothing is asked on the way.
            QTest::addRow("%s, fresh logbook", qPrintable(control))
                << control << false << false << false << QStringList{QLatin1String(g.window)};
        }
    }
    // These are tried on a fresh logbook only; the doubled ampersand is how the menu caption holds
    // a literal ampersand, and the picture button cmdTravel opens the about window.
    const struct
    {
        const char *control;
        const char *window;
    } unguarded[] = {
        {"Window/Calculators && Planners", "calculators"},
        {"cmdTravel", "about"},
        {"Help/About Thalassix", "about"},
        {"Tools/Program Settings", "settings"},
        {"Tools/Synchronise Logbook and Update Dive Sites", "synchronise normal"},
        {"Tools/Check for Program Updates", "update check"},
    };
    // The control string doubles as the row name.
    for (const auto &u : unguarded) {
        QTest::addRow("%s, fresh logbook", u.control)
            << QString::fromLatin1(u.control) << false << false << false
            << QStringList{QLatin1String(u.window)};
    }
}

void TestShell::windowsOpenedFromTheMainWindow()
{
    QFETCH(QString, control);
    QFETCH(bool, synchronised);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QStringList, opened);

    // asked is false in every row, so the queued answer is never consumed and questionCount must
    // stay 0.
    Shell shell;
    // Three days ago for a synchronised logbook, 0 for a fresh one.
    shell.setSystem(synchronised ? today() - 3 : 0);
    shell.db.dialogs.queueAnswer(answer);

    shell.trigger(control);

    // Compared as 1 or 0 so that a row expecting a question would also work.
    QCOMPARE(shell.questionCount(), asked ? 1 : 0);
    QCOMPARE(shell.opened, opened);
}

// Checks that the real openers from fnProgramWindows show the diver window and the settings
// window, identified by object name.
void TestShell::programWindowsOpenTheDiverWindows_data()
{
    QTest::addColumn<bool>("profile");
    QTest::addColumn<QString>("window");
    QTest::newRow("About Me") << true << "frmDiver";
    QTest::newRow("Program Settings") << false << "frmSettings";
}

// Uses a plain TestDatabase instead of Shell, since the recording openers would replace the real
// ones.
void TestShell::programWindowsOpenTheDiverWindows()
{
    QFETCH(bool, profile);
    QFETCH(QString, window);
    TestDatabase db;
    engine::installRecordRules(*db.data, db.context);
    db.open();
    const WindowOpeners windows = fnProgramWindows(db.context);
    QString shown;
    // The first callback finds the active modal widget; the second records its object name and
    // closes it.
    whenShown([] { return QApplication::activeModalWidget(); },
              [&shown](QWidget &modal) {
                  shown = modal.objectName();
                  modal.close();
              });
    // Runs one of the two openers depending on the row.
    profile ? windows.ShowDiverProfile() : windows.EditSettings();
    QCOMPARE(shown, window);
}

// Drives real activation events instead of calling FormActivate directly, covering a return from
// another program window and a return from a message box.
void TestShell::activationsOfTheWindow()
{
    Shell shell;
    shell.setSystem(0);
    shell.window->show();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
    // QTRY_COMPARE waits because the activation, and with it the question, arrives through the
    // event loop.
    QTRY_COMPARE(shell.questionCount(), 1);
    auto *link = shell.window->findChild<QLabel *>(QStringLiteral("lblSynchroniseNow"));
    QVERIFY(!link->isHidden());

    // Back from another window of the program, where the logbook was synchronised: a new
    // activation, which asks nothing again in this run.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    shell.setDiver({{QStringLiteral("Diver_ID"), 7}});
    shell.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
    // The new activation rereads the diver row and hides the link once Diver_ID is set.
    QTRY_VERIFY(link->isHidden());
    QCOMPARE(shell.questionCount(), 1);

    // Back from a message box: the same activation goes on.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Thalassix"), QStringLiteral("Note"));
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Diver_ID goes back to 0 while the box is up, so if the return counted as a new activation
    // the link would show again.
    shell.setDiver({{QStringLiteral("Diver_ID"), 0}});
    box.hide();
    shell.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.window.get()));
    // A fixed wait instead of QTRY, because the check is that nothing changes.
    QTest::qWait(50);
    QVERIFY(link->isHidden());
    QCOMPARE(shell.questionCount(), 1);
}

// A check is due only when more than interval days have passed: a check 8 days ago with interval 7
// gives one check, exactly 7 days or 6.5 days (7 days ago at noon) gives none. Interval 0 checks
// on any earlier day, and pending false means this run has already checked.
void TestShell::automaticUpdateCheck_data()
{
    QTest::addColumn<double>("lastSynchronise");
    QTest::addColumn<bool>("webUpdates");
    QTest::addColumn<int>("interval");
    QTest::addColumn<double>("lastUpdate");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("checks");

    // Twenty days since the synchronisation, so the first-use question does not stand in the way
    // of the check.
    const double synchronised = today() - 20;
    QTest::newRow("interval 7, last check 8 days ago")
        << synchronised << true << 7 << today() - 8 << true << 1;
    QTest::newRow("interval 7, last check 7 days ago")
        << synchronised << true << 7 << today() - 7 << true << 0;
    QTest::newRow("interval 7, last check 7 days ago at noon")
        << synchronised << true << 7 << today() - 7 + 0.5 << true << 0;
    QTest::newRow("never checked") << synchronised << true << 7 << 0.0 << true << 1;
    QTest::newRow("interval 0, checked yesterday")
        << synchronised << true << 0 << today() - 1 << true << 1;
    QTest::newRow("automatic checks off") << synchronised << false << 7 << 0.0 << true << 0;
    QTest::newRow("already checked in this run") << synchronised << true << 7 << 0.0 << false << 0;
    // Due for a check, but without a first synchronisation none runs.
    QTest::newRow("never synchronised") << 0.0 << true << 7 << 0.0 << true << 0;
}

void TestShell::automaticUpdateCheck()
{
    QFETCH(double, lastSynchronise);
    QFETCH(bool, webUpdates);
    QFETCH(int, interval);
    QFETCH(double, lastUpdate);
    QFETCH(bool, pending);
    QFETCH(int, checks);

    Shell shell;
    shell.setSystem(lastSynchronise, webUpdates, interval, lastUpdate);
    // updateCheckPending lives on the context, which the window and subCheckForUpdates share.
    shell.db.context.updateCheckPending = pending;

    // Three activations, yet at most one check may run, so checks is 0 or 1 whatever the count.
    for (int activation = 0; activation < 3; ++activation)
        shell.window->FormActivate();

    // A fresh logbook is also asked who the diver is.
    QCOMPARE(shell.opened.filter(QStringLiteral("update")),
             QStringList(checks, QStringLiteral("automatic update check")));
    // The pending flag is cleared exactly when a check ran: pending true with one check gives
    // false, pending true with no check due stays true, and pending false stays false.
    QCOMPARE(shell.db.context.updateCheckPending, pending && checks == 0);
}

// A program folder the diver cannot write is a system-wide install: its updates come
// through the system's packages, which only the interactive check says. The diver's own
// copy is checked against the internet logbook, here out of reach.
void TestShell::updateCheckOfASystemWideInstall_data()
{
    // "{own}" is replaced at run time by the test database folder, which the diver can write;
    // /proc cannot be written, and a folder that does not exist is treated like a system-wide one.
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<UpdateCheckMode>("mode");
    QTest::addColumn<QStringList>("told");
    // The expected text comes from the same function the update check uses.
    const QStringList packages{fnSystemPackagesUpdateText()};
    QTest::newRow("system-wide, interactive")
        << "/proc" << UpdateCheckMode::Interactive << packages;
    QTest::newRow("system-wide, automatic")
        << "/proc" << UpdateCheckMode::Automatic << QStringList();
    QTest::newRow("diver's own copy, interactive")
        << "{own}" << UpdateCheckMode::Interactive
        << QStringList{QString::fromLatin1(updates::msgCheckFailed)};
    QTest::newRow("diver's own copy, automatic")
        << "{own}" << UpdateCheckMode::Automatic << QStringList();
    QTest::newRow("missing folder, interactive")
        << "/nonexistent/bin" << UpdateCheckMode::Interactive << packages;
}

void TestShell::updateCheckOfASystemWideInstall()
{
    QFETCH(QString, programFolder);
    QFETCH(UpdateCheckMode, mode);
    QFETCH(QStringList, told);
    Shell shell;
    // The program folder is passed explicitly, so the result does not depend on where the test
    // binary lives.
    programFolder.replace(QStringLiteral("{own}"), shell.db.folder());
    shell.db.context.updateCheckPending = true;

    // Called directly, without the window, so only the update check runs.
    subCheckForUpdates(shell.db.context, mode, programFolder);

    // Automatic checks show nothing in either case; the diver's own copy reports a failed check
    // only when asked interactively.
    QCOMPARE(shell.db.dialogs.texts(), told);
    // Every mode and folder clears the pending flag, so a skipped or failed check is not retried
    // in the same run.
    QVERIFY(!shell.db.context.updateCheckPending);
}

void TestShell::specialSynchronisationNeedsInternetIdentity_data()
{
    QTest::addColumn<int>("diverId");
    QTest::addColumn<bool>("visible");

    // Only a positive identity shows the special synchronisation entries; 0 and -1 both hide them.
    QTest::newRow("no identity") << 0 << false;
    QTest::newRow("identity 1") << 1 << true;
    QTest::newRow("identity 73154") << 73154 << true;
    QTest::newRow("negative") << -1 << false;
}

void TestShell::specialSynchronisationNeedsInternetIdentity()
{
    QFETCH(int, diverId);
    QFETCH(bool, visible);

    Shell shell;
    shell.setDiver({{QStringLiteral("Diver_ID"), diverId}});

    // Visibility is settled when the Tools menu is about to show, so the signal is emitted by hand
    // before it is read.
    Q_EMIT shell.menu(QStringLiteral("Tools"))->aboutToShow();

    const auto *special =
        shell.window->findChild<QMenu *>(QStringLiteral("mnuSpecialSynchronisation"));
    QCOMPARE(special->menuAction()->isVisible(), visible);
    // The action N3 follows the same rule as the submenu.
    QCOMPARE(shell.window->findChild<QAction *>(QStringLiteral("N3"))->isVisible(), visible);
}

void TestShell::specialSynchronisationAsksFirst_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("opened");

    const QString recover = QStringLiteral("Recover Dive Logs from the Internet");
    const QString rebuild = QStringLiteral("Rebuild Internet Logbook from Thalassix Logbook");
    const QString recoverQuestion = QStringLiteral(
        "This option will delete all your dive logs in this program and replace them with those "
        "you have on the Internet.\nUse this option with caution and only when your Internet "
        "dive logs are complete.\nDo you want to continue?");
    const QString rebuildQuestion = QStringLiteral(
        "This option will delete all your dive logs on the Internet and replace them with those "
        "you have in this program.\nUse this option with caution and only when your dive logs "
        "in this program are complete.\nDo you want to continue?");
    // Each special mode has its own warning; Yes opens synchronisation in that mode and No opens
    // nothing.
    QTest::newRow("recover, Yes") << recover << true << recoverQuestion
                                  << QStringList{QStringLiteral("synchronise recover")};
    QTest::newRow("recover, No") << recover << false << recoverQuestion << QStringList();
    QTest::newRow("rebuild, Yes") << rebuild << true << rebuildQuestion
                                  << QStringList{QStringLiteral("synchronise rebuild")};
    QTest::newRow("rebuild, No") << rebuild << false << rebuildQuestion << QStringList();
}

void TestShell::specialSynchronisationAsksFirst()
{
    QFETCH(QString, item);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(QStringList, opened);

    Shell shell;
    // One answer for the single confirmation.
    shell.db.dialogs.queueAnswer(answer);

    shell.specialItem(item)->trigger();

    // Exactly one dialog, the warning for that mode.
    QCOMPARE(shell.db.dialogs.texts(), QStringList{question});
    QCOMPARE(shell.opened, opened);
}

void TestShell::debugMenu_data()
{
    QTest::addColumn<bool>("debugMode");
    QTest::newRow("normal run") << false;
    QTest::newRow("debug run") << true;
}

// The BRAXO menu is built in every run but is visible only in debug mode, with four items in a
// fixed order.
void TestShell::debugMenu()
{
    QFETCH(bool, debugMode);

    Shell shell(debugMode);
    // The menu is looked up by caption even when hidden, so the item list is checked in both runs.
    QMenu *braxo = shell.menu(QStringLiteral("BRAXO"));
    QCOMPARE(braxo->menuAction()->isVisible(), debugMode);

    QStringList items;
    for (const QAction *action : braxo->actions())
        items << action->text();
    QCOMPARE(items,
             (QStringList{QStringLiteral("Test Stored Procedure"),
                          QStringLiteral("Populate location notes with names"),
                          QStringLiteral("Fix Location ID"), QStringLiteral("Get AppData")}));

    // A region with empty notes, so the check below shows that the two items tried here leave the
    // data alone.
    execLocal(
        QStringLiteral("INSERT INTO tblRegion (Region_Seq, Region_Name) VALUES (900, 'Bay')"));
    // Neither item shows a dialog or opens a window in the test environment.
    shell.item(QStringLiteral("BRAXO"), QStringLiteral("Test Stored Procedure"))->trigger();
    shell.item(QStringLiteral("BRAXO"), QStringLiteral("Get AppData"))->trigger();
    QVERIFY(shell.db.dialogs.shown().isEmpty());
    QVERIFY(shell.opened.isEmpty());
    QVERIFY(localValue(QStringLiteral("SELECT Region_Notes FROM tblRegion WHERE Region_Seq = 900"))
                .isNull());
}

// Debug mode makes the maintenance items reachable. The tables are emptied first, so the
// group_concat results below cover only the rows inserted here.
void TestShell::maintenanceWritesWithoutChangeTracking()
{
    Shell shell(true);
    for (const char *table : {"tblLog", "tblLocationRegion", "tblLocation", "tblRegion"})
        execLocal(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The same change stamp on every inserted row; the final query counts rows whose stamp moved,
    // and it must find none.
    const double stamp = 40000.5;
    // Malta is country 136, Egypt 66.
    execLocal(QStringLiteral("INSERT INTO tblRegion (Region_Seq, Country_ID, Region_Name, "
                             "Region_Notes, Change_DateTime) VALUES (900, 136, 'Bay of O''Neil', "
                             "'old', %1), (905, 66, 'Other Bay', 'old', %1)")
                  .arg(stamp));
    // Location 902 has Location_ID 0, and 903 and 904 share the name Twin but sit in different
    // regions.
    execLocal(
        QStringLiteral(
            "INSERT INTO tblLocation (Location_Seq, Location_ID, Location_Name, Change_DateTime) "
            "VALUES (901, 77, 'Blue Hole', %1), (902, 0, 'Reef & Wall', %1), "
            "(903, 88, 'Twin', %1), (904, 99, 'Twin', %1)")
            .arg(stamp));
    execLocal(QStringLiteral("INSERT INTO tblLocationRegion (Location_Seq, Region_Seq) VALUES "
                             "(901, 900), (902, 900), (903, 900), (904, 905)"));
    // Traced with the catalogue: dive 1 matches Blue Hole and gets 77, dive 2 names an unknown
    // site and gets 0, dive 4 finds the Twin of the Egyptian region, 99, dive 5 finds a site whose
    // own ID is 0, dive 6 names a region outside its country and gets 0, and dive 7 finds the
    // other Twin, 88, despite its letter case and the trailing blank after its region.
    execLocal(
        QStringLiteral("INSERT INTO tblLog (Log_Seq, Diver_Seq, Log_Date, Log_Country, Log_Region, "
                       "Log_Location, Location_ID, Log_Sync_Status, Change_DateTime) VALUES "
                       "(1, 1, 40000, 'Malta', 'Bay of O''Neil', 'Blue Hole', 5, 0, %1), "
                       "(2, 1, 40001, 'Malta', 'Bay of O''Neil', 'Unknown Rock', 5, 2, %1), "
                       "(3, 1, 40002, 'Malta', 'Bay of O''Neil', 'Blue Hole', 0, 3, %1), "
                       "(4, 1, 40003, 'Egypt', 'Other Bay', 'Twin', 0, 0, %1), "
                       "(5, 1, 40004, 'Malta', 'Bay of O''Neil', 'Reef & Wall', 6, 1, %1), "
                       "(6, 1, 40005, 'Egypt', 'Bay of O''Neil', 'Blue Hole', 77, 0, %1), "
                       "(7, 1, 40006, 'malta', 'bay of o''neil ', 'TWIN', 0, 0, %1)")
            .arg(stamp));
    // The catalogue is prepared from the rows just inserted, before the maintenance items run.
    locations::subPrepareCatalogue(shell.db.context);

    shell.item(QStringLiteral("BRAXO"), QStringLiteral("Populate location notes with names"))
        ->trigger();
    shell.item(QStringLiteral("BRAXO"), QStringLiteral("Fix Location ID"))->trigger();

    QVERIFY(shell.db.dialogs.shown().isEmpty());
    // Region notes get the region name, its doubled quote read back as one apostrophe.
    QCOMPARE(
        localValue(QStringLiteral("SELECT Region_Notes FROM tblRegion WHERE Region_Seq = 900")),
        QVariant(QStringLiteral("Bay of O'Neil")));
    // Each location's notes get its own name, ampersand included.
    QCOMPARE(localValue(QStringLiteral("SELECT group_concat(Location_Notes, '|') FROM "
                                       "(SELECT Location_Notes FROM tblLocation WHERE "
                                       "Location_Seq >= 901 ORDER BY Location_Seq)")),
             QVariant(QStringLiteral("Blue Hole|Reef & Wall|Twin|Twin")));
    // Deleted dives are fixed too; a site is found by its country and region with it, in
    // any letter case.
    QCOMPARE(localValue(QStringLiteral("SELECT group_concat(Location_ID, ',') FROM "
                                       "(SELECT Location_ID FROM tblLog ORDER BY Log_Seq)")),
             QVariant(QStringLiteral("77,0,77,99,0,0,88")));
    // Sync statuses keep their inserted values, so fixing IDs marks no dive for synchronisation.
    QCOMPARE(localValue(QStringLiteral("SELECT group_concat(Log_Sync_Status, ',') FROM "
                                       "(SELECT Log_Sync_Status FROM tblLog ORDER BY Log_Seq)")),
             QVariant(QStringLiteral("0,2,3,0,1,0,0")));
    // Adds three counts of rows whose stamp differs from the inserted one; any write through
    // change tracking would make the sum nonzero.
    const QString unchangedStamps = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM tblLog WHERE Change_DateTime <> %1) + "
        "(SELECT COUNT(*) FROM tblLocation WHERE Location_Seq >= 901 AND Change_DateTime <> %1) + "
        "(SELECT COUNT(*) FROM tblRegion WHERE Region_Seq = 900 AND Change_DateTime <> %1)");
    QCOMPARE(localValue(unchangedStamps.arg(stamp)).toInt(), 0);
}

// One row per picture button on the main window, with the hint it puts in the status bar.
void TestShell::statusBarShowsTheHint_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");

    QTest::newRow("locations") << "cmdDivingLocations"
                               << "Search World's diving locations";
    QTest::newRow("logbook") << "cmdLogBook"
                             << "Open diver's logbook";
    QTest::newRow("calculators") << "cmdCalculators"
                                 << "Plan your dives";
    QTest::newRow("equipment") << "cmdMyEquipment"
                               << "Maintain your diving equipment";
    QTest::newRow("about me") << "cmdAboutMe"
                              << "Enter your details and qualifications";
    QTest::newRow("about Thalassix") << "cmdTravel"
                                     << "Thalassix Program Information";
}

// A hot picture button shows its hint in the status bar, and leaving it clears the text.
void TestShell::statusBarShowsTheHint()
{
    QFETCH(QString, button);
    QFETCH(QString, hint);

    Shell shell;
    auto *picture = shell.window->findChild<platform::THotImageButton *>(button);
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    // Events are sent directly to the button, so the window need not be shown and no real mouse is
    // involved.
    QCoreApplication::sendEvent(picture, &enter);
    QVERIFY(picture->isHot());
    QCOMPARE(shell.window->statusText(), hint);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(picture, &leave);
    QVERIFY(!picture->isHot());
    QCOMPARE(shell.window->statusText(), QString());
}

// Each row holds characters that break a naively built query: ampersands, blanks, = # ? and +,
// letters beyond ASCII, and all-empty fields.
void TestShell::donationAddressHasThreeQueryValues_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("email");

    QTest::newRow("ampersand and blanks") << "Tom & Jerry"
                                          << "Mc Dive"
                                          << "tom jerry@example.org";
    QTest::newRow("query delimiters") << "A=B&C=D"
                                      << "x#y?z"
                                      << "a+b@example.org";
    QTest::newRow("letters beyond ASCII") << "Zoë"
                                          << "Núñez Ørsted"
                                          << "zoe@example.org";
    QTest::newRow("empty diver row") << ""
                                     << ""
                                     << "";
}

void TestShell::donationAddressHasThreeQueryValues()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, email);

    // Built straight from the three strings, with no database involved.
    const QUrl address = fnDonationAddress(first, last, email);

    QVERIFY(address.isValid());
    QCOMPARE(address.path(), QStringLiteral("/thalassix/thalassix-donate.php"));
    // FullyEncoded percent-encodes the values, so exactly two ampersands separate three pairs, and
    // neither blanks nor plus signs appear.
    const QString encoded = address.query(QUrl::FullyEncoded);
    QCOMPARE(encoded.count(QLatin1Char('&')), 2);
    QVERIFY(!encoded.contains(QLatin1Char(' ')) && !encoded.contains(QLatin1Char('+')));
    // Read back as a web server reads a form query: "+" would be a blank there.
    QList<std::pair<QString, QString>> items;
    // Each pair must split into exactly a name and a value, so any = inside a value must have been
    // encoded.
    for (const QString &pair : encoded.split(QLatin1Char('&'))) {
        const QStringList parts = pair.split(QLatin1Char('='));
        QCOMPARE(parts.size(), 2);
        // fromPercentEncoding leaves a + unchanged, which is why the check above requires that
        // none appear.
        items.append({parts.at(0), QUrl::fromPercentEncoding(parts.at(1).toUtf8())});
    }
    const QList<std::pair<QString, QString>> expected{{QStringLiteral("First_Name"), first},
                                                      {QStringLiteral("Last_Name"), last},
                                                      {QStringLiteral("Email"), email}};
    // Names and order are fixed: First_Name, Last_Name, Email, each holding the row's text
    // unchanged.
    QCOMPARE(items, expected);
}

// The donation picture button first shows a message, then hands the address built from the diver
// row to the desktop services.
void TestShell::donationLinkTellsThenOpens()
{
    Shell shell;
    shell.setDiver({{QStringLiteral("Diver_First_Name"), QStringLiteral("Ann & Bo")},
                    {QStringLiteral("Diver_Last_Name"), QStringLiteral("Reef")},
                    {QStringLiteral("Diver_Email"), QStringLiteral("ann@example.org")}});
    UrlRecorder browser;
    // https URLs go to the recorder's open slot instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");

    // The program path does not exist; the about box is built here only to reach its donation
    // button.
    TfrmAbout about(shell.db.context, QStringLiteral("/nonexistent/thalassix"));
    about.findChild<QAbstractButton *>(QStringLiteral("Image4"))->click();
    // Removed straight after the click, before the recorder goes out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(
        shell.db.dialogs.texts(),
        QStringList{QStringLiteral("You will now be linked to secure server where you can "
                                   "safely make a donation to Thalassix program development.")});
    QCOMPARE(browser.urls,
             QList<QUrl>{fnDonationAddress(QStringLiteral("Ann & Bo"), QStringLiteral("Reef"),
                                           QStringLiteral("ann@example.org"))});
}

// A version stamp is the marker, then the version, then a NUL byte; with no marker or no file the
// about box falls back to 1.3.
void TestShell::aboutBoxVersionAndDiver_data()
{
    QTest::addColumn<QByteArray>("executable");
    QTest::addColumn<QString>("version");

    // The marker is joined from two halves at run time.
    const QByteArray marker = QByteArray("@@THALASSIX") + QByteArray("-VERSION@@:");
    QTest::newRow("stamped 2.0.9.14")
        << QByteArray("ELF...") + marker + "2.0.9.14" + '\0' << QStringLiteral("2.0.9.14");
    QTest::newRow("without version") << QByteArray("ELF... no marker") << QStringLiteral("1.3");
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("1.3");
}

void TestShell::aboutBoxVersionAndDiver()
{
    QFETCH(QByteArray, executable);
    QFETCH(QString, version);

    Shell shell;
    shell.setDiver({{QStringLiteral("Diver_First_Name"), QStringLiteral("Mara")},
                    {QStringLiteral("Diver_Last_Name"), QStringLiteral("Deep")}});
    const QString path = shell.db.folder() + QStringLiteral("/thalassix");
    // The missing-file row writes nothing, so the path does not exist.
    if (!executable.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(executable);
    }

    TfrmAbout about(shell.db.context, path);

    QCOMPARE(about.programVersion(), version);
    QCOMPARE(about.diverName(), QStringLiteral("Mara Deep"));
    const auto *close = about.findChild<QPushButton *>(QStringLiteral("cmdClose"));
    // Close is the default button, and Escape rejects and hides the dialog.
    QVERIFY(close->isDefault());
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    QCOMPARE(about.result(), int(QDialog::Rejected));
    QVERIFY(!about.isVisible());
}

// One row per help context, numbered from 0, paired with the title of its page.
void TestShell::helpTopicOfEveryContext_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("title");

    const char *titles[] = {"Thalassix Help",
                            "Diving Locations",
                            "The Logbook",
                            "Calculators and Planners",
                            "My Equipment",
                            "About Me",
                            "Log Entry",
                            "Dive Site",
                            "Diving Equipment",
                            "Equipment Service",
                            "Settings",
                            "Synchronise",
                            "Diving Qualification",
                            "Sharing Regions and Dive Sites"};
    // std::size keeps the row count in step with the titles array.
    for (int context = 0; context < int(std::size(titles)); ++context)
        QTest::addRow("context %d", context) << context << QString::fromLatin1(titles[context]);
}

void TestShell::helpTopicOfEveryContext()
{
    QFETCH(int, context);
    QFETCH(QString, title);

    // Reads the real help file, whose path is fixed when the tests are built.
    HelpService help(QStringLiteral(THALASSIX_HELP_FILE));
    QVERIFY(help.isAvailable());
    help.showTopic(context);

    QVERIFY(help.window());
    QVERIFY(help.window()->isVisible());
    QCOMPARE(help.window()->browser()->documentTitle(), title);
    // More than 200 characters shows the page has a body, not only a title.
    QVERIFY(help.window()->browser()->toPlainText().size() > 200);
}

// A missing file makes the service unavailable, and showTopic then creates no window.
void TestShell::helpWithoutHelpFileDoesNothing()
{
    HelpService help(missingHelpFile);
    QVERIFY(!help.isAvailable());
    help.showTopic(0);
    QVERIFY(!help.window());

    HelpService unknownTopic(QStringLiteral(THALASSIX_HELP_FILE));
    // An unknown context with a real file may leave a window, but never a visible one.
    unknownTopic.showTopic(99);
    QVERIFY(!unknownTopic.window() || !unknownTopic.window()->isVisible());
}

// F1 in a widget unrelated to the program opens nothing; in the main window it opens context 1,
// Diving Locations, and Program Help opens context 0.
void TestShell::f1OpensTheTopicOfItsWindow()
{
    Shell shell(false, QStringLiteral(THALASSIX_HELP_FILE));
    shell.setSystem(today() - 1);
    QWidget unrelated;

    // The unrelated widget carries no help context, so no help window is created.
    QTest::keyClick(&unrelated, Qt::Key_F1);
    QVERIFY(!shell.window->help().window());

    QTest::keyClick(shell.window.get(), Qt::Key_F1);
    QVERIFY(shell.window->help().window());
    QCOMPARE(shell.window->help().window()->browser()->documentTitle(),
             QStringLiteral("Diving Locations"));

    shell.item(QStringLiteral("Help"), QStringLiteral("Program Help"))->trigger();
    QCOMPARE(shell.window->help().window()->browser()->documentTitle(),
             QStringLiteral("Thalassix Help"));

    // Any window names its topic by the property; F1 in one of its fields finds it.
    QWidget editor;
    // Context 6 is Log Entry in the table above; the field has no such property, so F1 in it must
    // find its parent's.
    editor.setProperty("helpContext", 6);
    auto *field = new QLineEdit(&editor);
    QTest::keyClick(field, Qt::Key_F1);
    QCOMPARE(shell.window->help().window()->browser()->documentTitle(),
             QStringLiteral("Log Entry"));
}

// QPointer turns null when the help window is deleted, so resetting the main window must delete
// its help window, not only hide it.
void TestShell::helpWindowsCloseWithTheMainWindow()
{
    Shell shell(false, QStringLiteral(THALASSIX_HELP_FILE));
    shell.window->ProgramHelp1Click();
    const QPointer<TfrmHelp> help = shell.window->help().window();
    QVERIFY(help && help->isVisible());

    // Destroys the main window while the help window is still open.
    shell.window.reset();

    QVERIFY(!help);
}

// Help must respond to clicks while an application-modal dialog is open, whether it was first
// opened from the dialog or was already open.
void TestShell::helpCanBeReadFromAModalWindow_data()
{
    QTest::addColumn<bool>("helpOpenBefore");
    QTest::newRow("help first opened from the editor") << false;
    QTest::newRow("help already open from the main window") << true;
}

// Only the main window's help service is used, so both rows reach the same help window.
void TestShell::helpCanBeReadFromAModalWindow()
{
    QFETCH(bool, helpOpenBefore);

    Shell shell(false, QStringLiteral(THALASSIX_HELP_FILE));
    shell.setSystem(today() - 1);
    if (helpOpenBefore)
        shell.window->ProgramHelp1Click();
    // Every editor with a Help button is modal while it is open.
    QDialog editor;
    editor.setWindowModality(Qt::ApplicationModal);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Context 6 is Log Entry, so a successful click on Contents visibly changes the title.
    shell.window->help().showTopic(6);
    TfrmHelp *help = shell.window->help().window();
    QVERIFY(QTest::qWaitForWindowExposed(help));

    QWidget *contents = nullptr;
    // The Contents button is the widget behind the toolbar action of that text.
    const auto *tools = help->findChild<QToolBar *>();
    for (QAction *action : tools->actions()) {
        if (action->text() == QLatin1String("Contents"))
            contents = tools->widgetForAction(action);
    }
    // The click goes through the window handle at the button's centre, mapped into help window
    // coordinates, so it meets the same modal blocking a real click would.
    QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {},
                      contents->mapTo(help, contents->rect().center()));

    // Context 0's page shows that the click reached the help window.
    QCOMPARE(help->browser()->documentTitle(), QStringLiteral("Thalassix Help"));
}

void TestShell::closingTheMainWindowEndsTheProgram_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("File/Exit") << "File/Exit";
    QTest::newRow("title bar") << QString();
}

// Runs the real event loop: closing the main window, by menu or by title bar, must end it with
// code 0 even though another top-level widget and the help window are open.
void TestShell::closingTheMainWindowEndsTheProgram()
{
    QFETCH(QString, control);

    Shell shell(false, QStringLiteral(THALASSIX_HELP_FILE));
    shell.setSystem(today() - 1);
    shell.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell.window.get()));
    // Other windows of the program stay open on their own, as the logbook does.
    QWidget logbook;
    logbook.show();
    shell.window->ProgramHelp1Click();

    // A zero timer queues the close so it runs inside exec().
    QTimer::singleShot(0, shell.window.get(), [&shell, control] {
        if (control.isEmpty())
            shell.window->close();
        else
            shell.trigger(control);
    });
    // Ends the loop with a failure if the program would run on without its main window.
    QTimer stillRunning;
    // Two seconds is the limit before the loop is ended with code 1.
    stillRunning.setSingleShot(true);
    connect(&stillRunning, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    stillRunning.start(2000);

    // exec() returns only when the close ended the loop or the timer fired.
    QCOMPARE(QApplication::exec(), 0);
}

// Folders are relative to a temporary data folder; a path with ".." and a trailing slash names the
// same folder and must be refused like it.
void TestShell::secondStartOnAFolder_data()
{
    QTest::addColumn<QString>("secondFolder");
    QTest::addColumn<bool>("held");
    QTest::newRow("same folder") << "logbook" << false;
    QTest::newRow("same folder, spelled another way") << "logbook/../logbook/" << false;
    QTest::newRow("another folder") << "other" << true;
}

void TestShell::secondStartOnAFolder()
{
    QFETCH(QString, secondFolder);
    QFETCH(bool, held);
    QTemporaryDir data;
    QDir(data.path()).mkpath(QStringLiteral("logbook"));
    QDir(data.path()).mkpath(QStringLiteral("other"));
    // The first gate holds the logbook folder until it is reset below.
    auto first = std::make_unique<shell::TInstanceGate>(data.filePath(QStringLiteral("logbook")));
    QVERIFY(first->tryHold());
    // The spy is set up before the second start so the show request is not missed.
    QSignalSpy shown(first.get(), &shell::TInstanceGate::showRequested);

    shell::TInstanceGate second(data.filePath(secondFolder));
    QCOMPARE(second.tryHold(), held);
    if (held)
        return;
    // A refused start asks the holder to show itself; the signal arrives through the event loop,
    // hence the wait of up to five seconds.
    QVERIFY(second.askRunningToShow());
    QVERIFY(shown.wait(5000));

    // Once the first copy ends, a new start holds the folder.
    first.reset();
    // The second gate, under whichever spelling the row uses, holds the folder once the first is
    // gone.
    QVERIFY(second.tryHold());
    shell::TInstanceGate third(data.filePath(QStringLiteral("logbook")));
    // While the second gate holds, a third start on the plain path is refused and can still reach
    // the holder.
    QVERIFY(!third.tryHold());
    QVERIFY(third.askRunningToShow());
}

// subBringToFront must undo minimising and leave the window shown.
void TestShell::showRequestBringsTheWindowBack()
{
    QWidget window;
    window.show();
    window.setWindowState(Qt::WindowMinimized);
    // The window is minimised just before, so the call has a state to undo.
    shell::subBringToFront(window);
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QVERIFY(window.isVisible());
}

// QTEST_MAIN creates the QApplication that the widget tests need, and the moc include supplies the
// meta-object code for the Q_OBJECT classes in this file.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
