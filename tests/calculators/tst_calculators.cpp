/*
 * Checks the calculators at three levels: the text-producing gas formulas and number formatting
 * called directly, the three-dive planner cascade, and the calculators window driven through its
 * widgets. The cascade tests fill a TDivePlanner with setDives and call subCalculatePADIPlanner
 * with the tag of the changed input. They run against the seed tables or against substitute
 * PlannerSource objects, and compare the figures with engine functions given the same inputs.
 * Window tests open a seed logbook through Logbook, show the window with Logbook::window and pick
 * a calculator by clicking its row through chooseCalculator. Most slots read named rows from a
 * matching _data slot.
 */
#include "calculators/diveplanner.h"
#include "calculators/gasformulas.h"
#include "calculators/numbertext.h"
#include "calculators/widgets/frmcalculators.h"
#include "calculators/widgets/gaspanel.h"
#include "calculators/widgets/plannerpanel.h"
#include "common/recordedhelptopics.h"
#include "common/testdatabase.h"
#include "engine/planner.h"
#include "engine/plannertables.h"
#include "foundation/queries.h"
#include "platform/dataset.h"
#include "platform/helptopics.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <cmath>
#include <functional>
#include <limits>

using namespace calculators;

namespace {

// Hands every lookup to the source it currently points at, so that a test can change
// what the tables say between two runs of the cascade.
class SwitchableSource final : public engine::PlannerSource
{
public:
    // Keeps a pointer, not a copy. The source given here or to switchTo must outlive this object;
    // in cascadeStartsAtChangedInput the seed and marked tables are declared before it for that
    // reason.
    explicit SwitchableSource(const engine::PlannerSource &source) : m_source(&source) {}
    // Takes effect on the next lookup; figures the planner already holds stay until it recomputes
    // them.
    void switchTo(const engine::PlannerSource &source) { m_source = &source; }

    std::optional<QVariant> pressureGroup(qint64 depth, int bottomTime) const override
    {
        return m_source->pressureGroup(depth, bottomTime);
    }
    QVariant firstDiveLimit(qint64 depth) const override { return m_source->firstDiveLimit(depth); }
    std::optional<QVariant> residualNitrogenTime(qint64 depth, const QString &group) const override
    {
        return m_source->residualNitrogenTime(depth, group);
    }
    std::optional<QVariant> repetitiveLimit(qint64 depth, const QString &group) const override
    {
        return m_source->repetitiveLimit(depth, group);
    }
    QVector<engine::SurfaceRange> surfaceRanges(const QString &group) const override
    {
        return m_source->surfaceRanges(group);
    }
    QVariant clearingInterval() const override { return m_source->clearingInterval(); }

private:
    // Never null, since it is set only from references.
    const engine::PlannerSource *m_source;
};

// Tables with one answer for everything, none of which the seed tables give.
class MarkedSource final : public engine::PlannerSource
{
public:
    // Returned as both the first-dive and the repetitive limit, so it is the NDL every recomputed
    // dive shows.
    static constexpr int limit = 999;

    // Group out Z, group in Y and NDL 999 are the marks by which a recomputed step can be told
    // from a seed figure.
    std::optional<QVariant> pressureGroup(qint64, int) const override
    {
        return QStringLiteral("Z");
    }
    QVariant firstDiveLimit(qint64) const override { return limit; }
    std::optional<QVariant> residualNitrogenTime(qint64, const QString &) const override
    {
        return 1;
    }
    std::optional<QVariant> repetitiveLimit(qint64, const QString &) const override
    {
        return limit;
    }
    // A single range naming Y, so every group in taken from these ranges reads Y.
    QVector<engine::SurfaceRange> surfaceRanges(const QString &) const override
    {
        return {{1.0, QStringLiteral("Y")}};
    }
    QVariant clearingInterval() const override { return 1.0; }
};

// One dive's inputs: surface interval in minutes (divided by 1440 before going to the engine),
// depth in metres and bottom time in minutes.
struct DiveInput
{
    int surfaceInterval;
    double depth;
    int bottomTime;
};

// Only dive 0's group is set; the cascade fills the groups of later dives. dives must hold at
// least diveCount entries, since at() is used for each index.
void setDives(TDivePlanner &planner, const QString &firstGroup, const QList<DiveInput> &dives)
{
    planner.dive(0).group = firstGroup;
    for (int index = 0; index < TDivePlanner::diveCount; ++index) {
        PlannedDive &dive = planner.dive(index);
        dive.surfaceInterval = dives.at(index).surfaceInterval;
        dive.depth = engine::Metres::fromValue(dives.at(index).depth);
        dive.bottomTime = dives.at(index).bottomTime;
    }
}

// A series of three repetitive dives that stays inside the seed tables.
const QList<DiveInput> insideTables{{30, 18.0, 25}, {75, 14.5, 30}, {90, 12.0, 35}};

// A seed logbook open as at start; the calculators window goes before the data module.
struct Logbook
{
    // Opens the seed logbook and points its help at help, so help requests from the window are
    // recorded in help.shown, which helpTopics reads.
    Logbook()
    {
        db.open();
        db.context.help = &help;
    }
    ~Logbook() { delete frmCalculators(); }

