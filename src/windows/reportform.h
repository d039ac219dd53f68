#pragma once
// The rules of the report window (PrintReports) without its widgets: the
// choices it shows in each mode, the settings they are remembered in, which
// choices can be changed, and the report or export request they make.

#include "reportmode.h"

#include "exchange/exportrun.h"
#include "reports/reportrun.h"

#include <QString>

#include <array>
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
    std::array<bool, kReportBoxes> reports{};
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

// The choices remembered in the settings for a mode: each mode reads the
// settings it shows. Modes 3 and 4 print federal pages only. The export
// window clears the two remittable boxes, which it does not show.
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
    bool qstReport = true; // "Remittable Q.S.T." (mode 1)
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
