/*
 * Checks how a loosely typed Value becomes a 16- or 32-bit integer, an exact amount, a date or a
 * check flag, and how amounts are shown as text under an English and a French number format. Most
 * tests walk a table of inputs and expected outputs and print the input through cStrX when a check
 * fails. Later tests pin down which texts count as numbers, how the French decimal comma is read
 * and written, and which amounts lie within range.
 */
#include "core/convert.h"

#include <gtest/gtest.h>

using namespace kilvara;

namespace {
Value s(const char* t) { return Value(std::string(t)); }
const NumberFormat en = NumberFormat::english();
const NumberFormat fr = NumberFormat::french();
} // namespace

// Both conversions round halves to the even integer and then clamp to their own width. For
// example, 40,000 stays 40,000 for cLngX but becomes 32,767 for cIntX. Text that is empty or not a
// number gives 0, and true gives -1. The text readers accept grouping commas, surrounding spaces,
// a dollar sign, parentheses and a trailing minus as a negative.
TEST(Convert, CIntXAndCLngXRoundHalvesToEvenAndClamp)
{
    struct Case { Value in; std::int16_t i; std::int32_t l; } cases[] = {
        {s("abc"), 0, 0}, {Value{}, 0, 0}, {s(""), 0, 0},
        {2.5, 2, 2}, {3.5, 4, 4}, {-2.5, -2, -2}, {s("2.5"), 2, 2}, {s("3.5"), 4, 4},
        {40000.0, 32767, 40000}, {-40000.0, -32768, -40000}, {s("1e12"), 32767, 2147483647},
        {s("-1e12"), -32768, -2147483648}, {true, -1, -1}, {false, 0, 0},
        {s(" 1,234 "), 1234, 1234}, {s("(12)"), -12, -12}, {s("$7"), 7, 7}, {s("5-"), -5, -5},
        {std::int64_t{99999}, 32767, 99999},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cIntX(c.in, en), c.i) << cStrX(c.in);
        EXPECT_EQ(cLngX(c.in, en), c.l) << cStrX(c.in);
    }
}

// A text is rounded once, straight from its exact value. "32767.5" rounds to the even 32,768,
// which cLngX keeps and cIntX clamps to 32,767. "250001E-5" is 2.50001, which rounds up to 3.
TEST(Convert, CIntXAndCLngXRoundTheTextsExactValueOnce)
{
    // Nothing is rounded to four decimals first: 2.50001 lies above the half.
    struct Case { const char* in; std::int16_t i; std::int32_t l; } cases[] = {
        {"2.50001", 3, 3}, {"1.49999", 1, 1}, {"0.50001", 1, 1}, {"-2.50001", -3, -3},
        {"2.5", 2, 2}, {"0.5", 0, 0}, {"1.5", 2, 2}, {"-0.5", 0, 0}, {"2.500000000000001", 3, 3},
        {"(2.50001)", -3, -3}, {"25e-1", 2, 2}, {"250001E-5", 3, 3}, {"0.0000250001e5", 3, 3},
        {"1.5E3", 1500, 1500}, {"32767.5", 32767, 32768}, {"-2147483648.5", -32768, -2147483648},
        {"99999999999999999999999", 32767, 2147483647},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cIntX(s(c.in), en), c.i) << c.in;
        EXPECT_EQ(cLngX(s(c.in), en), c.l) << c.in;
    }
}

// A date Value gives zero in every form: zero integers, a zero amount, and zeros padded to each
// formatter's number of decimals.
TEST(Convert, ADateIsNotANumberInAnyConversionOrFormat)
{
    const Value date = Date::fromYmd(2011, 1, 1).value();
    EXPECT_FALSE(isNumeric(date, en));
    EXPECT_EQ(cIntX(date, en), 0);
    EXPECT_EQ(cLngX(date, en), 0);
    EXPECT_EQ(cCurX(date, en).toPlainString(), "0");
    EXPECT_EQ(roundCur(date, en).toPlainString(), "0");
    EXPECT_EQ(formatCur(date, en), "0.00");
    EXPECT_EQ(formatCur0(date, en), "0");
    EXPECT_EQ(formatCur4(date, en), "0.0000");
    EXPECT_EQ(formatInt(date, en), "0");
    EXPECT_EQ(formatLong(date, en), "0");
}

