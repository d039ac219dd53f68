// The mileage log: a monthly log sheet for one vehicle, a grid of blank
// lines for the trips filling the page.

#include "pageframe.h"
#include "pagerenderers.h"

#include "settings/qtconvert.h"

#include <algorithm>

namespace kilvara::reports {

// Prints a one-page log sheet: a title, three header lines of employee and vehicle details with
// fill-in lines for the month and odometer readings, then a grid of blank trip rows down to the
// footer.
ReportEnd printMileageLog(ReportContext& ctx, const Row& row, Year)
{
    return guardedReport("PrintReports.PrintMileageLog", ctx, [&] {
        Canvas& c = ctx.canvas;
        const Texts t = textsFor(row.employee.Language);
        constexpr double kLeft = 0.7, kRight = 7.8;
        double y = 0.5;
        auto advance = [&](double n) { y += c.lineHt(n); };
        auto rule = [&] { c.printStandardLine(kLeft, y, kRight, y); };
        // Values print as they are unless the form is blank or the value is empty. Either case
        // gives a fill-in line of a fixed width of 2.7.
        auto orLine = [&](const std::string& value) {
            return ctx.blankForm || value.empty() ? inPutLine(c, 2.7) : toQString(value);
        };

        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        c.setUnderline(false);
        c.setFontSize(12);
        rule();
        advance(0.5);
        c.setBold(true);
        c.printTextC(4.25, y, t("Automobile Mileage Log", "Registre du kilométrage"));
        c.setBold(false);
        // From here on the page uses 10 point, so the header lines, the grid lines and their
        // spacing are measured at that size.
        c.setFontSize(10);
        advance(1.5);
        rule();
        advance(1.5);

        // Prints one header line: a label and value on the left, then a second label at 4.7 and a
        // fill-in line of lineWidth at lineAt. It then advances by `after`.
        auto header = [&](const char* en, const char* fr, const std::string& value, const char* en2, const char* fr2,
                          double lineAt, double lineWidth, double after) {
            c.printText(kLeft, y, t(en, fr));
            c.printText(1.7, y, orLine(value));
            c.printText(4.7, y, t(en2, fr2));
            c.printText(lineAt, y, inPutLine(c, lineWidth));
            advance(after);
        };
        header("Employee:", "Employé(e) :", row.employee.Name, "Month, year:", "Mois, année :", 5.7, 2, 1.5);
        header("File no.:", "No de dossier :", row.employee.FileNumber, "Odometer reading, start of month:",
               "Kilométrage au début du mois :", 6.9, 0.8, 1.5);
        header("Vehicle:", "Véhicule :", row.vehicle.Description, "Odometer reading, end of month:",
               "Kilométrage à la fin du mois :", 6.9, 0.8, 2);
        rule();
        advance(2);

        c.printTextC(2.1, y, t("Odometer", "Kilométrage"));
        c.printTextC(3.1, y, t("Odometer", "Kilométrage"));
        advance(1);
        c.printTextC(1.1, y, QStringLiteral("Date"));
        c.printTextC(2.1, y, t("Start", "au début"));
        c.printTextC(3.1, y, t("End", "à la fin"));
        c.printTextC(4.1, y, t("Total km", "Kilomètres"));
        c.printTextC(5.35, y, QStringLiteral("Destination"));
        c.printTextC(6.95, y, t("Purpose", "But"));

        // The three fill-in lines are built once at 10 point and reused in every row.
        const QString narrow = inPutLine(c, 0.8);
        const QString destination = inPutLine(c, 1.3);
        const QString purpose = inPutLine(c, 1.5);
        // The test comes before the advance, so the last row can fall one 1.5-line step below 9.8.
        // For example, y = 9.7 passes the test and the row prints at 9.7 plus that step.
        while (y <= 9.8) {
            advance(1.5);
            // Each 0.8-wide line starts 0.4 left of its column heading's centre (0.7 under 1.1,
            // and so on), so the headings are centred over their lines.
            for (double x : {0.7, 1.7, 2.7, 3.7})
                c.printText(x, y, narrow);
            c.printText(4.7, y, destination);
            c.printText(6.2, y, purpose);
        }
        advance(2);
        c.setFontSize(10);
        // The grid's last row may reach the footer's usual place: the
        // footer then goes below it.
        endOnePageDocument(c, kRight, std::max(kFooterTop, y));
        return ReportEnd::Completed;
    });
}

} // namespace kilvara::reports
