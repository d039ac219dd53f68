#pragma once
// Treating an employee's vehicles as one: when they may be combined, and the
// combined row the reports work on.

#include "records.h"

#include <cstdint>
#include <vector>

namespace kilvara {

// A monthly lease payment turned into the amount for the vehicle's own days
// of the year: × 12 × days ÷ days of the year (single precision), whole dollars.
Money monthlyLeaseForDays(Money monthly, int days, Year y);

// How the purchase costs of the vehicles taken are added up.
enum class PurchaseCosts {
    AsTheyAre,     // for a simple average over the vehicles
    TimesTheirDays // for an average weighted by days
};

// What both combiners add up over an employee's vehicles for one year.
struct VehicleSums {
    int taken = 0; // vehicles with days in the year by their dates
    int days = 0;  // their stored day counts, never above the year's length
    std::int32_t totalKm = 0;
    std::int32_t personalKm = 0;
    Money sbcReimb;
    Money opCostReimb;
    Money actualCost;
    // Cost, GST and PST: a monthly lease by monthlyLeaseForDays, another
    // lease as it is, a purchase as `purchase` says. Left at 0 for a
    // salesperson, who is charged on the company's average cost instead.
    Money cost;
    Money gst;
    Money pst;

    // Adds the vehicle when its dates give it days in the year; false when
    // it has none and is left out.
    bool add(const Vehicle& v, Year y, bool salesperson, PurchaseCosts purchase);
};

// The employee window's rule: two or more vehicles, all purchased or all
// leased (the Leased value of the first vehicle). Days play no part.
bool isCombined(const std::vector<Vehicle>& vehicles);

// The report run's rule: two or more vehicles, and no vehicle with days in
// the year (stored day count) whose Leased value differs from the first's.
// When such a vehicle stops the combining, `unCombinableCount` (if given)
// grows by one.
bool isCombinedForReport(const std::vector<Vehicle>& vehicles, Year y, int* unCombinableCount = nullptr);

// The one row that stands for all of an employee's vehicles of the year in a
// report run. Vehicles with days in the year (by their dates) are taken; the
// row holds the earliest date available, the latest date returned (none when
// any has none), the capped sum of days, the summed km, reimbursements and
// actual costs, and the cost, GST and PST averaged by days for purchased
// vehicles, summed for period leases, and turned back into a monthly amount
// for monthly leases ("M" payments first turned into the amount for each
// vehicle's own days). Leased and CostType are those of the first vehicle.
// Both year columns of the row hold the year's figures.
Vehicle createCVRow(const Employee& e, const std::vector<Vehicle>& vehicles, const Company& c, Year y);

// The description of a combined row in the employee's language.
const char* combinedDescription(const Employee& e);

} // namespace kilvara
