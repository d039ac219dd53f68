/*
 * Reads numbers written in a locale's format, converts loosely typed Values to integers, money,
 * dates and text, and formats amounts back. Texts go through parseNumber, which strips
 * parentheses, signs and dollar signs and keeps the digits as exact decimal text.
 * parseFiniteNumber bounds the exponent, and the result becomes a double, a Money or a whole
 * number rounded without passing through a double. The c*X conversions clamp out-of-range values
 * rather than fail. The format functions group the whole part and show negatives in parentheses,
 * using the group and decimal characters the parser accepts.
 */
#include "convert.h"

#include "text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kilvara {

namespace {

// The digits stay as text so that roundWhole and Money::fromDecimalText work on the exact written
// value; the sign and the exponent are kept apart from them.
struct ParsedNumber {
    bool negative = false;
    std::string digits; // plain "123.45" with '.' as decimal point, no sign
    bool hasExponent = false;
    int exponent = 0;
};

// Strips a leading UTF-8 no-break space or narrow no-break space, which
// French locales use to group thousands.
bool isGroupSpace(std::string_view s, std::size_t i, std::size_t& len)
{
    // A plain ASCII space counts too. len receives how many bytes the caller must skip: 1, 2 or 3.
    if (s[i] == ' ') {
        len = 1;
        return true;
    }
    if (i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xC2
        && static_cast<unsigned char>(s[i + 1]) == 0xA0) {
        len = 2;
        return true;
    }
    if (i + 2 < s.size() && static_cast<unsigned char>(s[i]) == 0xE2
        && static_cast<unsigned char>(s[i + 1]) == 0x80
        && static_cast<unsigned char>(s[i + 2]) == 0xAF) {
        len = 3;
        return true;
    }
    return false;
}

std::optional<ParsedNumber> parseNumber(std::string_view input, const NumberFormat& fmt)
{
    std::string s = allTrim(input);
    ParsedNumber r;
    if (s.empty())
        return std::nullopt;
    // Accounting parentheses mean negative, so "(12.50)" is -12.5. A sign inside toggles it again,
    // so "(-5)" reads as 5.
    if (s.front() == '(' && s.back() == ')') {
        r.negative = true;
        s = allTrim(s.substr(1, s.size() - 2));
    }
    auto takeSign = [&](char c) {
        if (c == '-') {
            r.negative = !r.negative;
            return true;
        }
        return c == '+';
    };
    // The order is leading sign, leading '$', trailing sign, trailing '$'. So "-$1,234" and "$5-"
    // are both negative, while "-(5)" keeps its parentheses and is refused by the loop below.
    if (!s.empty() && takeSign(s.front()))
        s = allTrim(s.substr(1));
    if (!s.empty() && s.front() == '$')
        s = allTrim(s.substr(1));
    if (!s.empty() && (s.back() == '-' || s.back() == '+')) {
        // A trailing '+' is dropped without changing the sign.
        takeSign(s.back());
        s = allTrim(s.substr(0, s.size() - 1));
    }
    if (!s.empty() && s.back() == '$')
        s = allTrim(s.substr(0, s.size() - 1));
    if (s.empty())
        return std::nullopt;

    bool seenDecimal = false;
    bool anyDigit = false;
    std::size_t i = 0;
    // Each character must be one of four things: a digit, the first decimal character, a group
    // character after a digit and before the decimal, or an 'e' that starts the exponent. Anything
    // else refuses the text, so "1.2.3" is no number when '.' is the decimal. The spacing of group
    // characters is not checked, so with ',' as group "1,23" reads as 123.
    while (i < s.size()) {
        const char c = s[i];
        // len grows past 1 only when isGroupSpace matches a multi-byte space.
        std::size_t len = 1;
        if (c >= '0' && c <= '9') {
            r.digits += c;
            anyDigit = true;
        } else if (c == fmt.decimal && !seenDecimal) {
            r.digits += '.';
            seenDecimal = true;
        } else if (!seenDecimal && anyDigit
                   && (c == fmt.group || (fmt.group == ' ' && isGroupSpace(s, i, len)))) {
            // group separator between digits of the whole part
        } else if ((c == 'e' || c == 'E') && anyDigit) {
            // Everything after the 'e' is the exponent: an optional sign and one to four digits.
            // "1e5" gives 5, while "1e", "1e+" and "1e12345" are refused.
            const std::string exp = s.substr(i + 1);
            if (exp.empty())
                return std::nullopt;
            std::size_t j = 0;
            bool expNeg = false;
            if (exp[0] == '+' || exp[0] == '-') {
                expNeg = exp[0] == '-';
                j = 1;
            }
            if (j >= exp.size() || exp.size() - j > 4)
                return std::nullopt;
            int e = 0;
            for (; j < exp.size(); ++j) {
                if (exp[j] < '0' || exp[j] > '9')
                    return std::nullopt;
                e = e * 10 + (exp[j] - '0');
            }
            r.hasExponent = true;
            r.exponent = expNeg ? -e : e;
            break;
        } else {
            return std::nullopt;
        }
        i += len;
    }
    // A text of signs and separators only, or a lone decimal such as ".", has no digit and is
    // refused.
    if (!anyDigit)
        return std::nullopt;
    return r;
}

double toDouble(const ParsedNumber& p)
{
    // The number is rebuilt as plain text: digits "1.5" with exponent 3 become "1.5e3".
    std::string text = p.digits;
    if (p.hasExponent)
        text += "e" + std::to_string(p.exponent);
    // from_chars reads the '.' whatever the C locale of the process says. A
    // number beyond what a double holds reads as infinite.
    double v = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), v).ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::infinity();
    return p.negative ? -v : v;
}

