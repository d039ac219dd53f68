#pragma once
// Small helpers shared by the benefit tests.

#include "core/date.h"
#include "core/money.h"

#include <ostream>

namespace kilvara {
// Lets failed comparisons show amounts as text.
inline void PrintTo(const Money& m, std::ostream* os) { *os << m.toPlainString(); }
} // namespace kilvara

namespace kilvara::calctest {
inline Money m(double v) { return Money::fromDouble(v); }
inline Date d(int y, int mo, int day) { return *Date::fromYmd(y, mo, day); }
} // namespace kilvara::calctest
