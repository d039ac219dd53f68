#include "exporttables.h"

#include <utility>

#include "settings/functions.h"
#include "core/session.h"

namespace kilvara::exchange {

using namespace reportmodel;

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
    return formatDate(d);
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

} // namespace

TableLines exportTBSummaryReport(const ReportModel& model)
{
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, model.year(), t,
                               t("Automobile Taxable Benefits Summary", "Sommaire des Avantages Imposables Automobile"));
    const BenefitTable table = model.benefits();
    lines.push_back({t("Employee Name", "Nom de l'employé(e)"), t("File No.", "No de dossier"), t("Prov", "Prov"),
                     t("Dept.", "Dépt."), t("Federal Benefit", "Fédéral Imposable"),
                     table.anyQuebec ? t("Quebec Benefit", "Québec Imposable") : QString()});
    for (const BenefitLine& b : table.lines) {
        const Employee& e = *b.employee;
        QString queText;
        if (isQuebec(e))
            queText = dollars(b.quebec);
        else if (table.anyQuebec)
            queText = QStringLiteral("0");
        lines.push_back({toQString(e.Name), toQString(e.FileNumber), toQString(e.Prov), toQString(e.Department),
                         dollars(b.federal), queText});
    }
    lines.push_back({t("COMPANY TOTALS:", "TOTAUX :"), QString(), QString(), QString(), dollars(table.totalFederal),
                     table.anyQuebec ? dollars(table.totalQuebec) : QString()});
    closing(lines);
    return lines;
}

TableLines exportEmployeeVehicleList(const ReportModel& model)
{
    const Company& company = model.company();
    const Year y = model.year();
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
    for (std::size_t i = 0; i < model.rows().size(); ++i) {
        const Employee& e = model.rows()[i].employee;
        const Vehicle& v = model.rows()[i].vehicle;
        lines.push_back({toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber),
                         yesNo(e.Salesperson), toQString(e.Language), dollars(e.PayPeriods), yesNo(e.UseOptionalCalc),
                         toQString(v.Description), toQString(v.SerialNumber), yesNo(v.Leased), toQString(v.CostType),
                         dollars(model.listCost(i)), dollars(v.GST), dollars(v.PST), date(v.DateAvailable),
                         date(v.DateReturned), count(v.daysAvailable(y)), count(v.totalKm(y)), count(v.personalKm(y)),
                         dollars(v.sbcReimb(y)), dollars(v.opCostReimb(y)), dollars(v.actualCost(y))});
    }
    closing(lines);
    return lines;
}

TableLines exportPayPeriodReport(const ReportModel& model)
{
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, model.year(), t,
                               t("Automobile Taxable Benefits Per Pay Period",
                                 "Avantages Imposables Automobile Par Période de Paie"));
    const PayPeriodTable table = model.payPeriods();
    QStringList heading{t("Employee Name", "Nom de l'Employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
                        t("File No.", "No de dossier"), t("Pay Pds Per Yr", "Périodes par année"),
                        t("Pay Pds To Date", "Périodes à date"), t("Federal TB total", "AI fédéral total"),
                        t("Federal TB to date", "AI fédéral à date"), t("Federal TB per pay", "AI fédéral par paie")};
    if (table.anyQuebec)
        heading << t("Quebec TB total", "AI provincial total") << t("Quebec TB to date", "AI provincial à date")
                << t("Quebec TB per pay", "AI provincial par paie");
    else
        heading << QString() << QString() << QString();
    lines.push_back(heading);

    const auto amounts = [](QStringList& line, const PayPeriodAmounts& a) {
        line << dollars(a.total) << dollars(a.included) << dollars(a.perPay);
    };
    for (const PayPeriodLine& p : table.lines) {
        const Employee& e = *p.employee;
        QStringList line{toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber),
                         dollars(std::int64_t{p.payPeriods}), dollars(std::int64_t{p.payPeriodsToDate})};
        amounts(line, p.federal);
        if (p.quebec)
            amounts(line, *p.quebec);
        else
            line << QString() << QString() << QString();
        lines.push_back(line);
    }
    QStringList totals{t("COMPANY TOTALS:", "TOTAUX :"), QString(), QString(), QString(), QString(), QString()};
    amounts(totals, table.totalFederal);
    if (table.anyQuebec)
        amounts(totals, table.totalQuebec);
    else
        totals << QString() << QString() << QString();
    lines.push_back(totals);
    closing(lines);
    return lines;
}

