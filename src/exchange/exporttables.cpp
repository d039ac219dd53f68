#include "exporttables.h"

#include <utility>

#include "settings/functions.h"
#include "engine/benefit.h"
#include "engine/perpay.h"
#include "engine/remit.h"
#include "core/session.h"

namespace kilvara::exchange {

namespace {

// The value formats of the data lines.
QString dollars(Money m)
{
    return toQString(formatCur0(Value(m), session().numbers));
}
QString dollars(std::int64_t n)
{
    return toQString(formatCur0(Value(n), session().numbers));
}
QString count(std::int64_t n)
{
    return toQString(formatInt(Value(n), session().numbers));
}
QString yesNo(bool b)
{
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}
QString date(Date d)
{
    return FormatDate(d);
}

bool anyQuebec(const std::vector<JoinedRow>& rows)
{
    for (const JoinedRow& r : rows)
        if (isQuebec(r.employee))
            return true;
    return false;
}

// Texts in the company's language.
struct Texts {
    bool french;
    QString operator()(const char* en, const char* fr) const { return QString::fromUtf8(french ? fr : en); }
};

TableLines opening(const Company& c, Year y, const Texts& t, const QString& title)
{
    TableLines lines;
    lines.push_back({title + QStringLiteral(" (") + QString::number(yearNumber(y)) + QLatin1Char(')')});
    lines.push_back({t("Company:  ", "Compagnie : ") + toQString(c.Name1)});
    return lines;
}

void closing(TableLines& lines)
{
    lines.push_back({QString()});
}

// Calls f(first, last) for each run of consecutive rows of one employee.
template <class F>
void forEachEmployee(const std::vector<JoinedRow>& rows, F&& f)
{
    std::size_t first = 0;
    while (first < rows.size()) {
        std::size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1].employee.EmployeeNumber == rows[first].employee.EmployeeNumber)
            ++last;
        f(first, last);
        first = last + 1;
    }
}

// The cost column: a salesperson's vehicle at the company's average cost of
// the year.
Money costOfRow(const JoinedRow& r, const Company& c, Year y)
{
    return r.employee.Salesperson ? salespersonAveCost(c, y) : r.vehicle.Cost;
}

// The federal and Quebec taxable benefits of one employee's rows (the
// Quebec figure only for a Quebec employee).
std::pair<Money, Money> employeeBenefits(const std::vector<JoinedRow>& rows, std::size_t first, std::size_t last,
                                         const Company& company, Year y, const PerKmRates& rates)
{
    Money fed, que;
    for (std::size_t i = first; i <= last; ++i) {
        const Money tb = calcTBVars(rows[i].vehicle, rows[i].employee, company, y, rates).TBTotal;
        if (isQuebec(rows[i].employee))
            que += tb;
        fed += tb;
    }
    return {fed, que};
}

} // namespace

TableLines exportTBSummaryReport(const std::vector<JoinedRow>& rows, const Company& company, Year y,
                                 const PerKmRates& rates)
{
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, y, t,
                               t("Automobile Taxable Benefits Summary", "Sommaire des Avantages Imposables Automobile"));
    const bool quebec = anyQuebec(rows);
    lines.push_back({t("Employee Name", "Nom de l'employé(e)"), t("File No.", "No de dossier"), t("Prov", "Prov"),
                     t("Dept.", "Dépt."), t("Federal Benefit", "Fédéral Imposable"),
                     quebec ? t("Quebec Benefit", "Québec Imposable") : QString()});
    Money totalFed, totalQue;
    forEachEmployee(rows, [&](std::size_t first, std::size_t last) {
        const Employee& e = rows[first].employee;
        const auto [fed, que] = employeeBenefits(rows, first, last, company, y, rates);
        totalFed += fed;
        totalQue += que;
        QString queText;
        if (isQuebec(e))
            queText = dollars(que);
        else if (quebec)
            queText = QStringLiteral("0");
        lines.push_back({toQString(e.Name), toQString(e.FileNumber), toQString(e.Prov), toQString(e.Department), dollars(fed), queText});
    });
    lines.push_back({t("COMPANY TOTALS:", "TOTAUX :"), QString(), QString(), QString(), dollars(totalFed),
                     quebec ? dollars(totalQue) : QString()});
    closing(lines);
    return lines;
}

