#include "opcost.h"

#include "reimbursements.h"
#include "standby.h"
#include "taxyear.h"

namespace kilvara {

namespace {

// Income Tax Act 6(1)(k): the employee may elect one half of the standby
// charge where "the automobile is used primarily in the performance of the
// duties of the taxpayer's office or employment", that is more than half of
// the distance driven for employment; exactly half does not qualify. The same
// strict test decides the reduction of the standby charge.
bool optionalMethodApplies(std::int32_t totalKm, std::int32_t personalKm, bool optionalElected)
{
    return totalKm > 0 && optionalElected && usedMainlyForBusiness(totalKm, personalKm);
}

Money halfOf(Money standbyCharge)
{
    return timesFactor(standbyCharge, 0.5f, 0);
}

} // namespace

// Income Tax Regulations 7305.1, the prescribed amount per km of personal
// driving of each year (24 cents for 2011), "reduced by 3 cents where the
// taxpayer is employed principally in selling or leasing automobiles": the
// year's published rates.
void PerKmRates::setConstants(const YearTables& t)
{
    thisYear = t.cur.kmRate;
    thisYearSman = t.cur.kmRateSalesperson;
    nextYear = t.plan.kmRate;
    nextYearSman = t.plan.kmRateSalesperson;
}

Money PerKmRates::rate(Year y, bool salesperson) const
{
    if (isCur(y))
        return salesperson ? thisYearSman : thisYear;
    return salesperson ? nextYearSman : nextYear;
}

Money& PerKmRates::rate(Year y, bool salesperson)
{
    if (isCur(y))
        return salesperson ? thisYearSman : thisYear;
    return salesperson ? nextYearSman : nextYear;
}

Money opCostOptionalMarker()
{
    return Money::fromInt(10000000000LL);
}

Money opCostRate(const PerKmRates& rates, bool salesperson, Year y)
{
    return rates.rate(y, salesperson);
}

Money opCostPerKm(const PerKmRates& rates, bool salesperson, std::int32_t personalKm, Year y)
{
    return opCostRate(rates, salesperson, y).times(personalKm).roundToDollars();
}

bool opCostZero(std::int32_t totalKm, std::int32_t personalKm, Money reimbursements, Money actualCosts)
{
    if (totalKm <= 0 || reimbursements <= Money() || actualCosts <= Money())
        return false;
    // personal ÷ total × actual ≤ reimbursements, compared exactly.
    const __int128 share = static_cast<__int128>(personalKm) * actualCosts.units();
    return share <= static_cast<__int128>(totalKm) * reimbursements.units();
}

Money opCostCalc1(const PerKmRates& rates, bool salesperson, std::int32_t totalKm, std::int32_t personalKm,
                  bool optionalElected, Money standbyCharge, Year y)
{
    const Money perKm = opCostPerKm(rates, salesperson, personalKm, y);
    if (optionalMethodApplies(totalKm, personalKm, optionalElected)) {
        const Money optional = halfOf(standbyCharge);
        return optional < perKm ? optional : perKm;
    }
    return perKm;
}

Money opCostCalc1Optional(bool, std::int32_t totalKm, std::int32_t personalKm, bool optionalElected,
                          Money standbyCharge)
{
    if (optionalMethodApplies(totalKm, personalKm, optionalElected) && standbyCharge > Money())
        return halfOf(standbyCharge);
    return opCostOptionalMarker();
}

Money opCostCalc2(Money benefit, Money reimbursements)
{
    return netOfReimbursements(benefit.roundToDollars(), reimbursements);
}

} // namespace kilvara
