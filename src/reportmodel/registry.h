#pragma once
// The reports of the program, one row each: what the report window, the
// export, the `report` and `export` commands and the runs know of a report.
//
// The two renderers of a report live in the two layers above this one: its
// printed pages in reports/ (pagerenderers.h) and its CSV table in exchange/
// (exporttables.h). Those two are siblings that never link each other, and
// this layer may not name either, so each keeps a table of its own keyed by
// the report (reportId); the rows here say which of the two a report has
// (`printed`, `exported`), and a test holds the three tables to one another.
//
// A new report: a row here, its page renderer and/or its CSV renderer in
// those two tables, keyed by its command name. Its identity, box, the
// setting that remembers the box, its window's caption, command-line name,
// order in a run and in an export file all follow from the row.

#include "settings/settings.h"

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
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

// A report's identity: its row in kReports, the order a run draws the
// reports and an export file holds them. Code that names a report does so
// by its command name, `reportId("qst")`, checked when the program is
// compiled; a new report needs no name of its own beside its row.
class ReportId {
public:
    constexpr ReportId() = default;
    constexpr explicit ReportId(std::size_t index) : m_index(index) {}
    constexpr std::size_t index() const { return m_index; }
    constexpr bool operator==(const ReportId&) const = default;

private:
    std::size_t m_index = 0;
};

constexpr std::size_t indexOf(ReportId id)
{
    return id.index();
}

struct ReportEntry {
    ReportMode mode;
    // The name the `report` and `export` commands take, and the name the
    // program's own code and the renderers' tables know the report by.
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
    // The key of the setting ("Settings" section of the year's settings)
    // that remembers its box; null when the box is not remembered.
    const char* rememberedKey;
    // The caption of the report window that prints it alone (a one-page
    // document); null for a report of the company summaries' window.
    const char* windowTitleEn;
    const char* windowTitleFr;
    // What the commands' help says it is, then what its pages are or what
    // its exported table holds beside that ("" when nothing more).
    const char* help;
    const char* printedHelp;
    const char* exportedHelp;
    // Set by the registry: the row's place.
    ReportId id{};
};

// The rows, each given its identity by its place.
template <std::size_t N>
consteval std::array<ReportEntry, N> numbered(const ReportEntry (&rows)[N])
{
    std::array<ReportEntry, N> numbered{};
    for (std::size_t i = 0; i < N; ++i) {
        numbered[i] = rows[i];
        numbered[i].id = ReportId(i);
    }
    return numbered;
}

// Every report, in the order a run draws them and an export file holds them.
// clang-format off
inline constexpr auto kReports = numbered({
    {ReportMode::CompanySummaries, "summary",
     "Taxable Benefits Summary", "Sommaire avantage", true, true, true, false, "Report0", nullptr, nullptr,
     "taxable benefits summary", "", ", one line per employee"},
    {ReportMode::CompanySummaries, "list",
     "Employee/Vehicle List", "Employés et véhicules", true, true, true, false, "Report1", nullptr, nullptr,
     "employee and vehicle list", " (landscape)", ", one line per vehicle"},
    {ReportMode::CompanySummaries, "payperiod",
     "Taxable Benefits per Pay Period", "Avantages par période de paie", true, true, true, false, "Report2",
     nullptr, nullptr, "taxable benefits per pay period", "", ""},
    {ReportMode::CompanySummaries, "gst",
     "Remittable G.S.T.", "Remise T.P.S.", true, true, false, false, "Report3", nullptr, nullptr,
     "remittable GST/HST", "", ""},
    {ReportMode::CompanySummaries, "qst",
     "Remittable Q.S.T.", "Remise T.V.Q.", true, true, false, true, "Report4", nullptr, nullptr,
     "remittable QST (Quebec employees)", "", ""},
    {ReportMode::CompanySummaries, "employees",
     "Employee List", "Employés", false, true, true, false, nullptr, nullptr, nullptr, "employee list", "", ""},
    {ReportMode::CompanySummaries, "vehicles",
     "Vehicle List", "Véhicules", false, true, true, false, nullptr, nullptr, nullptr, "vehicle list", "", ""},
    {ReportMode::EmployeeDetail, "detail",
     "Employee Detailed Computation", "Détails de calcul par employé(e)", true, false, false, false, nullptr,
     "Print Employee Detail Report", "Imprimer les rapports",
     "detailed computation (federal, and Quebec for Quebec employees)", "", ""},
    {ReportMode::DataEntryForm, "dataentry",
     "Data Entry Form", "Formulaire de saisie", true, false, false, false, nullptr,
     "Print Data Entry Form", "Imprimer les rapports", "data entry form", "", ""},
    {ReportMode::MileageLog, "mileage",
     "Mileage Log", "Registre du kilométrage", true, false, false, false, nullptr,
     "Print Mileage Log", "Imprimer les rapports", "mileage log", "", ""},
});
// clang-format on
inline constexpr std::size_t kReportCount = kReports.size();

// The report a command name names, for code that names one; a name no row
// has does not compile.
consteval ReportId reportId(std::string_view commandName)
{
    for (const ReportEntry& r : kReports)
        if (std::string_view(r.commandName) == commandName)
            return r.id;
    throw "no report has this command name";
}

// The renderer a layer's table keyed by report gives a report; nullptr
// when the report has none there.
template <class Renderer, std::size_t N>
constexpr const Renderer* rendererOf(const std::pair<ReportId, Renderer> (&table)[N], ReportId id)
{
    for (const auto& [report, renderer] : table)
        if (report == id)
            return &renderer;
    return nullptr;
}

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

// The setting that remembers a report's box; none when it is not remembered.
std::optional<SettingKey> rememberedSetting(const ReportEntry& r);

// The report window's caption in a mode (the export window when `isExport`):
// the company summaries' and the export window's own, or the caption of the
// row whose window the mode opens.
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