TableLines exportEmployeeVehicleList(const std::vector<JoinedRow>& rows, const Company& company, Year y)
{
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, y, t, t("Employee and Vehicle List", "Employés et Véhicules"));
    lines.push_back({t("Employee Name", "Nom de l'employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
                     t("File No", "No de dossier"), t("Salesperson", "Vendeur"), t("Language", "Langue"),
                     t("Pay Periods", "Périodes de paie"), t("Use Optional Calc", "Calcul facultatif"),
                     t("Vehicle Description", "Description du Véhicule"), t("Serial Number", "No. de série"),
                     t("Leased", "Location"), t("Cost Type", "Type du coût"), t("Total Cost", "Coût Total"),
                     t("GST", "TPS/TVH"), t("PST", "TVP"), t("Date Available", "Date disponible"),
                     t("Date Returned", "Date retournée"), t("Days Avail.", "Jours Disp."), t("Total Km", "Km Total"),
                     t("Pers. Km", "Km Pers."), t("Reimb. S.C.", "Remb. D.U."), t("Reimb. O.C.", "Remb. F.F."),
                     t("Actual O.C.", "F.F. Réels")});
    for (const JoinedRow& r : rows) {
        const Employee& e = r.employee;
        const Vehicle& v = r.vehicle;
        lines.push_back({toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber), yesNo(e.Salesperson),
                         toQString(e.Language), dollars(e.PayPeriods), yesNo(e.UseOptionalCalc), toQString(v.Description),
                         toQString(v.SerialNumber), yesNo(v.Leased), toQString(v.CostType), dollars(costOfRow(r, company, y)),
                         dollars(v.GST), dollars(v.PST), date(v.DateAvailable), date(v.DateReturned),
                         count(v.daysAvailable(y)), count(v.totalKm(y)), count(v.personalKm(y)),
                         dollars(v.sbcReimb(y)), dollars(v.opCostReimb(y)), dollars(v.actualCost(y))});
    }
    closing(lines);
    return lines;
}

TableLines exportPayPeriodReport(const std::vector<JoinedRow>& rows, const Company& company, Year y,
                                 const PerKmRates& rates)
{
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, y, t,
                               t("Automobile Taxable Benefits Per Pay Period",
                                 "Avantages Imposables Automobile Par Période de Paie"));
    const bool quebec = anyQuebec(rows);
    QStringList heading{t("Employee Name", "Nom de l'Employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
                        t("File No.", "No de dossier"), t("Pay Pds Per Yr", "Périodes par année"),
                        t("Pay Pds To Date", "Périodes à date"), t("Federal TB total", "AI fédéral total"),
                        t("Federal TB to date", "AI fédéral à date"), t("Federal TB per pay", "AI fédéral par paie")};
    if (quebec)
        heading << t("Quebec TB total", "AI provincial total") << t("Quebec TB to date", "AI provincial à date")
                << t("Quebec TB per pay", "AI provincial par paie");
    else
        heading << QString() << QString() << QString();
    lines.push_back(heading);

    Money sums[6];
    forEachEmployee(rows, [&](std::size_t first, std::size_t last) {
        const Employee& e = rows[first].employee;
        const auto [fed, que] = employeeBenefits(rows, first, last, company, y, rates);
        const int p = e.PayPeriods;
        const int d = e.payPeriodsToDate(y);
        const Money fedIncluded = e.tbIncluded(y);
        const Money fedPerPay = perPayAmount(fed, fedIncluded, p, d);
        QStringList line{toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber), dollars(std::int64_t{p}),
                         dollars(std::int64_t{d}), dollars(fed), dollars(fedIncluded), dollars(fedPerPay)};
        sums[0] += fed;
        sums[1] += fedIncluded;
        sums[2] += fedPerPay;
        if (isQuebec(e)) {
            const Money queIncluded = e.tbIncludedQ(y);
            const Money quePerPay = perPayAmount(que, queIncluded, p, d);
            line << dollars(que) << dollars(queIncluded) << dollars(quePerPay);
            sums[3] += que;
            sums[4] += queIncluded;
            sums[5] += quePerPay;
        } else {
            line << QString() << QString() << QString();
        }
        lines.push_back(line);
    });
    QStringList totals{t("COMPANY TOTALS:", "TOTAUX :"), QString(), QString(), QString(), QString(), QString(),
                       dollars(sums[0]), dollars(sums[1]), dollars(sums[2])};
    if (quebec)
        totals << dollars(sums[3]) << dollars(sums[4]) << dollars(sums[5]);
    else
        totals << QString() << QString() << QString();
    lines.push_back(totals);
    closing(lines);
    return lines;
}

TableLines exportTaxReport(const std::vector<JoinedRow>& rows, const Company& company, Year y, bool bGst,
                           const PerKmRates& rates)
{
    const Texts t{isFrenchCode(company.Language)};
    const QString title = bGst ? t("Net Remittable GST/HST Re. Automobile Taxable Benefits",
                                   "Remise Nette de TPS/TVH - Automobiles")
                               : t("Net Remittable QST Re. Automobile Taxable Benefits",
                                   "Remise Nette de TVQ - Automobiles");
    TableLines lines = opening(company, y, t, title);
    lines.push_back({t("Employee Name", "Nom de l'Employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
                     t("File No.", "No de dossier"), t("Standby Charge", "Droit d'usage"),
                     t("Oper. Cost", "Frais Fonc."), t("Tax Included In S.C.", "Taxe inclus dans D.U."),
                     t("Tax Included In O.C.", "Taxe inclus dans F.F."), t("Total", "Total")});
    Money sums[5];
    forEachEmployee(rows, [&](std::size_t first, std::size_t last) {
        Money standby, opCost;
        for (std::size_t i = first; i <= last; ++i) {
            const ReportVars r = calcTBVars(rows[i].vehicle, rows[i].employee, company, y, rates);
            standby += r.TBSBCGross;
            opCost += r.TBOpCostGross;
        }
        // The employee's last row names the line and, for GST/HST, the province.
        const Employee& e = rows[last].employee;
        const RemitFactors factors = bGst ? gstRemitFactors(e.Prov) : qstRemitFactors(y);
        const RemitAmounts tax = remittableTax(standby, opCost, factors);
        const Money values[5] = {standby, opCost, tax.standbyTax, tax.opCostTax, tax.total};
        QStringList line{toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber)};
        for (int k = 0; k < 5; ++k) {
            line << dollars(values[k]);
            sums[k] += values[k];
        }
        lines.push_back(line);
    });
    QStringList totals{t("COMPANY TOTALS:", "TOTAUX :"), QString(), QString(), QString()};
    for (const Money& m : sums)
        totals << dollars(m);
    lines.push_back(totals);
    closing(lines);
    return lines;
}