    // ShowCalculators shows the window through the logbook's context, and frmCalculators() hands
    // that window back. A second call returns the same object, as
    // windowKeepsItsInputsBetweenShowings checks.
    TfrmCalculators &window()
    {
        ShowCalculators(db.context);
        TfrmCalculators &shown = *frmCalculators();
        // A window that is not exposed in time only warns, so the caller's checks still run.
        if (!QTest::qWaitForWindowExposed(&shown))
            qWarning("The calculators window was not shown");
        return shown;
    }

    TestDatabase db;
    RecordedHelpTopics help;
};

// Clicks the calculator with this id in the list, as the diver does.
void chooseCalculator(TfrmCalculators &window, const platform::DataSet &list, int id)
{
    // Relies on the view listing rows in the data set's order, so the data set row holding the id
    // is the row clicked.
    for (int row = 0; row < list.recordCount(); ++row)
        if (list.valueAt(row, QStringLiteral("Calculator_ID")).toInt() == id) {
            const QModelIndex index = window.tvCalculators->model()->index(row, 0);
            QTest::mouseClick(window.tvCalculators->viewport(), Qt::LeftButton, {},
                              window.tvCalculators->visualRect(index).center());
            return;
        }
    // Reached only when no row carries the id; QFAIL records the failure and ends this helper.
    QFAIL("no such calculator");
}

bool isNumberOrEmpty(const QString &text)
{
    bool ok = true;
    const double value = text.toDouble(&ok);
    return text.isEmpty() || (ok && std::isfinite(value));
}

} // namespace

// Lets QList<DiveInput> serve as a QTest data column.
Q_DECLARE_METATYPE(DiveInput)

class TestCalculators : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void numberText_data();
    void numberText();
    void gasFormulas_data();
    void gasFormulas();
    void oxygenWarning_data();
    void oxygenWarning();
    void plannerGroup_data();
    void plannerGroup();
    void cascadeStartsAtChangedInput_data();
    void cascadeStartsAtChangedInput();
    void cascadeAgreesWithEngine_data();
    void cascadeAgreesWithEngine();
    void diveOutsideTables_data();
    void diveOutsideTables();
    void diveWithoutDepthOrTimeCarriesItsGroup();
    void choosingCalculatorShowsItsPanel_data();
    void choosingCalculatorShowsItsPanel();
    void gasPanelsFollowTheirInputs_data();
    void gasPanelsFollowTheirInputs();
    void resultsAtEveryInputBoundAreNumbersOrEmpty();
    void firstGroupTakesOneUpperCaseLetter();
    void plannerWindowShowsWarningAndCarriesGroups();
    void windowKeepsItsInputsBetweenShowings();
    void helpTopics();
};

void TestCalculators::initTestCase()
{
    // The C locale fixes the decimal point, so expected texts such as 33.8 and 1.28 compare
    // exactly.
    QLocale::setDefault(QLocale::c());
}

void TestCalculators::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("minDecimals");
    QTest::addColumn<int>("maxDecimals");
    QTest::addColumn<QString>("expected");
    const double infinity = std::numeric_limits<double>::infinity();
    // The rows fix the rules. Halves round away from zero and decimals are cut to maxDecimals.
    // Trailing zeros are dropped down to minDecimals, and a result that rounds to zero loses its
    // minus sign.
    QTest::newRow("whole number rounds up") << 2686.567 << 0 << 0 << "2687";
    QTest::newRow("a half rounds away from zero") << 2.5 << 0 << 0 << "3";
    // The double nearest 2.675 lies just below it, yet the expected 2.68 requires the value to
    // round as typed.
    QTest::newRow("a typed half held below it") << 2.675 << 0 << 2 << "2.68";
    QTest::newRow("one decimal at most") << 33.75 << 0 << 1 << "33.8";
    QTest::newRow("no trailing zero") << 40.0 << 0 << 1 << "40";
    QTest::newRow("one decimal kept") << 1.0 << 1 << 2 << "1.0";
    QTest::newRow("two decimals") << 1.28 << 1 << 2 << "1.28";
    QTest::newRow("negative") << -1.3924 << 0 << 1 << "-1.4";
    QTest::newRow("negative rounding to zero has no sign") << -0.04 << 0 << 1 << "0";
    // Values with no finite text give an empty string, the same as no value.
    QTest::newRow("infinity") << infinity << 0 << 0 << "";
    QTest::newRow("not a number") << std::nan("") << 0 << 1 << "";
}

void TestCalculators::numberText()
{
    QFETCH(double, value);
    QFETCH(int, minDecimals);
    QFETCH(int, maxDecimals);
    QFETCH(QString, expected);
    QCOMPARE(fnNumberText(value, minDecimals, maxDecimals), expected);
    // Every row also checks that no value gives an empty string, whatever the decimal bounds.
    QCOMPARE(fnNumberText(std::nullopt, minDecimals, maxDecimals), QString());
}

