/*
 * Decides whether an employee's vehicles may be taken as one, and builds the single row that
 * stands for them. isCombined and isCombinedForReport compare each vehicle's Leased flag with the
 * first vehicle's. createCVRow feeds each vehicle to VehicleSums::add, with purchase costs
 * multiplied by their days, then turns the sums back into row values: a day-weighted average for
 * purchases, a monthly amount for monthly leases, or the company's average cost for a salesperson.
 * Both year columns of the row receive the same year's figures.
 */
#include "combined.h"

#include "days.h"
#include "standby.h"
#include "core/division.h"
#include "core/session.h"
#include "core/text.h"

namespace kilvara {

bool isCombined(const std::vector<Vehicle>& vehicles)
{
    if (vehicles.size() < 2)
        return false;
    // The first vehicle is compared with itself. Any mismatch refuses the combining, even one from
    // a vehicle with no days in the year.
    for (const Vehicle& v : vehicles)
        if (v.Leased != vehicles.front().Leased)
            return false;
    return true;
}

bool isCombinedForReport(const std::vector<Vehicle>& vehicles, Year y, int* unCombinableCount)
{
    if (vehicles.size() < 2)
        return false;
    for (const Vehicle& v : vehicles) {
        // This tests the stored day count (daysAvailable), not the dates that VehicleSums::add
        // tests, so a mismatching vehicle whose stored count is 0 does not stop the combining; the
        // counter grows at most once per call.
        if (v.Leased != vehicles.front().Leased && v.daysAvailable(y) > 0) {
            if (unCombinableCount)
                ++*unCombinableCount;
            return false;
        }
    }
    return true;
}

const char* combinedDescription(const Employee& e)
{
    return trFor(e.Language, "COMBINED VEHICLES", "VÉHICULES COMBINÉS");
}

Money monthlyLeaseForDays(Money monthly, int days, Year y)
{
    // The factor is computed in double, then narrowed to float. Example: 500 a month for 73 days
    // of a 365-day year gives 12 × 73 ÷ 365 = 2.4, so 1,200 whole dollars.
    const float factor = static_cast<float>(12.0 * days / daysInYear(y));
    return timesFactor(monthly, factor, 0);
}

bool VehicleSums::add(const Vehicle& v, Year y, bool salesperson, PurchaseCosts purchase)
{
    // A vehicle is taken by the days its dates give, but the amounts below use its stored day
    // count, and the two can differ.
    if (daysAvail(y, v) <= 0)
        return false;
    const int d = v.daysAvailable(y);
    ++taken;
    // The capped sum keeps overlapping vehicles within the year: 200 + 200 stored days in a
    // 365-day year give 365.
    days = minimum(days + d, daysInYear(y));
    totalKm += v.totalKm(y);
    personalKm += v.personalKm(y);
    sbcReimb += v.sbcReimb(y);
    opCostReimb += v.opCostReimb(y);
    actualCost += v.actualCost(y);
    // For a salesperson only the km, reimbursements and actual costs are summed; cost, GST and PST
    // stay at 0.
    if (salesperson)
        return true;
    if (v.Leased && isCostType(v.CostType, 'M')) {
        cost += monthlyLeaseForDays(v.Cost, d, y);
        gst += monthlyLeaseForDays(v.gst(y), d, y);
        pst += monthlyLeaseForDays(v.pst(y), d, y);
    } else if (v.Leased || purchase == PurchaseCosts::AsTheyAre) {
        cost += v.Cost;
        gst += v.gst(y);
        pst += v.pst(y);
    } else {
        // Day-weighting: 30,000 for 100 days plus 20,000 for 200 days sums to 7,000,000, which
        // createCVRow later divides by the 300 days to give 23,333.
        cost += v.Cost.times(d);
        gst += v.gst(y).times(d);
        pst += v.pst(y).times(d);
    }
    return true;
}

Vehicle createCVRow(const Employee& e, const std::vector<Vehicle>& vehicles, const Company& c, Year y)
{
    Vehicle row;
    row.CompanyNumber = e.CompanyNumber;
    row.EmployeeNumber = e.EmployeeNumber;
    row.Description = combinedDescription(e);
    // Leased and CostType come from the first vehicle in the list, even when that vehicle has no
    // days in the year.
    if (!vehicles.empty()) {
        row.Leased = vehicles.front().Leased;
        row.CostType = vehicles.front().CostType;
    }

    const bool salesperson = countsAsSalesperson(e, c);
    VehicleSums sums;
    bool open = false; // a vehicle taken has no date returned
    for (const Vehicle& v : vehicles) {
        // `first` stays true until a vehicle is taken, so the first vehicle taken seeds both
        // dates; later ones can only move availability earlier and return later.
        const bool first = sums.taken == 0;
        if (!sums.add(v, y, salesperson, PurchaseCosts::TimesTheirDays))
            continue;
        if (first || v.DateAvailable < row.DateAvailable)
            row.DateAvailable = v.DateAvailable;
        if (v.DateReturned.isNoDate())
            open = true;
        else if (first || v.DateReturned > row.DateReturned)
            row.DateReturned = v.DateReturned;
    }
    if (open)
        row.DateReturned = kNoDate;

    const int days = sums.days;
    Money cost = sums.cost, gst = sums.gst, pst = sums.pst;
    // When no vehicle is taken, the zero sums go into the row as they are.
    if (sums.taken > 0) {
        if (salesperson) {
            // The year's average cost as the company holds it; the charge on
            // the row still falls back to the current year's (costBasis).
            cost = salespersonAveCost(c, y, AveCostFallback::None);
            gst = Money();
            pst = Money();
        } else if (row.Leased && isCostType(row.CostType, 'M')) {
            // Back to a monthly amount: B = days × 12 ÷ days of the year.
            const float b = static_cast<float>(days * 12.0 / daysInYear(y));
            // The quotient goes straight to whole dollars, without a stop at
            // four decimals.
            auto monthly = [b](Money m) {
                return b == 0.0f ? Money() : Money::fromDouble(m.toDouble() / static_cast<double>(b), 0);
            };
            cost = monthly(cost);
            gst = monthly(gst);
            pst = monthly(pst);
        } else if (!row.Leased) {
            // The average weighted by days; a stored day count of 0 leaves no cost.
            cost = days > 0 ? divideRounded(cost, days, 0) : Money();
            gst = days > 0 ? divideRounded(gst, days, 0) : Money();
            pst = days > 0 ? divideRounded(pst, days, 0) : Money();
        }
    }
    row.Cost = cost;
    row.GST = gst;
    row.PST = pst;
    // The plan columns receive the same figures, so either year column of the row reads the year's
    // values.
    row.GSTPlan = gst;
    row.PSTPlan = pst;
    // The cast to int16 holds, since days never exceed the year's length.
    row.DaysAvailableCur = static_cast<std::int16_t>(days);
    row.DaysAvailablePlan = static_cast<std::int16_t>(days);
    row.TotalKmCur = row.TotalKmPlan = sums.totalKm;
    row.PersonalKmCur = row.PersonalKmPlan = sums.personalKm;
    row.SBCReimbCur = row.SBCReimbPlan = sums.sbcReimb;
    row.OpCostReimbCur = row.OpCostReimbPlan = sums.opCostReimb;
    row.ActualCostCur = row.ActualCostPlan = sums.actualCost;
    return row;
}

} // namespace kilvara
