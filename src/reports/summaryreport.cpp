// The taxable benefits summary: one line per employee with his federal
// benefit (and Quebec benefit), and the company totals.

#include "pageframe.h"
#include "pagerenderers.h"

#include "settings/qtconvert.h"

namespace kilvara::reports {

// Each benefit line of the model becomes one printed employee line. The callback's false is the
// only way a cancel gets out of the walk, because the walk returns the totals table and not a
// status.
ReportEnd printTBSummaryReport(ReportContext& ctx, const reportmodel::ReportModel& model)
{
    return guardedReport("PrintReports.PrintTBSummaryReport", ctx, [&] {
        Canvas& c = ctx.canvas;
        const Texts t = textsFor(ctx.company.Language);
        // With any Quebec employee in the model, the page gets a Quebec column under a shared
        // "Taxable Benefit" heading. Otherwise the only amount column is Federal, headed "Taxable"
        // over "Benefit".
        const bool quebec = model.anyQuebec();
        // Positions are inches. kQuebec equals kRight, so the Quebec amounts end at the right
        // margin.
        constexpr double kLeft = 0.5, kRight = 7.7, kFile = 3.3, kProv = 4.6, kDept = 5.2, kFederal = 6.7,
                         kQuebec = 7.7;
        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        CompanyPage page(ctx, t, model.year(),
                         {kLeft, kRight, 0.5, 10.0,
                          t("Automobile Taxable Benefits Summary", "Sommaire des Avantages Imposables Automobile")});
        // The header is passed to breakBelow so that every new page repeats it, and it is called
        // once by hand for the first page.
        auto header = [&] {
            page.startPage(1);
            page.companyLine();
            page.y += c.lineHt(1);
            if (quebec)
                c.printTextC((kFederal + kQuebec) / 2 - 0.3, page.y, t("Taxable Benefit", "Avantage Imposable"));
            else
                c.printTextR(kFederal, page.y, t("Taxable", "Avantage"));
            page.y += c.lineHt(1);
            c.setUnderline(true);
            c.printText(kLeft, page.y, t("Employee Name", "Nom de l'employé(e)"));
            c.printText(kFile, page.y, t("File No.", "No de dossier"));
            c.printText(kProv, page.y, QStringLiteral("Prov"));
            c.printText(kDept, page.y, t("Dept.", "Dépt."));
            if (quebec) {
                c.printTextR(kFederal, page.y, t("Federal", "Fédéral"));
                c.printTextR(kQuebec, page.y, t("Quebec", "Québec"));
            } else {
                c.printTextR(kFederal, page.y, t("Benefit", "Imposable"));
            }
            c.setBold(false);
            c.setUnderline(false);
            page.y += c.lineHt(1.5);
        };
        header();
        bool cancelled = false;
        // The table is kept for its totals once every line has been drawn.
        const reportmodel::BenefitTable table = model.benefits([&](const reportmodel::BenefitLine& line) {
            // A false from breakBelow is taken as a cancel request. The flag records it because
            // the callback can only return false.
            if (!page.breakBelow(9.8, header)) {
                cancelled = true;
                return false;
            }
            const Employee& e = *line.employee;
            c.setFontSize(10);
            c.printText(kLeft, page.y, toQString(e.Name));
            c.printText(kFile, page.y, toQString(e.FileNumber));
            c.printText(kProv, page.y, toQString(e.Prov));
            c.printText(kDept, page.y, toQString(e.Department));
            c.printTextR(kFederal, page.y, dollars(c, line.federal));
            // Non-Quebec employees leave the Quebec column blank, even on pages that have it.
            if (isQuebec(e))
                c.printTextR(kQuebec, page.y, dollars(c, line.quebec));
            page.y += c.lineHt(1.5);
            return true;
        });
        // The totals must also start above 9.8 inches, so they may get a new page with its header.
        // A cancel at that point skips the totals.
        if (cancelled || !page.breakBelow(9.8, header))
            return ReportEnd::CancelRequested;
        // Both column positions are passed even when the Quebec column has no heading.
        const double columns[] = {kFederal, kQuebec};
        printTotals(c, page.y, t, kFile, false, columns, table.totals(), QStringLiteral("99,999"));
        // A false from endPage is reported as a cancel request, the same as a false from
        // breakBelow.
        return page.endPage() ? ReportEnd::Completed : ReportEnd::CancelRequested;
    });
}

} // namespace kilvara::reports
