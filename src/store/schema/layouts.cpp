/*
 * Declares, once per record type, the ordered list of stored columns. Each entry gives the column
 * name, the record member it maps to, in some entries a number, and true for the record's own
 * numbered column. Every generated SELECT and INSERT column list, and every positional read,
 * follows this order, so moving an entry changes them all together. Each list is a function-local
 * static built on the first call and returned by reference for the life of the program.
 */
#include "store/schema/layouts.h"

namespace kilvara::store {

const std::vector<Column<Company>>& companyColumns()
{
    using C = Company;
    // 17 columns. CompanyNumber is the numbered one, so insertColumns("Company", true) leaves it
    // out.
    static const std::vector<Column<C>> cols = {
        {"CompanyNumber", &C::CompanyNumber, 0, true},
        {"CurrentEmployeeNumber", &C::CurrentEmployeeNumber},
        {"FileNumber", &C::FileNumber, 15},
        {"Name1", &C::Name1, 40},
        {"Name2", &C::Name2, 40},
        {"Address1", &C::Address1, 30},
        {"Address2", &C::Address2, 30},
        {"City", &C::City, 30},
        {"Prov", &C::Prov, 2},
        {"Postal", &C::Postal, 10},
        {"Dealership", &C::Dealership},
        {"AveCostCurr", &C::AveCostCurr},
        {"AveCostPlan", &C::AveCostPlan},
        {"PayPeriods", &C::PayPeriods},
        {"PayPeriodsToDateCur", &C::PayPeriodsToDateCur},
        {"PayPeriodsToDatePlan", &C::PayPeriodsToDatePlan},
        {"Language", &C::Language, 1},
    };
    return cols;
}

const std::vector<Column<Employee>>& employeeColumns()
{
    using E = Employee;
    // 18 columns. EmployeeNumber is numbered here, while CompanyNumber is a plain field that the
    // report queries filter on.
    static const std::vector<Column<E>> cols = {
        {"CompanyNumber", &E::CompanyNumber},
        {"EmployeeNumber", &E::EmployeeNumber, 0, true},
        {"CurrentVehicleNumber", &E::CurrentVehicleNumber},
        {"Name", &E::Name, 30},
        {"FileNumber", &E::FileNumber, 15},
        {"Prov", &E::Prov, 2},
        {"Salesperson", &E::Salesperson},
        {"PayPeriods", &E::PayPeriods},
        {"PayPeriodsToDateCur", &E::PayPeriodsToDateCur},
        {"TBIncludedCur", &E::TBIncludedCur},
        {"TBIncludedQCur", &E::TBIncludedQCur},
        {"PayPeriodsToDatePlan", &E::PayPeriodsToDatePlan},
        {"TBIncludedPlan", &E::TBIncludedPlan},
        {"TBIncludedQPlan", &E::TBIncludedQPlan},
        {"UseOptionalCalc", &E::UseOptionalCalc},
        {"MultipleVehicle", &E::MultipleVehicle},
        {"Department", &E::Department, 6},
        {"Language", &E::Language, 1},
    };
    return cols;
}

const std::vector<Column<Vehicle>>& vehicleColumns()
{
    using V = Vehicle;
    // GSTRate, PSTPlan, GSTPlan, PSTRate stay in this order: files written
    // by every release have them so, and the structure check compares positions.
    static const std::vector<Column<V>> cols = {
        {"CompanyNumber", &V::CompanyNumber},
        {"EmployeeNumber", &V::EmployeeNumber},
        {"VehicleNumber", &V::VehicleNumber, 0, true},
        {"Description", &V::Description, 40},
        {"SerialNumber", &V::SerialNumber, 20},
        {"DateAvailable", &V::DateAvailable},
        {"DateReturned", &V::DateReturned},
        {"Leased", &V::Leased},
        {"CostType", &V::CostType, 1},
        {"Cost", &V::Cost},
        {"PST", &V::PST},
        {"GST", &V::GST},
        {"DaysAvailableCur", &V::DaysAvailableCur, 3},
        {"DaysAvailablePlan", &V::DaysAvailablePlan, 3},
        {"TotalKmCur", &V::TotalKmCur, 6},
        {"TotalKmPlan", &V::TotalKmPlan, 6},
        {"PersonalKmCur", &V::PersonalKmCur, 6},
        {"PersonalKmPlan", &V::PersonalKmPlan, 6},
        {"SBCReimbCur", &V::SBCReimbCur},
        {"SBCReimbPlan", &V::SBCReimbPlan},
        {"OpCostReimbCur", &V::OpCostReimbCur},
        {"OpCostReimbPlan", &V::OpCostReimbPlan},
        {"ActualCostCur", &V::ActualCostCur},
        {"ActualCostPlan", &V::ActualCostPlan},
        {"GSTRate", &V::GSTRate},
        {"PSTPlan", &V::PSTPlan},
        {"GSTPlan", &V::GSTPlan},
        {"PSTRate", &V::PSTRate},
    };
    // 28 columns, so a joined row in selectJoinedRows spans 46. VehicleNumber is the numbered one,
    // yet add() still writes it into CVehicle.
    return cols;
}

} // namespace kilvara::store
