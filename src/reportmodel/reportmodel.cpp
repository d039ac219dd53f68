/*
 * Works out the model's tables: one benefit, pay-period or remittable-tax line per employee,
 * summed from the engine's per-row figures and handed to a visitor one at a time. Rows come from a
 * held vector, cut once into runs of one employee, or from a RowSource walk that is regrouped as
 * it goes. forEachEmployee hides that difference, and every table goes through it. The overloads
 * without a visitor collect all lines by walking with a visitor that keeps them.
 */
#include "reportmodel.h"

#include "engine/perpay.h"

#include <algorithm>

namespace kilvara::reportmodel {

namespace {

// Groups are the longest runs of one employee number: numbers 7, 7, 3, 7 give {0,1}, {2,2}, {3,3}.
// So an employee split across places by a cost sort makes two groups, and no rows give no groups.
std::vector<EmployeeRows> groupByEmployee(const std::vector<JoinedRow>& rows)
{
    std::vector<EmployeeRows> groups;
    std::size_t first = 0;
    while (first < rows.size()) {
        std::size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1].employee.EmployeeNumber == rows[first].employee.EmployeeNumber)
            ++last;
        groups.push_back({first, last});
        first = last + 1;
    }
    return groups;
}

void add(PayPeriodAmounts& sum, const PayPeriodAmounts& a)
{
    sum.total += a.total;
    sum.included += a.included;
    sum.perPay += a.perPay;
}

PayPeriodAmounts spread(Money total, Money included, int payPeriods, int toDate)
{
    return {total, included, perPayAmount(total, included, payPeriods, toDate)};
}

// The three amounts of a pay-period total, none when `shown` is false.
void addAmounts(TotalsRow& row, const PayPeriodAmounts& a, bool shown)
{
    // Three entries are always added, empty when not shown, so the Quebec columns keep their place
    // in the totals row.
    for (Money m : {a.total, a.included, a.perPay})
        row.amounts.push_back(shown ? std::optional<Money>(m) : std::nullopt);
}

} // namespace

TotalsRow BenefitTable::totals() const
{
    return {{totalFederal, anyQuebec ? std::optional<Money>(totalQuebec) : std::nullopt}};
}

TotalsRow PayPeriodTable::totals() const
{
    TotalsRow row;
    addAmounts(row, totalFederal, true);
    addAmounts(row, totalQuebec, anyQuebec);
    return row;
}

TotalsRow TaxTable::totals() const
{
    return {{standby, opCost, tax.standbyTax, tax.opCostTax, tax.total}};
}

// m_employees and m_vars are built from m_rows, so m_rows must stay declared before them. m_vars
// starts with one empty slot per row, and since the default source has no walk, the walks read the
// held rows.
ReportModel::ReportModel(const Company& company, Year year, const YearTables& tables, const PerKmRates& rates,
                         std::vector<JoinedRow> rows)
    : m_company(company), m_year(year), m_tables(tables), m_rates(rates), m_rows(std::move(rows)),
      m_employees(groupByEmployee(m_rows)), m_vars(m_rows.size())
{
    m_source.empty = m_rows.empty();
    m_source.anyQuebec = std::any_of(m_rows.begin(), m_rows.end(), [](const JoinedRow& r) { return isQuebec(r.employee); });
}

// This model holds no rows. vars and listCost by index throw std::out_of_range, and empty and
// anyQuebec come from the source.
ReportModel::ReportModel(const Company& company, Year year, const YearTables& tables, const PerKmRates& rates,
                         RowSource source)
    : m_company(company), m_year(year), m_tables(tables), m_rates(rates), m_source(std::move(source))
{
}

const ReportVars& ReportModel::vars(std::size_t row) const
{
    // Computed on the first call and kept in the mutable cache. The reference stays valid because
    // m_vars is never resized.
    std::optional<ReportVars>& v = m_vars.at(row);
    if (!v)
        v = calcTBVars(m_rows[row].vehicle, m_rows[row].employee, m_company, m_year, m_rates);
    return *v;
}

Money ReportModel::listCost(std::size_t row) const
{
    return listCost(m_rows.at(row));
}

Money ReportModel::listCost(const JoinedRow& r) const
{
    return countsAsSalesperson(r.employee, m_company) ? salespersonAveCost(m_company, m_year) : r.vehicle.Cost;
}

bool ReportModel::forEachRow(const RowVisitor& visit, store::RowDetail detail) const
{
    bool stopped = false;
    // The wrapper records a stop in `stopped`, so one result serves both paths. std::all_of ends
    // at the first false, and no rows give true.
    const auto each = [&](const JoinedRow& r) {
        stopped = !visit(r);
        return !stopped;
    };
    if (m_source.walk)
        m_source.walk(each, detail);
    else
        std::all_of(m_rows.begin(), m_rows.end(), each);
    return !stopped;
}

