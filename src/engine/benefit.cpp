#include "benefit.h"

#include "combined.h"
#include "days.h"
#include "reimbursements.h"
#include "standby.h"
#include "core/division.h"

namespace kilvara {

namespace {

float toSingle(Money m)
{
    return static_cast<float>(m.toDouble());
}

} // namespace

Money costBasis(const Vehicle& v, const Employee& e, const Company& c, Year y)
{
    if (countsAsSalesperson(e, c))
        return salespersonAveCost(c, y);
    return v.Cost + v.gst(y) + v.pst(y);
}

BenefitInputs benefitInputs(const Vehicle& v, const Employee& e, const Company& c, Year y)
{
    BenefitInputs in;
    in.costType = v.CostType;
    in.salesperson = countsAsSalesperson(e, c);
    in.optionalElected = e.UseOptionalCalc;
    in.costBasis = costBasis(v, e, c, y);
    in.days = v.daysAvailable(y);
    in.totalKm = v.totalKm(y);
    in.personalKm = v.personalKm(y);
    in.sbcReimb = v.sbcReimb(y);
    in.opCostReimb = v.opCostReimb(y);
    in.actualCost = v.actualCost(y);
    return in;
}

ReportVars benefitFigures(const BenefitInputs& in, Year y, const PerKmRates& rates)
{
    ReportVars r;
    r.TBSBCRate = sbcRate(in.costType, in.salesperson);
    r.TBRednFactor = toSingle(sbcRednRate(in.days, in.totalKm, in.personalKm));
    r.TBRednNumerator = sbcRednNumerator(in.days, in.totalKm, in.personalKm);
    r.TBRednDivisor = sbcRednDivisor(in.days, in.totalKm, in.personalKm);
    r.TBMonths = sbcMonths(in.days);

    // An employee who sells or leases automobiles is charged 1.5 % a month of
    // the employer's average cost of automobiles, as if the employer owned the
    // car (Income Tax Act 6(2.1)), whatever the vehicle's own cost type: the
    // months count even for a lease whose payments cover the whole period.
    const std::string chargeType = in.salesperson ? std::string("C") : in.costType;
    r.TBSBCGross = sbcCalc1(in.costBasis, toSingle(r.TBSBCRate), r.TBRednFactor, r.TBMonths, chargeType);
    r.TBSBCNet = sbcCalc2(r.TBSBCGross, in.sbcReimb);

    r.TBOpCostZero = opCostZero(in.totalKm, in.personalKm, in.opCostReimb, in.actualCost);
    Money optional;
    if (!r.TBOpCostZero) {
        r.TBOpCostGross = opCostCalc1(rates, in.salesperson, in.totalKm, in.personalKm, in.optionalElected,
                                      r.TBSBCGross, y);
        r.TBOpCostNet = opCostCalc2(r.TBOpCostGross, in.opCostReimb);
        optional = opCostCalc1Optional(in.salesperson, in.totalKm, in.personalKm, in.optionalElected, r.TBSBCGross);
    }
    r.TBTotal = r.TBSBCNet + r.TBOpCostNet;

    if (!r.TBOpCostZero) {
        r.TBOpCostPerKm = opCostPerKm(rates, in.salesperson, in.personalKm, y);
        r.TBOpCostPerKmNet = netOfReimbursements(r.TBOpCostPerKm, in.opCostReimb);
    }
    r.TBTotalPerKm = r.TBSBCNet + r.TBOpCostPerKmNet;
    r.TBOptionalUsed = optional < r.TBOpCostPerKm && !r.TBOpCostZero;
    return r;
}

ReportVars calcTBVars(const Vehicle& v, const Employee& e, const Company& c, Year y, const PerKmRates& rates)
{
    return benefitFigures(benefitInputs(v, e, c, y), y, rates);
}

Money calcTB(const Vehicle& v, const Employee& e, const Company& c, Year y, const PerKmRates& rates)
{
    if (daysAvail(y, v) <= 0)
        return Money();
    return calcTBVars(v, e, c, y, rates).TBTotal;
}

Money calcTBCombined(const std::vector<Vehicle>& vehicles, const Employee& e, const Company& c, Year y,
                     const PerKmRates& rates)
{
    const bool salesperson = countsAsSalesperson(e, c);
    VehicleSums sums;
    for (const Vehicle& v : vehicles)
        sums.add(v, y, salesperson, PurchaseCosts::AsTheyAre);
    if (sums.taken == 0)
        return Money();
    BenefitInputs in;
    in.salesperson = salesperson;
    in.optionalElected = e.UseOptionalCalc;
    in.days = sums.days;
    in.totalKm = sums.totalKm;
    in.personalKm = sums.personalKm;
    in.sbcReimb = sums.sbcReimb;
    in.opCostReimb = sums.opCostReimb;
    in.actualCost = sums.actualCost;
    if (salesperson) {
        // A salesperson is charged on the company's average cost for the
        // months of availability, whatever the vehicles: the combined row of
        // the reports does the same. Summing the average cost of leased
        // vehicles as a lease for the whole period would charge one month.
        in.costBasis = salespersonAveCost(c, y);
        in.costType = "C";
        return benefitFigures(in, y, rates).TBTotal;
    }
    const bool firstLeased = vehicles.front().Leased;
    Money cost = sums.cost, gst = sums.gst, pst = sums.pst;
    if (!firstLeased) {
        // The simple average of the purchased vehicles.
        cost = divideRounded(cost, sums.taken, 0);
        gst = divideRounded(gst, sums.taken, 0);
        pst = divideRounded(pst, sums.taken, 0);
    }
    in.costBasis = cost + gst + pst;
    in.costType = std::string(1, firstLeased ? 'P' : 'C');
    return benefitFigures(in, y, rates).TBTotal;
}

Money employeeYearTotal(const std::vector<Vehicle>& vehicles, bool showCombined, const Employee& e,
                        const Company& c, Year y, const PerKmRates& rates)
{
    if (showCombined && isCombined(vehicles))
        return calcTBCombined(vehicles, e, c, y, rates);
    Money total;
    for (const Vehicle& v : vehicles)
        total += calcTB(v, e, c, y, rates);
    return total;
}

} // namespace kilvara
