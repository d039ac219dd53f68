#pragma once
// The rows a report or export run works on: the choices of the report
// window as a plain struct, the combined-vehicle work table CVehicle built
// from them, and the selection of Employee joined with CVehicle in the
// chosen order.

#include "choices.h"
#include "registry.h"

#include "engine/records.h"
#include "store/engines/connection.h"
#include "store/queries/reportquery.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kilvara::reportmodel {

using JoinedRow = store::JoinedRow;

// The year a run reports when combining: the current year when ticked,
// else the planning year; nullopt when neither is ticked.
std::optional<Year::Slot> reportedYear(const ReportChoices& choices);

struct Selection {
    std::vector<JoinedRow> rows;
    // Employees whose vehicles could not be combined (purchased and leased).
    int unCombinableCount = 0;
};

// Rebuilds CVehicle for the company's employees that the choices select:
// their vehicles copied unchanged, or one combined row per employee when
// combining was asked for and the vehicles qualify for `year`. Returns the
// number of employees whose vehicles could not be combined. `filter` is
// the one that reads the rows (on a server it is given them).
int createCV(store::Connection& db, const Company& company, const ReportChoices& choices, Year year,
             store::JoinedRowFilter& filter);

// Builds CVehicle and selects the joined rows with days in `year`, filtered
// by the choices and ordered by the sort key and then the employee number.
// The table lives in the connection's own temporary storage and is built
// and read in one reading transaction: two users running reports on a
// shared file never see each other's work table, and a user who may only
// read the file can run them.
Selection selectRecords(store::Connection& db, const Company& company, const ReportChoices& choices, Year year);

// Rows a report or a table walks in order, one at a time: `walk` calls its
// visitor for each row until the visitor returns false.
struct RowSource {
    std::function<void(const store::JoinedRowVisitor&, store::RowDetail)> walk;
    bool empty = true;
    bool anyQuebec = false; // a row of an employee working in Quebec
};

// The selection of selectRecords, read from the database's cursor each time
// it is walked, so that a run holds no more than one employee's rows
// whatever the size of the fleet. Each walk reads in a reading transaction
// of its own; the work table is made only for combined rows. `quebecOnly`
// replaces the province choice by Quebec (the reports of Quebec employees).
struct SelectionSource {
    RowSource rows;
    int unCombinableCount = 0;
    std::size_t rowsUpToTwo = 0; // the number of rows, counted no further than 2
};
SelectionSource openSelection(store::Connection& db, const Company& company, const ReportChoices& choices, Year year,
                              bool quebecOnly = false);

// The selection of each year, as openSelection opens it.
using YearSelections = std::map<Year, SelectionSource>;
YearSelections openSelections(store::Connection& db, const Company& company, const ReportChoices& choices,
                              const std::vector<Year>& years, bool quebecOnly = false);
// Whether no year's selection has a row.
bool noRows(const YearSelections& selections);

} // namespace kilvara::reportmodel
