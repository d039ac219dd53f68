#pragma once
// The part of the year's benefit still to be included in each remaining pay.

#include "core/money.h"

namespace kilvara {

// Pay periods per year less those already paid.
inline int remainingPayPeriods(int perYear, int toDate) { return perYear - toDate; }

// (year's benefit − amount already included) ÷ remaining pay periods, held
// with four decimals (shown in whole dollars); 0 when no period remains.
// Negative when more than the year's benefit was already included.
Money perPayAmount(Money yearTotal, Money includedToDate, int perYear, int toDate);

} // namespace kilvara