// A number that a double holds: "1e999" or "0e9999" is no number the
// program can use.
std::optional<ParsedNumber> parseFiniteNumber(std::string_view text, const NumberFormat& fmt)
{
    // max_exponent10 is 308 for an IEEE double. The bound is checked before converting, and within
    // it the value must still be finite, so "9e308" is refused.
    constexpr int kMaxExponent = std::numeric_limits<double>::max_exponent10;
    auto p = parseNumber(text, fmt);
    if (p && p->hasExponent &&
        (p->exponent > kMaxExponent || p->exponent < -kMaxExponent || !std::isfinite(toDouble(*p))))
        return std::nullopt;
    return p;
}

// A number of any alternative as a double; nullopt when not numeric.
std::optional<double> numberOf(const Value& v, const NumberFormat& fmt)
{
    // Strings go through parseNumberText and so through the same finite check.
    if (const auto* s = std::get_if<std::string>(&v))
        return parseNumberText(*s, fmt);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    if (const auto* m = std::get_if<Money>(&v))
        return m->toDouble();
    // true counts as -1, so cIntX(true) is -1, the value cB2Chk looks for.
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? -1.0 : 0.0;
    // A date is not a number, here as in isNumeric.
    return std::nullopt;
}

// The exact value of a numeric text rounded once to a whole number, an exact
// half to the even neighbour: "2.50001" is 3 and "2.5" is 2. Values beyond
// 18 digits saturate, which every caller clamps further.
std::int64_t roundWhole(const ParsedNumber& p)
{
    // The exponent moves the decimal point within the text. Digits "1.25" with exponent 1 become
    // whole "12" and fraction "5", and 12 is even, so the result is 12. With exponent -2, "125"
    // becomes whole "1" and fraction "25", which gives 1. Callers pass numbers from
    // parseFiniteNumber, so the padding is at most 308 zeros.
    const auto dot = p.digits.find('.');
    std::string whole = p.digits.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : p.digits.substr(dot + 1);
    if (p.hasExponent && p.exponent > 0) {
        const auto shift = static_cast<std::size_t>(p.exponent);
        const std::size_t moved = std::min(shift, frac.size());
        whole += frac.substr(0, moved) + std::string(shift - moved, '0');
        frac.erase(0, moved);
    } else if (p.hasExponent && p.exponent < 0) {
        const auto shift = static_cast<std::size_t>(-p.exponent);
        const std::size_t moved = std::min(shift, whole.size());
        frac = std::string(shift - moved, '0') + whole.substr(whole.size() - moved) + frac;
        whole.erase(whole.size() - moved);
    }
    // Leading zeros are dropped so that the 18-digit test counts significant digits only; eighteen
    // nines plus one still fits in int64.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max();
    if (whole.size() > 18)
        return p.negative ? -kSaturated : kSaturated;
    std::int64_t n = 0;
    for (char c : whole)
        n = n * 10 + (c - '0');
    const char first = frac.empty() ? '0' : frac[0];
    // Only an exact 5 in the first fraction digit looks further. Rounding works on the magnitude
    // before the sign is applied, so "-2.5" gives -2 and "-3.5" gives -4.
    const bool beyondHalf = frac.find_first_not_of('0', 1) != std::string::npos;
    if (first > '5' || (first == '5' && (beyondHalf || n % 2 != 0)))
        ++n;
    return p.negative ? -n : n;
}

