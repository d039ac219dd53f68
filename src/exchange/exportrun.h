#pragma once
// An export run: the chosen tables, each once per chosen year (current year
// first), appended to one file in the order of the registry, with the run's
// messages to the user in the working language.

#include "reportmodel/choices.h"
#include "reportmodel/registry.h"

#include "workspace/workspace.h"

#include "engine/opcost.h"

#include <QString>

#include <vector>

namespace kilvara::store {
class Connection;
}

namespace kilvara::exchange {

using reportmodel::ReportId;
using reportmodel::reportId;

struct ExportRequest {
    reportmodel::ReportChoices choices;
    std::vector<ReportId> tables; // any order; written in the order of the registry
    QString path;                    // written whole, replacing a file of that name
    // The command line's rule: a table whose selection is empty for a year
    // is left out (and listed in the result) instead of written empty, and
    // the other tables are written.
    bool skipEmptyTables = false;
    // False: a file of that name that appears during the run is not
    // replaced (the command line checked there was none before).
    bool replace = true;
};

struct ExportResult {
    bool completed = false; // the file was written and "Export of data is complete." shown
    int tablesWritten = 0;
    int linesWritten = 0;   // every line of every table
    int tablesFailed = 0;   // tables whose figures could not be worked out (each was reported)
    std::vector<std::pair<ReportId, Year>> emptyTables; // left out by skipEmptyTables
};

// Runs the export. Each year's tables work on their own selection (built
// for that year), so a planning-year table lists the vehicles available in
// the planning year and its combined rows hold the planning year's figures.
// A table whose figures cannot be worked out is reported ("PrintReports." +
// procedure) and the run goes on with the next one. The file is written
// under a working name and takes its name only when complete: a file that
// cannot be written (a full disk, a folder without permission) is reported
// with its cause, no completion message follows, and a file of that name
// stays as it was. Text cells that a spreadsheet would take for a formula
// start with an apostrophe (csv::spreadsheetText). A symbolic link or a
// device at the path is refused (see OutputFile).
ExportResult runExport(const Session& session, store::Connection& db, const Company& company, const ExportRequest& request,
                       const YearTables& tables, const PerKmRates& rates);
// The export of the workspace's database with its year tables and per-km rates.
ExportResult runExport(Workspace& ws, const Company& company, const ExportRequest& request);

} // namespace kilvara::exchange
