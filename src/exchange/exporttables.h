#pragma once
// The seven tables of the export file, each as its lines of fields: a title
// line, the company line, the headings, the data lines, a totals line for
// the summary, pay-period and remittable-tax tables, and a closing line of
// one empty field. Texts follow the company's language; "Yes" and "No" are
// English in both. Every figure comes from the benefit engine.

#include "selection.h"

#include "engine/opcost.h"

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

// The rows are those of selectRecords for the table's year (for the QST
// table, the Quebec-only selection).
TableLines exportTBSummaryReport(const std::vector<JoinedRow>& rows, const Company& company, Year y,
                                 const PerKmRates& rates);
TableLines exportEmployeeVehicleList(const std::vector<JoinedRow>& rows, const Company& company, Year y);
TableLines exportPayPeriodReport(const std::vector<JoinedRow>& rows, const Company& company, Year y,
                                 const PerKmRates& rates);
// bGst: GST/HST by the employee's province; otherwise QST by the year.
TableLines exportTaxReport(const std::vector<JoinedRow>& rows, const Company& company, Year y, bool bGst,
                           const PerKmRates& rates);
TableLines exportEmplOnlyList(const std::vector<JoinedRow>& rows, const Company& company, Year y);
TableLines exportVehicleList(const std::vector<JoinedRow>& rows, const Company& company, Year y);

TableLines exportTable(ExportTable table, const std::vector<JoinedRow>& rows, const Company& company, Year y,
                       const PerKmRates& rates);

// The name of the procedure that writes a table, for error messages
// ("PrintReports.ExportVehicleList").
const char* exportProcedureName(ExportTable table);

} // namespace kilvara::exchange
