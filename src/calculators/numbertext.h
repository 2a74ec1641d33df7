#pragma once

#include <QString>

#include <optional>

namespace calculators {

// A number as a calculator shows it: rounded to at most maxDecimals places, halves away
// from zero, with trailing zeros dropped down to minDecimals places ("#0." is 0 and 0,
// "#0.#" is 0 and 1, "#0.0#" is 1 and 2). No number, or one that is not finite, gives
// an empty text.
QString fnNumberText(std::optional<double> value, int minDecimals, int maxDecimals);

} // namespace calculators
