/*
 * Divides an amount exactly in 128-bit arithmetic and rounds the quotient once, half to even.
 */
#include "division.h"

#include <limits>

namespace kilvara {

Money divideRounded(Money amount, std::int64_t n, int decimals)
{
    if (n == 0)
        throw MoneyDivideByZero();
    // scale is 10^(4 − decimals): 100000 units ÷ 3 at 2 decimals gives den 300, q 333, r 100; 200
    // < 300, so 33300 units.
    std::int64_t scale = 1;
    for (int i = decimals; i < 4; ++i)
        scale *= 10;
    __int128 num = amount.units();
    __int128 den = static_cast<__int128>(n) * scale;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) { // floor division
        q -= 1;
        r += den;
    }
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        q += 1;
    const __int128 units = q * scale;
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        throw MoneyOverflow();
    return Money::fromUnits(static_cast<std::int64_t>(units));
}

} // namespace kilvara
