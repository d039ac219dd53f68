#pragma once
// The report window's choices as a plain struct: what a report or export run
// selects and in what order. No database type appears here, so the windows
// that fill it in need none.

#include "registry.h"

#include <QString>

#include <optional>

namespace kilvara::reportmodel {

// The order of a report's rows.
enum class SortOrder {
    Name,       // "Name"
    FileNumber, // "File number"
    ProvName,   // "Province + name"
    DeptName,   // "Department + name"
    Cost,       // "Purchase / lease cost": employees may appear more than once
};

// The report window's choices.
struct ReportChoices {
    ReportMode mode = ReportMode::CompanySummaries;
    // Modes 2 to 4: only this employee (the province and department choices
    // are then ignored).
    std::optional<qint32> singleEmployee;
    bool yearCur = true;
    bool yearPlan = false;
    SortOrder sort = SortOrder::Name;
    std::optional<QString> province;   // "Select:" a province code
    std::optional<QString> department; // "Enter:" a department
    bool combine = false;              // "Combine vehicles where possible"
};

} // namespace kilvara::reportmodel
