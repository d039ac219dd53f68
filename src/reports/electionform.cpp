// The election form: the employee's request to have his operating cost
// benefit calculated by the optional method (half the standby charge).

#include "pageframe.h"

#include "settings/qtconvert.h"

namespace kilvara::reports {

// Prints a one-page election request in the employee's language. bFed chooses between the federal
// wording and the Quebec wording, both in the title and in the statute cited. The fixed steps
// leave room above the signature, name and date lines.
ReportEnd printElectionForm(ReportContext& ctx, const Row& row, bool bFed, Year y)
{
    return guardedReport("PrintReports.PrintElectionForm", ctx, [&] {
        Canvas& c = ctx.canvas;
        const Texts t = textsFor(row.employee.Language);
        // kRight works out to 7.8 and kCentre to 4.25, the same margins and centre the other
        // one-page forms write as literals.
        constexpr double kLeft = 0.7, kRight = 8.5 - 0.7, kCentre = 8.5 / 2, kLabel = 0.9, kText = 1.9,
                         kSignature = 4.2;
        double yy = 0.5;
        auto advance = [&](double n) { yy += c.lineHt(n); };
        auto rule = [&] { c.printStandardLine(kLeft, yy, kRight, yy); };

        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        c.setFontSize(12);
        c.setUnderline(false);
        c.setBold(false);
        rule();
        advance(0.5);
        c.setBold(true);
        const QString level = bFed ? t("Federal", "Fédéral") : t("Quebec", "Québec");
        c.printTextC(kCentre, yy,
                     t.french ? QStringLiteral("Avantage Imposable ") + level + QStringLiteral(" Automobile")
                              : level + QStringLiteral(" Automobile Taxable Benefit"));
        advance(1);
        c.printTextC(kCentre, yy, t("Request to Use Optional Calculation", ""));
        advance(1);
        c.setBold(false);
        c.printTextC(kCentre, yy, taxationYearText(t, y));
        advance(1.5);
        rule();
        // The notice is printed in the gap without moving yy. The five-line step that follows
        // leaves room for it.
        printNoticeInGap(c, kRight, yy, t, ctx.tables, y);
        advance(5);

        c.printText(kLabel, yy, t("Employer:  ", "Employeur :"));
        c.printText(kText, yy, toQString(ctx.company.Name1));
        advance(1);
        c.printText(kText, yy, toQString(ctx.company.Name2));
        advance(10);

        c.printText(kText, yy,
                    t("I hereby elect to have my automobile benefit calculated pursuant",
                      "Je demande par la présente que mon calcul d'avantage imposable soit effectué"));
        advance(1);
        c.printText(kText, yy,
                    bFed ? t("to Section 6(1)(k) of the Canadian Income Tax Act.",
                             "en vertu de l'article 6(1)(k) de la loi canadienne de l'impôt sur le revenu.")
                         : t("to Section 41.1 of the Quebec Taxation Act.",
                             "en vertu de l'article 41.1 de la loi de l'impôt sur le revenu du Québec."));
        advance(10);
        // A 3-wide signature line with the employee's name below it, then a 1.5-wide date line
        // captioned "Date".
        c.printText(kSignature, yy, inPutLine(c, 3));
        advance(1.5);
        c.printText(kSignature, yy, toQString(row.employee.Name));
        advance(5);
        c.printText(kSignature, yy, inPutLine(c, 1.5));
        advance(1.5);
        c.printText(kSignature, yy, QStringLiteral("Date"));

        c.setFontSize(10);
        endOnePageDocument(c, kRight);
        return ReportEnd::Completed;
    });
}

} // namespace kilvara::reports
