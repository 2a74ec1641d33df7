#include "cuttingproxy.h"
#include "householdfixture.h"

#include "diver/settings.h"
#include "platform/error.h"

#include <QTest>

using namespace householdtest;

// The profile and the qualifications of one diver between two installations and the
// internet logbook: what each side changes reaches the other, whatever the clocks of the two
// computers say, and a run cut anywhere is finished by the next one.
class TestDiverExchange : public QObject
{
    Q_OBJECT

public:
    enum class Fault { NetworkCut, LocalWrite };
    Q_ENUM(Fault)

private Q_SLOTS:
    void initTestCase();
    void secondInstallationTakesTheProfile();
    void changesTravelWhateverTheClocks_data();
    void changesTravelWhateverTheClocks();
    void concurrentProfileEditsGoToTheLaterEdit_data();
    void concurrentProfileEditsGoToTheLaterEdit();
    void settingsTravelWithTheProfile_data();
    void settingsTravelWithTheProfile();
    void qualificationsMergeOneByOne();
    void sameQualificationAddedOnBothSidesIsOne();
    void deletionMeetsAnEdit_data();
    void deletionMeetsAnEdit();
    void cutRunsAreFinishedByTheNextRun_data();
    void cutRunsAreFinishedByTheNextRun();
};

namespace {

constexpr double hour = 1.0 / 24;

// Both installations and the internet logbook hold the same profile and qualifications,
// identities included.
void checkConverged(Household &household, TestCentral &server, const QString &profile,
                    const QString &held, const QString &where = QString())
{
    household.use(Installation::A);
    const QString profileA = localProfile();
    const QString qualificationsA = localQualifications();
    household.use(Installation::B);
    QVERIFY2(localProfile() == profile,
             qPrintable(where + QStringLiteral(": B ") + localProfile()));
    QVERIFY2(profileA == profile, qPrintable(where + QStringLiteral(": A ") + profileA));
    QVERIFY2(centralProfile(server) == profile,
             qPrintable(where + QStringLiteral(": central ") + centralProfile(server)));
    QVERIFY2(heldNumbers(localQualifications()) == held,
             qPrintable(where + QStringLiteral(": B ") + localQualifications()));
    QVERIFY2(qualificationsA == localQualifications(),
             qPrintable(where + QStringLiteral(": A ") + qualificationsA));
    QVERIFY2(centralQualifications(server) == localQualifications(),
             qPrintable(where + QStringLiteral(": central ") + centralQualifications(server)));
}

// Runs A, then B, then A: every change made before has reached every side.
void settle(Household &household)
{
    for (const Installation which : {Installation::A, Installation::B, Installation::A})
        QCOMPARE(household.sync(which), TRunOutcome::Completed);
}

} // namespace

void TestDiverExchange::initTestCase()
{
    subIgnoreCutConnectionWarnings();
}

// A second installation whose profile holds only what finds the diver takes the central
// profile, its running totals from the bottom time before the logbook with it; a value it
// has that the central one lacks stays and reaches the first.
void TestDiverExchange::secondInstallationTakesTheProfile()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household household(server);
    QVERIFY(household.ready());
    const QString central = centralProfile(server);
    QCOMPARE(central, QStringLiteral("Alex|Marlin|182||Asthma as a child|1985-04-03"));

    editProfile(household.db, {{QStringLiteral("Diver_Foot_Size"), 43}},
                platform::daytime::now() + hour);
    foundation::fnLocalRows(QStringLiteral(
        "INSERT INTO tblLog (Diver_Seq, Log_Dive_Number, Log_Date, Log_Dive_Time_In, "
        "Log_Bottom_Time, Log_Bottom_Time_TD, Log_Sync_Status) VALUES (1, 1, 45700, 0.4, 40, "
        "40, 1)"));
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    const QString merged = QStringLiteral("Alex|Marlin|182|43|Asthma as a child|1985-04-03");
    QCOMPARE(localProfile(), merged);
    QCOMPARE(local(QStringLiteral("SELECT Log_Bottom_Time_TD FROM tblLog")).toInt(), 640);
    QCOMPARE(centralProfile(server), merged);
    QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);
    checkConverged(household, server, merged, QString());
}