void TestCalculators::gasFormulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QList<int>>("inputs");
    QTest::addColumn<QString>("expected");
    const QString sac = QStringLiteral("SAC"), gvr = QStringLiteral("GVR"),
                  tg = QStringLiteral("TG"), ags = QStringLiteral("AGS"),
                  dmax = QStringLiteral("D max"), ead = QStringLiteral("EAD"),
                  po2 = QStringLiteral("PO2");
    // The expected figures match the plain arithmetic: GVR 40 × 15 × 3 bar at 20 m is 1800 (600 at
    // 1 bar), AGS 12 × 200 is 2400, and PO2 0.32 × 4 bar is 1.28.
    QTest::newRow("SAC 150 bar, 12 l, 20 m, 40 min") << sac << QList{150, 12, 20, 40} << "15";
    QTest::newRow("SAC at 0 m") << sac << QList{150, 12, 0, 40} << "0";
    QTest::newRow("SAC without bar used") << sac << QList{0, 12, 20, 40} << "0";
    // No bottom time gives an empty result, while no bar used or a depth of 0 m gives 0.
    QTest::newRow("SAC without bottom time") << sac << QList{150, 12, 20, 0} << "";
    // SAC rounds a half to even (10.5 to 10, 11.5 to 12), unlike fnNumberText, whose rows round a
    // half away from zero.
    QTest::newRow("SAC 10.5 rounds to even") << sac << QList{21, 10, 10, 10} << "10";
    QTest::newRow("SAC 11.5 rounds to even") << sac << QList{23, 10, 10, 10} << "12";
    QTest::newRow("GVR 40 min, 15 l/min, 20 m") << gvr << QList{40, 15, 20} << "1800";
    QTest::newRow("GVR at the surface") << gvr << QList{40, 15, 0} << "600";
    // 1800 / (1 − 0.33) is 2686.567, which the numberText rows show rounding to 2687; a reserve of
    // 100 % or more has no result.
    QTest::newRow("TG 1800 l, 33 %") << tg << QList{1800, 33} << "2687";
    QTest::newRow("TG without reserve") << tg << QList{1800, 0} << "1800";
    QTest::newRow("TG reserve 100 %") << tg << QList{1800, 100} << "";
    QTest::newRow("TG reserve over 100 %") << tg << QList{1800, 150} << "";
    QTest::newRow("AGS 12 l, 200 bar") << ags << QList{12, 200} << "2400";
    // (1.4 / 0.32 − 1) × 10 is 33.75, shown with one decimal as 33.8; a whole 40 shows no decimal
    // at all.
    QTest::newRow("D max 32 %, 14") << dmax << QList{32, 14} << "33.8";
    QTest::newRow("D max 32 %, 16") << dmax << QList{32, 16} << "40";
    QTest::newRow("D max air, 14") << dmax << QList{21, 14} << "56.7";
    QTest::newRow("D max oxygen, 16") << dmax << QList{100, 16} << "6";
    QTest::newRow("D max without oxygen") << dmax << QList{0, 14} << "";
    QTest::newRow("EAD 32 %, 30 m") << ead << QList{32, 30} << "24.4";
    QTest::newRow("EAD air is the depth") << ead << QList{21, 30} << "30";
    // A rich mix near the surface would give a depth above it: never a negative one.
    QTest::newRow("EAD at the surface") << ead << QList{32, 0} << "0";
    QTest::newRow("EAD oxygen at 5 m") << ead << QList{100, 5} << "0";
    QTest::newRow("EAD 40 %, 2 m") << ead << QList{40, 2} << "0";
    // PO2 keeps at least one decimal, so 1.0 and 2.0 show their zero.
    QTest::newRow("PO2 32 %, 30 m") << po2 << QList{32, 30} << "1.28";
    QTest::newRow("PO2 air at the surface") << po2 << QList{21, 0} << "0.21";
    QTest::newRow("PO2 oxygen at the surface") << po2 << QList{100, 0} << "1.0";
    QTest::newRow("PO2 40 %, 40 m") << po2 << QList{40, 40} << "2.0";
}

void TestCalculators::gasFormulas()
{
    QFETCH(QString, formula);
    QFETCH(QList<int>, inputs);
    QFETCH(QString, expected);
    // Each entry spreads the row's inputs into the formula's arguments in order, so a row must
    // list as many inputs as its formula takes.
    const QHash<QString, std::function<QString(const QList<int> &)>> formulas{
        {QStringLiteral("SAC"), [](auto &v) { return fnSACText(v[0], v[1], v[2], v[3]); }},
        {QStringLiteral("GVR"), [](auto &v) { return fnGVRText(v[0], v[1], v[2]); }},
        {QStringLiteral("TG"), [](auto &v) { return fnTotalGasText(v[0], v[1]); }},
        {QStringLiteral("AGS"), [](auto &v) { return fnAGSText(v[0], v[1]); }},
        {QStringLiteral("D max"), [](auto &v) { return fnDMaxText(v[0], v[1]); }},
        {QStringLiteral("EAD"), [](auto &v) { return fnEADText(v[0], v[1]); }},
        {QStringLiteral("PO2"), [](auto &v) { return fnPO2Text(v[0], v[1]); }},
    };
    QCOMPARE(formulas.value(formula)(inputs), expected);
}

