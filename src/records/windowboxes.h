#pragma once
// The boxes of the company, employee and vehicle windows, a table a window:
// a row a box, in the order of the window's fields (fields.h), with the
// record member it shows and saves, its caption (English, French), its kind,
// length, keys, look and place on the form (see boxtable.h). The window
// builds, loads, formats and saves its boxes from its table.

#include "boxtable.h"
#include "fields.h"

#include "engine/records.h"

#include <iterator>

namespace kilvara {

namespace boxes {
using K = BoxKind;
inline constexpr Qt::Alignment kLeft{};
inline constexpr Qt::Alignment kRight = Qt::AlignRight;
inline constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// As wide as the benefit figures beside the box.
inline constexpr BoxWidth kFigure{"(000,000,000)", 1};
// The vehicle window's figures.
inline constexpr BoxWidth kFigures{"0", 14};
} // namespace boxes

// The company window's boxes, on one grid: the caption in column 0 (2 for
// the postal code and the average costs), the box beside it.
inline constexpr BoxRow<Company, CompanyField> kCompanyBoxes[] = {
    // clang-format off
    // field, {stored as, {caption, French[, year]}, kind, length, keys, upper case, alignment, width, {grid, row, column[, span]}}, member
    {CompanyField::FileNumber, {"FileNumber", {"File number", "Numéro de dossier"}, boxes::K::Text, 15, nullptr, false, boxes::kLeft, {"0", 16}, {0, 0, 1}}, &Company::FileNumber},
    {CompanyField::Name1, {"Name1", {"Name", "Nom"}, boxes::K::Text, 40, nullptr, false, boxes::kLeft, {"n", 40, true}, {0, 1, 1, 3}}, &Company::Name1},
    {CompanyField::Name2, {"Name2", {}, boxes::K::Text, 40, nullptr, false, boxes::kLeft, {"n", 40, true}, {0, 2, 1, 3}}, &Company::Name2},
    {CompanyField::Address1, {"Address1", {"Address", "Adresse"}, boxes::K::Text, 30, nullptr, false, boxes::kLeft, {"n", 40, true}, {0, 3, 1, 3}}, &Company::Address1},
    {CompanyField::Address2, {"Address2", {}, boxes::K::Text, 30, nullptr, false, boxes::kLeft, {"n", 40, true}, {0, 4, 1, 3}}, &Company::Address2},
    {CompanyField::City, {"City", {"City", "Ville"}, boxes::K::Text, 30, nullptr, false, boxes::kLeft, {"n", 40, true}, {0, 5, 1, 3}}, &Company::City},
    {CompanyField::Postal, {"Postal", {"Postal code", "Code postal"}, boxes::K::Text, 10, nullptr, true, boxes::kLeft, {"W", 8}, {0, 6, 3}}, &Company::Postal},
    {CompanyField::PayPeriods, {"PayPeriods", {"Pay periods per year", "Périodes de paie par année"}, boxes::K::Whole, 2, "NZ+", false, boxes::kCentre, {"0", 16}, {0, 8, 1}}, &Company::PayPeriods},
    {CompanyField::AveCostCurr, {"AveCostCurr", {"Average cost (%1)", "Coût moyen (%1)", CaptionYear::Cur}, boxes::K::Dollars, 12, "N", false, boxes::kRight, {"0", 14}, {0, 9, 3}}, &Company::AveCostCurr},
    {CompanyField::AveCostPlan, {"AveCostPlan", {"Average cost (%1)", "Coût moyen (%1)", CaptionYear::Plan}, boxes::K::Dollars, 12, "N", false, boxes::kRight, {"0", 14}, {0, 10, 3}}, &Company::AveCostPlan},
    {CompanyField::PayPeriodsToDateCur, {"PayPeriodsToDateCur", {"Pay periods to date (%1)", "Périodes de paie à date (%1)", CaptionYear::Cur}, boxes::K::Whole, 2, nullptr, false, boxes::kCentre, {"0", 16}, {0, 9, 1}}, &Company::PayPeriodsToDateCur},
    {CompanyField::PayPeriodsToDatePlan, {"PayPeriodsToDatePlan", {"Pay periods to date (%1)", "Périodes de paie à date (%1)", CaptionYear::Plan}, boxes::K::Whole, 2, nullptr, false, boxes::kCentre, {"0", 16}, {0, 10, 1}}, &Company::PayPeriodsToDatePlan},
    // clang-format on
};
static_assert(std::size(kCompanyBoxes) == kCompanyFieldCount && inFieldOrder(kCompanyBoxes));

// The employee window's boxes: the file number, department and name on the
// top grid (0), the pay periods and the amounts included to date on the grid
// of the panel "Taxable Benefit Per Pay Period" (1), in its columns federal
// and Quebec of the current year, then of the planning year.
inline constexpr BoxRow<Employee, EmployeeField> kEmployeeBoxes[] = {
    // clang-format off
    // field, {stored as, {caption, French}, kind, length, keys, upper case, alignment, width, {grid, row, column[, span]}}, member
    {EmployeeField::FileNumber, {"FileNumber", {"Employee file number", "Numéro de dossier"}, boxes::K::Text, 15, nullptr, false, boxes::kLeft, {"0", 17}, {0, 0, 1}}, &Employee::FileNumber},
    {EmployeeField::Name, {"Name", {"Employee name", "Nom de l'employé(e)"}, boxes::K::Text, 30, nullptr, false, boxes::kLeft, {"0", 32, true}, {0, 1, 1, 3}}, &Employee::Name},
    {EmployeeField::PayPeriods, {"PayPeriods", {"Pay periods per year", "Périodes de paie par année"}, boxes::K::Whole, 2, "NZ+", false, boxes::kRight, boxes::kFigure, {1, 0, 1}}, &Employee::PayPeriods},
    {EmployeeField::Department, {"Department", {"Department", "Département"}, boxes::K::Text, 6, nullptr, true, boxes::kLeft, {"0", 9}, {0, 0, 3}}, &Employee::Department},
    {EmployeeField::PayPeriodsToDateCur, {"PayPeriodsToDateCur", {"Pay periods to date", "Périodes de paie à date"}, boxes::K::Grouped, 2, "NZ+", false, boxes::kRight, boxes::kFigure, {1, 2, 1}}, &Employee::PayPeriodsToDateCur},
    {EmployeeField::TBIncludedCur, {"TBIncludedCur", {"Amount included to date", "Montant inclus à ce jour"}, boxes::K::Dollars, 9, "NZ+", false, boxes::kRight, boxes::kFigure, {1, 6, 1}}, &Employee::TBIncludedCur},
    {EmployeeField::TBIncludedQCur, {"TBIncludedQCur", {}, boxes::K::Dollars, 9, "NZ+", false, boxes::kRight, boxes::kFigure, {1, 6, 2}}, &Employee::TBIncludedQCur},
    {EmployeeField::TBIncludedPlan, {"TBIncludedPlan", {}, boxes::K::Dollars, 9, "NZ+", false, boxes::kRight, boxes::kFigure, {1, 6, 3}}, &Employee::TBIncludedPlan},
    {EmployeeField::TBIncludedQPlan, {"TBIncludedQPlan", {}, boxes::K::Dollars, 9, "NZ+", false, boxes::kRight, boxes::kFigure, {1, 6, 4}}, &Employee::TBIncludedQPlan},
    {EmployeeField::PayPeriodsToDatePlan, {"PayPeriodsToDatePlan", {}, boxes::K::Grouped, 2, "NZ+", false, boxes::kRight, boxes::kFigure, {1, 2, 3}}, &Employee::PayPeriodsToDatePlan},
    // clang-format on
};
static_assert(std::size(kEmployeeBoxes) == kEmployeeFieldCount && inFieldOrder(kEmployeeBoxes));

// The vehicle window's boxes: the description and serial number on the top
// grid (0); the cost, taxes and rates on the grid of the panel "Vehicle Cost"
// (1), current year in column 1, planning year in 2, rates in 3; the dates,
// days, kilometres and reimbursements on the grid of the panel "Usage and
// Reimbursements" (2), the same columns. The cost and GST captions follow
// the lease, the salesperson and the province: the window writes them. The
// planning year's cost shows the cost (a salesperson's: the company's
// average cost) and stores nothing.
inline constexpr BoxRow<Vehicle, VehicleField> kVehicleBoxes[] = {
    // clang-format off
    // field, {stored as, {caption, French}, kind, length, keys, upper case, alignment, width, {grid, row, column[, span]}}, member
    {VehicleField::Description, {"Description", {"Description", "Description"}, boxes::K::Text, 40, nullptr, false, boxes::kLeft, {"0", 36, true}, {0, 0, 1}}, &Vehicle::Description},
    {VehicleField::SerialNumber, {"SerialNumber", {"Serial # or Unit #", "Serial # or Unit #"}, boxes::K::Text, 20, nullptr, false, boxes::kLeft, {}, {0, 1, 1}}, &Vehicle::SerialNumber},
    {VehicleField::DateAvailable, {"DateAvailable", {"Date available", "Date disponible"}, boxes::K::Date, 20, nullptr, false, boxes::kLeft, {"0", 14}, {2, 0, 1}}, &Vehicle::DateAvailable},
    {VehicleField::DateReturned, {"DateReturned", {"Date returned", "Date retournée"}, boxes::K::Date, 20, nullptr, false, boxes::kLeft, {"0", 14}, {2, 1, 1}}, &Vehicle::DateReturned},
    {VehicleField::Cost, {"Cost", {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {1, 2, 1}}, &Vehicle::Cost},
    {VehicleField::PST, {"PST", {"PST", "TVP"}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {1, 4, 1}}, &Vehicle::PST},
    {VehicleField::GST, {"GST", {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {1, 3, 1}}, &Vehicle::GST},
    {VehicleField::DaysAvailableCur, {"DaysAvailableCur", {"Number of days available", "Nombre de jours de disponibilité"}, boxes::K::Whole, 3, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 3, 1}}, &Vehicle::DaysAvailableCur},
    {VehicleField::TotalKmCur, {"TotalKmCur", {"Total kilometres driven", "Kilomètres parcourus total"}, boxes::K::Grouped, 9, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 4, 1}}, &Vehicle::TotalKmCur},
    {VehicleField::PersonalKmCur, {"PersonalKmCur", {"Personal kilometres driven", "Kilomètres parcourus personnel"}, boxes::K::Grouped, 9, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 5, 1}}, &Vehicle::PersonalKmCur},
    {VehicleField::SBCReimbCur, {"SBCReimbCur", {"Reimbursements re. standby charge", "Remboursements - droit d'usage"}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 6, 1}}, &Vehicle::SBCReimbCur},
    {VehicleField::OpCostReimbCur, {"OpCostReimbCur", {"Reimbursements re. operating cost", "Remboursements - frais de fonctionnement"}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 7, 1}}, &Vehicle::OpCostReimbCur},
    {VehicleField::ActualCostCur, {"ActualCostCur", {"Actual operating cost", "Les coûts réels de fonctionnement"}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 8, 1}}, &Vehicle::ActualCostCur},
    {VehicleField::DaysAvailablePlan, {"DaysAvailablePlan", {}, boxes::K::Whole, 3, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 3, 2}}, &Vehicle::DaysAvailablePlan},
    {VehicleField::TotalKmPlan, {"TotalKmPlan", {}, boxes::K::Grouped, 9, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 4, 2}}, &Vehicle::TotalKmPlan},
    {VehicleField::PersonalKmPlan, {"PersonalKmPlan", {}, boxes::K::Grouped, 9, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 5, 2}}, &Vehicle::PersonalKmPlan},
    {VehicleField::SBCReimbPlan, {"SBCReimbPlan", {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 6, 2}}, &Vehicle::SBCReimbPlan},
    {VehicleField::OpCostReimbPlan, {"OpCostReimbPlan", {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 7, 2}}, &Vehicle::OpCostReimbPlan},
    {VehicleField::ActualCostPlan, {"ActualCostPlan", {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {2, 8, 2}}, &Vehicle::ActualCostPlan},
    {VehicleField::GSTRate, {"GSTRate", {}, boxes::K::Percent, 10, "N+", false, boxes::kRight, {"0", 8}, {1, 3, 3}}, &Vehicle::GSTRate},
    {VehicleField::PSTPlan, {"PSTPlan", {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {1, 4, 2}}, &Vehicle::PSTPlan},
    {VehicleField::GSTPlan, {"GSTPlan", {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {1, 3, 2}}, &Vehicle::GSTPlan},
    {VehicleField::CostPlan, {nullptr, {}, boxes::K::Dollars, 10, "NZ+", false, boxes::kRight, boxes::kFigures, {1, 2, 2}}, {}},
    {VehicleField::PSTRate, {"PSTRate", {}, boxes::K::Percent, 10, "N+", false, boxes::kRight, {"0", 8}, {1, 4, 3}}, &Vehicle::PSTRate},
    // clang-format on
};
static_assert(std::size(kVehicleBoxes) == kVehicleFieldCount && inFieldOrder(kVehicleBoxes));

} // namespace kilvara