// Each alternative is clamped into T. With int16, "40000" gives 32767 and "-1e9" gives -32768.
// Non-numeric texts, NaN, dates and empty values give 0.
template <typename T>
T clampedRound(const Value& v, const NumberFormat& fmt)
{
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    // Texts and money round exactly; doubles round half to even.
    if (const auto* s = std::get_if<std::string>(&v)) {
        const auto p = parseFiniteNumber(*s, fmt);
        if (!p)
            return 0;
        const std::int64_t whole = roundWhole(*p);
        return whole > hi ? hi : whole < lo ? lo : static_cast<T>(whole);
    }
    if (const auto* m = std::get_if<Money>(&v)) {
        const std::int64_t whole = m->toInt64();
        return whole > hi ? hi : whole < lo ? lo : static_cast<T>(whole);
    }
    static_assert(sizeof(T) <= 4); // whole numbers beyond 2^53 would round on the way through double
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i > hi ? hi : *i < lo ? lo : static_cast<T>(*i);
    const auto d = numberOf(v, fmt);
    if (!d || std::isnan(*d))
        return 0;
    if (*d > hi)
        return hi;
    if (*d < lo)
        return lo;
    return static_cast<T>(roundHalfEven(*d));
}

// The digits of n in groups of three; a space groups as a no-break space,
// as French locales write.
void appendGroupedDigits(std::string& out, std::uint64_t n, char group)
{
    // Digits are collected backwards into the buffer, which holds all 20 digits of the largest
    // uint64. A separator follows each digit that has a multiple of three digits below it, so
    // 1234567 becomes "1,234,567" with ',' as group. The no-break space bytes written here are
    // ones isGroupSpace reads back.
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = count - 1; i >= 0; --i) {
        out += digits[i];
        if (i > 0 && i % 3 == 0) {
            if (group == ' ')
                out += "\xC2\xA0";
            else
                out += group;
        }
    }
}

// A whole number grouped, its sign as "-" or in parentheses.
std::string formatWhole(std::int64_t n, const NumberFormat& fmt, bool parentheses)
{
    std::string out;
    out.reserve(24);
    if (n < 0)
        out += parentheses ? '(' : '-';
    // The magnitude is taken in unsigned arithmetic, so the smallest int64 formats without
    // overflow.
    appendGroupedDigits(out, n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n), fmt.group);
    if (n < 0 && parentheses)
        out += ')';
    return out;
}

} // namespace