void TestCalculators::oxygenWarning_data()
{
    QTest::addColumn<QList<int>>("inputs");
    QTest::addColumn<int>("limitTenths"); // the limit passed; 0 for none
    QTest::newRow("1.28 bar") << QList{32, 30} << 0;
    QTest::newRow("1.4 bar itself") << QList{35, 30} << 0;
    // The limits are strict: 0.35 × 4 bar is exactly 1.4 and gives no warning, while 40 % at 30 m
    // is exactly 1.6 and names only the lower limit, 1.4.
    QTest::newRow("1.44 bar") << QList{36, 30} << 14;
    QTest::newRow("1.6 bar itself") << QList{40, 30} << 14;
    QTest::newRow("1.62 bar") << QList{54, 20} << 16;
    QTest::newRow("oxygen at 10 m") << QList{100, 10} << 16;
}

void TestCalculators::oxygenWarning()
{
    QFETCH(QList<int>, inputs);
    QFETCH(int, limitTenths);
    const QString warning = fnPO2Warning(inputs[0], inputs[1]);
    // A zero limit expects no warning. Otherwise the warning must begin with the limit in bar: 14
    // gives "Above 1.4 bar" through QString::arg(14 / 10.0).
    if (limitTenths == 0)
        QCOMPARE(warning, QString());
    else
        QVERIFY2(warning.startsWith(QStringLiteral("Above %1 bar").arg(limitTenths / 10.0)),
                 qPrintable(warning));
}

void TestCalculators::plannerGroup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Accepted texts are empty or exactly one letter from A to Z; lower case, two letters, digits,
    // other letters and quotes are refused.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("A") << "A" << true;
    QTest::newRow("Z") << "Z" << true;
    QTest::newRow("lower case") << "a" << false;
    QTest::newRow("two letters") << "AB" << false;
    QTest::newRow("digit") << "1" << false;
    QTest::newRow("letter outside A to Z") << QStringLiteral("Ä") << false;
    QTest::newRow("quote") << "'" << false;
}

void TestCalculators::plannerGroup()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(fnIsPlannerGroup(text), accepted);
}

void TestCalculators::cascadeStartsAtChangedInput_data()
{
    QTest::addColumn<int>("tag");
    // Dive n, counted from 0, has its group in at step 3n + 1, its NDL at 3n + 2 and its group out
    // at 3n + 3. firstStep is the first step the tagged input can change. Group 1 and interval 1
    // both start at step 1, and a depth change leaves its dive's group in alone.
    QTest::addColumn<int>("firstStep");
    QTest::newRow("PG 1 recomputes everything") << int(tagGroup1) << 1;
    QTest::newRow("SI 1 recomputes everything") << int(tagSurfaceInterval1) << 1;
    QTest::newRow("depth 1 keeps PG in 1") << int(tagDepth1) << 2;
    QTest::newRow("BT 1 recomputes PG out 1 on") << int(tagBottomTime1) << 3;
    QTest::newRow("SI 2 keeps dive 1") << int(tagSurfaceInterval2) << 4;
    QTest::newRow("depth 2 keeps PG in 2") << int(tagDepth2) << 5;
    QTest::newRow("BT 2 recomputes PG out 2 and dive 3") << int(tagBottomTime2) << 6;
    QTest::newRow("SI 3 only dive 3") << int(tagSurfaceInterval3) << 7;
    QTest::newRow("depth 3 keeps PG in 3") << int(tagDepth3) << 8;
    QTest::newRow("BT 3 only PG out 3") << int(tagBottomTime3) << 9;
}

// After a full run on the seed tables the tables change; a run from one input must
// take the new answers exactly from its step on and leave the earlier figures alone.
void TestCalculators::cascadeStartsAtChangedInput()
{
    QFETCH(int, tag);
    QFETCH(int, firstStep);
    Logbook logbook;
    const engine::PlannerTables seed = engine::PlannerTables::load();
    const MarkedSource marked;
    // The planner reads through source, so switching it later changes what this same planner sees.
    SwitchableSource source(seed);
    TDivePlanner planner(source);
    setDives(planner, QStringLiteral("D"), insideTables);
    // A full run from the first input fills every dive from the seed tables.
    planner.subCalculatePADIPlanner(tagGroup1);
    // Reference figures come from a second planner on the seed tables alone, since the second run
    // overwrites planner's own figures.
    TDivePlanner before(seed);
    setDives(before, QStringLiteral("D"), insideTables);
    before.subCalculatePADIPlanner(tagGroup1);

    source.switchTo(marked);
    // Reruns from the tagged input only, now against tables whose answers the seed never gives.
    planner.subCalculatePADIPlanner(tag);

    for (int index = 0; index < TDivePlanner::diveCount; ++index) {
        const PlannedDive &dive = planner.dive(index);
        const PlannedDive &old = before.dive(index);
        // Worked example for depth 2 (firstStep 5): dive 0 keeps its three seed figures. Dive 1
        // keeps its group in (step 4) but takes NDL 999 (step 5) and group out Z (step 6). Dive 2
        // takes Y, 999 and Z.
        const int step = index * 3 + 1;
        // insideTables stays within the seed tables, so the reference run has no warnings.
        QVERIFY(!old.warning);
        QCOMPARE(dive.groupIn, step >= firstStep ? QStringLiteral("Y") : old.groupIn);
        QCOMPARE(dive.ndl, step + 1 >= firstStep ? MarkedSource::limit : old.ndl);
        QCOMPARE(dive.groupOut, step + 2 >= firstStep ? QStringLiteral("Z") : old.groupOut);
        // Each later dive's group is the previous dive's group out, whichever tables produced it.
        if (index > 0)
            QCOMPARE(dive.group, planner.dive(index - 1).groupOut);
    }
}

