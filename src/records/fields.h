#pragma once
// The boxes of the record windows, by the record field each one shows (the
// rules name a box the same way). A window's boxes are in this order, the
// order of its table in windowboxes.h.

#include <cstddef>

namespace kilvara {

enum class CompanyField {
    FileNumber,
    Name1,
    Name2,
    Address1,
    Address2,
    City,
    Postal,
    PayPeriods,
    AveCostCurr,
    AveCostPlan,
    PayPeriodsToDateCur,
    PayPeriodsToDatePlan,
};
inline constexpr std::size_t kCompanyFieldCount = 12;


enum class EmployeeField {
    FileNumber,
    Name,
    PayPeriods,
    Department,
    PayPeriodsToDateCur,
    TBIncludedCur,
    TBIncludedQCur,
    TBIncludedPlan,
    TBIncludedQPlan,
    PayPeriodsToDatePlan,
};
inline constexpr std::size_t kEmployeeFieldCount = 10;

enum class VehicleField {
    Description,
    SerialNumber,
    DateAvailable,
    DateReturned,
    Cost,
    PST,
    GST,
    DaysAvailableCur,
    TotalKmCur,
    PersonalKmCur,
    SBCReimbCur,
    OpCostReimbCur,
    ActualCostCur,
    DaysAvailablePlan,
    TotalKmPlan,
    PersonalKmPlan,
    SBCReimbPlan,
    OpCostReimbPlan,
    ActualCostPlan,
    GSTRate,
    PSTPlan,
    GSTPlan,
    CostPlan, // the planning year's cost, shown only
    PSTRate,
};
inline constexpr std::size_t kVehicleFieldCount = 24;

// A field's place among its window's boxes.
template <typename Field>
constexpr std::size_t boxIndex(Field f)
{
    return static_cast<std::size_t>(f);
}

} // namespace kilvara
