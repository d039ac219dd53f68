/*
 * Spreads what remains of a year's benefit over the remaining pay periods, and detects and words
 * the refusal when pay periods to date exceed those per year.
 */
#include "perpay.h"

#include "core/division.h"
#include "core/session.h"

namespace kilvara {

Money perPayAmount(Money yearTotal, Money includedToDate, int perYear, int toDate)
{
    const int remaining = remainingPayPeriods(perYear, toDate);
    // No remaining period, or a negative count, gives 0 instead of a division. Example: 1,300 for
    // the year, 500 included, and 10 of 26 periods paid give 800 ÷ 16 = 50.0000.
    if (remaining < 1)
        return Money();
    return divideRounded(yearTotal - includedToDate, remaining, 4);
}

std::optional<PayPeriodsOverrun> payPeriodsOverrun(int perYear, int toDateCur, int toDatePlan)
{
    // The current year is checked before the planning year, so only the first overrun found is
    // reported.
    for (const Year::Slot y : {Year::Cur, Year::Plan}) {
        const int toDate = y == Year::Cur ? toDateCur : toDatePlan;
        if (toDate > perYear)
            return PayPeriodsOverrun{y, toDate, perYear};
    }
    return std::nullopt;
}

std::string payPeriodsOverrunMessage(const PayPeriodsOverrun& o, int runYear, bool french)
{
    // The slot is turned into the calendar year it stands for in the run.
    const std::string year = std::to_string(Year(runYear, o.year).number());
    const std::string limit = std::to_string(o.perYear);
    return trIn(french, "Pay periods to date (", "Les périodes de paie à date (") + year +
           trIn(french, ") cannot be more than the pay periods per year (",
              ") ne peuvent pas dépasser les périodes de paie par année (") +
           limit + ").";
}

std::string payPeriodsOverrunTitle(bool french)
{
    return trIn(french, "Pay periods to date", "Périodes de paie à date");
}

} // namespace kilvara