void TestCalculators::cascadeAgreesWithEngine_data()
{
    QTest::addColumn<QString>("firstGroup");
    QTest::addColumn<QList<DiveInput>>("dives");
    QTest::newRow("first dives of the day")
        << QString() << QList<DiveInput>{{0, 18.0, 30}, {60, 12.0, 40}, {120, 10.0, 30}};
    QTest::newRow("after an earlier dive") << QStringLiteral("D") << insideTables;
    QTest::newRow("E cleared by a long interval")
        << QStringLiteral("E") << QList<DiveInput>{{600, 20.0, 20}, {45, 16.0, 20}, {30, 7.5, 40}};
    QTest::newRow("decimal depths")
        << QStringLiteral("B") << QList<DiveInput>{{10, 12.01, 20}, {180, 21.5, 15}, {60, 9.9, 45}};
}

// Each dive gives what the engine's own planner step gives for its group, interval,
// depth and bottom time, each dive following on from the one before.
void TestCalculators::cascadeAgreesWithEngine()
{
    QFETCH(QString, firstGroup);
    QFETCH(QList<DiveInput>, dives);
    Logbook logbook;
    TDivePlanner planner;
    setDives(planner, firstGroup, dives);
    planner.subCalculatePADIPlanner(tagGroup1);

    QString previous = firstGroup;
    for (int index = 0; index < TDivePlanner::diveCount; ++index) {
        const DiveInput &input = dives.at(index);
        // The planner holds surface intervals in minutes but the engine takes days, hence the
        // division by 1440: 30 minutes becomes about 0.0208.
        const engine::PlannerStep step = engine::subPlannerStep(
            previous, input.bottomTime, 0.0, 0.0, input.surfaceInterval / 1440.0,
            engine::Metres::fromValue(input.depth));
        QVERIFY(!step.error);
        const PlannedDive &dive = planner.dive(index);
        QCOMPARE(dive.group, previous);
        QCOMPARE(dive.groupIn, step.groupIn);
        // ndl is optional on the planned dive, so the engine's plain value is wrapped before
        // comparing.
        QCOMPARE(dive.ndl, std::optional<int>(step.ndl));
        QCOMPARE(dive.groupOut, step.groupOut);
        QVERIFY(!dive.groupOut.isEmpty());
        QVERIFY(!dive.warning);
        // The engine's group out feeds the next dive, as the cascade does.
        previous = step.groupOut;
    }
}

void TestCalculators::diveOutsideTables_data()
{
    QTest::addColumn<QString>("firstGroup");
    QTest::addColumn<QList<DiveInput>>("dives");
    // One expected problem per dive. A dive outside the tables marks the dives after it as
    // afterOutsideDive, unless an interval past the clearing interval comes first; then the next
    // dive starts afresh.
    QTest::addColumn<QList<int>>("problems");
    const int none = int(engine::PlannerProblem::none);
    const int outside = int(engine::PlannerProblem::outsideTables);
    const int after = int(engine::PlannerProblem::afterOutsideDive);
    QTest::newRow("first dive below the deepest row")
        << QString() << QList<DiveInput>{{0, 50.0, 10}, {60, 12.0, 40}, {60, 10.0, 30}}
        << QList<int>{outside, after, after};
    QTest::newRow("second dive past its time")
        << QString() << QList<DiveInput>{{0, 18.0, 30}, {60, 30.0, 60}, {60, 12.0, 30}}
        << QList<int>{none, outside, after};
    // The 361-minute interval is past the seed tables' clearing interval, so dive 2 is planned as
    // a first dive with no problem.
    QTest::newRow("an interval past the tables' clearing one")
        << QString() << QList<DiveInput>{{0, 50.0, 10}, {361, 12.0, 40}, {60, 10.0, 30}}
        << QList<int>{outside, none, none};
    QTest::newRow("a typed group past the tables' last")
        << QStringLiteral("T") << insideTables
        << QList<int>{int(engine::PlannerProblem::unknownGroup), after, after};
}

