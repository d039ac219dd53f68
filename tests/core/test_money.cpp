/*
 * Checks Money, an amount held as a signed 64-bit count of ten-thousandths: ".5" is 5,000 units.
 * fromDouble rounds half to even, either at four decimals or straight at fewer. timesFactor
 * multiplies an amount by a single-precision factor. roundTo and fromDecimalText give exact
 * decimal rounding and parsing. Any result beyond the 64-bit range throws MoneyOverflow instead of
 * wrapping. toString always shows four decimals, while toPlainString drops trailing zeros.
 */
#include "core/money.h"

#include <gtest/gtest.h>

using kilvara::Money;

TEST(Money, FromDoubleRoundsHalfToEvenAtFourDecimals)
{
    struct Case { double in; std::int64_t units; } cases[] = {
        // 0.00015 × 10,000 is 1.4999999999999998 in double precision: 1, as
        // the rule gives; 0.00025 × 10,000 is exactly 2.5: the even 2.
        {1.0, 10000}, {0.00005, 0}, {0.00015, 1}, {0.00025, 2}, {-0.00015, -1}, {0.00035, 4},
        {12.345, 123450}, {0.6667, 6667}, {-1234.5, -12345000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.in).units(), c.units) << c.in;
}

TEST(Money, FromDoubleToFewerDecimalsRoundsOnce)
{
    struct Case { double in; int decimals; const char* out; } cases[] = {
        // A stop at four decimals would make 1,798.50004 an exact half: 1,798.
        {1798.50004, 0, "1799"}, {1798.5, 0, "1798"}, {2.5, 0, "2"}, {-3.5, 0, "-4"},
        {12.34501, 2, "12.35"}, {12.125, 2, "12.12"}, {0.00025, 4, "0.0002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.in, c.decimals).toPlainString(), c.out) << c.in << " to " << c.decimals;
    // 1e16 would need 1e20 units, which is more than a 64-bit integer holds.
    EXPECT_THROW(Money::fromDouble(1e16, 0), kilvara::MoneyOverflow);
}

TEST(Money, TimesASinglePrecisionFactor)
{
    // Each product is first brought to four decimals and only then rounded to the requested
    // decimals. That is why 2,008.125021 becomes 2,008.1250 and then the even cent, 2,008.12.
    struct Case { const char* amount; float factor; int decimals; const char* out; } cases[] = {
        {"625", 2.0f / 3.0f, 4, "416.6667"},   // 416.66667908 in double precision
        {"3000", 0.078341015f, 0, "235"},      // 235.02
        {"150", 0.03846154f, 0, "6"},          // 5.7692
        {"4001", 0.5f, 0, "2000"},             // 2,000.5 to the even dollar
        {"23625", 0.085f, 2, "2008.12"},       // 2,008.125021: 2,008.1250, then the even cent
        {"500", 12.0f * 181 / 365, 0, "2975"}, // 2,975.34
    };
    for (const auto& c : cases)
        EXPECT_EQ(kilvara::timesFactor(*Money::fromDecimalText(c.amount), c.factor, c.decimals).toPlainString(), c.out)
            << c.amount << " × " << c.factor;
}

TEST(Money, RoundToDecimalsHalfToEven)
{
    // Texts with more than four decimals are already rounded half to even when parsed. So 1.23455
    // becomes 1.2346, and 1.23445 becomes 1.2344.
    struct Case { const char* in; int decimals; const char* out; } cases[] = {
        {"0.5", 0, "0"}, {"1.5", 0, "2"}, {"2.5", 0, "2"}, {"-2.5", 0, "-2"}, {"-3.5", 0, "-4"},
        {"12.345", 2, "12.34"}, {"12.355", 2, "12.36"}, {"12.3451", 2, "12.35"}, {"-12.345", 2, "-12.34"},
        {"8135.9999", 0, "8136"}, {"1.23456", 4, "1.2346"}, {"1.23455", 4, "1.2346"}, {"1.23445", 4, "1.2344"},
    };
    for (const auto& c : cases) {
        const auto m = Money::fromDecimalText(c.in);
        ASSERT_TRUE(m) << c.in;
        EXPECT_EQ(m->roundTo(c.decimals).toPlainString(), c.out) << c.in << " to " << c.decimals;
    }
}

TEST(Money, DecimalTextIsExactAndRefusesJunk)
{
    // Parsing is exact: "-1234.5678" gives -12,345,678 units. Grouping commas, exponents and
    // leading spaces are all refused.
    EXPECT_EQ(Money::fromDecimalText("-1234.5678")->units(), -12345678);
    EXPECT_EQ(Money::fromDecimalText(".5")->units(), 5000);
    EXPECT_EQ(Money::fromDecimalText("0.1")->toString(), "0.1000");
    for (const char* bad : {"", "-", "1.2.3", "1,000", "abc", "1e3", " 1"})
        EXPECT_FALSE(Money::fromDecimalText(bad)) << bad;
}

TEST(Money, OverflowIsAnErrorNotAWrap)
{
    const Money big = Money::fromUnits(INT64_MAX - 1);
    EXPECT_THROW(big + Money::fromUnits(2), kilvara::MoneyOverflow);
    EXPECT_THROW(Money::fromUnits(INT64_MIN) - Money::fromUnits(1), kilvara::MoneyOverflow);
    EXPECT_THROW(Money::fromDouble(1e20), kilvara::MoneyOverflow);
    // INT64_MAX / 1000 whole units would need ten times the 64-bit range once scaled by 10,000.
    EXPECT_THROW(Money::fromInt(INT64_MAX / 1000), kilvara::MoneyOverflow);
    EXPECT_THROW(Money::fromInt(3).times(INT64_MAX), kilvara::MoneyOverflow);
    // A well-formed text that is too large throws an error instead of returning an empty optional
    // like junk does.
    EXPECT_THROW(Money::fromDecimalText("99999999999999999999"), kilvara::MoneyOverflow);
}

TEST(Money, ArithmeticAndText)
{
    const Money a = *Money::fromDecimalText("30000");
    const Money b = *Money::fromDecimalText("1500.25");
    EXPECT_EQ((a + b).toString(), "31500.2500");
    EXPECT_EQ((b - a).toPlainString(), "-28499.75");
    EXPECT_EQ(b.times(3).toPlainString(), "4500.75");
    EXPECT_LT(b, a);
    EXPECT_EQ(Money().toPlainString(), "0");
    // The most negative count prints in full, with no sign overflow.
    EXPECT_EQ(Money::fromUnits(INT64_MIN).toString(), "-922337203685477.5808");
}