void TestDiverExchange::changesTravelWhateverTheClocks_data()
{
    QTest::addColumn<double>("clockOfA"); // days A's clock is ahead of B's
    QTest::newRow("same clocks") << 0.0;
    QTest::newRow("A three days ahead") << 3.0;
    QTest::newRow("A three days behind") << -3.0;
}

// Changes made one after the other travel whichever edit time is the later: a change made
// on what an installation took in always goes up.
void TestDiverExchange::changesTravelWhateverTheClocks()
{
    QFETCH(double, clockOfA);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household household(server);
    QVERIFY(household.ready());
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    const double now = platform::daytime::now();

    household.use(Installation::A);
    editProfile(household.db, {{QStringLiteral("Diver_First_Name"), QStringLiteral("Alexandra")}},
                now + clockOfA);
    saveQualification(household.db, 2, QStringLiteral("OW-1"), now + clockOfA);
    QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    QCOMPARE(localProfile(), QStringLiteral("Alexandra|Marlin|182||Asthma as a child|1985-04-03"));
    QCOMPARE(heldNumbers(localQualifications()), QStringLiteral("2:OW-1"));

    editProfile(household.db, {{QStringLiteral("Diver_Height"), 180}}, now + hour);
    saveQualification(household.db, 2, QStringLiteral("OW-2"), now + hour);
    saveQualification(household.db, 3, QStringLiteral("AD-1"), now + hour);
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);
    checkConverged(household, server,
                   QStringLiteral("Alexandra|Marlin|180||Asthma as a child|1985-04-03"),
                   QStringLiteral("2:OW-2,3:AD-1"));
}

void TestDiverExchange::concurrentProfileEditsGoToTheLaterEdit_data()
{
    QTest::addColumn<double>("editedOnA"); // hours from now, by each computer's clock
    QTest::addColumn<double>("editedOnB");
    QTest::addColumn<bool>("aSynchronisesFirst");
    QTest::addColumn<QString>("winner");
    QTest::newRow("B later, A first") << 0.0 << 1.0 << true << "B";
    QTest::newRow("B later, B first") << 0.0 << 1.0 << false << "B";
    QTest::newRow("A later, B first") << 2.0 << 1.0 << false << "A";
    QTest::newRow("A later by a clock days ahead") << 72.0 << 1.0 << true << "A";
}

// Both installations change the profile from the same revision: the edit made later stands
// on every side, whichever synchronises first.
void TestDiverExchange::concurrentProfileEditsGoToTheLaterEdit()
{
    QFETCH(double, editedOnA);
    QFETCH(double, editedOnB);
    QFETCH(bool, aSynchronisesFirst);
    QFETCH(QString, winner);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household household(server);
    QVERIFY(household.ready());
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    const double now = platform::daytime::now();
    household.use(Installation::A);
    editProfile(household.db, {{QStringLiteral("Diver_First_Name"), QStringLiteral("FromA")}},
                now + editedOnA * hour);
    household.use(Installation::B);
    editProfile(household.db, {{QStringLiteral("Diver_First_Name"), QStringLiteral("FromB")}},
                now + editedOnB * hour);

    const Installation first = aSynchronisesFirst ? Installation::A : Installation::B;
    const Installation second = aSynchronisesFirst ? Installation::B : Installation::A;
    for (const Installation which : {first, second, first})
        QCOMPARE(household.sync(which), TRunOutcome::Completed);
    checkConverged(household, server,
                   QStringLiteral("From%1|Marlin|182||Asthma as a child|1985-04-03").arg(winner),
                   QString());
}

void TestDiverExchange::settingsTravelWithTheProfile_data()
{
    QTest::addColumn<bool>("editedElsewhereBefore"); // A changed the profile an hour before
    QTest::newRow("settings alone") << false;
    QTest::newRow("settings saved after an edit elsewhere") << true;
}

