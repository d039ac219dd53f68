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

} // namespace kilvara
