#pragma once
// The reports of the program, one row each: what the report window, the
// export, the `report` and `export` commands and the runs know of a report.
//
// The two renderers of a report live in the two layers above this one: its
// printed pages in reports/ (pagerenderers.h) and its CSV table in exchange/
// (exporttables.h). Those two are siblings that never link each other, and
// this layer may not name either, so each keeps a table of its own keyed by
// ReportId; the rows here say which of the two a report has (`printed`,
// `exported`), and a test holds the three tables to one another.
//
// A new report: a row here, its page renderer and/or its CSV renderer in
// those two tables. Its box, command-line name, order in a run and in an
// export file all follow from the row.

#include "settings/settings.h"

#include <QString>

#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace kilvara::reportmodel {

// The presets of the report window, as the Reports menu opens them. The
// export window is the company summaries' showing the export's boxes.
enum class ReportMode {
    CompanySummaries = 1, // the company reports, and the export
    EmployeeDetail,       // detailed computation per vehicle, year and jurisdiction
    DataEntryForm,        // data entry form per vehicle and year
    MileageLog,           // mileage log per vehicle and year
};

// Every report, in the order a run draws them and an export file holds them.
enum class ReportId {
    Summary,
    EmployeeVehicleList,
    PayPeriod,
    Gst,
    Qst,
    EmployeeList,
    VehicleList,
    Detail,
    DataEntryForm,
    MileageLog,
};
inline constexpr std::size_t kReportCount = 10;

constexpr std::size_t indexOf(ReportId id)
{
    return static_cast<std::size_t>(id);
}

// The renderer a layer's table keyed by report gives a report; nullptr
// when the report has none there.
template <class Renderer, std::size_t N>
const Renderer* rendererOf(const std::pair<ReportId, Renderer> (&table)[N], ReportId id)
{
    for (const auto& [report, renderer] : table)
        if (report == id)
            return &renderer;
    return nullptr;
}

struct ReportEntry {
    ReportId id;
    ReportMode mode;
    // The name the `report` and `export` commands take.
    const char* commandName;
    // The caption of its box in the report window (company summaries), or
    // the menu entry that opens its window (one-page documents).
    const char* titleEn;
    const char* titleFr;
    bool printed;  // has printed pages (reports/pagerenderers.h)
    bool exported; // has a CSV table (exchange/exporttables.h)
    // Its box is shown in the export window too (File > Export Data), not
    // only in the company summaries window.
    bool inExportWindow;
    // Lists the Quebec employees whatever the province choice, and cannot
    // be chosen for a company without any.
    bool quebecOnly;
    // The setting that remembers its box; null when the box is not
    // remembered.
    const SettingKey* remembered;
    // What the commands' help says it is, then what its pages are or what
    // its exported table holds beside that ("" when nothing more).
    const char* help;
    const char* printedHelp;
    const char* exportedHelp;
};

// clang-format off
inline constexpr ReportEntry kReports[] = {
    {ReportId::Summary, ReportMode::CompanySummaries, "summary",
     "Taxable Benefits Summary", "Sommaire avantage", true, true, true, false, &setting::Report0,
     "taxable benefits summary", "", ", one line per employee"},
    {ReportId::EmployeeVehicleList, ReportMode::CompanySummaries, "list",
     "Employee/Vehicle List", "Employés et véhicules", true, true, true, false, &setting::Report1,
     "employee and vehicle list", " (landscape)", ", one line per vehicle"},
    {ReportId::PayPeriod, ReportMode::CompanySummaries, "payperiod",
     "Taxable Benefits per Pay Period", "Avantages par période de paie", true, true, true, false, &setting::Report2,
     "taxable benefits per pay period", "", ""},
    {ReportId::Gst, ReportMode::CompanySummaries, "gst",
     "Remittable G.S.T.", "Remise T.P.S.", true, true, false, false, &setting::Report3,
     "remittable GST/HST", "", ""},
    {ReportId::Qst, ReportMode::CompanySummaries, "qst",
     "Remittable Q.S.T.", "Remise T.V.Q.", true, true, false, true, &setting::Report4,
     "remittable QST (Quebec employees)", "", ""},
    {ReportId::EmployeeList, ReportMode::CompanySummaries, "employees",
     "Employee List", "Employés", false, true, true, false, nullptr, "employee list", "", ""},
    {ReportId::VehicleList, ReportMode::CompanySummaries, "vehicles",
     "Vehicle List", "Véhicules", false, true, true, false, nullptr, "vehicle list", "", ""},
    {ReportId::Detail, ReportMode::EmployeeDetail, "detail",
     "Employee Detailed Computation", "Détails de calcul par employé(e)", true, false, false, false, nullptr,
     "detailed computation (federal, and Quebec for Quebec employees)", "", ""},
    {ReportId::DataEntryForm, ReportMode::DataEntryForm, "dataentry",
     "Data Entry Form", "Formulaire de saisie", true, false, false, false, nullptr, "data entry form", "", ""},
    {ReportId::MileageLog, ReportMode::MileageLog, "mileage",
     "Mileage Log", "Registre du kilométrage", true, false, false, false, nullptr, "mileage log", "", ""},
};
// clang-format on
static_assert(std::size(kReports) == kReportCount);
constexpr bool rowsInIdOrder()
{
    for (std::size_t i = 0; i < kReportCount; ++i)
        if (indexOf(kReports[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "the rows stand in the order of ReportId");

// The row of a report.
const ReportEntry& reportEntry(ReportId id);
// The report a command names (without regard to case); null for none.
const ReportEntry* reportNamed(const QString& commandName);
// The report's title in a language.
QString reportTitle(ReportId id, bool french);
// The one-page document a mode other than the company summaries prints for
// each row and year.
ReportId rowReportOf(ReportMode mode);

// The line of the commands' help that names the report: its command name,
// then what it is (and, for an exported table, what the table holds).
QString reportHelpLine(const ReportEntry& r, bool exported);
// The command names of the reports with a CSV table, joined by commas.
const char* exportedTableNames();

// The report window's caption in a mode (the export window when `isExport`).
QString reportWindowTitle(ReportMode mode, bool isExport, bool french);

// A choice of reports: one flag per report.
class ReportSet {
public:
    bool& operator[](ReportId id) { return m_on[indexOf(id)]; }
    bool operator[](ReportId id) const { return m_on[indexOf(id)]; }
    bool operator==(const ReportSet&) const = default;

private:
    std::array<bool, kReportCount> m_on{};
};

} // namespace kilvara::reportmodel
