#include "commands.h"

#include "databasefile.h"
#include "foundation/queries.h"
#include "statistics/logbookstatistics.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

namespace {

constexpr double goalMilliseconds = 200.0;
constexpr int runs = 5;

// The best and the median of a few runs: the first run also warms the file cache.
struct Timing
{
    double best = 0.0;
    double median = 0.0;
};

Timing timingOf(const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

void printTiming(const char *what, const Timing &timing, bool hasGoal)
{
    std::printf("%-34s best %8.1f ms  median %8.1f ms%s\n", what, timing.best, timing.median,
                hasGoal ? (timing.median < goalMilliseconds ? "  (goal 200 ms: met)"
                                                            : "  (goal 200 ms: MISSED)")
                        : "");
}

} // namespace

int runStatistics(const QString &file)
{
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "There is no logbook %s.\n", qPrintable(file));
        return 1;
    }
    DatabaseFile database(QString::fromLatin1(foundation::localConnection), file);
    using namespace statistics;
    const DiveScope everything;
    LogbookStatistics all;
    const Timing whole = timingOf([&] { all = fnLogbookStatistics(everything); });
    const QString busiest = all.countries.isEmpty() ? QString() : all.countries.constFirst().label;
    LogbookStatistics country;
    const Timing oneCountry = timingOf([&] {
        country = fnLogbookStatistics(DiveScope::equalTo(QStringLiteral("Log_Country"), busiest));
    });
    const Timing figures = timingOf([&] { fnLogbookFigures(everything); });
    const Timing years = timingOf([&] { fnDivesPerYear(everything); });
    const Timing air = timingOf([&] { fnAirConsumptionHistory(everything); });

    std::printf("live dives                         %9d\n", all.figures.dives);
    std::printf("years, depth bins, time bins       %4d, %4d, %4d\n", int(all.years.size()),
                int(all.depths.size()), int(all.bottomTimes.size()));
    std::printf("countries, air-consumption points  %4d, %5d\n", int(all.countries.size()),
                int(all.airConsumption.size()));
    printTiming("all figures and charts", whole, true);
    std::printf("busiest country                    %s, %d dives\n", qPrintable(busiest),
                country.figures.dives);
    printTiming("the same for that country", oneCountry, true);
    printTiming("  of which totals and companions", figures, false);
    printTiming("  of which dives per year", years, false);
    printTiming("  of which air consumption", air, false);
    return 0;
}

} // namespace bench
