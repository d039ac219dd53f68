#include "reportmodel.h"

#include "engine/perpay.h"

#include <algorithm>

namespace kilvara::reportmodel {

namespace {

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

} // namespace

ReportModel::ReportModel(const Company& company, Year year, const PerKmRates& rates, std::vector<JoinedRow> rows)
    : m_company(company), m_year(year), m_rates(rates), m_rows(std::move(rows)),
      m_employees(groupByEmployee(m_rows)), m_vars(m_rows.size())
{
}

const ReportVars& ReportModel::vars(std::size_t row) const
{
    std::optional<ReportVars>& v = m_vars.at(row);
    if (!v)
        v = calcTBVars(m_rows[row].vehicle, m_rows[row].employee, m_company, m_year, m_rates);
    return *v;
}

Money ReportModel::listCost(std::size_t row) const
{
    const JoinedRow& r = m_rows.at(row);
    return r.employee.Salesperson ? salespersonAveCost(m_company, m_year) : r.vehicle.Cost;
}

bool ReportModel::anyQuebec() const
{
    return std::any_of(m_rows.begin(), m_rows.end(), [](const JoinedRow& r) { return isQuebec(r.employee); });
}

BenefitLine ReportModel::benefitOf(const EmployeeRows& e) const
{
    BenefitLine line;
    line.employee = &m_rows[e.first].employee;
    for (std::size_t i = e.first; i <= e.last; ++i) {
        const Money tb = vars(i).TBTotal;
        line.federal += tb;
        if (isQuebec(m_rows[i].employee))
            line.quebec += tb;
    }
    return line;
}

BenefitTable ReportModel::benefits() const
{
    BenefitTable t;
    t.anyQuebec = anyQuebec();
    for (const EmployeeRows& e : m_employees) {
        BenefitLine line = benefitOf(e);
        t.totalFederal += line.federal;
        t.totalQuebec += line.quebec;
        t.lines.push_back(line);
    }
    return t;
}

PayPeriodTable ReportModel::payPeriods() const
{
    PayPeriodTable t;
    t.anyQuebec = anyQuebec();
    for (const EmployeeRows& e : m_employees) {
        const BenefitLine b = benefitOf(e);
        const Employee& emp = *b.employee;
        PayPeriodLine line;
        line.employee = b.employee;
        line.payPeriods = emp.PayPeriods;
        line.payPeriodsToDate = emp.payPeriodsToDate(m_year);
        line.federal = spread(b.federal, emp.tbIncluded(m_year), line.payPeriods, line.payPeriodsToDate);
        add(t.totalFederal, line.federal);
        if (isQuebec(emp)) {
            line.quebec = spread(b.quebec, emp.tbIncludedQ(m_year), line.payPeriods, line.payPeriodsToDate);
            add(t.totalQuebec, *line.quebec);
        }
        t.lines.push_back(line);
    }
    return t;
}

TaxTable ReportModel::tax(bool gst) const
{
    TaxTable t;
    t.gst = gst;
    for (const EmployeeRows& e : m_employees) {
        TaxLine line;
        for (std::size_t i = e.first; i <= e.last; ++i) {
            line.standby += vars(i).TBSBCGross;
            line.opCost += vars(i).TBOpCostGross;
        }
        line.employee = &m_rows[e.last].employee;
        line.factors = gst ? gstRemitFactors(line.employee->Prov) : qstRemitFactors(m_year);
        line.tax = remittableTax(line.standby, line.opCost, line.factors);
        t.standby += line.standby;
        t.opCost += line.opCost;
        t.tax.standbyTax += line.tax.standbyTax;
        t.tax.opCostTax += line.tax.opCostTax;
        t.tax.total += line.tax.total;
        t.lines.push_back(line);
    }
    return t;
}

} // namespace kilvara::reportmodel
