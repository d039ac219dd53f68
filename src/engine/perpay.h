#pragma once
// The part of the year's benefit still to be included in each remaining pay.

#include "core/money.h"
#include "records.h"

#include <optional>
#include <string>

namespace kilvara {

// Pay periods per year less those already paid.
inline int remainingPayPeriods(int perYear, int toDate) { return perYear - toDate; }

// (year's benefit − amount already included) ÷ remaining pay periods, held
// with four decimals (shown in whole dollars); 0 when no period remains.
// Negative when more than the year's benefit was already included.
Money perPayAmount(Money yearTotal, Money includedToDate, int perYear, int toDate);

// Pay periods to date above the pay periods of the year: no pay would be
// left to carry the rest of the year's benefit. A company and an employee
// keep pay periods to date for both years against one number of pay
// periods a year.
struct PayPeriodsOverrun {
    Year::Slot year = Year::Cur;
    int toDate = 0;
    int perYear = 0;
};
// The first year, current then planning, whose pay periods to date exceed
// the pay periods per year; nullopt when both fit.
std::optional<PayPeriodsOverrun> payPeriodsOverrun(int perYear, int toDateCur, int toDatePlan);
inline std::optional<PayPeriodsOverrun> payPeriodsOverrun(const Company& c)
{
    return payPeriodsOverrun(c.PayPeriods, c.PayPeriodsToDateCur, c.PayPeriodsToDatePlan);
}
inline std::optional<PayPeriodsOverrun> payPeriodsOverrun(const Employee& e)
{
    return payPeriodsOverrun(e.PayPeriods, e.PayPeriodsToDateCur, e.PayPeriodsToDatePlan);
}
// The message that refuses it, in the working language: the field as the
// windows caption it and its limit, "Pay periods to date (2011) cannot be
// more than the pay periods per year (26)." for a run of 2011.
std::string payPeriodsOverrunMessage(const PayPeriodsOverrun& overrun, int runYear, bool french);
// Its title, "Pay periods to date".
std::string payPeriodsOverrunTitle(bool french);

} // namespace kilvara
