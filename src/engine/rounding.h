#pragma once

#include <cmath>

namespace engine {

// The nearest integer, halves to the even neighbour (10.5 gives 10, 11.5 gives 12).
inline int fnRoundHalfEven(double value)
{
    const double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0))
        return int(whole) + 1;
    return int(whole);
}

} // namespace engine