// The first dive number and the bottom time before the logbook, saved in the settings on B,
// reach the internet logbook and A, whose running totals start from the new time; saved
// after an edit that A made from the same revision, they are the later edit and stand.
void TestDiverExchange::settingsTravelWithTheProfile()
{
    QFETCH(bool, editedElsewhereBefore);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household household(server);
    QVERIFY(household.ready());
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    const double now = platform::daytime::now();
    household.use(Installation::A);
    foundation::fnLocalRows(QStringLiteral(
        "INSERT INTO tblLog (Diver_Seq, Log_Dive_Number, Log_Date, Log_Dive_Time_In, "
        "Log_Bottom_Time, Log_Bottom_Time_TD, Log_Sync_Status) VALUES (1, 1, 45700, 0.4, 40, "
        "640, 1)"));
    if (editedElsewhereBefore) {
        editProfile(household.db, {{QStringLiteral("Diver_Height"), 180}}, now + hour);
        QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);
    }

    household.use(Installation::B);
    platform::DataSet &diver = *household.db.data->qryDiver;
    foundation::subReopenQuery(diver);
    diver.edit();
    diver.setValue(QStringLiteral("Diver_First_Dive_Number"), 101);
    diver::subSaveSettings(*household.db.data, 1, diver::TBottomTime{2, 5}, now + 2 * hour);
    settle(household);

    const QString settings = QStringLiteral("Diver_First_Dive_Number || '/' || Diver_Previous_BT");
    QCOMPARE(
        local(QStringLiteral("SELECT ") + settings + QStringLiteral(" FROM tblDiver")).toString(),
        QStringLiteral("101/125"));
    QCOMPARE(
        server.adminValue(QStringLiteral("SELECT ") + settings + QStringLiteral(" FROM tblDiver"))
            .toString(),
        QStringLiteral("101/125"));
    household.use(Installation::A);
    QCOMPARE(
        local(QStringLiteral("SELECT ") + settings + QStringLiteral(" FROM tblDiver")).toString(),
        QStringLiteral("101/125"));
    // Dives travel in a step of their own: here the running total moves with the profile.
    QCOMPARE(local(QStringLiteral("SELECT Log_Bottom_Time_TD FROM tblLog")).toInt(), 165);
}

// A qualification added on one side and another deleted on the other: neither replaces the
// other's set; the deletion stays centrally as a tombstone.
void TestDiverExchange::qualificationsMergeOneByOne()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household household(server);
    QVERIFY(household.ready());
    const double now = platform::daytime::now();
    household.use(Installation::A);
    saveQualification(household.db, 1, QStringLiteral("S-1"), now);
    saveQualification(household.db, 2, QStringLiteral("OW-1"), now);
    QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    QCOMPARE(heldNumbers(localQualifications()), QStringLiteral("1:S-1,2:OW-1"));

    household.use(Installation::A);
    saveQualification(household.db, 3, QStringLiteral("AD-1"), now + hour);
    household.use(Installation::B);
    diver::subDeleteQualification(1, now + hour);
    saveQualification(household.db, 2, QStringLiteral("OW-2"), now + hour);
    settle(household);
    checkConverged(household, server,
                   QStringLiteral("Alex|Marlin|182||Asthma as a child|1985-04-03"),
                   QStringLiteral("2:OW-2,3:AD-1"));
    QCOMPARE(server
                 .adminValue(QStringLiteral("SELECT string_agg(Qualification_ID::text, ',') FROM "
                                            "tblDiverQualification WHERE "
                                            "DiverQualification_Deleted"))
                 .toString(),
             QStringLiteral("1"));
}

// The same qualification recorded on both sides before either synchronised becomes one,
// under one identity everywhere, with the details saved later.
void TestDiverExchange::sameQualificationAddedOnBothSidesIsOne()
{
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household household(server);
    QVERIFY(household.ready());
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);
    const double now = platform::daytime::now();
    household.use(Installation::A);
    saveQualification(household.db, 4, QStringLiteral("AOW-A"), now);
    household.use(Installation::B);
    saveQualification(household.db, 4, QStringLiteral("AOW-B"), now + hour);
    settle(household);
    checkConverged(household, server,
                   QStringLiteral("Alex|Marlin|182||Asthma as a child|1985-04-03"),
                   QStringLiteral("4:AOW-B"));
    QCOMPARE(
        server.adminValue(QStringLiteral("SELECT COUNT(*) FROM tblDiverQualification")).toInt(), 1);
}