// A dive outside the tables warns and has no group out; the dives after it, until an
// interval the tables count as clearing, have no figures and say why.
void TestCalculators::diveOutsideTables()
{
    QFETCH(QString, firstGroup);
    QFETCH(QList<DiveInput>, dives);
    QFETCH(QList<int>, problems);
    Logbook logbook;
    TDivePlanner planner;
    setDives(planner, firstGroup, dives);
    planner.subCalculatePADIPlanner(tagGroup1);

    for (int index = 0; index < TDivePlanner::diveCount; ++index) {
        const PlannedDive &dive = planner.dive(index);
        const auto problem = engine::PlannerProblem(problems.at(index));
        QCOMPARE(int(dive.problem), problems.at(index));
        QCOMPARE(dive.warning, problem != engine::PlannerProblem::none);
        // A warned dive has no group out, whatever its problem.
        if (dive.warning)
            QVERIFY(dive.groupOut.isEmpty());
        // A dive after an outside one also has no group in and no NDL.
        if (problem == engine::PlannerProblem::afterOutsideDive) {
            QVERIFY(dive.groupIn.isEmpty());
            QCOMPARE(dive.ndl, std::nullopt);
        }
    }
    // A dive after the clearing interval is planned as a first dive.
    if (problems.at(1) == int(engine::PlannerProblem::none)) {
        // Only the clearing-interval row gets here. Its dive 2 has no group in and takes its group
        // out straight from fnPlannerGroup for its time and depth.
        const engine::Metres depth = engine::Metres::fromValue(dives.at(1).depth);
        QVERIFY(planner.dive(1).groupIn.isEmpty());
        QCOMPARE(planner.dive(1).groupOut,
                 engine::fnPlannerGroup(dives.at(1).bottomTime, depth).group);
    }
}

// Without a depth or a bottom time a dive is not planned: its group in carries on and a
// warning it had goes.
void TestCalculators::diveWithoutDepthOrTimeCarriesItsGroup()
{
    Logbook logbook;
    TDivePlanner planner;
    // Dive 2 at 30 m for 60 min is past the tables, so it starts with a warning.
    setDives(planner, QStringLiteral("C"), {{20, 18.0, 25}, {60, 30.0, 60}, {60, 12.0, 30}});
    planner.subCalculatePADIPlanner(tagGroup1);
    QVERIFY(planner.dive(1).warning);

    // Clearing its bottom time and rerunning from that input must drop the warning.
    planner.dive(1).bottomTime = 0;
    planner.subCalculatePADIPlanner(tagBottomTime2);
    QVERIFY(!planner.dive(1).warning);
    QVERIFY(!planner.dive(1).groupIn.isEmpty());
    // With no dive to plan, the group passes through unchanged and on to the next dive.
    QCOMPARE(planner.dive(1).groupOut, planner.dive(1).groupIn);
    QCOMPARE(planner.dive(2).group, planner.dive(1).groupIn);
}

void TestCalculators::choosingCalculatorShowsItsPanel_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("heading");
    QTest::newRow("SAC") << 1 << "panCalculator_1"
                         << "Surface Air Consumption";
    QTest::newRow("ascent text") << 5 << "panCalculator_5"
                                 << "Ascent Time";
    QTest::newRow("D max") << 7 << "panCalculator_7"
                           << "Maximum Operating Depth";
    QTest::newRow("PO2") << 9 << "panCalculator_9"
                         << "Oxygen Partial Pressure";
    QTest::newRow("planner") << 10 << "panCalculator_10"
                             << "Dive Planner";
    // An id with no panel of its own falls back to panCalculator_0, headed with the name stored
    // for it.
    QTest::newRow("a calculator this program does not know") << 99 << "panCalculator_0"
                                                             << "Rebreather Loop";
}

void TestCalculators::choosingCalculatorShowsItsPanel()
{
    QFETCH(int, id);
    QFETCH(QString, panel);
    QFETCH(QString, heading);
    Logbook logbook;
    // Adds a calculator row that this program has no panel for.
    QVERIFY(foundation::fnExecSQL(
        QStringLiteral("INSERT INTO tblCalculator (Calculator_ID, Calculator_Name, "
                       "Calculator_Order) VALUES (99, 'Rebreather Loop', 11)")));
    platform::DataSet &list = *logbook.db.data->qryCalculator;
    // Reopened so the list the window shows includes the added row.
    foundation::subReopenQuery(list);
    TfrmCalculators &window = logbook.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Before any click, the first calculator, SAC, is the current one.
    QCOMPARE(window.lblCalculatorName->text(), QStringLiteral("Surface Air Consumption"));

    chooseCalculator(window, list, id);
    // The click moves the data set's current record as well as the shown panel.
    QCOMPARE(list.value(QStringLiteral("Calculator_ID")).toInt(), id);
    QCOMPARE(window.panCalculators->currentWidget()->objectName(), panel);
    QCOMPARE(window.lblCalculatorName->text(), heading);
}

