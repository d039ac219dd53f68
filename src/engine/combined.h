#pragma once
// Treating an employee's vehicles as one: when they may be combined, and the
// combined row the reports work on.

#include "records.h"

#include <vector>

namespace kilvara {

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
