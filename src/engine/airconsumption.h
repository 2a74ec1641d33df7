#pragma once

namespace engine {

// Gas used per minute at surface pressure, litres per minute, from the start and end
// pressures (bar), the tank volume (litres), the depth (whole metres) and the bottom
// time (minutes). 0 when the start pressure, the depth or the time is 0.
int fnAirConsumption(int pressureStart, int pressureEnd, int tankVolume, int depth, int bottomTime);

} // namespace engine
