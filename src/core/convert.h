#pragma once
// Tolerant conversions and number formats. None of the conversions fails on
// text that is not a number or a date: they fall back to 0 or the no-date
// value, so a stray character in a field never stops a calculation.
//
// "Numeric" means what a user of the locale would type (see isNumericText):
// blanks around, a sign in front or behind, or parentheses for a negative,
// an optional "$", digits with the locale's group separators, one decimal
// separator, and an optional exponent (1.5E3).

#include "date.h"
#include "money.h"
#include "numberformat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kilvara {

// A value as read from a field, a setting or a CSV cell. Null is the
// monostate; Booleans count as -1 (true) and 0 (false) when read as numbers.
using Value = std::variant<std::monostate, std::string, double, std::int64_t, Money, Date, bool>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// The decimal-comma fix: in a locale that writes decimals with a comma,
// every "." of the text becomes ",", so an amount typed or stored with a
// decimal point is read correctly.
std::string decimalCommaFix(std::string_view text, const NumberFormat& fmt);

bool isNumericText(std::string_view text, const NumberFormat& fmt);
// The exact amount of a numeric text (more than four decimals round half to
// even); nullopt when the text is not numeric or lies outside the money range.
std::optional<Money> parseMoneyText(std::string_view text, const NumberFormat& fmt);
std::optional<double> parseNumberText(std::string_view text, const NumberFormat& fmt);

bool isNumeric(const Value& v, const NumberFormat& fmt);

std::string cStrX(const Value& v);
std::int16_t cIntX(const Value& v, const NumberFormat& fmt = {});
std::int32_t cLngX(const Value& v, const NumberFormat& fmt = {});
Money cCurX(const Value& v, const NumberFormat& fmt = {});
Date cDateX(const Value& v);
// 1 (checked) when cIntX(value) is -1, a stored true; otherwise 0.
int cB2Chk(const Value& v, const NumberFormat& fmt = {});
// The value rounded to whole cents, halves to the even cent; 0 for text
// that is no number.
Money roundCur(const Value& v, const NumberFormat& fmt = {});

inline constexpr std::int64_t kCurXLimit = 100000000000000LL; // 10 to the 14th

// Groups thousands and shows negatives in parentheses:
// formatAmount(-1234.5, 2) = "(1,234.50)". Zero shows as 0, 0.00, 0.0000.
std::string formatAmount(Money m, int decimals, const NumberFormat& fmt);

std::string formatCur(const Value& v, const NumberFormat& fmt = {});
std::string formatCur0(const Value& v, const NumberFormat& fmt = {});
// The same for an amount held as such (above 10^14 shown as 10^14).
std::string formatCur0(Money m, const NumberFormat& fmt = {});
std::string formatCur4(const Value& v, const NumberFormat& fmt = {});
// "##,##0": grouped, a minus sign for negatives.
std::string formatInt(const Value& v, const NumberFormat& fmt = {});
// The same for a whole number held as such (clamped to the 32-bit range).
std::string formatInt(std::int64_t n, const NumberFormat& fmt = {});
// "#,###,###,##0;(#,###,###,##0)": grouped, negatives in parentheses.
std::string formatLong(const Value& v, const NumberFormat& fmt = {});
std::string formatDateDMY(const Value& v, bool french);

// Valid amounts lie between -999,999,999.99 and 999,999,999.99 inclusive.
bool isCurInRange(const Value& v, const NumberFormat& fmt = {});

} // namespace kilvara