void TestDiverExchange::deletionMeetsAnEdit_data()
{
    QTest::addColumn<double>("deletedOnA"); // hours from now
    QTest::addColumn<double>("editedOnB");
    QTest::addColumn<bool>("aSynchronisesFirst");
    QTest::addColumn<QString>("held");
    QTest::newRow("edited later, deletion first") << 0.0 << 1.0 << true << "1:S-2";
    QTest::newRow("edited later, edit first") << 0.0 << 1.0 << false << "1:S-2";
    QTest::newRow("deleted later, deletion first") << 1.0 << 0.0 << true << "";
    QTest::newRow("deleted later, edit first") << 1.0 << 0.0 << false << "";
}

// One side deletes a qualification the other changes: the later of the two stands.
void TestDiverExchange::deletionMeetsAnEdit()
{
    QFETCH(double, deletedOnA);
    QFETCH(double, editedOnB);
    QFETCH(bool, aSynchronisesFirst);
    QFETCH(QString, held);
    TestCentral server;
    REQUIRE_CENTRAL(server);
    Household household(server);
    QVERIFY(household.ready());
    const double now = platform::daytime::now();
    household.use(Installation::A);
    saveQualification(household.db, 1, QStringLiteral("S-1"), now - hour);
    QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);

    household.use(Installation::A);
    diver::subDeleteQualification(1, now + deletedOnA * hour);
    household.use(Installation::B);
    saveQualification(household.db, 1, QStringLiteral("S-2"), now + editedOnB * hour);
    const Installation first = aSynchronisesFirst ? Installation::A : Installation::B;
    const Installation second = aSynchronisesFirst ? Installation::B : Installation::A;
    for (const Installation which : {first, second, first})
        QCOMPARE(household.sync(which), TRunOutcome::Completed);
    checkConverged(household, server,
                   QStringLiteral("Alex|Marlin|182||Asthma as a child|1985-04-03"), held);
}

namespace {

const QString expectedProfile = QStringLiteral("Alex|Marlin|180||Asthma as a child|1985-04-03");
const QString expectedHeld = QStringLiteral("2:OW-B,3:AD-A,5:R-B");

// Both installations synchronised with two qualifications; then A changed the profile and
// added a qualification and synchronised, and B, later, changed the profile from the old
// revision, changed and deleted a qualification and added one, and has not synchronised.
void prepareChanges(Household &household)
{
    const double now = platform::daytime::now();
    household.use(Installation::A);
    saveQualification(household.db, 1, QStringLiteral("S-1"), now - hour);
    saveQualification(household.db, 2, QStringLiteral("OW-1"), now - hour);
    QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);
    QCOMPARE(household.sync(Installation::B), TRunOutcome::Completed);

    household.use(Installation::A);
    editProfile(household.db, {{QStringLiteral("Diver_First_Name"), QStringLiteral("Alexandra")}},
                now);
    saveQualification(household.db, 3, QStringLiteral("AD-A"), now);
    QCOMPARE(household.sync(Installation::A), TRunOutcome::Completed);

    household.use(Installation::B);
    editProfile(household.db, {{QStringLiteral("Diver_Height"), 180}}, now + hour);
    saveQualification(household.db, 2, QStringLiteral("OW-B"), now + hour);
    diver::subDeleteQualification(1, now + hour);
    saveQualification(household.db, 5, QStringLiteral("R-B"), now + hour);
}

// From the k-th write on, the local exchange state of the open logbook refuses every write,
// as a computer that stops between a central commit and the local writes that follow it.
void failLocalWritesFrom(int k)
{
    foundation::fnLocalRows(QStringLiteral("CREATE TABLE tstFault (Writes_Left INTEGER)"));
    foundation::fnLocalRows(QStringLiteral("INSERT INTO tstFault VALUES (:k)"),
                            {{QStringLiteral("k"), k}});
    for (const char *event : {"INSERT", "DELETE"})
        foundation::fnLocalRows(
            QStringLiteral("CREATE TRIGGER tstFault%1 BEFORE %1 ON tblSyncBase BEGIN "
                           "UPDATE tstFault SET Writes_Left = Writes_Left - 1; "
                           "SELECT RAISE(ABORT, 'cut') WHERE (SELECT Writes_Left FROM tstFault) "
                           "< 0; END")
                .arg(QLatin1String(event)));
}