bool ReportModel::forEachEmployee(const std::function<bool(const RowGroup&)>& visit, store::RowDetail detail) const
{
    // For held rows the runs point into m_rows, and `detail` is not used.
    if (!m_source.walk) {
        for (const EmployeeRows& e : m_employees)
            if (!visit({&m_rows[e.first], e.last - e.first + 1}))
                return false;
        return true;
    }
    // One employee's rows at a time.
    std::vector<JoinedRow> group;
    bool stopped = false;
    m_source.walk([&](const JoinedRow& r) {
        // A new employee number closes the run collected so far, which is visited before the new
        // row is kept. For example, numbers 5, 5, 9 visit {5,5} on reaching 9, then {9} after the
        // walk. Rows are copied, so a group's pointers last only for its visit.
        if (!group.empty() && group.front().employee.EmployeeNumber != r.employee.EmployeeNumber) {
            stopped = !visit({group.data(), group.size()});
            group.clear();
            if (stopped)
                return false;
        }
        group.push_back(r);
        return true;
    }, detail);
    // The last run has no following row to close it.
    if (!stopped && !group.empty())
        stopped = !visit({group.data(), group.size()});
    return !stopped;
}

BenefitLine ReportModel::benefitOf(const RowGroup& g) const
{
    BenefitLine line;
    line.employee = &g.first().employee;
    // Works from the rows themselves, not the vars cache, because a walked group has no index into
    // m_rows. Every row adds to federal, and Quebec rows add to quebec too.
    for (std::size_t i = 0; i < g.count; ++i) {
        const JoinedRow& r = g.rows[i];
        const Money tb = calcTBVars(r.vehicle, r.employee, m_company, m_year, m_rates).TBTotal;
        line.federal += tb;
        if (isQuebec(r.employee))
            line.quebec += tb;
    }
    return line;
}

BenefitTable ReportModel::benefits(const LineVisitor<BenefitLine>& visit, bool* stopped) const
{
    BenefitTable t;
    t.anyQuebec = anyQuebec();
    const bool done = forEachEmployee([&](const RowGroup& g) {
        const BenefitLine line = benefitOf(g);
        // The totals take the line before the visitor sees it, so a line that stops the walk is
        // still counted.
        t.totalFederal += line.federal;
        t.totalQuebec += line.quebec;
        return visit(line);
    });
    if (stopped)
        *stopped = !done;
    return t;
}

PayPeriodTable ReportModel::payPeriods(const LineVisitor<PayPeriodLine>& visit, bool* stopped) const
{
    PayPeriodTable t;
    t.anyQuebec = anyQuebec();
    const bool done = forEachEmployee([&](const RowGroup& g) {
        const BenefitLine b = benefitOf(g);
        const Employee& emp = *b.employee;
        PayPeriodLine line;
        line.employee = b.employee;
        line.payPeriods = emp.PayPeriods;
        line.payPeriodsToDate = emp.payPeriodsToDate(m_year);
        line.federal = spread(b.federal, emp.tbIncluded(m_year), line.payPeriods, line.payPeriodsToDate);
        add(t.totalFederal, line.federal);
        // Only Quebec employees get a Quebec spread and add to totalQuebec.
        if (isQuebec(emp)) {
            line.quebec = spread(b.quebec, emp.tbIncludedQ(m_year), line.payPeriods, line.payPeriodsToDate);
            add(t.totalQuebec, *line.quebec);
        }
        return visit(line);
    });
    if (stopped)
        *stopped = !done;
    return t;
}

TaxTable ReportModel::tax(bool gst, const LineVisitor<TaxLine>& visit, bool* stopped) const
{
    TaxTable t;
    t.gst = gst;
    const bool done = forEachEmployee([&](const RowGroup& g) {
        TaxLine line;
        for (std::size_t i = 0; i < g.count; ++i) {
            const JoinedRow& r = g.rows[i];
            const ReportVars v = calcTBVars(r.vehicle, r.employee, m_company, m_year, m_rates);
            line.standby += v.TBSBCGross;
            line.opCost += v.TBOpCostGross;
        }
        line.employee = &g.last().employee;
        // GST/HST factors depend on the last row's province, and QST factors on the year alone.
        // With none published, the factors and tax stay default-made, but the gross standby and
        // operating cost still add to the totals.
        const auto factors = gst ? gstRemitFactors(m_tables, m_year, line.employee->Prov) : qstRemitFactors(m_tables, m_year);
        line.published = factors.has_value();
        line.factors = factors.value_or(RemitFactors{});
        if (line.published)
            line.tax = remittableTax(line.standby, line.opCost, line.factors);
        t.standby += line.standby;
        t.opCost += line.opCost;
        t.tax.standbyTax += line.tax.standbyTax;
        t.tax.opCostTax += line.tax.opCostTax;
        t.tax.total += line.tax.total;
        return visit(line);
    });
    if (stopped)
        *stopped = !done;
    return t;
}

namespace {

// A whole table: the totals of a walk with every line it gave.
template <class Table, class Walk>
Table collected(const Walk& walk)
{
    using Line = typename decltype(Table::lines)::value_type;
    // The visitor keeps every line and never stops the walk, so the totals returned are complete.
    // The lines are attached after the walk.
    std::vector<Line> lines;
    Table t = walk([&](const Line& l) {
        lines.push_back(l);
        return true;
    });
    t.lines = std::move(lines);
    return t;
}

} // namespace

BenefitTable ReportModel::benefits() const
{
    return collected<BenefitTable>([&](const LineVisitor<BenefitLine>& visit) { return benefits(visit); });
}

PayPeriodTable ReportModel::payPeriods() const
{
    return collected<PayPeriodTable>([&](const LineVisitor<PayPeriodLine>& visit) { return payPeriods(visit); });
}

TaxTable ReportModel::tax(bool gst) const
{
    return collected<TaxTable>([&](const LineVisitor<TaxLine>& visit) { return tax(gst, visit); });
}

} // namespace kilvara::reportmodel