std::string decimalCommaFix(std::string_view text, const NumberFormat& fmt)
{
    std::string r(text);
    // With a decimal comma every '.' becomes ',', so a text written with a point, such as "12.5",
    // is read as twelve and a half. Other formats leave the text as it is.
    if (fmt.decimal == ',')
        for (auto& c : r)
            if (c == '.')
                c = ',';
    return r;
}

bool isNumericText(std::string_view text, const NumberFormat& fmt)
{
    return parseFiniteNumber(text, fmt).has_value();
}

std::optional<Money> parseMoneyText(std::string_view text, const NumberFormat& fmt)
{
    const auto p = parseFiniteNumber(text, fmt);
    if (!p)
        return std::nullopt;
    try {
        // Texts with an exponent are converted through a double, plain ones from the exact digit
        // text with the sign applied afterwards. A MoneyOverflow in either case makes the text no
        // money.
        if (p->hasExponent)
            return Money::fromDouble(toDouble(*p));
        auto m = Money::fromDecimalText(p->digits);
        if (m && p->negative)
            m = -*m;
        return m;
    } catch (const MoneyOverflow&) {
        return std::nullopt;
    }
}

std::optional<double> parseNumberText(std::string_view text, const NumberFormat& fmt)
{
    const auto p = parseFiniteNumber(text, fmt);
    if (!p)
        return std::nullopt;
    return toDouble(*p);
}

bool isNumeric(const Value& v, const NumberFormat& fmt)
{
    // The empty value and dates are never numeric; bools are, as -1 or 0.
    if (std::holds_alternative<std::monostate>(v) || std::holds_alternative<Date>(v))
        return false;
    return numberOf(v, fmt).has_value();
}

std::string cStrX(const Value& v)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(double d) const
        {
            // Fifteen significant digits with a '.', whatever the C locale.
            char buf[64];
            // Fifteen significant digits drop the binary noise of sums: 0.1 + 0.2 gives "0.3".
            const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
            return std::string(buf, r.ptr);
        }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(Money m) const { return m.toPlainString(); }
        std::string operator()(Date d) const { return d.toIso(); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
    };
    return std::visit(Visitor{}, v);
}

std::int16_t cIntX(const Value& v, const NumberFormat& fmt)
{
    return clampedRound<std::int16_t>(v, fmt);
}

std::int32_t cLngX(const Value& v, const NumberFormat& fmt)
{
    return clampedRound<std::int32_t>(v, fmt);
}

Money cCurX(const Value& v, const NumberFormat& fmt)
{
    const Money limit = Money::fromInt(kCurXLimit);
    // Only the upper end is clamped to kCurXLimit here; money below it passes through unchanged.
    if (const auto* m = std::get_if<Money>(&v))
        return *m > limit ? limit : *m;
    if (const auto* s = std::get_if<std::string>(&v)) {
        const auto p = parseFiniteNumber(*s, fmt);
        if (!p)
            return {};
        if (auto m = parseMoneyText(*s, fmt))
            return *m > limit ? limit : *m;
        // Out of the money range: huge positives stop at the limit.
        return p->negative ? Money() : limit;
    }
    // Doubles, whole numbers and booleans arrive here as doubles. A negative too large for Money
    // gives the default Money through the caught overflow.
    const auto d = numberOf(v, fmt);
    if (!d || std::isnan(*d))
        return {};
    if (*d > static_cast<double>(kCurXLimit))
        return limit;
    try {
        return Money::fromDouble(*d);
    } catch (const MoneyOverflow&) {
        return {};
    }
}

Date cDateX(const Value& v)
{
    if (const auto* d = std::get_if<Date>(&v))
        return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto d = parseDate(*s))
            return *d;
    }
    return kNoDate;
}

// Only a value that rounds to -1 gives 1. true, "-1" and -1.4 do, while 1 and false give 0.
int cB2Chk(const Value& v, const NumberFormat& fmt)
{
    return cIntX(v, fmt) == -1 ? 1 : 0;
}

