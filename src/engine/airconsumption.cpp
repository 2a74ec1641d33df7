#include "airconsumption.h"

#include "rounding.h"

#include <cstdint>

namespace engine {

int fnAirConsumption(int pressureStart, int pressureEnd, int tankVolume, int depth, int bottomTime)
{
    if (pressureStart == 0 || depth == 0 || bottomTime == 0)
        return 0;
    // A 32-bit product, as the stored figures have always been computed.
    const auto gas = std::int32_t(std::int64_t(pressureStart - pressureEnd) * tankVolume);
    return fnRoundHalfEven(gas / ((depth + 10) / 10.0) / bottomTime);
}

} // namespace engine
