#pragma once
// The seven tables of the export file, each as its lines of fields: a title
// line, the company line, the headings, the data lines, a totals line for
// the summary, pay-period and remittable-tax tables, and a closing line of
// one empty field. Texts follow the company's language; "Yes" and "No" are
// English in both. Every figure comes from the benefit engine.

#include "reportmodel/registry.h"
#include "reportmodel/reportmodel.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace kilvara::exchange {

using TableLines = std::vector<QStringList>;
// Takes the lines of a table one at a time, in order; false stops the table.
using LineSink = std::function<bool(const QStringList&)>;

// Each table renders the report model of its year: the rows of the
// selection for that year (for the QST table, the Quebec-only selection),
// each line given to the sink as soon as it is made. False when the sink
// stopped the table.
bool exportTBSummaryReport(const reportmodel::ReportModel& model, const LineSink& out);
bool exportEmployeeVehicleList(const reportmodel::ReportModel& model, const LineSink& out);
bool exportPayPeriodReport(const reportmodel::ReportModel& model, const LineSink& out);
// bGst: GST/HST by the employee's province; otherwise QST by the year.
bool exportTaxReport(const reportmodel::ReportModel& model, bool bGst, const LineSink& out);
bool exportEmplOnlyList(const reportmodel::ReportModel& model, const LineSink& out);
bool exportVehicleList(const reportmodel::ReportModel& model, const LineSink& out);

using reportmodel::ReportId;
using reportmodel::reportId;

// The CSV renderer of a report: the function that writes its table and the
// name its errors are reported under ("PrintReports." + procedure).
struct CsvRenderer {
    bool (*write)(const reportmodel::ReportModel& model, const LineSink& out);
    const char* procedure;
};
// The renderer of a report the registry marks as exported; null for any
// other. The tables follow one another in a file in the registry's order.
const CsvRenderer* csvRenderer(ReportId id);

// The table of an exported report (nothing for another report).
bool exportTable(ReportId table, const reportmodel::ReportModel& model, const LineSink& out);
// The whole table at once.
TableLines exportTable(ReportId table, const reportmodel::ReportModel& model);

// The name of the procedure that writes a table, for error messages
// ("PrintReports.ExportVehicleList").
const char* exportProcedureName(ReportId table);

} // namespace kilvara::exchange