TableLines exportEmplOnlyList(const std::vector<JoinedRow>& rows, const Company& company, Year y)
{
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, y, t, t("Employee List", "Employés"));
    lines.push_back({QStringLiteral("Name"), QStringLiteral("Prov"), QStringLiteral("Department"),
                     QStringLiteral("FileNumber"), QStringLiteral("Salesperson"), QStringLiteral("Language"),
                     QStringLiteral("PayPeriods"), QStringLiteral("UseOptionalCalc")});
    forEachEmployee(rows, [&](std::size_t first, std::size_t) {
        const Employee& e = rows[first].employee;
        lines.push_back({toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber), yesNo(e.Salesperson),
                         toQString(e.Language), dollars(e.PayPeriods), yesNo(e.UseOptionalCalc)});
    });
    closing(lines);
    return lines;
}

TableLines exportVehicleList(const std::vector<JoinedRow>& rows, const Company& company, Year y)
{
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, y, t, t("Vehicle List", "Véhicules"));
    QStringList heading{QStringLiteral("Name"),        QStringLiteral("FileNumber"),    QStringLiteral("Description"),
                        QStringLiteral("SerialNumber"), QStringLiteral("Leased"),       QStringLiteral("CostType"),
                        QStringLiteral("Cost"),         QStringLiteral("GST"),          QStringLiteral("PST"),
                        QStringLiteral("DateAvailable"), QStringLiteral("DateReturned")};
    const QString suffix = isCur(y) ? QStringLiteral("Cur") : QStringLiteral("Plan");
    for (const char* name : {"DaysAvailable", "TotalKm", "PersonalKm", "SBCReimb", "OpCostReimb", "ActualCost"})
        heading << QLatin1String(name) + suffix;
    lines.push_back(heading);
    for (const JoinedRow& r : rows) {
        const Employee& e = r.employee;
        const Vehicle& v = r.vehicle;
        lines.push_back({toQString(e.Name), toQString(e.FileNumber), toQString(v.Description), toQString(v.SerialNumber), yesNo(v.Leased),
                         toQString(v.CostType), dollars(costOfRow(r, company, y)), dollars(v.GST), dollars(v.PST),
                         date(v.DateAvailable), date(v.DateReturned), count(v.daysAvailable(y)),
                         count(v.totalKm(y)), count(v.personalKm(y)), dollars(v.sbcReimb(y)),
                         dollars(v.opCostReimb(y)), dollars(v.actualCost(y))});
    }
    closing(lines);
    return lines;
}

TableLines exportTable(ExportTable table, const std::vector<JoinedRow>& rows, const Company& company, Year y,
                       const PerKmRates& rates)
{
    switch (table) {
    case ExportTable::Summary:
        return exportTBSummaryReport(rows, company, y, rates);
    case ExportTable::EmployeeVehicleList:
        return exportEmployeeVehicleList(rows, company, y);
    case ExportTable::PayPeriod:
        return exportPayPeriodReport(rows, company, y, rates);
    case ExportTable::Gst:
        return exportTaxReport(rows, company, y, true, rates);
    case ExportTable::Qst:
        return exportTaxReport(rows, company, y, false, rates);
    case ExportTable::EmployeeList:
        return exportEmplOnlyList(rows, company, y);
    case ExportTable::VehicleList:
        return exportVehicleList(rows, company, y);
    }
    return {};
}

const char* exportProcedureName(ExportTable table)
{
    switch (table) {
    case ExportTable::Summary:
        return "ExportTBSummaryReport";
    case ExportTable::EmployeeVehicleList:
        return "ExportEmployeeVehicleList";
    case ExportTable::PayPeriod:
        return "ExportPayPeriodReport";
    case ExportTable::Gst:
    case ExportTable::Qst:
        return "ExportTaxReport";
    case ExportTable::EmployeeList:
        return "ExportEmplOnlyList";
    case ExportTable::VehicleList:
        return "ExportVehicleList";
    }
    return "";
}

} // namespace kilvara::exchange
