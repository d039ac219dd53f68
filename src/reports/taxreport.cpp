// The remittable GST/HST or QST: the sales tax deemed included in each
// employee's standby charge and operating cost benefit, with the company
// totals the employer remits.

#include "pageframe.h"
#include "pagerenderers.h"

#include "engine/taxyear.h"

#include "settings/qtconvert.h"

namespace kilvara::reports {

namespace {
// Margins in inches. Province, department and file number share the second line of each employee.
constexpr double kLeft = 0.5, kRight = 7.8;
constexpr double kProv = 0.7, kDept = 1.3, kFile = 2.1;
// Standby charge, operating cost, tax in each, total tax.
constexpr double kColumns[5] = {3.7, 4.4, 5.1, 5.8, 6.5};

// Fills the five amount columns of one employee or of the totals, right-aligned at kColumns.
void amounts(Canvas& c, double y, Money standby, Money opCost, const RemitAmounts& tax)
{
    // The order must match kColumns and the header's second row: standby charge, operating cost,
    // tax in each, total tax.
    const Money values[5] = {standby, opCost, tax.standbyTax, tax.opCostTax, tax.total};
    for (int i = 0; i < 5; ++i)
        c.printTextR(kColumns[i], y, dollars(c, values[i]));
}
} // namespace

// bGst picks both the title's tax name and the figures model.tax returns: GST/HST when true, QST
// when false.
ReportEnd printTaxReport(ReportContext& ctx, const reportmodel::ReportModel& model, bool bGst)
{
    return guardedReport("PrintReports.PrintTaxReport", ctx, [&] {
        Canvas& c = ctx.canvas;
        const Texts t = textsFor(ctx.company.Language);
        // The title is built with t.french rather than t(), because the tax name sits inside the
        // sentence.
        const QString title = t.french ? QStringLiteral("Remise Nette de ") + (bGst ? QStringLiteral("TPS/TVH") : QStringLiteral("TVQ")) +
                                             QStringLiteral(" - Automobiles")
                                       : QStringLiteral("Net Remittable ") + (bGst ? QStringLiteral("GST/HST") : QStringLiteral("QST")) +
                                             QStringLiteral(" Re. Automobile Taxable Benefits");
        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        CompanyPage page(ctx, t, model.year(), {kLeft, kRight, 0.5, 10.1, title});
        auto header = [&] {
            page.startPage(0.5);
            // The "before reimbursements" note is drawn at this y, the same line as the company
            // line, taken before companyLine runs.
            const double companyY = page.y;
            page.companyLine();
            c.setFontSize(8);
            c.printTextR(kRight, companyY, t("* before reimbursements", "* avant de remboursements"));
            c.setFontSize(10);
            page.y += c.lineHt(2);
            c.setUnderline(true);
            c.printText(kLeft, page.y, t("Employee Name", "Nom de l'employé(e)"));
            c.setUnderline(false);
            c.printTextR(kColumns[0], page.y, t("*Standby", "*Droit d'"));
            c.printTextR(kColumns[1], page.y, t("*Oper.", "*Frais"));
            c.setUnderline(true);
            c.printTextC(5.3, page.y, t("Tax Included In", "Taxe incluse dans"));
            c.setUnderline(false);
            // The French first row is empty here because its second row already says "Total".
            c.printTextR(kColumns[4], page.y, t("Total", ""));
            page.y += c.lineHt(1);
            c.setUnderline(true);
            c.printText(kProv, page.y, QStringLiteral("Prov."));
            c.printText(kDept, page.y, t("Dept.", "Dépt."));
            c.printText(kFile, page.y, t("File No.", "No de dossier"));
            // Each pair is English then French, index-aligned with kColumns.
            const char* second[5][2] = {{"Charge", "Usage"}, {"Cost", "Fonc."}, {"S.C.", "D.U."}, {"O.C.", "F.F."},
                                        {"Tax Incl.", "Total"}};
            for (int i = 0; i < 5; ++i)
                c.printTextR(kColumns[i], page.y, t(second[i][0], second[i][1]));
            c.setBold(false);
            c.setUnderline(false);
            page.y += c.lineHt(1.5);
        };
        header();
        bool cancelled = false;
        const reportmodel::TaxTable table = model.tax(bGst, [&](const reportmodel::TaxLine& line) {
            if (!page.breakBelow(9.8, header)) {
                cancelled = true;
                return false;
            }
            const Employee& e = *line.employee;
            c.setFontSize(10);
            c.printText(kLeft, page.y, toQString(e.Name));
            // When the year's remittance figures are published, all five columns are filled.
            // Otherwise only the two benefit amounts are drawn and the tax columns stay empty.
            if (line.published) {
                amounts(c, page.y, line.standby, line.opCost, line.tax);
            } else {
                c.printTextR(kColumns[0], page.y, dollars(c, line.standby));
                c.printTextR(kColumns[1], page.y, dollars(c, line.opCost));
            }
            page.y += c.lineHt(1);
            // The notice goes on the employee's second line, right-aligned at the total column, so
            // no tax amount is shown or guessed.
            if (!line.published) {
                // Under the amounts, beside the province: no guessed tax.
                c.setFontSize(8);
                c.printTextR(kColumns[4], page.y,
                             toQString(noRemitFactorNotice(ctx.company.Language, e.Prov, yearNumber(model.year()))));
                c.setFontSize(10);
            }
            // After the 1-line advance these go on the second line, so each employee takes 1 + 1.5
            // = 2.5 lines.
            c.printText(kProv, page.y, toQString(e.Prov));
            c.printText(kDept, page.y, toQString(e.Department));
            c.printText(kFile, page.y, toQString(e.FileNumber));
            page.y += c.lineHt(1.5);
            return true;
        });
        // As for the lines, the totals must start above 9.8 inches or go to a new page.
        if (cancelled || !page.breakBelow(9.8, header))
            return ReportEnd::CancelRequested;
        printTotals(c, page.y, t, kDept, true, kColumns, table.totals(), QStringLiteral("999,999"));
        return page.endPage() ? ReportEnd::Completed : ReportEnd::CancelRequested;
    });
}

} // namespace kilvara::reports