void healLocalWrites()
{
    for (const char *statement :
         {"DROP TRIGGER tstFaultINSERT", "DROP TRIGGER tstFaultDELETE", "DROP TABLE tstFault"})
        foundation::fnLocalRows(QLatin1String(statement));
}

} // namespace

void TestDiverExchange::cutRunsAreFinishedByTheNextRun_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::newRow("network cut") << Fault::NetworkCut;
    QTest::newRow("local write refused") << Fault::LocalWrite;
}

// B's run is cut at points spread over its exchange (by the network, or by the local
// writes that follow central commits); the next runs finish it: every side ends with the
// later profile and each qualification once, under one identity.
void TestDiverExchange::cutRunsAreFinishedByTheNextRun()
{
    QFETCH(Fault, fault);
    constexpr int cutPoints = 16;
    // Where B's exchange lies among the bytes of its run: after what an idle run moves, less
    // the idle run's own reads of the profile and qualifications.
    qint64 exchangeFrom = 0;
    qint64 runBytes = 0;
    {
        TestCentral server;
        REQUIRE_CENTRAL(server);
        Household household(server);
        QVERIFY(household.ready());
        prepareChanges(household);
        CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
        for (qint64 *bytes : {&runBytes, &exchangeFrom}) {
            proxy.arm(-1);
            QCOMPARE(household.sync(Installation::B, proxy.connectionString(server.sharedString())),
                     TRunOutcome::Completed);
            *bytes = proxy.forwarded();
        }
        exchangeFrom -= 1500;
        QVERIFY(exchangeFrom > 0 && runBytes > exchangeFrom + 5000);
    }

    int cuts = 0;
    bool everyWriteRefused = false;
    for (int k = 0; k < (fault == Fault::NetworkCut ? cutPoints : 50); ++k) {
        TestCentral server;
        REQUIRE_CENTRAL(server);
        Household household(server);
        QVERIFY(household.ready());
        prepareChanges(household);
        const qint64 budget =
            exchangeFrom + (runBytes - exchangeFrom) * (2 * k + 1) / (2 * cutPoints);
        const QString where = fault == Fault::NetworkCut
                                  ? QStringLiteral("cut after %1 bytes").arg(budget)
                                  : QStringLiteral("local write %1 refused").arg(k);
        bool cut = true;
        {
            CuttingProxy proxy(QStringLiteral("127.0.0.1"), fnServerPort(server.sharedString()));
            proxy.arm(fault == Fault::NetworkCut ? budget : -1);
            if (fault == Fault::LocalWrite)
                failLocalWritesFrom(k);
            try {
                cut = household.sync(Installation::B,
                                     proxy.connectionString(server.sharedString())) !=
                      TRunOutcome::Completed;
            } catch (const platform::Error &) {
            }
            if (fault == Fault::LocalWrite) {
                household.use(Installation::B);
                healLocalWrites();
            }
        }
        cuts += cut ? 1 : 0;
        for (const Installation which : {Installation::B, Installation::A, Installation::B})
            QCOMPARE(household.sync(which), TRunOutcome::Completed);
        checkConverged(household, server, expectedProfile, expectedHeld, where);
        everyWriteRefused = !cut;
        if (QTest::currentTestFailed() || (fault == Fault::LocalWrite && !cut))
            break;
    }
    if (fault == Fault::NetworkCut)
        QVERIFY(cuts > cutPoints / 2);
    else // each write of the exchange was refused once, until a run had none left to refuse
        QVERIFY(cuts > 0 && everyWriteRefused);
    qInfo("%d runs cut", cuts);
}

QTEST_MAIN(TestDiverExchange)
#include "tst_diverexchange.moc"
