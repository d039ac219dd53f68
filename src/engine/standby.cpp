#include "standby.h"

#include "core/money.h"
#include "reimbursements.h"

#include <cmath>

namespace kilvara {

namespace {

bool reductionApplies(float months, std::int32_t totalKm, std::int32_t personalKm)
{
    return months > 0 && totalKm > 0
        && static_cast<float>(personalKm / static_cast<double>(months)) < static_cast<float>(kPersonalKmPerMonth)
        && usedMainlyForBusiness(totalKm, personalKm);
}

// months × 1,667 in single precision.
float reductionDivisor(float months)
{
    return months * static_cast<float>(kPersonalKmPerMonth);
}

} // namespace

bool isCostType(std::string_view costType, char letter)
{
    return costType.size() == 1 && (costType[0] == letter || costType[0] == letter + ('a' - 'A'));
}

Money sbcRate(std::string_view costType, bool salesperson)
{
    if (salesperson)
        return Money::fromUnits(150);
    if (isCostType(costType, 'C'))
        return Money::fromUnits(200);
    return Money::fromUnits(6667);
}

float sbcMonths(int days)
{
    if (days <= 0)
        return 0.0f;
    if (days <= 30)
        return static_cast<float>(roundHalfEven(days * 10 / 3.0) / 100.0);
    // Income Tax Act 6(2): the quotient of the days by 30, "if the quotient is
    // not a whole number and exceeds one, ... rounded to the nearest whole
    // number or, where the quotient is equidistant from two consecutive whole
    // numbers, to the lower of those two numbers" (135 days = 4.5 months: 4).
    return static_cast<float>((days + 14) / 30);
}

bool usedMainlyForBusiness(std::int32_t totalKm, std::int32_t personalKm)
{
    if (totalKm <= 0)
        return false;
    const double business = static_cast<double>(totalKm) - personalKm;
    return static_cast<float>(business / totalKm) > 0.5f;
}

// Income Tax Act 6(2): the reduction applies when the automobile is used
// "primarily in connection with or in the course of the office or
// employment", and the personal kilometres are measured against "1,667
// multiplied by the quotient obtained by dividing the total available days by
// 30" (20,004 km for twelve months). Both authorities publish the same limit.
Money sbcRednRate(int days, std::int32_t totalKm, std::int32_t personalKm)
{
    const float m = sbcMonths(days);
    if (reductionApplies(m, totalKm, personalKm))
        return Money::fromDouble(personalKm / static_cast<double>(reductionDivisor(m)));
    if (m == 0 || totalKm != 0)
        return Money::fromInt(1);
    return Money();
}

Money sbcRednNumerator(int days, std::int32_t totalKm, std::int32_t personalKm)
{
    return reductionApplies(sbcMonths(days), totalKm, personalKm) ? Money::fromInt(personalKm) : Money();
}

Money sbcRednDivisor(int days, std::int32_t, std::int32_t)
{
    return Money::fromDouble(static_cast<double>(reductionDivisor(sbcMonths(days))));
}

Money sbcCalc1(Money costBasis, float rate, float rednFactor, float months, std::string_view costType)
{
    // Two thirds of a lease cost, held as 0.6667 elsewhere, is used in single precision.
    if (roundHalfEven(static_cast<double>(rate) * 100.0) == 67.0)
        rate = static_cast<float>(2.0 / 3.0);
    // The monthly charge is an amount; the product of it, the reduction
    // factor and the months is rounded once, to whole dollars.
    const Money monthly = timesFactor(costBasis, rate);
    double charge = monthly.toDouble() * static_cast<double>(rednFactor);
    if (!isCostType(costType, 'P'))
        charge *= static_cast<double>(months);
    return Money::fromDouble(charge, 0);
}

Money sbcCalc2(Money charge, Money reimbursements)
{
    return netOfReimbursements(charge, reimbursements).roundToDollars();
}

} // namespace kilvara
