#pragma once
// The taxable benefit of a vehicle for a taxation year: the standby charge
// net of its reimbursements plus the operating cost benefit net of its
// reimbursements, with every intermediate figure the reports print.
//
// Federal and Quebec figures are computed by the same rules and are equal.

#include "core/money.h"
#include "opcost.h"
#include "records.h"

#include <string>
#include <vector>

namespace kilvara {

// The figures of one row and one year, by the names the reports use.
struct ReportVars {
    Money TBSBCRate;         // rate of the standby charge
    float TBMonths = 0.0f;   // months of availability
    float TBRednFactor = 0.0f; // reduction factor for low personal use; 1: none
    Money TBRednNumerator;   // personal km when the reduction applies, else 0
    Money TBRednDivisor;     // months × 1,667
    Money TBSBCGross;        // standby charge before reimbursements
    Money TBSBCNet;          // standby charge less its reimbursements, not below 0
    bool TBOpCostZero = false; // personal share of the actual costs reimbursed: no benefit
    Money TBOpCostGross;     // operating cost benefit before reimbursements
    Money TBOpCostNet;       // less its reimbursements, not below 0
    Money TBTotal;           // TBSBCNet + TBOpCostNet: the taxable benefit
    Money TBOpCostPerKm;     // personal km × per-km rate, whole dollars
    Money TBOpCostPerKmNet;  // less the operating-cost reimbursements, not below 0
    Money TBTotalPerKm;      // TBSBCNet + TBOpCostPerKmNet
    bool TBOptionalUsed = false; // half the standby charge was lower and used
};

// What the rules need of one vehicle (or of a combined vehicle) for one year.
struct BenefitInputs {
    std::string costType;   // "C", "M" or "P"
    bool salesperson = false;
    bool optionalElected = false;
    Money costBasis;        // see costBasis()
    int days = 0;           // the stored day count of the year
    std::int32_t totalKm = 0;
    std::int32_t personalKm = 0;
    Money sbcReimb;
    Money opCostReimb;
    Money actualCost;
};

// The cost basis of the standby charge: the average cost for a salesperson,
// else the vehicle's cost plus the year's GST and PST.
Money costBasis(const Vehicle& v, const Employee& e, const Company& c, Year y);
// The inputs of one stored vehicle for one year.
BenefitInputs benefitInputs(const Vehicle& v, const Employee& e, const Company& c, Year y);

// Every figure of one set of inputs for one year.
ReportVars benefitFigures(const BenefitInputs& in, Year y, const PerKmRates& rates);

// The report variables of one joined employee/vehicle row (the vehicle may be
// a combined row). The figures do not depend on federal or Quebec.
ReportVars calcTBVars(const Vehicle& v, const Employee& e, const Company& c, Year y, const PerKmRates& rates);

// The benefit of one vehicle for one year on the employee window; 0 when the
// vehicle's dates give it no day in the year.
Money calcTB(const Vehicle& v, const Employee& e, const Company& c, Year y, const PerKmRates& rates);

// The employee window's combined benefit: the vehicles available in the year
// taken as one (purchased vehicles by the simple average of their costs,
// monthly leases turned into amounts for their own days). 0 when none.
Money calcTBCombined(const std::vector<Vehicle>& vehicles, const Employee& e, const Company& c, Year y,
                     const PerKmRates& rates);

// The year's total on the employee window: combined when asked for and
// allowed, else the sum of calcTB over all the vehicles.
Money employeeYearTotal(const std::vector<Vehicle>& vehicles, bool showCombined, const Employee& e,
                        const Company& c, Year y, const PerKmRates& rates);

} // namespace kilvara
