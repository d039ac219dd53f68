/*
 * Renders each exported report as CSV lines handed one by one to a LineSink. Each renderer writes
 * a title block (the title with the year number, an optional planning-rates notice, the company
 * line), a heading line and one line per employee or row. Then comes a totals line for the
 * summary, pay-period and tax tables, and a closing empty line. Labels follow the company's
 * language (English or French), while figures use the model's number settings and the user's
 * QLocale. kCsvRenderers maps report ids to these functions and to the procedure names used in
 * error contexts. A false from the sink makes a renderer return false before its totals and
 * closing lines.
 */
#include "exporttables.h"

#include <cstdint>
#include <utility>

#include "engine/taxyear.h"
#include "reportmodel/figures.h"
#include "settings/qtconvert.h"
#include "core/session.h"

namespace kilvara::exchange {

using namespace reportmodel;

namespace {

// The figures of the data lines: the user's separators, the dates in the
// user's own medium format whatever the company's language.
Figures tableFigures(const reportmodel::ReportModel& model)
{
    // QLocale() is the default locale, not one built from the company's language.
    return Figures(model.numbers(), QLocale());
}

QString yesNo(bool b)
{
    // Always English, in both languages of the tables.
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The cells both lists give a vehicle row, from its description on: its
// texts, cost and taxes, dates, and the figures of the year.
void addVehicleCells(QStringList& line, const ReportModel& model, const JoinedRow& r, const Figures& f)
{
    const Vehicle& v = r.vehicle;
    const Year y = model.year();
    // Fifteen cells, the same count as the 15 vehicle columns in both list headings. The cost
    // comes from model.listCost rather than a vehicle field, and the last six figures are those of
    // the model's year.
    line << toQString(v.Description) << toQString(v.SerialNumber) << yesNo(v.Leased) << toQString(v.CostType)
         << f.dollars(model.listCost(r)) << f.dollars(v.GST) << f.dollars(v.PST) << f.date(v.DateAvailable)
         << f.date(v.DateReturned) << f.count(v.daysAvailable(y)) << f.count(v.totalKm(y))
         << f.count(v.personalKm(y)) << f.dollars(v.sbcReimb(y)) << f.dollars(v.opCostReimb(y))
         << f.dollars(v.actualCost(y));
}

// Texts in the company's language.
struct Texts {
    bool french;
    // Both literals are read as UTF-8, so accented French labels survive.
    QString operator()(const char* en, const char* fr) const { return QString::fromUtf8(french ? fr : en); }
};

bool opening(const LineSink& out, const ReportModel& model, const Texts& t, const QString& title)
{
    const Company& c = model.company();
    const Year y = model.year();
    // A planning year without published rates says whose rates it uses.
    const std::string notice = isCur(y) ? std::string() : planRatesNotice(model.tables(), c.Language);
    // Three lines at most: the title with the year number in parentheses, the notice when there is
    // one, then the company name after a language-dependent label.
    return out({title + QStringLiteral(" (") + QString::number(yearNumber(y)) + QLatin1Char(')')}) &&
           (notice.empty() || out({toQString(notice)})) &&
           out({t("Company:  ", "Compagnie : ") + toQString(c.Name1)});
}

// The company totals line: the label, an empty cell under each of the
// table's `textCells` other text columns, then the amounts (an empty cell
// where a column has none).
QStringList totalsLine(const Texts& t, int textCells, const TotalsRow& row, const Figures& f)
{
    // The label takes the first column, the textCells empties the next ones, so the amounts fall
    // under the first amount heading. In the summary, textCells 3 puts the label under Employee
    // Name and the Federal total under Federal Benefit, the fifth column.
    QStringList line{t(TotalsRow::labelEn, TotalsRow::labelFr)};
    for (int i = 0; i < textCells; ++i)
        line << QString();
    // A missing amount keeps its column as an empty cell, so later totals stay aligned.
    for (const std::optional<Money>& m : row.amounts)
        line << (m ? f.dollars(*m) : QString());
    return line;
}

bool closing(const LineSink& out)
{
    // One empty field, which formatLine writes as "" and CR LF.
    return out({QString()});
}

} // namespace

bool exportTBSummaryReport(const ReportModel& model, const LineSink& out)
{
    const Figures f = tableFigures(model);
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    const bool anyQuebec = model.anyQuebec();
    if (!opening(out, model, t,
                 t("Automobile Taxable Benefits Summary", "Sommaire des Avantages Imposables Automobile")) ||
        !out({t("Employee Name", "Nom de l'employé(e)"), t("File No.", "No de dossier"), t("Prov", "Prov"),
              t("Dept.", "Dépt."), t("Federal Benefit", "Fédéral Imposable"),
              anyQuebec ? t("Quebec Benefit", "Québec Imposable") : QString()}))
        return false;
    bool stopped = false;
    const BenefitTable table = model.benefits(
        [&](const BenefitLine& b) {
            const Employee& e = *b.employee;
            QString queText;
            // A Quebec employee gets the Quebec amount; when other employees are from Quebec, a
            // non-Quebec one gets "0"; otherwise the cell stays empty.
            if (isQuebec(e))
                queText = f.dollars(b.quebec);
            else if (anyQuebec)
                queText = QStringLiteral("0");
            return out({toQString(e.Name), toQString(e.FileNumber), toQString(e.Prov), toQString(e.Department),
                        f.dollars(b.federal), queText});
        },
        &stopped);
    // textCells 3 covers File No., Prov and Dept., so the totals start under Federal Benefit.
    return !stopped && out(totalsLine(t, 3, table.totals(), f)) && closing(out);
}

bool exportEmployeeVehicleList(const ReportModel& model, const LineSink& out)
{
    const Figures f = tableFigures(model);
    const Company& company = model.company();
    const Year y = model.year();
    const Texts t{isFrenchCode(company.Language)};
    // Eight employee columns followed by the 15 vehicle columns of addVehicleCells, 23 in all.
    if (!opening(out, model, t, t("Employee and Vehicle List", "Employés et Véhicules")) ||
        !out({t("Employee Name", "Nom de l'employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
              t("File No", "No de dossier"), t("Salesperson", "Vendeur"), t("Language", "Langue"),
              t("Pay Periods", "Périodes de paie"), t("Use Optional Calc", "Calcul facultatif"),
              t("Vehicle Description", "Description du Véhicule"), t("Serial Number", "No. de série"),
              t("Leased", "Location"), t("Cost Type", "Type du coût"), t("Total Cost", "Coût Total"),
              t("GST", "TPS/TVH"), t("PST", "TVP"), t("Date Available", "Date disponible"),
              t("Date Returned", "Date retournée"), t("Days Avail.", "Jours Disp."), t("Total Km", "Km Total"),
              t("Pers. Km", "Km Pers."), t("Reimb. S.C.", "Remb. D.U."), t("Reimb. O.C.", "Remb. F.F."),
              t("Actual O.C.", "F.F. Réels")}))
        return false;
    return model.forEachRow(
               [&](const JoinedRow& r) {
                   const Employee& e = r.employee;
                   // Eight employee cells matching the first eight headings; the vehicle cells
                   // follow from addVehicleCells.
                   QStringList line{toQString(e.Name),     toQString(e.Prov),     toQString(e.Department),
                                    toQString(e.FileNumber), yesNo(countsAsSalesperson(e, company)), toQString(e.Language),
                                    f.dollars(e.PayPeriods), yesNo(e.UseOptionalCalc)};
                   addVehicleCells(line, model, r, f);
                   return out(line);
               },
               store::RowDetail::Listed) &&
           closing(out);
}

bool exportPayPeriodReport(const ReportModel& model, const LineSink& out)
{
    const Figures f = tableFigures(model);
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    const bool anyQuebec = model.anyQuebec();
    QStringList heading{t("Employee Name", "Nom de l'employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
                        t("File No.", "No de dossier"), t("Pay Pds Per Yr", "Périodes par année"),
                        t("Pay Pds To Date", "Périodes à date"), t("Federal TB total", "AI fédéral total"),
                        t("Federal TB to date", "AI fédéral à date"), t("Federal TB per pay", "AI fédéral par paie")};
    // Three Quebec headings or three empty ones, so the heading always has 12 columns.
    if (anyQuebec)
        heading << t("Quebec TB total", "AI provincial total") << t("Quebec TB to date", "AI provincial à date")
                << t("Quebec TB per pay", "AI provincial par paie");
    else
        heading << QString() << QString() << QString();
    if (!opening(out, model, t,
                 t("Automobile Taxable Benefits Per Pay Period", "Avantages Imposables Automobile Par Période de Paie")) ||
        !out(heading))
        return false;

    const auto amounts = [&f](QStringList& line, const PayPeriodAmounts& a) {
        line << f.dollars(a.total) << f.dollars(a.included) << f.dollars(a.perPay);
    };
    bool stopped = false;
    const PayPeriodTable table = model.payPeriods(
        [&](const PayPeriodLine& p) {
            const Employee& e = *p.employee;
            QStringList line{toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber),
                             f.dollars(std::int64_t{p.payPeriods}), f.dollars(std::int64_t{p.payPeriodsToDate})};
            amounts(line, p.federal);
            // An employee without Quebec amounts gets three empty cells, keeping the row at 12
            // columns.
            if (p.quebec)
                amounts(line, *p.quebec);
            else
                line << QString() << QString() << QString();
            return out(line);
        },
        &stopped);
    // textCells 5 also covers the two pay-period count columns, so the totals start under Federal
    // TB total.
    return !stopped && out(totalsLine(t, 5, table.totals(), f)) && closing(out);
}

bool exportTaxReport(const ReportModel& model, bool bGst, const LineSink& out)
{
    const Figures f = tableFigures(model);
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    // bGst chooses both the title and, below, which tax model.tax works out.
    const QString title = bGst ? t("Net Remittable GST/HST Re. Automobile Taxable Benefits",
                                   "Remise Nette de TPS/TVH - Automobiles")
                               : t("Net Remittable QST Re. Automobile Taxable Benefits",
                                   "Remise Nette de TVQ - Automobiles");
    if (!opening(out, model, t, title) ||
        !out({t("Employee Name", "Nom de l'employé(e)"), t("Prov.", "Prov."), t("Dept.", "Dépt."),
              t("File No.", "No de dossier"), t("Standby Charge", "Droit d'usage"), t("Oper. Cost", "Frais Fonc."),
              t("Tax Included In S.C.", "Taxe incluse dans D.U."), t("Tax Included In O.C.", "Taxe incluse dans F.F."),
              t("Total", "Total")}))
        return false;
    const auto amounts = [&f](QStringList& line, Money standby, Money opCost, const RemitAmounts& tax) {
        line << f.dollars(standby) << f.dollars(opCost) << f.dollars(tax.standbyTax) << f.dollars(tax.opCostTax)
             << f.dollars(tax.total);
    };
    bool stopped = false;
    const TaxTable table = model.tax(
        bGst,
        [&](const TaxLine& x) {
            const Employee& e = *x.employee;
            QStringList line{toQString(e.Name), toQString(e.Prov), toQString(e.Department), toQString(e.FileNumber)};
            // Without published rates, the standby and operating cost still appear. The notice
            // text takes the Tax Included In S.C. column, and two empty cells fill the rest of the
            // nine columns.
            if (x.published)
                amounts(line, x.standby, x.opCost, x.tax);
            else
                line << f.dollars(x.standby) << f.dollars(x.opCost)
                     << toQString(noRemitFactorNotice(company.Language, e.Prov, yearNumber(model.year()))) << QString()
                     << QString();
            return out(line);
        },
        &stopped);
    return !stopped && out(totalsLine(t, 3, table.totals(), f)) && closing(out);
}

bool exportEmplOnlyList(const ReportModel& model, const LineSink& out)
{
    const Figures f = tableFigures(model);
    const Company& company = model.company();
    const Texts t{isFrenchCode(company.Language)};
    if (!opening(out, model, t, t("Employee List", "Employés")) ||
        !out({QStringLiteral("Name"), QStringLiteral("Prov"), QStringLiteral("Department"), QStringLiteral("FileNumber"),
              QStringLiteral("Salesperson"), QStringLiteral("Language"), QStringLiteral("PayPeriods"),
              QStringLiteral("UseOptionalCalc")}))
        return false;
    return model.forEachEmployee(
               [&](const RowGroup& g) {
                   // One line per employee group, taken from its first row.
                   const Employee& e = g.first().employee;
                   return out({toQString(e.Name), toQString(e.Prov), toQString(e.Department),
                               toQString(e.FileNumber), yesNo(countsAsSalesperson(e, company)), toQString(e.Language),
                               f.dollars(e.PayPeriods), yesNo(e.UseOptionalCalc)});
               },
               store::RowDetail::Employee) &&
           closing(out);
}

bool exportVehicleList(const ReportModel& model, const LineSink& out)
{
    const Figures f = tableFigures(model);
    const Company& company = model.company();
    const Year y = model.year();
    const Texts t{isFrenchCode(company.Language)};
    QStringList heading{QStringLiteral("Name"),        QStringLiteral("FileNumber"),    QStringLiteral("Description"),
                        QStringLiteral("SerialNumber"), QStringLiteral("Leased"),       QStringLiteral("CostType"),
                        QStringLiteral("Cost"),         QStringLiteral("GST"),          QStringLiteral("PST"),
                        QStringLiteral("DateAvailable"), QStringLiteral("DateReturned")};
    // Year columns carry a Cur or Plan suffix, so a planning year heads TotalKmPlan where the
    // current year heads TotalKmCur.
    const QString suffix = isCur(y) ? QStringLiteral("Cur") : QStringLiteral("Plan");
    for (const char* name : {"DaysAvailable", "TotalKm", "PersonalKm", "SBCReimb", "OpCostReimb", "ActualCost"})
        heading << QLatin1String(name) + suffix;
    if (!opening(out, model, t, t("Vehicle List", "Véhicules")) || !out(heading))
        return false;
    // Eleven fixed plus six year columns make 17 headings, matching the two employee cells and 15
    // vehicle cells of each line.
    return model.forEachRow(
               [&](const JoinedRow& r) {
                   QStringList line{toQString(r.employee.Name), toQString(r.employee.FileNumber)};
                   addVehicleCells(line, model, r, f);
                   return out(line);
               },
               store::RowDetail::Listed) &&
           closing(out);
}

namespace {

// Adapters that give exportTaxReport the renderer signature; GST and QST share the procedure name
// ExportTaxReport.
bool exportGst(const ReportModel& model, const LineSink& out)
{
    return exportTaxReport(model, true, out);
}
bool exportQst(const ReportModel& model, const LineSink& out)
{
    return exportTaxReport(model, false, out);
}

// The CSV table of each report of the registry that is exported.
const std::pair<ReportId, CsvRenderer> kCsvRenderers[] = {
    {reportId("summary"), {exportTBSummaryReport, "ExportTBSummaryReport"}},
    {reportId("list"), {exportEmployeeVehicleList, "ExportEmployeeVehicleList"}},
    {reportId("payperiod"), {exportPayPeriodReport, "ExportPayPeriodReport"}},
    {reportId("gst"), {exportGst, "ExportTaxReport"}},
    {reportId("qst"), {exportQst, "ExportTaxReport"}},
    {reportId("employees"), {exportEmplOnlyList, "ExportEmplOnlyList"}},
    {reportId("vehicles"), {exportVehicleList, "ExportVehicleList"}},
};

} // namespace

const CsvRenderer* csvRenderer(ReportId id)
{
    // A null result means the report has no CSV table.
    return reportmodel::rendererOf(kCsvRenderers, id);
}

bool exportTable(ReportId table, const ReportModel& model, const LineSink& out)
{
    const CsvRenderer* renderer = csvRenderer(table);
    // A report without a renderer writes no line and counts as success.
    return renderer ? renderer->write(model, out) : true;
}

TableLines exportTable(ReportId table, const ReportModel& model)
{
    TableLines lines;
    // The collecting sink never refuses, so every line of the table is kept.
    exportTable(table, model, [&](const QStringList& line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

const char* exportProcedureName(ReportId table)
{
    const CsvRenderer* renderer = csvRenderer(table);
    // An empty name for a report without a renderer, so runExport's context becomes just
    // "PrintReports.".
    return renderer ? renderer->procedure : "";
}

} // namespace kilvara::exchange
