#pragma once
// Exact division of an amount by a whole number, rounded once to a number of
// decimals (an exact half to the even neighbour). Used where the benefit rules
// divide a sum of amounts by a count of vehicles, days or pay periods.

#include "money.h"

#include <cstdint>

namespace kilvara {

// amount ÷ n rounded to `decimals` (0 to 4). n must not be 0.
Money divideRounded(Money amount, std::int64_t n, int decimals);

} // namespace kilvara
