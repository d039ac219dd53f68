// Benefits per pay period: for each employee the year's benefit, what was
// included in pay to date, and the remainder per remaining pay, federal and
// Quebec.

#include "pageframe.h"
#include "pagerenderers.h"

#include "settings/qtconvert.h"

#include <algorithm>

namespace kilvara::reports {

namespace {
// Positions in inches: texts drawn with printText start at their column, and texts drawn with
// printTextR end at it.
constexpr double kLeft = 0.5, kRight = 7.8;
constexpr double kProv = 0.7, kDept = 1.2, kFile = 1.9, kPerYear = 3.0, kToDate = 3.6;
// Total, to date and per pay, federal then Quebec.
constexpr double kFederal[3] = {4.2, 4.8, 5.4};
// The right edges of the Total, To Date and Per Pay columns, 0.6 inch apart, with the Quebec group
// following the federal one.
constexpr double kQuebec[3] = {6.0, 6.6, 7.2};

// The heading of a group of three columns, centred on `centre` within the
// group, from `left` to the last column's right edge. A heading wider than
// that is broken at its last space that fits, its first words one line up.
void groupHeading(Canvas& c, double y, double left, const double (&columns)[3], double centre, const QString& text)
{
    // The heading is centred, so it gets twice the smaller distance to either edge. For the
    // federal group, the centre is 4.65, the left edge is 3.6 and the right edge is 5.4, giving 2
    // × min(1.05, 0.75) = 1.5.
    const double width = 2 * std::min(centre - left, columns[2] - centre);
    if (c.textWidth(text) > width) {
        // The scan starts at the last space and moves left, so the first split where both halves
        // fit keeps the most words on the upper line. When no split fits, or the text has no
        // space, the text is printed on one line at 561 even if it is too wide.
        for (qsizetype at = text.lastIndexOf(QLatin1Char(' ')); at > 0;
             at = text.lastIndexOf(QLatin1Char(' '), at - 1)) {
            if (c.textWidth(text.left(at)) <= width && c.textWidth(text.mid(at + 1)) <= width) {
                // The broken heading grows upward into the line above, so the header's later lines
                // stay where they are.
                c.printTextC(centre, y - c.lineHt(1), text.left(at));
                c.printTextC(centre, y, text.mid(at + 1));
                return;
            }
        }
    }
    c.printTextC(centre, y, text);
}

void amounts(Canvas& c, double y, const double (&columns)[3], const reportmodel::PayPeriodAmounts& a)
{
    c.printTextR(columns[0], y, dollars(c, a.total));
    c.printTextR(columns[1], y, dollars(c, a.included));
    c.printTextR(columns[2], y, dollars(c, a.perPay));
}
} // namespace

ReportEnd printPayPeriodReport(ReportContext& ctx, const reportmodel::ReportModel& model)
{
    return guardedReport("PrintReports.PrintPayPeriodReport", ctx, [&] {
        Canvas& c = ctx.canvas;
        const Texts t = textsFor(ctx.company.Language);
        // Whether any employee is in Quebec decides if the Quebec headings are printed. Each body
        // line prints its own Quebec amounts only when it has them.
        const bool quebec = model.anyQuebec();
        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        CompanyPage page(ctx, t, model.year(),
                         {kLeft, kRight, 0.5, 10.1,
                          t("Automobile Taxable Benefits Per Pay Period",
                            "Avantages Imposables Automobile Par Période de Paie")});
        // The header is also passed to breakBelow, which redraws it after each page break.
        auto header = [&] {
            page.startPage(0.5);
            page.companyLine();
            c.setFontSize(9);
            page.y += c.lineHt(2);
            c.setUnderline(true);
            c.printText(kLeft, page.y, t("Employee Name", "Nom de l'employé(e)"));
            c.setUnderline(false);
            // The French file-number heading takes two lines, "No de" above "dossier". The English
            // first line is empty.
            c.printText(kFile, page.y, t("", "No de"));
            c.printTextR(kPerYear, page.y, t("Pay Pds", "Périodes"));
            c.printTextR(kToDate, page.y, t("Pay Pds", "Périodes"));
            c.setUnderline(true);
            groupHeading(c, page.y, kToDate, kFederal, 4.8 - 0.15,
                         t("Federal Taxable Benefit", "Avantage imposable fédéral"));
            if (quebec)
                groupHeading(c, page.y, kFederal[2], kQuebec, 6.6 - 0.15,
                             t("Quebec Taxable Benefit", "Avantage imposable provincial"));
            page.y += c.lineHt(1);
            c.printText(kProv, page.y, QStringLiteral("Prov."));
            c.printText(kDept, page.y, t("Dept.", "Dépt."));
            c.printText(kFile, page.y, t("File No.", "dossier"));
            c.printTextR(kPerYear, page.y, t("Per Yr", "Par année"));
            c.printTextR(kToDate, page.y, t("To Date", "A date"));
            auto threeHeadings = [&](const double (&columns)[3]) {
                c.printTextR(columns[0], page.y, QStringLiteral("Total"));
                c.printTextR(columns[1], page.y, t("To Date", "A date"));
                c.printTextR(columns[2], page.y, t("Per Pay", "Par paie"));
            };
            threeHeadings(kFederal);
            if (quebec)
                threeHeadings(kQuebec);
            c.setBold(false);
            c.setUnderline(false);
            // The half line beyond the row gap separates the header from the first employee.
            page.y += c.lineHt(1.5);
        };
        header();
        bool cancelled = false;
        // Each employee takes two lines plus a half-line gap. The name, counts and amounts go on
        // the first line; the province, department and file number go on the second.
        const reportmodel::PayPeriodTable table = model.payPeriods([&](const reportmodel::PayPeriodLine& line) {
            // The page breaks once y has passed 9.8, leaving room above the footer at 10.1.
            if (!page.breakBelow(9.8, header)) {
                // This records the cancellation so that neither the totals nor the last footer are
                // printed afterward.
                cancelled = true;
                return false;
            }
            const Employee& e = *line.employee;
            c.setFontSize(9);
            c.printText(kLeft, page.y, toQString(e.Name));
            c.printTextR(kPerYear, page.y, dollars(c, std::int64_t{line.payPeriods}));
            c.printTextR(kToDate, page.y, dollars(c, std::int64_t{line.payPeriodsToDate}));
            amounts(c, page.y, kFederal, line.federal);
            if (line.quebec)
                amounts(c, page.y, kQuebec, *line.quebec);
            page.y += c.lineHt(1);
            c.printText(kProv, page.y, toQString(e.Prov));
            c.printText(kDept, page.y, toQString(e.Department));
            c.printText(kFile, page.y, toQString(e.FileNumber));
            page.y += c.lineHt(1.5);
            return true;
        });
        // The totals are checked against the same threshold, so they never start below 9.8.
        if (cancelled || !page.breakBelow(9.8, header))
            return ReportEnd::CancelRequested;
        // All six columns are always passed. printTotals leaves the Quebec columns empty when the
        // totals have no amounts for them.
        const double columns[] = {kFederal[0], kFederal[1], kFederal[2], kQuebec[0], kQuebec[1], kQuebec[2]};
        // The width of "999,999" sets how wide the rules above and below each total are drawn.
        printTotals(c, page.y, t, kFile, true, columns, table.totals(), QStringLiteral("999,999"));
        return page.endPage() ? ReportEnd::Completed : ReportEnd::CancelRequested;
    });
}

} // namespace kilvara::reports
