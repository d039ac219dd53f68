#pragma once
// The report model: the selected rows of one company and year with every
// figure the reports and the export print, worked out by the engine. The
// CSV export and the printed reports are two renderers of the same rows, so
// a figure on paper is always the figure in the file.
//
// Rows come from a selection (selection.h): an employee's rows follow one
// another, except in a run sorted by cost, where an employee may appear in
// several places and each run of consecutive rows is one line. A model over
// a RowSource reads its rows each time a table walks them and holds no more
// than one employee's rows at a time.

#include "selection.h"

#include "engine/benefit.h"
#include "engine/opcost.h"
#include "engine/remit.h"

#include <functional>
#include <optional>
#include <vector>

namespace kilvara::reportmodel {

// Consecutive rows of one employee: rows[first] to rows[last].
struct EmployeeRows {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The company totals line of a table: its label, then one amount for each
// amount column of the table in order; a column that has no total in this
// table (the Quebec columns when nobody works in Quebec) has none and is
// left empty. Paper and file draw the same line.
struct TotalsRow {
    static constexpr const char* labelEn = "COMPANY TOTALS:";
    static constexpr const char* labelFr = "TOTAUX :";
    std::vector<std::optional<Money>> amounts;
};

// One employee's taxable benefits (the summary's line).
struct BenefitLine {
    const Employee* employee = nullptr;
    Money federal;
    Money quebec; // 0 for an employee outside Quebec
};

struct BenefitTable {
    std::vector<BenefitLine> lines;
    Money totalFederal;
    Money totalQuebec;
    bool anyQuebec = false; // the Quebec column is shown
    // Federal, Quebec.
    TotalsRow totals() const;
};

// One employee's benefit spread over the remaining pay periods.
struct PayPeriodAmounts {
    Money total;    // the year's taxable benefit
    Money included; // included in pay to date
    Money perPay;   // to add to each remaining pay
};

struct PayPeriodLine {
    const Employee* employee = nullptr;
    int payPeriods = 0;
    int payPeriodsToDate = 0;
    PayPeriodAmounts federal;
    std::optional<PayPeriodAmounts> quebec; // Quebec employees only
};

struct PayPeriodTable {
    std::vector<PayPeriodLine> lines;
    PayPeriodAmounts totalFederal;
    PayPeriodAmounts totalQuebec;
    bool anyQuebec = false;
    // Total, to date and per pay, federal then Quebec.
    TotalsRow totals() const;
};

// The GST/HST or QST included in one employee's benefits.
struct TaxLine {
    const Employee* employee = nullptr; // the employee's last row names the line
    RemitFactors factors;
    // False when no GST/HST factor is published for the employee's province
    // and the year: the line has no tax and adds none to the totals.
    bool published = true;
    Money standby; // standby charge before reimbursements
    Money opCost;  // operating cost benefit before reimbursements
    RemitAmounts tax;
};

struct TaxTable {
    bool gst = true; // GST/HST by the employee's province; else QST by the year
    std::vector<TaxLine> lines;
    Money standby;
    Money opCost;
    RemitAmounts tax;
    // Standby charge, operating cost, the tax in each, the total tax.
    TotalsRow totals() const;
};

// The consecutive rows of one employee while a table walks them.
struct RowGroup {
    const JoinedRow* rows = nullptr;
    std::size_t count = 0;
    const JoinedRow& first() const { return rows[0]; }
    const JoinedRow& last() const { return rows[count - 1]; }
};

// The visitors of a walk return false to stop it.
using RowVisitor = std::function<bool(const JoinedRow&)>;
template <class Line>
using LineVisitor = std::function<bool(const Line&)>;

class ReportModel {
public:
    // A model of one of the run's years, with the run's tables (the
    // remittance factors) and per-km rates.
    ReportModel(const Company& company, Year year, const YearTables& tables, const PerKmRates& rates,
                std::vector<JoinedRow> rows);
    ReportModel(const Company& company, Year year, const YearTables& tables, const PerKmRates& rates,
                RowSource source);

    const Company& company() const { return m_company; }
    Year year() const { return m_year; }
    const PerKmRates& rates() const { return m_rates; }
    const YearTables& tables() const { return m_tables; }
    // The separators of the figures written from the model: the user's
    // locale's (English until set).
    const NumberFormat& numbers() const { return m_numbers; }
    void setNumbers(const NumberFormat& numbers) { m_numbers = numbers; }
    bool empty() const { return m_source.empty; }
    bool anyQuebec() const { return m_source.anyQuebec; }

    // Held rows only (a model made from a vector).
    const std::vector<JoinedRow>& rows() const { return m_rows; }
    // The report variables of one held row (worked out once).
    const ReportVars& vars(std::size_t row) const;
    Money listCost(std::size_t row) const;
    const std::vector<EmployeeRows>& employees() const { return m_employees; }

    // The cost column of the lists: a salesperson's vehicle at the company's
    // average cost of the year.
    Money listCost(const JoinedRow& row) const;

    // Each row in order, with what `detail` says of each vehicle; false when
    // a visitor stopped the walk.
    bool forEachRow(const RowVisitor& visit, store::RowDetail detail = store::RowDetail::Whole) const;
    // Each run of consecutive rows of one employee, with what `detail` says
    // of each vehicle (the per-employee tables need no vehicle texts).
    bool forEachEmployee(const std::function<bool(const RowGroup&)>& visit,
                         store::RowDetail detail = store::RowDetail::Figures) const;

    // The tables, line by line: each line is given to `visit` (its employee
    // lives as long as the call) and the totals are returned without the
    // lines. A stopped walk leaves the totals incomplete.
    BenefitTable benefits(const LineVisitor<BenefitLine>& visit, bool* stopped = nullptr) const;
    PayPeriodTable payPeriods(const LineVisitor<PayPeriodLine>& visit, bool* stopped = nullptr) const;
    TaxTable tax(bool gst, const LineVisitor<TaxLine>& visit, bool* stopped = nullptr) const;

    // The whole tables, lines included (held rows only).
    BenefitTable benefits() const;
    PayPeriodTable payPeriods() const;
    TaxTable tax(bool gst) const;

private:
    BenefitLine benefitOf(const RowGroup& g) const;

    Company m_company;
    Year m_year;
    YearTables m_tables;
    PerKmRates m_rates;
    std::vector<JoinedRow> m_rows;
    RowSource m_source;
    std::vector<EmployeeRows> m_employees;
    NumberFormat m_numbers;
    mutable std::vector<std::optional<ReportVars>> m_vars;
};

} // namespace kilvara::reportmodel
