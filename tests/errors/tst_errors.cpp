/*
 * Qt Test cases checking how the application reports exceptions thrown from window handlers and
 * then keeps running. init installs an error reporter on the running TApplication that appends
 * each reported text to m_told, so every test starts with an empty list and checks what was
 * reported. The first test throws three kinds of exception from a button slot and compares the
 * reported text. The second holds a write lock on the logbook database from a second connection,
 * then triggers the logbook window's delete action. main must construct the TApplication before
 * qExec, because application() casts the core application instance to that type.
 */
#include "common/testdatabase.h"
#include "engine/recordrules.h"
#include "foundation/queries.h"
#include "locations/catalogue.h"
#include "logbook/frmlogbook.h"
#include "logbook/tfilter.h"
#include "platform/dataset.h"
#include "platform/dberror.h"
#include "platform_widgets/tapplication.h"

#include <QAction>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <stdexcept>

// An error that escapes a window's handler is told once, in the program's words with
// the database's own, and the program goes on.
class TestErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void errorInAHandlerIsToldAndTheProgramGoesOn_data();
    void errorInAHandlerIsToldAndTheProgramGoesOn();
    void deletingFromALockedLogbookIsToldAndChangesNothing();

private:
    platform::TApplication &application()
    {
        // The static_cast is valid only because main creates a TApplication before any test runs.
        return *static_cast<platform::TApplication *>(QCoreApplication::instance());
    }

    // Texts given to the error reporter, in order; init clears them before each test.
    QStringList m_told;
};

void TestErrors::init()
{
    m_told.clear();
    application().setErrorReporter([this](const QString &text) { m_told.append(text); });
}

void TestErrors::errorInAHandlerIsToldAndTheProgramGoesOn_data()
{
    // kind picks what the failing slot throws: 0 a DbError, 1 a platform::Error, and anything else
    // a std::runtime_error.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("database") << 0 << "the logbook database reported an error.\n\ndisk I/O error";
    QTest::newRow("program") << 1 << "Thalassix could not finish what you asked.\n\nno report";
    // This is a std::runtime_error whose message is the text "bad_alloc"; the row checks only that
    // this message follows the heading.
    QTest::newRow("other") << 2 << "unexpected error.\n\nbad_alloc";
}

void TestErrors::errorInAHandlerIsToldAndTheProgramGoesOn()
{
    QFETCH(int, kind);
    QFETCH(QString, told);
    QPushButton failing(QStringLiteral("Fail"));
    QPushButton working(QStringLiteral("Work"));
    connect(&failing, &QPushButton::clicked, this, [kind] {
        if (kind == 0)
            throw platform::DbError(QStringLiteral("disk I/O error"), QStringLiteral("UPDATE"));
        if (kind == 1)
            throw platform::Error(QStringLiteral("no report"));
        throw std::runtime_error("bad_alloc");
    });
    int worked = 0;
    connect(&working, &QPushButton::clicked, this, [&worked] { ++worked; });
    failing.show();
    working.show();

    // The click throws inside the clicked slot; exactly one report is expected, with the heading,
    // a blank line, then the exception's own message.
    QTest::mouseClick(&failing, Qt::LeftButton);
    QCOMPARE(m_told.size(), 1);
    QVERIFY2(m_told.first().contains(told), qPrintable(m_told.first()));
    QVERIFY(m_told.first().startsWith(QStringLiteral("Thalassix could not finish")));

    // The event loop and the windows go on as before.
    QTimer::singleShot(0, &working, &QPushButton::click);
    QTRY_COMPARE(worked, 1);
    QCOMPARE(m_told.size(), 1);
}

void TestErrors::deletingFromALockedLogbookIsToldAndChangesNothing()
{
    TestDatabase db;
    engine::installRecordRules(*db.data, db.context);
    db.open();
    locations::subPrepareCatalogue(db.context);
    db.context.logbookFilter = logbook::fnNewSearchFilter();
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblLog (Diver_Seq, Log_Dive_Number, Log_Date, Log_Sync_Status) "
                       "VALUES (1, 1, 45000, 0)")));
    logbook::ShowLogbook(db.context);
    logbook::TfrmLogbook *window = logbook::frmLogbook();
    QVERIFY(window);
    QVERIFY(!db.data->qryLogbook->isEmpty());

    {
        // A second named connection to the same file; BEGIN IMMEDIATE takes a write lock, so the
        // logbook's delete cannot write.
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(db.data->databasePath());
        QVERIFY(other.open());
        QSqlQuery lock(other);
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));

        // The queued yes answers the delete confirmation dialog without user input.
        db.dialogs.queueAnswer(true);
        auto *remove = window->findChild<QAction *>(QStringLiteral("cmdDelete"));
        QVERIFY(remove);
        QTimer::singleShot(0, remove, &QAction::trigger);
        // The 20-second timeout leaves room for the delete to wait on the busy database before the
        // error is reported.
        QTRY_COMPARE_WITH_TIMEOUT(m_told.size(), 1, 20000);
        QVERIFY2(m_told.first().contains(QStringLiteral("locked")), qPrintable(m_told.first()));
        QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
    }
    // This runs after the block so that other and lock are destroyed first, since Qt warns when a
    // connection still in use is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // The row inserted with Log_Sync_Status 0 survives, and the window's query still holds one
    // record.
    QCOMPARE(foundation::fnLocalInteger(
                 QStringLiteral("SELECT COUNT(*) FROM tblLog WHERE Log_Sync_Status = 0")),
             1);
    QCOMPARE(db.data->qryLogbook->recordCount(), 1);
    delete window;
}

int main(int argc, char *argv[])
{
    platform::TApplication app(argc, argv);
    TestErrors test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errors.moc"
