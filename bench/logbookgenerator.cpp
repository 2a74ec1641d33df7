#include "logbookgenerator.h"

#include "platform/daytime.h"
#include "platform/dberror.h"

#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <array>

namespace bench {

namespace {

struct Place
{
    const char *country;
    const char *region;
    const char *site;
};

constexpr std::array<Place, 6> places{{{"Egypt", "Hurghada", "Carless Reef"},
                                       {"Egypt", "Sharm El Sheikh", "Ras Mohammed"},
                                       {"Malta", "Gozo", "Blue Hole"},
                                       {"Indonesia", "Komodo", "Castle Rock"},
                                       {"Indonesia", "", "Manta Point"},
                                       {"Philippines", "Anilao", "Twin Rocks"}}};

// Depths whose rounding the planner lookups must get right, and depths off the tables.
constexpr std::array<double, 12> edgeDepths{7.5,  12.0,  12.01, 9.99, 10.0, 10.01,
                                            42.0, 42.01, 45.0,  0.0,  18.5, 19.5};
// Bottom times of one minute and on and past the longest table times.
constexpr std::array<int, 4> edgeBottomTimes{1, 212, 213, 300};
// Surface intervals (minutes) on the planner's range bounds and just past the last one.
constexpr std::array<int, 6> edgeIntervals{21, 40, 65, 100, 360, 361};

constexpr int minutesPerDay = 1440;

struct Dive
{
    double date = 0.0;
    int minuteIn = 0;
    int bottomTime = 0;
    double depth = 0.0;
    int pressureStart = 0;
    int pressureEnd = 0;
    QVariant tank;
    int status = 0;
    const Place *place = nullptr;
};

class Generator
{
public:
    Generator(const QString &connection, const LogbookShape &shape)
        : m_shape(shape), m_random(shape.seed), m_insert(QSqlDatabase::database(connection, false))
    {
        const QString sql = QStringLiteral(
            "INSERT INTO tblLog (Diver_Seq, Diver_ID, Log_Dive_Number, Log_Date, Log_Dive_Time_In, "
            "Log_Bottom_Time, Log_Depth, Log_Units, Log_Pressure_Start, Log_Pressure_End, Tank_ID, "
            "Mix_ID, Log_Weights, Log_Weights_Units, Log_Country, Log_Region, Log_Location, "
            "Log_Sync_Status, Change_DateTime, Log_Bottom_Time_TD, Log_PG_Out, "
            "Log_Air_Consumption) "
            "VALUES (1, 0, ?, ?, ?, ?, ?, 1, ?, ?, ?, 1, ?, 'Kg', ?, ?, ?, ?, ?, ?, ?, ?)");
        if (!m_insert.prepare(sql))
            throw platform::DbError(m_insert.lastError().text(), sql);
    }

    void run()
    {
        double date = platform::daytime::fromDate(m_shape.firstDay);
        while (m_made < m_shape.dives) {
            const int divesToday = 1 + int(m_random.bounded(4));
            int minute = 7 * 60 + int(m_random.bounded(180));
            for (int k = 0; k < divesToday && m_made < m_shape.dives; ++k) {
                Dive dive = ordinaryDive(date, minute);
                if (m_shape.edgeCases && m_random.bounded(4) == 0)
                    applyEdgeCase(dive);
                if (m_made > 0 && m_random.bounded(100) == 0) {
                    dive.date = m_previous.date; // a second entry of the same dive
                    dive.minuteIn = m_previous.minuteIn;
                }
                insert(dive);
                minute = dive.minuteIn + dive.bottomTime + 30 + int(m_random.bounded(150));
                if (minute >= minutesPerDay - 60)
                    break;
            }
            date += m_random.bounded(10) < 7 ? 1 : 2 + m_random.bounded(60);
        }
    }

private:
    Dive ordinaryDive(double date, int minute)
    {
        Dive dive;
        dive.date = date;
        dive.minuteIn = minute;
        dive.bottomTime = 20 + int(m_random.bounded(51));
        dive.depth = (500 + int(m_random.bounded(3501))) / 100.0;
        dive.pressureStart = 180 + int(m_random.bounded(51));
        dive.pressureEnd = 30 + int(m_random.bounded(51));
        dive.tank = 1 + int(m_random.bounded(10));
        const int status = int(m_random.bounded(100));
        dive.status = status < 1 ? 3 : status < 70 ? 0 : status < 90 ? 1 : 2;
        dive.place = &places[m_random.bounded(int(places.size()))];
        return dive;
    }

    template <typename T, std::size_t n> T pick(const std::array<T, n> &values)
    {
        return values[m_random.bounded(int(n))];
    }

    void applyEdgeCase(Dive &dive)
    {
        if (m_made == 0)
            return;
        const int previousEnd = m_previous.minuteIn + m_previous.bottomTime;
        switch (m_random.bounded(6)) {
        case 0:
            dive.depth = pick(edgeDepths);
            break;
        case 1:
            dive.bottomTime = pick(edgeBottomTimes);
            break;
        case 2: // starts before the previous dive ended
            dive.date = m_previous.date;
            dive.minuteIn = std::max(0, previousEnd - 1 - int(m_random.bounded(20)));
            break;
        case 3:
            dive.date = m_previous.date;
            dive.minuteIn = previousEnd + pick(edgeIntervals);
            break;
        case 4:
            dive.tank = m_random.bounded(2) == 0 ? QVariant() : QVariant(99);
            break;
        default:
            dive.pressureStart = m_random.bounded(2) == 0 ? 0 : dive.pressureEnd - 10;
            break;
        }
        if (dive.minuteIn >= minutesPerDay) {
            dive.date += 1;
            dive.minuteIn -= minutesPerDay;
        }
    }

    void insert(const Dive &dive)
    {
        ++m_made;
        const bool deleted = dive.status == 3;
        const bool undated = m_shape.undatedDives && m_random.bounded(40) == 0;
        const bool withoutDate = undated && m_random.bounded(3) == 0;
        const int number = m_random.bounded(50) == 0 ? m_made + 5 : m_made;
        const QVariant nothing;
        // A deleted dive keeps the figures it had when it was deleted.
        const std::array<QVariant, 17> values{
            number,
            withoutDate ? nothing : QVariant(dive.date),
            undated && !withoutDate ? nothing
                                    : QVariant(platform::daytime::fromMinutes(dive.minuteIn)),
            dive.bottomTime,
            dive.depth,
            dive.pressureStart,
            dive.pressureEnd,
            dive.tank,
            int(m_random.bounded(12)),
            QLatin1String(dive.place->country),
            QLatin1String(dive.place->region),
            QLatin1String(dive.place->site),
            dive.status,
            dive.date,
            deleted ? QVariant(4321) : nothing,
            deleted ? QVariant(QStringLiteral("K")) : nothing,
            deleted ? QVariant(17) : nothing};
        int column = 0;
        for (const QVariant &value : values)
            m_insert.bindValue(column++, value);
        platform::execOrThrow(m_insert);
        m_previous = dive;
    }

    LogbookShape m_shape;
    QRandomGenerator m_random;
    QSqlQuery m_insert;
    Dive m_previous;
    int m_made = 0;
};

} // namespace

void generateLogbook(const QString &connection, const LogbookShape &shape)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.transaction())
        throw platform::DbError(db.lastError().text(), QStringLiteral("BEGIN"));
    {
        Generator generator(connection, shape);
        generator.run();
    }
    if (!db.commit())
        throw platform::DbError(db.lastError().text(), QStringLiteral("COMMIT"));
}

} // namespace bench
