#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// The air-consumption figures of the ten live dives before each dive of a walk in
// date-time order, most recent first, 0 where there is no such dive. Carried along
// the walk, the history costs one query for the whole walk; that is exact only when
// every live dive has a date and a time-in, since the comparisons of the ten-dive
// query leave out empty ones. Otherwise each dive loads its own.
class AirHistory
{
public:
    using Figures = std::array<int, 10>;

    explicit AirHistory(bool carried) : m_carried(carried) {}

    // The figures before this moment; the walk asks in date-time order.
    Figures before(double date, double timeIn);
    // The figure of the dive just recalculated at this moment.
    void add(double date, double timeIn, int figure);

private:
    using Moment = std::pair<double, double>;

    static Figures loaded(double date, double timeIn);

    bool m_carried;
    bool m_seeded = false;
    Figures m_recent{};
    // Dives at the latest moment: they count only for later moments.
    std::optional<Moment> m_pendingMoment;
    std::vector<int> m_pending;
};

} // namespace engine