TableLines exportTaxReport(const ReportModel& model, bool bGst)
{
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    const QString title = bGst ? t("Net Remittable GST/HST Re. Automobile Taxable Benefits",
                                   "Remise Nette de TPS/TVH - Automobiles")
                               : t("Net Remittable QST Re. Automobile Taxable Benefits",
                                   "Remise Nette de TVQ - Automobiles");
    TableLines lines = opening(company, model.year(), t, title);
    lines.push_back({t("Employee Name", "Nom de l'Employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
                     t("File No.", "No de dossier"), t("Standby Charge", "Droit d'usage"),
                     t("Oper. Cost", "Frais Fonc."), t("Tax Included In S.C.", "Taxe inclus dans D.U."),
                     t("Tax Included In O.C.", "Taxe inclus dans F.F."), t("Total", "Total")});
    const TaxTable table = model.tax(bGst);
    const auto amounts = [](QStringList& line, Money standby, Money opCost, const RemitAmounts& tax) {
        line << dollars(standby) << dollars(opCost) << dollars(tax.standbyTax) << dollars(tax.opCostTax)
             << dollars(tax.total);
    };
    for (const TaxLine& x : table.lines) {
        const Employee& e = *x.employee;
        QStringList line{toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber)};
        amounts(line, x.standby, x.opCost, x.tax);
        lines.push_back(line);
    }
    QStringList totals{t("COMPANY TOTALS:", "TOTAUX :"), QString(), QString(), QString()};
    amounts(totals, table.standby, table.opCost, table.tax);
    lines.push_back(totals);
    closing(lines);
    return lines;
}

TableLines exportEmplOnlyList(const ReportModel& model)
{
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    TableLines lines = opening(company, model.year(), t, t("Employee List", "Employés"));
    lines.push_back({QStringLiteral("Name"), QStringLiteral("Prov"), QStringLiteral("Department"),
                     QStringLiteral("FileNumber"), QStringLiteral("Salesperson"), QStringLiteral("Language"),
                     QStringLiteral("PayPeriods"), QStringLiteral("UseOptionalCalc")});
    for (const EmployeeRows& g : model.employees()) {
        const Employee& e = model.rows()[g.first].employee;
        lines.push_back({toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber),
                         yesNo(e.Salesperson), toQString(e.Language), dollars(e.PayPeriods), yesNo(e.UseOptionalCalc)});
    }
    closing(lines);
    return lines;
}

TableLines exportVehicleList(const ReportModel& model)
{
    const Company& company = model.company();
    const Year y = model.year();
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
    for (std::size_t i = 0; i < model.rows().size(); ++i) {
        const Employee& e = model.rows()[i].employee;
        const Vehicle& v = model.rows()[i].vehicle;
        lines.push_back({toQString(e.Name), toQString(e.FileNumber), toQString(v.Description),
                         toQString(v.SerialNumber), yesNo(v.Leased), toQString(v.CostType),
                         dollars(model.listCost(i)), dollars(v.GST), dollars(v.PST), date(v.DateAvailable),
                         date(v.DateReturned), count(v.daysAvailable(y)), count(v.totalKm(y)),
                         count(v.personalKm(y)), dollars(v.sbcReimb(y)), dollars(v.opCostReimb(y)),
                         dollars(v.actualCost(y))});
    }
    closing(lines);
    return lines;
}

TableLines exportTable(ExportTable table, const ReportModel& model)
{
    switch (table) {
    case ExportTable::Summary:
        return exportTBSummaryReport(model);
    case ExportTable::EmployeeVehicleList:
        return exportEmployeeVehicleList(model);
    case ExportTable::PayPeriod:
        return exportPayPeriodReport(model);
    case ExportTable::Gst:
        return exportTaxReport(model, true);
    case ExportTable::Qst:
        return exportTaxReport(model, false);
    case ExportTable::EmployeeList:
        return exportEmplOnlyList(model);
    case ExportTable::VehicleList:
        return exportVehicleList(model);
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
