#pragma once
// The rules of the report window (PrintReports) without its widgets: the
// choices it shows in each mode, the settings they are remembered in, which
// choices can be changed, and the report or export request they make.

#include "reportmode.h"

#include "exchange/exportrun.h"
#include "reports/reportrun.h"

#include <QString>

#include <optional>

namespace kilvara {

class SettingsStore;

namespace reportform {

// Everything the user chooses in the window.
struct Choices {
    bool entireCompany = false; // "Entire company", else the current employee
    // "Both reports", "Federal only", "Quebec only"; none while the
    // remembered choices name none.
    std::optional<reports::QuebecPages> quebec = reports::QuebecPages::Both;
    reportmodel::ReportSet reports; // the boxes of the company reports
    bool combined = false;
    bool yearCur = true;
    bool yearPlan = false;
    // The sort option that is on; none when the remembered choices name none
    // (the run then sorts by name).
    std::optional<reportmodel::SortOrder> sort = reportmodel::SortOrder::Name;
    bool provAll = true;
    QString province;
    bool deptAll = true;
    QString department;
    bool blankForm = false; // "Print election forms" / "Print a single blank form"
};

// Whether the window shows a report's box in a mode: the company summaries
// show the printed reports, the export window the reports the registry puts
// there.
bool boxShown(Mode mode, const reportmodel::ReportEntry& report);

// The choices remembered in the settings for a mode: each mode reads the
// settings it shows. The data entry form and the mileage log print federal
// pages only. A box the mode does not show is cleared (the export window's
// remittable boxes).
Choices readChoices(const SettingsStore& settings, Mode mode);
// Remembers the choices when the window closes, the settings of the mode.
void writeChoices(SettingsStore& settings, Mode mode, const Choices& choices);

// What the choices of the current company and employee allow.
struct Context {
    bool currentEmployeeInQuebec = false;
    int quebecEmployees = 0; // of the current company
};

// Which choices can be changed.
struct Enabling {
    bool filters = true;   // the sort, province and department frames
    bool quebec = false;   // the Quebec frame (mode 2)
    // The boxes of the reports of Quebec employees ("Remittable Q.S.T."),
    // company summaries only.
    bool qstReport = true;
    bool provinceBox = false;
    bool departmentBox = false;
};

// The enabling rules; they also settle the choices they disable: a Quebec
// choice that cannot apply falls back to "Federal only", and the QST box is
// cleared when the company has nobody in Quebec.
Enabling configure(Mode mode, Choices& choices, const Context& context);

// The two year boxes exclude each other: checking one clears the other.
void checkYear(Choices& choices, bool current, bool checked);

// The run of the reports chosen. `employeeNumber` is the current employee's.
reports::ReportRequest reportRequest(Mode mode, const Choices& choices, qint32 employeeNumber);
// The export of the tables chosen into `path`.
exchange::ExportRequest exportRequest(const Choices& choices, const QString& path);

} // namespace reportform
} // namespace kilvara