Money roundCur(const Value& v, const NumberFormat& fmt)
{
    // Non-numeric values give the default Money instead of going through cCurX.
    if (!isNumeric(v, fmt))
        return {};
    return cCurX(v, fmt).roundToCents();
}

std::string formatAmount(Money m, int decimals, const NumberFormat& fmt)
{
    // The amount is rounded to the shown decimals first. The fraction is then spelled as four
    // digits, of which the first `decimals` are written, so asking for more than four writes four.
    const std::int64_t units = m.roundTo(decimals).units();
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::string out;
    out.reserve(32);
    // Negatives appear in parentheses, never with '-'.
    if (negative)
        out += '(';
    appendGroupedDigits(out, magnitude / Money::kScale, fmt.group);
    if (decimals > 0) {
        out += fmt.decimal;
        const auto fraction = static_cast<unsigned>(magnitude % Money::kScale);
        const char digits[4] = {static_cast<char>('0' + fraction / 1000), static_cast<char>('0' + fraction / 100 % 10),
                                static_cast<char>('0' + fraction / 10 % 10), static_cast<char>('0' + fraction % 10)};
        out.append(digits, static_cast<std::size_t>(std::min(decimals, 4)));
    }
    if (negative)
        out += ')';
    return out;
}

namespace {
Money amountForFormat(const Value& v, const NumberFormat& fmt)
{
    if (const auto* s = std::get_if<std::string>(&v)) {
        // Only texts need the comma fix; typed values go straight to cCurX.
        const std::string fixed = decimalCommaFix(*s, fmt);
        return cCurX(Value(fixed), fmt);
    }
    return cCurX(v, fmt);
}
} // namespace

std::string formatCur(const Value& v, const NumberFormat& fmt)
{
    return formatAmount(amountForFormat(v, fmt), 2, fmt);
}

std::string formatCur0(const Value& v, const NumberFormat& fmt)
{
    return formatAmount(amountForFormat(v, fmt), 0, fmt);
}

std::string formatCur4(const Value& v, const NumberFormat& fmt)
{
    return formatAmount(amountForFormat(v, fmt), 4, fmt);
}

std::string formatCur0(Money m, const NumberFormat& fmt)
{
    // This overload clamps only the upper end, as cCurX does.
    const Money limit = Money::fromInt(kCurXLimit);
    return formatAmount(m > limit ? limit : m, 0, fmt);
}

std::string formatInt(const Value& v, const NumberFormat& fmt)
{
    return formatWhole(cLngX(v, fmt), fmt, false);
}

std::string formatInt(std::int64_t n, const NumberFormat& fmt)
{
    // The whole number passes through cLngX and so is clamped to int32: 5000000000 shows as
    // "2,147,483,647" with ',' as group.
    return formatInt(Value(n), fmt);
}

std::string formatLong(const Value& v, const NumberFormat& fmt)
{
    // Unlike formatInt, negatives show in parentheses: -5 gives "(5)".
    return formatWhole(cLngX(v, fmt), fmt, true);
}

std::string formatDateDMY(const Value& v, bool french)
{
    // A value that is no date formats as kNoDate.
    return formatDateDMY(cDateX(v), french);
}

// The check uses parseNumber, not its finite variant, so "1e400" counts as a number that is out of
// range. Text that is no number skips this test.
bool isCurInRange(const Value& v, const NumberFormat& fmt)
{
    // A number too large for an amount, of either sign, is out of range.
    if (const auto* s = std::get_if<std::string>(&v))
        if (parseNumber(*s, fmt) && !parseMoneyText(*s, fmt))
            return false;
    if (const auto* d = std::get_if<double>(&v))
        if (!std::isfinite(*d))
            return false;
    const Money m = cCurX(v, fmt);
    const Money limit = Money::fromUnits(9999999999900LL); // 999,999,999.99
    return m >= -limit && m <= limit;
}

} // namespace kilvara
