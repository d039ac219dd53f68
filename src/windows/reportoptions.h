#pragma once
// The option buttons of the report window, by name, and the table the
// window builds them from: each button's frame, its captions and the
// setting that remembers it. No widgets: the rules of reportform.h read
// the same table.

#include "reports/reportrun.h"
#include "reportmodel/choices.h"
#include "settings/settings.h"

#include <cstddef>
#include <vector>

namespace kilvara::reportform {

// The option buttons; the numbers are their places in the window's
// original array ("opt0" to "opt13", their object names).
enum class ReportOption {
    Employee = 0,        // the current employee (his name is the caption)
    EntireCompany = 1,   // "Entire company"
    SortName = 2,        // "Name"
    SortFile = 3,        // "File number"
    SortProv = 4,        // "Province + name"
    SortDept = 5,        // "Department + name"
    AllProvinces = 6,    // "All provinces"
    SelectProvince = 7,  // "Select:" beside the province box
    AllDepartments = 8,  // "All departments"
    EnterDepartment = 9, // "Enter:" beside the department box
    QuebecBoth = 10,     // "Both reports"
    QuebecFederal = 11,  // "Federal only"
    QuebecOnly = 12,     // "Quebec only"
    SortCost = 13,       // "Purchase / lease cost"
};
inline constexpr std::size_t kReportOptionCount = 14;

// The frame whose buttons exclude one another.
enum class OptionFrame { Employees, Sort, Provinces, Departments, Quebec };

struct OptionRow {
    ReportOption id;
    OptionFrame frame;
    // Null for the current employee's button, captioned by his name.
    const char* captionEn;
    const char* captionFr;
    // The setting that remembers the button; null for the second button of
    // a two-button frame, which is on when the first is off.
    const SettingKey* remembered;
    reportmodel::SortOrder sort = reportmodel::SortOrder::Name;     // OptionFrame::Sort
    reports::QuebecPages quebec = reports::QuebecPages::Both;      // OptionFrame::Quebec
};

using reportmodel::SortOrder;
using reports::QuebecPages;

// Each frame's buttons in the window's order, top to bottom.
// clang-format off
inline constexpr OptionRow kReportOptions[] = {
    {ReportOption::Employee, OptionFrame::Employees, nullptr, nullptr, nullptr},
    {ReportOption::EntireCompany, OptionFrame::Employees, "Entire company", "Tous les employés", &setting::ReportEmpAll},
    {ReportOption::QuebecBoth, OptionFrame::Quebec, "Both reports", "Les deux rapports", &setting::ReportQueBoth,
     SortOrder::Name, QuebecPages::Both},
    {ReportOption::QuebecFederal, OptionFrame::Quebec, "Federal only", "Fédéral seulement", &setting::ReportQueFedOnly,
     SortOrder::Name, QuebecPages::FederalOnly},
    {ReportOption::QuebecOnly, OptionFrame::Quebec, "Quebec only", "Québec seulement", &setting::ReportQueQueOnly,
     SortOrder::Name, QuebecPages::QuebecOnly},
    {ReportOption::SortName, OptionFrame::Sort, "Name", "Nom", &setting::ReportSortName, SortOrder::Name},
    {ReportOption::SortFile, OptionFrame::Sort, "File number", "Numéro de dossier", &setting::ReportSortFile,
     SortOrder::FileNumber},
    {ReportOption::SortProv, OptionFrame::Sort, "Province + name", "Province + nom", &setting::ReportSortProv,
     SortOrder::ProvName},
    {ReportOption::SortDept, OptionFrame::Sort, "Department + name", "Département + nom", &setting::ReportSortDept,
     SortOrder::DeptName},
    {ReportOption::SortCost, OptionFrame::Sort, "Purchase / lease cost", "Coût du véhicule / location",
     &setting::ReportSortCost, SortOrder::Cost},
    {ReportOption::AllProvinces, OptionFrame::Provinces, "All provinces", "Toutes les provinces", &setting::ReportProvAll},
    {ReportOption::SelectProvince, OptionFrame::Provinces, "Select:", "Choisir :", nullptr},
    {ReportOption::AllDepartments, OptionFrame::Departments, "All departments", "Tous", &setting::ReportDeptAll},
    {ReportOption::EnterDepartment, OptionFrame::Departments, "Enter:", "Enrg. :", nullptr},
};
// clang-format on
static_assert(std::size(kReportOptions) == kReportOptionCount);

constexpr std::size_t indexOf(ReportOption o)
{
    return static_cast<std::size_t>(o);
}

// The row of a button.
constexpr const OptionRow& optionRow(ReportOption o)
{
    for (const OptionRow& r : kReportOptions)
        if (r.id == o)
            return r;
    return kReportOptions[0];
}

// The rows of a frame's buttons, in the window's order.
inline std::vector<const OptionRow*> optionsOf(OptionFrame frame)
{
    std::vector<const OptionRow*> rows;
    for (const OptionRow& r : kReportOptions)
        if (r.frame == frame)
            rows.push_back(&r);
    return rows;
}

} // namespace kilvara::reportform
