#pragma once
// Exact money: a 64-bit fixed-point amount with four decimals.
//
// Converting a floating value multiplies it by 10,000 in double precision
// and rounds an exact half to the even neighbour; rounding to n decimals
// rounds the same way. Overflow raises MoneyOverflow instead of wrapping.
// There is no implicit conversion from or to floating point.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kilvara {

class MoneyOverflow : public std::overflow_error {
public:
    MoneyOverflow() : std::overflow_error("Overflow") {}
};

class MoneyDivideByZero : public std::domain_error {
public:
    MoneyDivideByZero() : std::domain_error("Division by zero") {}
};

class Money {
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() = default;

    // Whole units of 1/10,000.
    static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
    static Money fromInt(std::int64_t whole);
    // value × 10,000 in double precision, half to even.
    static Money fromDouble(double value);
    // value rounded once to n decimals (0..4), half to even, without a stop
    // at four decimals on the way.
    static Money fromDouble(double value, int decimals);
    // Exact decimal text ("-1234.5678", "12.345"): digits, an optional sign
    // and one '.'; more than four decimals round half to even. Anything else
    // gives nullopt. Locale-aware reading lives in the number parser.
    static std::optional<Money> fromDecimalText(std::string_view text);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / kScale; }
    // Whole part after rounding half to even (for counts stored as money).
    std::int64_t toInt64() const;

    // Rounds to n decimals (0..4), an exact half going to the even neighbour.
    Money roundTo(int decimals) const;
    Money roundToCents() const { return roundTo(2); }
    Money roundToDollars() const { return roundTo(0); }

    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    Money abs() const;

    Money operator-() const;
    Money& operator+=(Money o);
    Money& operator-=(Money o);
    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    // Exact multiplication by a whole number.
    Money times(std::int64_t n) const;
    friend auto operator<=>(Money a, Money b) = default;
    friend bool operator==(Money a, Money b) = default;

    // Plain decimal text with exactly four decimals: "-1234.5000".
    std::string toString() const;
    // Plain decimal text without trailing zeros: "-1234.5", "0".
    std::string toPlainString() const;

private:
    constexpr explicit Money(std::int64_t units) : m_units(units) {}
    std::int64_t m_units = 0;
};

// Rounds a double to the nearest whole number, an exact half to even.
double roundHalfEven(double value);

// An amount times a single-precision factor (a rate, a share of the year):
// the product, worked out in double precision, is converted to four decimals
// and then rounded to n decimals (0..4), each time half to even.
Money timesFactor(Money amount, float factor, int decimals = 4);

} // namespace kilvara
