#pragma once
// An export run: the chosen tables, each once per chosen year (current year
// first), appended to one file in the order of ExportTable, with the run's
// messages to the user in the working language.

#include "exporttables.h"
#include "reportmodel/selection.h"

#include "engine/opcost.h"

#include <QString>

#include <vector>

namespace kilvara::exchange {

struct ExportRequest {
    reportmodel::ReportChoices choices;
    std::vector<ExportTable> tables; // any order; written in the order of ExportTable
    QString path;                    // appended to
};

struct ExportResult {
    bool completed = false; // "Export of data is complete." was shown
    int tablesWritten = 0;
    int linesWritten = 0;   // every line of every table
    int tablesFailed = 0;   // tables that could not be written (each was reported)
};

// Runs the export. Each year's tables work on their own selection (built
// for that year), so a planning-year table lists the vehicles available in
// the planning year and its combined rows hold the planning year's figures.
// A table that cannot be written is reported ("PrintReports." + procedure)
// and the run goes on with the next one.
ExportResult runExport(store::Connection& db, const Company& company, const ExportRequest& request,
                       const PerKmRates& rates);

} // namespace kilvara::exchange