void TestCalculators::gasPanelsFollowTheirInputs_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QList<int>>("inputs");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("warns");
    QTest::newRow("SAC") << 1 << QList{150, 12, 20, 40} << "15" << false;
    QTest::newRow("SAC without bottom time") << 1 << QList{150, 12, 20, 0} << "" << false;
    QTest::newRow("GVR") << 2 << QList{40, 15, 20} << "1800" << false;
    QTest::newRow("TG") << 3 << QList{1800, 33} << "2687" << false;
    QTest::newRow("AGS") << 4 << QList{11, 210} << "2310" << false;
    QTest::newRow("D max") << 7 << QList{36, 14} << "28.9" << false;
    QTest::newRow("EAD") << 8 << QList{36, 25} << "18.4" << false;
    QTest::newRow("PO2") << 9 << QList{36, 25} << "1.26" << false;
    QTest::newRow("PO2 past 1.4 bar") << 9 << QList{36, 30} << "1.44" << true;
    QTest::newRow("PO2 past 1.6 bar") << 9 << QList{40, 40} << "2.0" << true;
}

// Each input changed in turn, the result follows at once.
void TestCalculators::gasPanelsFollowTheirInputs()
{
    QFETCH(int, id);
    QFETCH(QList<int>, inputs);
    QFETCH(QString, result);
    QFETCH(bool, warns);
    Logbook logbook;
    TfrmCalculators &window = logbook.window();
    chooseCalculator(window, *logbook.db.data->qryCalculator, id);
    // Every id in these rows shows a TGasPanel; the planner has a TPlannerPanel and is tested
    // separately.
    auto *panel = qobject_cast<TGasPanel *>(window.panCalculators->currentWidget());
    QVERIFY(panel);
    QCOMPARE(panel->inputs().size(), inputs.size());
    for (int i = 0; i < inputs.size(); ++i) {
        QSpinBox *spin = panel->inputs().at(i);
        // Passing through the minimum first makes each value a change, so the panel recomputes for
        // every input even when the box already held that value. The exception is a target equal
        // to the minimum.
        spin->setValue(spin->minimum());
        spin->setValue(inputs.at(i));
    }
    QCOMPARE(panel->result()->text(), result);
    QVERIFY(panel->result()->isReadOnly());
    // isVisibleTo judges visibility relative to the panel, so the check does not depend on the
    // window being on screen.
    QCOMPARE(panel->warning()->isVisibleTo(panel), warns);
    QCOMPARE(panel->warning()->text().isEmpty(), !warns);
}

// Every input at either end of its range, with the others at theirs, gives a number or
// nothing: never infinity or "nan".
void TestCalculators::resultsAtEveryInputBoundAreNumbersOrEmpty()
{
    Logbook logbook;
    TfrmCalculators &window = logbook.window();
    const QList<TGasPanel *> panels = window.findChildren<TGasPanel *>();
    // The seven gas panels are the ids 1 to 4 and 7 to 9 used in the rows above.
    QCOMPARE(panels.size(), 7);
    for (TGasPanel *panel : panels) {
        const QVector<QSpinBox *> &inputs = panel->inputs();
        // Each bit of mask picks one end for one input, so n inputs give 2^n combinations; a panel
        // with four inputs is checked 16 times.
        for (int mask = 0; mask < (1 << inputs.size()); ++mask) {
            for (int i = 0; i < inputs.size(); ++i)
                inputs.at(i)->setValue(mask & (1 << i) ? inputs.at(i)->maximum()
                                                       : inputs.at(i)->minimum());
            QVERIFY2(isNumberOrEmpty(panel->result()->text()),
                     qPrintable(panel->objectName() + QLatin1Char(' ') + panel->result()->text()));
        }
    }
    // Setting 0 leaves 21 because the box clamps to its minimum of 21. The window therefore never
    // reaches the no-oxygen case that fnDMaxText answers with an empty text.
    auto *oxygen = window.findChild<QSpinBox *>(QStringLiteral("spnDMax_O2"));
    oxygen->setValue(0);
    QCOMPARE(oxygen->value(), 21);
}

void TestCalculators::firstGroupTakesOneUpperCaseLetter()
{
    Logbook logbook;
    TfrmCalculators &window = logbook.window();
    chooseCalculator(window, *logbook.db.data->qryCalculator, 10);
    QLineEdit *group = window.panPlanner->txtPG[0];
    // Typing goes through the field's check: a digit is refused, a lower-case letter is taken
    // upper-cased, and a second letter is refused once one is there.
    QTest::keyClicks(group, QStringLiteral("1"));
    QCOMPARE(group->text(), QString());
    QTest::keyClicks(group, QStringLiteral("d"));
    QCOMPARE(group->text(), QStringLiteral("D"));
    QTest::keyClicks(group, QStringLiteral("e"));
    QCOMPARE(group->text(), QStringLiteral("D"));
    // The group after a surface interval follows the letter at once.
    window.panPlanner->tmeSI[0]->setTime(QTime(0, 30));
    // The engine takes the interval in days, so 30 minutes is passed as 30 / 1440.
    QCOMPARE(window.panPlanner->txtPGIn[0]->text(),
             engine::fnPlannerGroupAfterSI(QStringLiteral("D"), 30 / 1440.0).group);
    QVERIFY(!window.panPlanner->txtPGIn[0]->text().isEmpty());
    // Groups of later dives are filled by the cascade and cannot be typed.
    QVERIFY(window.panPlanner->txtPG[1]->isReadOnly());
}

