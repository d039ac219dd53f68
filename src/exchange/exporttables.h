#pragma once
// The seven tables of the export file, each as its lines of fields: a title
// line, the company line, the headings, the data lines, a totals line for
// the summary, pay-period and remittable-tax tables, and a closing line of
// one empty field. Texts follow the company's language; "Yes" and "No" are
// English in both. Every figure comes from the benefit engine.

#include "reportmodel/reportmodel.h"

#include <QStringList>

#include <vector>

namespace kilvara::exchange {

// In the order the tables follow one another in a file.
enum class ExportTable {
    Summary,             // "Taxable Benefits Summary"
    EmployeeVehicleList, // "Employee/Vehicle  List"
    PayPeriod,           // "Taxable Benefits per Pay Period"
    Gst,                 // "Remittable G.S.T."
    Qst,                 // "Remittable Q.S.T." (Quebec employees only)
    EmployeeList,        // "Employee List"
    VehicleList,         // "Vehicle List"
};
inline constexpr ExportTable kAllTables[] = {ExportTable::Summary, ExportTable::EmployeeVehicleList,
                                             ExportTable::PayPeriod,  ExportTable::Gst,
                                             ExportTable::Qst,        ExportTable::EmployeeList,
                                             ExportTable::VehicleList};

using TableLines = std::vector<QStringList>;

// Each table renders the report model of its year: the rows of
// selectRecords for that year (for the QST table, the Quebec-only selection).
TableLines exportTBSummaryReport(const reportmodel::ReportModel& model);
TableLines exportEmployeeVehicleList(const reportmodel::ReportModel& model);
TableLines exportPayPeriodReport(const reportmodel::ReportModel& model);
// bGst: GST/HST by the employee's province; otherwise QST by the year.
TableLines exportTaxReport(const reportmodel::ReportModel& model, bool bGst);
TableLines exportEmplOnlyList(const reportmodel::ReportModel& model);
TableLines exportVehicleList(const reportmodel::ReportModel& model);

TableLines exportTable(ExportTable table, const reportmodel::ReportModel& model);

// The name of the procedure that writes a table, for error messages
// ("PrintReports.ExportVehicleList").
const char* exportProcedureName(ExportTable table);

} // namespace kilvara::exchange
