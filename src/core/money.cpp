/*
 * A Money value is a signed count of 1/10,000 units in an int64, and every sum or product goes
 * through checkedAdd or checkedMul, which throw MoneyOverflow. fromDouble scales to the requested
 * decimals and rounds there once, half to even, then scales up exactly. fromDecimalText builds the
 * units from the digits exactly and rounds on the fifth decimal. roundTo works on the integer
 * quotient and remainder, so it never touches floating point.
 */
#include "money.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace kilvara {

namespace {

// The GCC/Clang builtin stores the wrapped result and reports whether it wrapped, so a wrapped
// value is never returned.
std::int64_t checkedAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw MoneyOverflow();
    return r;
}

std::int64_t checkedMul(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw MoneyOverflow();
    return r;
}

// kPow10[k] is 10^k for k from 0 to 4. Both decimals and 4 - decimals index it, so decimals must
// first be kept within 0..4.
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000};

} // namespace

double roundHalfEven(double value)
{
    // nearbyint follows the current rounding mode; the default mode is
    // round-to-nearest, ties to even, which is the rule wanted here.
    const int saved = std::fegetround();
    // The mode is changed only when it differs and is put back afterwards, so the caller's
    // rounding mode survives the call.
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    return r;
}

Money Money::fromInt(std::int64_t whole)
{
    return Money(checkedMul(whole, kScale));
}

Money Money::fromDouble(double value)
{
    return fromDouble(value, 4);
}

Money Money::fromDouble(double value, int decimals)
{
    if (!std::isfinite(value))
        throw MoneyOverflow();
    decimals = decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
    // For example, 1.125 with 2 decimals gives 112.5, whose tie goes to 112. That times 100 is
    // 11200 units, or 1.12.
    const double steps = roundHalfEven(value * static_cast<double>(kPow10[decimals]));
    // 2^63 is exactly representable; anything at or beyond it overflows.
    if (steps >= 9223372036854775808.0 || steps < -9223372036854775808.0)
        throw MoneyOverflow();
    return Money(checkedMul(static_cast<std::int64_t>(steps), kPow10[4 - decimals]));
}

std::optional<Money> Money::fromDecimalText(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t whole = 0;
    bool anyDigit = false;
    {
        // Whole digits accumulate with overflow checks, so an over-long integer part throws
        // instead of giving nullopt.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            whole = checkedAdd(checkedMul(whole, 10), text[i] - '0');
            anyDigit = true;
        }
        std::int64_t frac = 0;
        int fracDigits = 0;
        int roundDigit = -1;
        bool stickyAfterRound = false;
        if (i < text.size() && text[i] == '.') {
            ++i;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
                anyDigit = true;
                // The first four decimals are kept and the fifth becomes the rounding digit. Any
                // later nonzero digit only sets the sticky flag.
                if (fracDigits < 4) {
                    frac = frac * 10 + (text[i] - '0');
                    ++fracDigits;
                } else if (roundDigit < 0) {
                    roundDigit = text[i] - '0';
                } else if (text[i] != '0') {
                    stickyAfterRound = true;
                }
            }
        }
        // Text with leftover characters ("1.2x") or no digit at all ("-", ".") is refused. "5."
        // and ".5" are accepted.
        if (i != text.size() || !anyDigit)
            return std::nullopt;
        while (fracDigits < 4) {
            frac *= 10;
            ++fracDigits;
        }
        std::int64_t units = checkedAdd(checkedMul(whole, kScale), frac);
        // Rounding is done on the magnitude before the sign is applied, so it is symmetric.
        // "0.00005" stays at 0 units (0 is even), "0.00015" becomes 2 units, and "0.000051"
        // becomes 1.
        if (roundDigit > 5 || (roundDigit == 5 && (stickyAfterRound || (units % 2) != 0)))
            units = checkedAdd(units, 1);
        return Money(negative ? -units : units);
    }
}

std::int64_t Money::toInt64() const
{
    return roundTo(0).m_units / kScale;
}

Money Money::roundTo(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const std::int64_t step = kPow10[4 - decimals];
    // Integer division truncates toward zero, so r carries m_units' sign. 25000 units to 0
    // decimals gives q 2 and r 5000; that is a tie with q even, so the result is 20000. 35000 goes
    // to 40000, and -25000 stays at -20000.
    std::int64_t q = m_units / step;
    const std::int64_t r = m_units % step; // same sign as m_units
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > step || (twice == step && (q % 2) != 0))
        q += (m_units < 0 ? -1 : 1);
    return Money(checkedMul(q, step));
}

Money timesFactor(Money amount, float factor, int decimals)
{
    // The float factor is widened to double, the product is rounded to four decimals, and only
    // then is it rounded to the requested decimals.
    return Money::fromDouble(amount.toDouble() * static_cast<double>(factor)).roundTo(decimals);
}

Money Money::abs() const
{
    return m_units < 0 ? -*this : *this;
}

Money Money::operator-() const
{
    // The most negative int64 has no positive counterpart, so negating it must throw.
    if (m_units == std::numeric_limits<std::int64_t>::min())
        throw MoneyOverflow();
    return Money(-m_units);
}

Money& Money::operator+=(Money o)
{
    m_units = checkedAdd(m_units, o.m_units);
    return *this;
}

Money& Money::operator-=(Money o)
{
    // Subtraction is addition of the negation, so it passes through both overflow checks.
    return *this += -o;
}

Money Money::times(std::int64_t n) const
{
    return Money(checkedMul(m_units, n));
}

std::string Money::toString() const
{
    const bool neg = m_units < 0;
    // Work in unsigned to cover the most negative value.
    unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(m_units)
                               : static_cast<unsigned long long>(m_units);
    std::string frac = std::to_string(u % kScale);
    // The fraction is left-padded to four digits: 50 becomes "0050".
    frac.insert(0, 4 - frac.size(), '0');
    return (neg ? "-" : "") + std::to_string(u / kScale) + "." + frac;
}

std::string Money::toPlainString() const
{
    std::string s = toString();
    // toString always contains a '.', so trimming zeros stops there at worst. "12.0000" becomes
    // "12." and then "12".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

} // namespace kilvara