void TestCalculators::plannerWindowShowsWarningAndCarriesGroups()
{
    Logbook logbook;
    TfrmCalculators &window = logbook.window();
    chooseCalculator(window, *logbook.db.data->qryCalculator, 10);
    TPlannerPanel &planner = *window.panPlanner;
    // No warning shows while every dive is still empty.
    for (int dive = 0; dive < TDivePlanner::diveCount; ++dive)
        QVERIFY(!planner.lblWarning[dive]->isVisibleTo(&planner));

    planner.spnDepth[0]->setValue(18);
    planner.spnBT[0]->setValue(30);
    QVERIFY(!planner.txtPGOut[0]->text().isEmpty());
    // Dive 1's group out is carried into dive 2's group field.
    QCOMPARE(planner.txtPG[1]->text(), planner.txtPGOut[0]->text());
    planner.tmeSI[1]->setTime(QTime(1, 0));
    planner.spnDepth[1]->setValue(30);
    planner.spnBT[1]->setValue(60);
    // Dive 2 at 30 m for 60 min is past the tables. Its warning text and icon show, dive 1 stays
    // clean, and no group is carried to dive 3.
    QVERIFY(planner.lblWarning[1]->isVisibleTo(&planner));
    QVERIFY(planner.imgWarning[1]->isVisibleTo(&planner));
    QVERIFY(!planner.lblWarning[0]->isVisibleTo(&planner));
    QCOMPARE(planner.txtPGOut[1]->text(), QString());
    QCOMPARE(planner.txtPG[2]->text(), QString());
    QCOMPARE(planner.lblWarning[1]->text(),
             QStringLiteral("This dive exceeds Dive Planner limits!"));
    // The next dive is not planned as a clean one.
    QVERIFY(planner.lblWarning[2]->isVisibleTo(&planner));
    QCOMPARE(planner.lblWarning[2]->text(),
             engine::fnPlannerProblemText(engine::PlannerProblem::afterOutsideDive));

    // A shallower, shorter dive 2 clears both warnings and carries a group to dive 3 again.
    planner.spnDepth[1]->setValue(12);
    planner.spnBT[1]->setValue(20);
    QVERIFY(!planner.lblWarning[1]->isVisibleTo(&planner));
    QVERIFY(!planner.lblWarning[2]->isVisibleTo(&planner));
    QCOMPARE(planner.txtPG[2]->text(), planner.txtPGOut[1]->text());
    QVERIFY(!planner.txtPG[2]->text().isEmpty());
}

// Closing hides the window; showing it again finds the calculator and the figures the
// diver left.
void TestCalculators::windowKeepsItsInputsBetweenShowings()
{
    Logbook logbook;
    TfrmCalculators &window = logbook.window();
    chooseCalculator(window, *logbook.db.data->qryCalculator, 7);
    window.findChild<QSpinBox *>(QStringLiteral("spnDMax_O2"))->setValue(36);
    window.panPlanner->spnBT[0]->setValue(42);
    // Exit hides the window without destroying it, so its widgets and their values remain.
    window.cmdExitClick();
    QVERIFY(!window.isVisible());

    QCOMPARE(&logbook.window(), &window);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(), QStringLiteral("Calculators & Planners"));
    QCOMPARE(window.panCalculators->currentWidget()->objectName(),
             QStringLiteral("panCalculator_7"));
    QCOMPARE(window.findChild<QSpinBox *>(QStringLiteral("spnDMax_O2"))->value(), 36);
    // 28.9 is the D max result for 36 % and 14, so the result field matches the kept input.
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("txtDMax"))->text(),
             QStringLiteral("28.9"));
    QCOMPARE(window.panPlanner->spnBT[0]->value(), 42);
}

void TestCalculators::helpTopics()
{
    Logbook logbook;
    TfrmCalculators &window = logbook.window();
    // 3 is the window's help context; the help actions below record topics in logbook.help.shown.
    QCOMPARE(window.property(platform::helpContextProperty).toInt(), 3);
    QStringList items;
    // Each non-separator menu item is listed as menu/item, and each Help item is triggered in menu
    // order.
    for (QAction *menu : window.menuBar()->actions())
        for (QAction *item : menu->menu()->actions())
            if (!item->isSeparator()) {
                items << menu->text() + QLatin1Char('/') + item->text();
                if (menu->text() == QStringLiteral("&Help"))
                    item->trigger();
            }
    QCOMPARE(items, (QStringList{QStringLiteral("&File/Exit"), QStringLiteral("&Help/Program Help"),
                                 QStringLiteral("&Help/Help on Calculator and Planners")}));
    window.findChild<QAction *>(QStringLiteral("cmdHelp"))->trigger();
    // Program Help records 0, "Help on Calculator and Planners" records the window's 3, and the
    // cmdHelp action records 3 again.
    QCOMPARE(logbook.help.shown, (QList<int>{0, 3, 3}));
}

QTEST_MAIN(TestCalculators)
#include "tst_calculators.moc"
