#pragma once
// The operating cost benefit of one vehicle for one taxation year, and the
// four per-km rates it uses.
//
// The benefit is the personal km at the prescribed rate per km, or, when the
// employee elected it and the vehicle is used more than half for business,
// half the standby charge if that is lower. It is nil when the employee
// reimbursed the personal share of the actual operating costs, and reduced by
// what he reimbursed otherwise.

#include "core/money.h"
#include "records.h"
#include "taxyear.h"

#include <cstdint>

namespace kilvara {

// The four per-km rates in dollars per km, held exactly to four decimals
// (0.24 is 0.2400). The program loads them at start (defaults, then the
// stored settings) and hands them to every calculation.
struct PerKmRates {
    Money thisYear;
    Money thisYearSman; // employees who sell or lease automobiles
    Money nextYear;
    Money nextYearSman;

    PerKmRates() = default;
    // The defaults: the published rates of the run's years (taxyear.h).
    explicit PerKmRates(const YearTables& tables) { setConstants(tables); }
    void setConstants(const YearTables& tables);

    Money rate(Year y, bool salesperson) const;
    Money& rate(Year y, bool salesperson);
};

// The rates accepted from the user: 0 to 0.99 inclusive.
inline constexpr Money kPerKmRateMax = Money::fromUnits(9900);
inline bool isValidPerKmRate(Money r) { return r >= Money() && r <= kPerKmRateMax; }
// A typed answer is compared as the user's rule has it: the number typed, in
// single precision, before it is held to four decimals (so 0.99004 and
// -0.00001 are refused, not taken as 0.99 and 0).
inline bool isValidTypedPerKmRate(double typed)
{
    const float r = static_cast<float>(typed);
    return r >= 0.0f && r <= 0.99f;
}

// The marker of opCostCalc1Optional when the optional method does not apply;
// never smaller than a per-km amount.
Money opCostOptionalMarker();

// The year's per-km rate to use for the employee.
Money opCostRate(const PerKmRates& rates, bool salesperson, Year y);

// Personal km × the year's per-km rate, whole dollars.
Money opCostPerKm(const PerKmRates& rates, bool salesperson, std::int32_t personalKm, Year y);

// True when the benefit is nil: km, reimbursements and actual costs all above
// 0, and personal km ÷ total km × actual costs at most the reimbursements.
bool opCostZero(std::int32_t totalKm, std::int32_t personalKm, Money reimbursements, Money actualCosts);

// The benefit before reimbursements, whole dollars: the per-km amount, or
// the optional amount when that applies and is lower.
Money opCostCalc1(const PerKmRates& rates, bool salesperson, std::int32_t totalKm, std::int32_t personalKm,
                  bool optionalElected, Money standbyCharge, Year y);
// The optional amount alone (half the standby charge, whole dollars), or the
// marker when the optional method does not apply.
Money opCostCalc1Optional(bool salesperson, std::int32_t totalKm, std::int32_t personalKm, bool optionalElected,
                          Money standbyCharge);
// The benefit rounded to whole dollars, less the reimbursements, not below 0
// (cents of the reimbursements stay).
Money opCostCalc2(Money benefit, Money reimbursements);

} // namespace kilvara
