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

// A box's field, the name it is stored under and its member in the record.
#define KILVARA_BOX(Record, field) Record##Field::field, #field, &Record::field

namespace boxrows {
using K = BoxKind;
inline constexpr Qt::Alignment kLeft{};
inline constexpr Qt::Alignment kRight = Qt::AlignRight;
inline constexpr Qt::Alignment kCentre = Qt::AlignCenter;
// As wide as the benefit figures beside the box.
inline constexpr BoxWidth kFigure{"(000,000,000)", 1};
// The vehicle window's figures.
inline constexpr BoxWidth kFigures{"0", 14};

// The company window's boxes, on one grid: the caption in column 0 (2 for
// the postal code and the average costs), the box beside it.
inline constexpr BoxRow<Company, CompanyField> kCompanyBoxes[] = {
    // clang-format off
    // field, its stored name and record member; {{caption, French[, year]}, kind, length, keys, upper case, alignment, width, {grid, row, column[, span]}}
    {KILVARA_BOX(Company, FileNumber), {{"File number", "Numéro de dossier"}, K::Text, 15, nullptr, false, kLeft, {"0", 16}, {0, 0, 1}}},
    {KILVARA_BOX(Company, Name1), {{"Name", "Nom"}, K::Text, 40, nullptr, false, kLeft, {"n", 40, true}, {0, 1, 1, 3}}},
    {KILVARA_BOX(Company, Name2), {{}, K::Text, 40, nullptr, false, kLeft, {"n", 40, true}, {0, 2, 1, 3}}},
    {KILVARA_BOX(Company, Address1), {{"Address", "Adresse"}, K::Text, 30, nullptr, false, kLeft, {"n", 40, true}, {0, 3, 1, 3}}},
    {KILVARA_BOX(Company, Address2), {{}, K::Text, 30, nullptr, false, kLeft, {"n", 40, true}, {0, 4, 1, 3}}},
    {KILVARA_BOX(Company, City), {{"City", "Ville"}, K::Text, 30, nullptr, false, kLeft, {"n", 40, true}, {0, 5, 1, 3}}},
    {KILVARA_BOX(Company, Postal), {{"Postal code", "Code postal"}, K::Text, 10, nullptr, true, kLeft, {"W", 8}, {0, 6, 3}}},
    {KILVARA_BOX(Company, PayPeriods), {{"Pay periods per year", "Périodes de paie par année"}, K::Whole, 2, "NZ+", false, kCentre, {"0", 16}, {0, 8, 1}}},
    {KILVARA_BOX(Company, AveCostCurr), {{"Average cost (%1)", "Coût moyen (%1)", CaptionYear::Cur}, K::Dollars, 12, "N", false, kRight, {"0", 14}, {0, 9, 3}}},
    {KILVARA_BOX(Company, AveCostPlan), {{"Average cost (%1)", "Coût moyen (%1)", CaptionYear::Plan}, K::Dollars, 12, "N", false, kRight, {"0", 14}, {0, 10, 3}}},
    {KILVARA_BOX(Company, PayPeriodsToDateCur), {{"Pay periods to date (%1)", "Périodes de paie à date (%1)", CaptionYear::Cur}, K::Whole, 2, nullptr, false, kCentre, {"0", 16}, {0, 9, 1}}},
    {KILVARA_BOX(Company, PayPeriodsToDatePlan), {{"Pay periods to date (%1)", "Périodes de paie à date (%1)", CaptionYear::Plan}, K::Whole, 2, nullptr, false, kCentre, {"0", 16}, {0, 10, 1}}},
    // clang-format on
};
static_assert(std::size(kCompanyBoxes) == kCompanyFieldCount && inFieldOrder(kCompanyBoxes));

// The employee window's boxes: the file number, department and name on the
// top grid (0), the pay periods and the amounts included to date on the grid
// of the panel "Taxable Benefit Per Pay Period" (1), in its columns federal
// and Quebec of the current year, then of the planning year.
inline constexpr BoxRow<Employee, EmployeeField> kEmployeeBoxes[] = {
    // clang-format off
    // field, its stored name and record member; {{caption, French}, kind, length, keys, upper case, alignment, width, {grid, row, column[, span]}}
    {KILVARA_BOX(Employee, FileNumber), {{"Employee file number", "Numéro de dossier"}, K::Text, 15, nullptr, false, kLeft, {"0", 17}, {0, 0, 1}}},
    {KILVARA_BOX(Employee, Name), {{"Employee name", "Nom de l'employé(e)"}, K::Text, 30, nullptr, false, kLeft, {"0", 32, true}, {0, 1, 1, 3}}},
    {KILVARA_BOX(Employee, PayPeriods), {{"Pay periods per year", "Périodes de paie par année"}, K::Whole, 2, "NZ+", false, kRight, kFigure, {1, 0, 1}}},
    {KILVARA_BOX(Employee, Department), {{"Department", "Département"}, K::Text, 6, nullptr, true, kLeft, {"0", 9}, {0, 0, 3}}},
    {KILVARA_BOX(Employee, PayPeriodsToDateCur), {{"Pay periods to date", "Périodes de paie à date"}, K::Grouped, 2, "NZ+", false, kRight, kFigure, {1, 2, 1}}},
    {KILVARA_BOX(Employee, TBIncludedCur), {{"Amount included to date", "Montant inclus à ce jour"}, K::Dollars, 9, "NZ+", false, kRight, kFigure, {1, 6, 1}}},
    {KILVARA_BOX(Employee, TBIncludedQCur), {{}, K::Dollars, 9, "NZ+", false, kRight, kFigure, {1, 6, 2}}},
    {KILVARA_BOX(Employee, TBIncludedPlan), {{}, K::Dollars, 9, "NZ+", false, kRight, kFigure, {1, 6, 3}}},
    {KILVARA_BOX(Employee, TBIncludedQPlan), {{}, K::Dollars, 9, "NZ+", false, kRight, kFigure, {1, 6, 4}}},
    {KILVARA_BOX(Employee, PayPeriodsToDatePlan), {{}, K::Grouped, 2, "NZ+", false, kRight, kFigure, {1, 2, 3}}},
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
    // field, its stored name and record member; {{caption, French}, kind, length, keys, upper case, alignment, width, {grid, row, column[, span]}}
    {KILVARA_BOX(Vehicle, Description), {{"Description", "Description"}, K::Text, 40, nullptr, false, kLeft, {"0", 36, true}, {0, 0, 1}}},
    {KILVARA_BOX(Vehicle, SerialNumber), {{"Serial # or Unit #", "Serial # or Unit #"}, K::Text, 20, nullptr, false, kLeft, {}, {0, 1, 1}}},
    {KILVARA_BOX(Vehicle, DateAvailable), {{"Date available", "Date disponible"}, K::Date, 20, nullptr, false, kLeft, {"0", 14}, {2, 0, 1}}},
    {KILVARA_BOX(Vehicle, DateReturned), {{"Date returned", "Date retournée"}, K::Date, 20, nullptr, false, kLeft, {"0", 14}, {2, 1, 1}}},
    {KILVARA_BOX(Vehicle, Cost), {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {1, 2, 1}}},
    {KILVARA_BOX(Vehicle, PST), {{"PST", "TVP"}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {1, 4, 1}}},
    {KILVARA_BOX(Vehicle, GST), {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {1, 3, 1}}},
    {KILVARA_BOX(Vehicle, DaysAvailableCur), {{"Number of days available", "Nombre de jours de disponibilité"}, K::Whole, 3, "NZ+", false, kRight, kFigures, {2, 3, 1}}},
    {KILVARA_BOX(Vehicle, TotalKmCur), {{"Total kilometres driven", "Kilomètres parcourus total"}, K::Grouped, 9, "NZ+", false, kRight, kFigures, {2, 4, 1}}},
    {KILVARA_BOX(Vehicle, PersonalKmCur), {{"Personal kilometres driven", "Kilomètres parcourus personnel"}, K::Grouped, 9, "NZ+", false, kRight, kFigures, {2, 5, 1}}},
    {KILVARA_BOX(Vehicle, SBCReimbCur), {{"Reimbursements re. standby charge", "Remboursements - droit d'usage"}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {2, 6, 1}}},
    {KILVARA_BOX(Vehicle, OpCostReimbCur), {{"Reimbursements re. operating cost", "Remboursements - frais de fonctionnement"}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {2, 7, 1}}},
    {KILVARA_BOX(Vehicle, ActualCostCur), {{"Actual operating cost", "Les coûts réels de fonctionnement"}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {2, 8, 1}}},
    {KILVARA_BOX(Vehicle, DaysAvailablePlan), {{}, K::Whole, 3, "NZ+", false, kRight, kFigures, {2, 3, 2}}},
    {KILVARA_BOX(Vehicle, TotalKmPlan), {{}, K::Grouped, 9, "NZ+", false, kRight, kFigures, {2, 4, 2}}},
    {KILVARA_BOX(Vehicle, PersonalKmPlan), {{}, K::Grouped, 9, "NZ+", false, kRight, kFigures, {2, 5, 2}}},
    {KILVARA_BOX(Vehicle, SBCReimbPlan), {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {2, 6, 2}}},
    {KILVARA_BOX(Vehicle, OpCostReimbPlan), {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {2, 7, 2}}},
    {KILVARA_BOX(Vehicle, ActualCostPlan), {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {2, 8, 2}}},
    {KILVARA_BOX(Vehicle, GSTRate), {{}, K::Percent, 10, "N+", false, kRight, {"0", 8}, {1, 3, 3}}},
    {KILVARA_BOX(Vehicle, PSTPlan), {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {1, 4, 2}}},
    {KILVARA_BOX(Vehicle, GSTPlan), {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {1, 3, 2}}},
    {VehicleField::CostPlan, nullptr, {}, {{}, K::Dollars, 10, "NZ+", false, kRight, kFigures, {1, 2, 2}}},
    {KILVARA_BOX(Vehicle, PSTRate), {{}, K::Percent, 10, "N+", false, kRight, {"0", 8}, {1, 4, 3}}},
    // clang-format on
};
static_assert(std::size(kVehicleBoxes) == kVehicleFieldCount && inFieldOrder(kVehicleBoxes));

} // namespace boxrows

#undef KILVARA_BOX

using boxrows::kCompanyBoxes;
using boxrows::kEmployeeBoxes;
using boxrows::kVehicleBoxes;

} // namespace kilvara
