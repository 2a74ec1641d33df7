#pragma once

#include "metres.h"

#include <QString>

#include <array>

namespace engine {

// One dive of the air-consumption history.
struct TDive
{
    int DiveNumber = 0;
    QString RegionName;
    QString LocationName;
    int BottomTime = 0;
    Metres Depth; // whole metres, halves to even
    int PressureStart = 0;
    int PressureEnd = 0;
    int AirConsumption = 0;
    QString TankName;
};

// The dive being looked at (item 0) and the ten live dives before it (items 1 to 10,
// item 1 the most recent). An item with AirConsumption 0 counts as empty.
class TLastTenDives
{
public:
    static constexpr int itemCount = 11;

    TLastTenDives() = default;

    // Fills items 1 to 10 with the ten live dives strictly before that moment. Items
    // past the end of a short logbook keep their details but get AirConsumption 0.
    void Load(double timeIn, double date);
    // The average of the positive figures of items 1 to 10, halves to even; 0 when none.
    int Average() const;

    TDive &operator[](int index) { return m_items.at(std::size_t(index)); }
    const TDive &operator[](int index) const { return m_items.at(std::size_t(index)); }

private:
    std::array<TDive, itemCount> m_items;
};

} // namespace engine