// Amounts keep four decimals, so "12.34567" gives 12.3457. They are capped at 100,000,000,000,000
// whether the input is a longer text or a double. The double 0.1 + 0.2 comes out as exactly 0.3,
// and true becomes -1.
TEST(Convert, CCurXIsExactAndCapped)
{
    struct Case { Value in; const char* out; } cases[] = {
        {s("abc"), "0"}, {Value{}, "0"}, {s("12.34567"), "12.3457"}, {s("0.1"), "0.1"},
        {s("1,250"), "1250"}, {s("(1,234.50)"), "-1234.5"}, {s("1e15"), "100000000000000"},
        {s("123456789012345678901"), "100000000000000"}, {2e14, "100000000000000"},
        {0.1 + 0.2, "0.3"}, {true, "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cCurX(c.in, en).toPlainString(), c.out) << cStrX(c.in);
}

// Rounds to the even cent, so 12.345 gives 12.34 and 12.355 gives 12.36. Text that is not a
// number, and an empty Value, both give 0.
TEST(Convert, RoundCurToEvenCent)
{
    EXPECT_EQ(roundCur(12.345).toPlainString(), "12.34");
    EXPECT_EQ(roundCur(12.355).toPlainString(), "12.36");
    EXPECT_EQ(roundCur(s("12.345")).toPlainString(), "12.34");
    EXPECT_EQ(roundCur(s("no number")).toPlainString(), "0");
    EXPECT_EQ(roundCur(Value{}).toPlainString(), "0");
}

TEST(Convert, CDateXAndCB2Chk)
{
    // Empty and unreadable texts give the no-date value, not an error.
    EXPECT_TRUE(cDateX(s("")).isNoDate());
    EXPECT_TRUE(cDateX(s("not a date")).isNoDate());
    EXPECT_EQ(cDateX(s("2011-07-01")).toIso(), "2011-07-01");
    // Only -1 and true give 1. The integer 1 gives 0, as does any text.
    EXPECT_EQ(cB2Chk(std::int64_t{-1}), 1);
    EXPECT_EQ(cB2Chk(true), 1);
    EXPECT_EQ(cB2Chk(std::int64_t{1}), 0);
    EXPECT_EQ(cB2Chk(s("x")), 0);
}

// formatCur, formatCur0, formatCur4 and formatLong put negatives in parentheses, while formatInt
// keeps a minus sign. formatCur0 rounds halves to even: 2.5 shows as 2 and 3.5 as 4. formatCur
// rounds 1,234,567.125 to the even cent, .12.
TEST(Convert, FormatsShowNegativesInParentheses)
{
    struct Case { Value in; const char* cur; const char* cur0; const char* cur4; } cases[] = {
        {-1234.5, "(1,234.50)", "(1,234)", "(1,234.5000)"},
        {0.0, "0.00", "0", "0.0000"},
        {Value{}, "0.00", "0", "0.0000"},
        {s("abc"), "0.00", "0", "0.0000"},
        {1234567.125, "1,234,567.12", "1,234,567", "1,234,567.1250"},
        {2.5, "2.50", "2", "2.5000"},
        {3.5, "3.50", "4", "3.5000"},
        {0.005, "0.00", "0", "0.0050"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatCur(c.in, en), c.cur) << cStrX(c.in);
        EXPECT_EQ(formatCur0(c.in, en), c.cur0) << cStrX(c.in);
        EXPECT_EQ(formatCur4(c.in, en), c.cur4) << cStrX(c.in);
    }
    EXPECT_EQ(formatInt(std::int64_t{-12345}, en), "-12,345");
    EXPECT_EQ(formatLong(std::int64_t{-1234567}, en), "(1,234,567)");
    EXPECT_EQ(formatLong(s("abc"), en), "0");
}

TEST(Convert, DecimalCommaLocale)
{
    // A French locale reads "1234.5" through the decimal-comma fix.
    EXPECT_EQ(decimalCommaFix("1234.5", fr), "1234,5");
    EXPECT_EQ(decimalCommaFix("1234.5", en), "1234.5");
    // The French format groups thousands with a separator sequence that cCurX reads back below,
    // and it writes a comma as the decimal mark. Its negatives also go in parentheses.
    EXPECT_EQ(formatCur(s("1234.5"), fr), "1\xC2\xA0" "234,50");
    EXPECT_EQ(formatCur(s("-1234,5"), fr), "(1\xC2\xA0" "234,50)");
    // A French amount text may group thousands either with a plain space or with the sequence the
    // formatter writes.
    EXPECT_EQ(cCurX(s("1 234,56"), fr).toPlainString(), "1234.56");
    EXPECT_EQ(cCurX(s("1\xC2\xA0" "234,56"), fr).toPlainString(), "1234.56");
    // Under English, a comma marks groups, so a comma after the decimal point makes the text
    // non-numeric.
    EXPECT_FALSE(isNumericText("1.234,5", en));
}

TEST(Convert, NumericTexts)
{
    for (const char* ok : {"1", "-1", "+1", " 1 ", "1.", ".5", "1,000.25", "(5)", "$12", "1E3", "1.5e-2", "12-"})
        EXPECT_TRUE(isNumericText(ok, en)) << ok;
    // An exponent that overflows or underflows the double range makes the text non-numeric, in
    // either direction. So does any text that is only signs, symbols or parentheses.
    for (const char* bad : {"", " ", "abc", "1a", "--", "1.2.3", "e3", "1e", ",5", "$", "()", "1e999", "0e9999",
                            "-1e400", "1e-999"})
        EXPECT_FALSE(isNumericText(bad, en)) << bad;
    // No number the program reads is infinite or not a number.
    for (const char* t : {"1e999", "0e9999", "9e308"}) {
        // parseNumberText returns an empty optional for these texts, and cIntX turns them into 0.
        EXPECT_FALSE(parseNumberText(t, en)) << t;
        EXPECT_EQ(cIntX(s(t), en), 0) << t;
    }
    EXPECT_EQ(*parseNumberText("1.5e3", en), 1500.0);
}

TEST(Convert, AmountRange)
{
    // The range is inclusive at ±999,999,999.99. A third decimal past the bound is already outside
    // it.
    EXPECT_TRUE(isCurInRange(s("999999999.99")));
    EXPECT_TRUE(isCurInRange(s("-999999999.99")));
    EXPECT_FALSE(isCurInRange(s("1000000000")));
    EXPECT_FALSE(isCurInRange(s("-999999999.991")));
    // Beyond what an amount holds at all, of either sign.
    EXPECT_FALSE(isCurInRange(s("922337203685478")));
    EXPECT_FALSE(isCurInRange(s("-1e20")));
    EXPECT_FALSE(isCurInRange(s("1e999")));
}
