#include "combined.h"

#include "days.h"
#include "core/division.h"
#include "core/session.h"
#include "standby.h"
#include "core/text.h"

namespace kilvara {

bool isCombined(const std::vector<Vehicle>& vehicles)
{
    if (vehicles.size() < 2)
        return false;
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

Vehicle createCVRow(const Employee& e, const std::vector<Vehicle>& vehicles, const Company& c, Year y)
{
    Vehicle row;
    row.CompanyNumber = e.CompanyNumber;
    row.EmployeeNumber = e.EmployeeNumber;
    row.Description = combinedDescription(e);
    if (!vehicles.empty()) {
        row.Leased = vehicles.front().Leased;
        row.CostType = vehicles.front().CostType;
    }
    const double yearDays = daysInYear(y);

    int n = 0;
    int days = 0;
    bool open = false; // a vehicle taken has no date returned
    Money cost, gst, pst;
    for (const Vehicle& v : vehicles) {
        if (daysAvail(y, v) <= 0)
            continue;
        const int d = v.daysAvailable(y);
        if (n == 0 || v.DateAvailable < row.DateAvailable)
            row.DateAvailable = v.DateAvailable;
        if (v.DateReturned.isNoDate())
            open = true;
        else if (n == 0 || v.DateReturned > row.DateReturned)
            row.DateReturned = v.DateReturned;
        ++n;
        days = minimum(days + d, daysInYear(y));
        row.TotalKmCur += v.totalKm(y);
        row.PersonalKmCur += v.personalKm(y);
        row.SBCReimbCur += v.sbcReimb(y);
        row.OpCostReimbCur += v.opCostReimb(y);
        row.ActualCostCur += v.actualCost(y);
        if (e.Salesperson)
            continue;
        if (v.Leased && isCostType(v.CostType, 'M')) {
            const float factor = static_cast<float>(12.0 * d / yearDays);
            auto forDays = [factor](Money m) {
                return Money::fromDouble(m.toDouble() * static_cast<double>(factor)).roundToDollars();
            };
            cost += forDays(v.Cost);
            gst += forDays(v.gst(y));
            pst += forDays(v.pst(y));
        } else if (v.Leased) {
            cost += v.Cost;
            gst += v.gst(y);
            pst += v.pst(y);
        } else {
            cost += v.Cost.times(d);
            gst += v.gst(y).times(d);
            pst += v.pst(y).times(d);
        }
    }
    if (open)
        row.DateReturned = kNoDate;

    if (n > 0) {
        if (e.Salesperson) {
            cost = c.aveCost(y);
            gst = Money();
            pst = Money();
        } else if (row.Leased && isCostType(row.CostType, 'M')) {
            // Back to a monthly amount: B = days × 12 ÷ days of the year.
            const float b = static_cast<float>(days * 12.0 / yearDays);
            // The quotient goes straight to whole dollars, without a stop at
            // four decimals.
            auto monthly = [b](Money m) {
                return b == 0.0f ? Money()
                                 : Money::fromInt(static_cast<std::int64_t>(
                                       roundHalfEven(m.toDouble() / static_cast<double>(b))));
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
    row.GSTPlan = gst;
    row.PSTPlan = pst;
    row.DaysAvailableCur = static_cast<std::int16_t>(days);
    row.DaysAvailablePlan = static_cast<std::int16_t>(days);
    row.TotalKmPlan = row.TotalKmCur;
    row.PersonalKmPlan = row.PersonalKmCur;
    row.SBCReimbPlan = row.SBCReimbCur;
    row.OpCostReimbPlan = row.OpCostReimbCur;
    row.ActualCostPlan = row.ActualCostCur;
    return row;
}

} // namespace kilvara
