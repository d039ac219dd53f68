// The data entry form: the questionnaire an employee fills in for one
// vehicle and one year. What the database knows of the employer, employee
// and vehicle is printed; usage and reimbursements are always blank lines.

#include "pageframe.h"
#include "pagerenderers.h"

#include "engine/benefit.h"
#include "core/session.h"
#include "settings/qtconvert.h"

namespace kilvara::reports {

// Builds a fill-in line by adding underscores one at a time until the line, measured in the
// canvas's current font, is at least `width` wide. The number of underscores therefore depends on
// the font size in force at the call. A width of zero or less gives an empty string.
QString inPutLine(const Canvas& canvas, double width)
{
    QString line;
    while (canvas.textWidth(line) < width)
        line += QLatin1Char('_');
    return line;
}

namespace {

// Every horizontal rule on the form runs from kLeft to kRight. The positions are in the page units
// where 4.25 is the centre of a letter page.
constexpr double kLeft = 0.7;
constexpr double kRight = 7.8;
// kSection is where section headings start, kLabel where field labels start, and kValue where
// field values start.
constexpr double kSection = 0.9;
constexpr double kLabel = 1.7;
constexpr double kValue = 4.3;

// The value, or a blank line of `width` when the form is blank or the value empty.
QString orLine(const Canvas& c, bool blank, const std::string& value, double width)
{
    return blank || value.empty() ? inPutLine(c, width) : toQString(value);
}

} // namespace

// Prints the one-page form in a lambda handed to guardedReport under a context name, and returns
// the lambda's ReportEnd. Each printed element sits at the running position yy, and the order of
// the steps below sets the layout.
ReportEnd printDEForm(ReportContext& ctx, const Row& row, Year y)
{
    return guardedReport("PrintReports.PrintDEForm", ctx, [&] {
        Canvas& c = ctx.canvas;
        const Texts t = textsFor(row.employee.Language);
        const Employee& e = row.employee;
        const Vehicle& v = row.vehicle;
        const Company& company = ctx.company;
        // On a blank form each database value is replaced by a fill-in line. The one exception is
        // company.Name2, which is printed as it stands.
        const bool blank = ctx.blankForm;
        // yy is the running vertical position. advance(n) moves it by n line heights of the
        // current font, so the same n gives a smaller step after the font shrinks.
        double yy = 0.5;
        auto advance = [&](double n) { yy += c.lineHt(n); };
        auto rule = [&] { c.printStandardLine(kLeft, yy, kRight, yy); };

        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        c.setFontSize(12);
        c.setBold(false);
        c.setUnderline(false);
        rule();
        advance(0.5);
        c.setBold(true);
        c.printTextC(4.25, yy, t("Automobile Taxable Benefit Input Form", "Avantage Imposable Automobile"));
        c.setBold(false);
        advance(1);
        c.printTextC(4.25, yy, t("Taxation Year ", "Formule de Saisie de l'Information - ") + yearText(y));
        advance(1.5);
        rule();
        // The notice goes into the gap below the rule and does not move yy, so the next advance is
        // counted from the rule.
        printNoticeInGap(c, kRight, yy, t, ctx.tables, y);
        advance(1.5);

        c.printText(kLeft, yy, t("Employer:", "Compagnie :"));
        // Name1 gets no empty check: on a filled form an empty employer name prints nothing rather
        // than a fill-in line.
        c.printText(kLabel, yy, blank ? inPutLine(c, 3) : toQString(company.Name1));
        c.printText(4.9, yy, t("File No.:", "No de dossier :"));
        c.printText(6.1, yy, orLine(c, blank, e.FileNumber, 1.5));
        advance(1);
        c.printText(kLabel, yy, toQString(company.Name2));
        c.printText(4.9, yy, t("Province:", "Province :"));
        c.printText(6.1, yy, orLine(c, blank, e.Prov, 1));
        advance(1);
        c.printText(kLeft, yy, t("Employee:", "Employé(e) :"));
        c.printText(kLabel, yy, orLine(c, blank, e.Name, 3));
        c.printText(4.9, yy, t("Department:", "Département :"));
        c.printText(6.1, yy, orLine(c, blank, e.Department, 1));
        advance(2);
        rule();
        advance(1);

        auto section = [&](const char* en, const char* fr) {
            c.setUnderline(true);
            c.printText(kSection, yy, t(en, fr));
            c.setUnderline(false);
            advance(2);
        };
        auto field = [&](const QString& label, const QString& value, double after, const QString& unit = {}) {
            c.printText(kLabel, yy, label);
            c.printText(kValue, yy, value);
            if (!unit.isEmpty())
                c.printText(5.3, yy, unit);
            advance(after);
        };
        section("Vehicle Information", "Description du Véhicule");
        field(t("Description", "Description"), orLine(c, blank, v.Description, 3), 1);
        field(t("Serial no.", "Numéro de série"), orLine(c, blank, v.SerialNumber, 2), 2);
        // Only a leased vehicle on a filled form gets a unit. CostType "M" gives "/ Month", and
        // any other value gives "/ Period".
        QString unit;
        if (v.Leased && !blank)
            unit = v.CostType == "M" ? t("/ Month", "/ mois") : t("/ Period", "/ période");
        // The word used after "GST/HST on" and "PST on" below.
        const QString on = v.Leased ? t("lease", "location") : t("acquisition", "acquisition");
        // A zero amount is shown as a fill-in line, the same as on a blank form.
        auto amount = [&](Money m) { return blank || m.isZero() ? inPutLine(c, 1) : dollars(c, m); };
        // For an employee counted as a salesperson, the company's average cost for the year
        // replaces the vehicle's own cost.
        const Money cost = countsAsSalesperson(e, company) ? salespersonAveCost(company, y) : v.Cost;
        QString costLabel;
        if (blank)
            costLabel = t("Cost", "Coût");
        else if (v.Leased)
            costLabel = t("Lease cost (excl. insurance)", "Coût de location (excl. l'assurance)");
        else
            costLabel = t("Acquisition cost", "Coût d'acquisition");
        field(costLabel, amount(cost), 1, unit);
        field(blank ? t("GST/HST", "TPS/TVH") : t("GST/HST on ", "TPS/TVH sur ") + on, amount(v.gst(y)), 1, unit);
        field(blank ? t("PST", "TVP") : t("PST on ", "TVP sur ") + on, amount(v.pst(y)), 2, unit);

        section("Usage Information", "Utilisation");
        // Dates are formatted in the employee's language with the canvas's number settings.
        const reportmodel::Figures figures = reportmodel::Figures::inLanguage(c.numbers(), t.french);
        auto date = [&](Date d) { return blank || d.isNoDate() ? inPutLine(c, 1) : figures.date(d); };
        field(t("Date vehicle made available", "Date de mise en disponibilité"), date(v.DateAvailable), 1);
        field(t("Date vehicle returned", "Date de retour"), date(v.DateReturned), 1);
        // The French label is long: it is printed small to fit before the value.
        if (t.french)
            c.setFontSize(8);
        c.printText(kLabel, yy, t("Days available, if not entire period", "Jours disponibles, si pas pour la période entière"));
        // The size goes back to 12 before the value, so the fill-in line is measured at the same
        // size as the other values.
        c.setFontSize(12);
        c.printText(kValue, yy, inPutLine(c, 1));
        advance(2);
        field(t("Total kilometres driven", "Kilomètres parcourus - Total"), inPutLine(c, 1), 1);
        field(t("Personal kilometres driven", "Kilomètres parcourus - Personnel"), inPutLine(c, 1), 2);

        section("Reimbursements", "Remboursements");
        field(t("Re. standby charge", "Droit d'usage"), inPutLine(c, 1), 1);
        field(t("Re. operating costs", "Frais de fonctionnement"), inPutLine(c, 1), 1);
        // The asterisk marks the actual operating costs line and points to the footnote printed
        // below.
        c.printText(1.6, yy, QStringLiteral("*"));
        field(t("Actual operating costs", "Frais de fonctionnement réels"), inPutLine(c, 1), 1);

        // The font stays at 8 for the note, the footnote and the signature lines, until the footer
        // sets 10.
        c.setFontSize(8);
        c.printText(kLabel, yy, t("(including GST/HST and PST)", "(incluant la TPS/TVH et la TVP)"));
        advance(2);
        c.printText(kSection, yy, QStringLiteral("*"));
        c.printText(1.0, yy,
                    t("Only applicable where employee made reimbursements with respect to personal use of the vehicle",
                      "Seulement lorsque l'employé(e) a effectué des remboursements attribuables à l'utilisation du "
                      "véhicule à des fins personnelles"));
        advance(2);
        rule();
        // This step adds 1.2 page units directly, not line heights, so it does not depend on the
        // font size.
        yy += 1.2;
        c.printText(3.5, yy, inPutLine(c, 3));
        advance(2);
        c.printTextC(5.0, yy, t("Employee's signature", "Signature de l'employé(e)"));
        yy += 0.5;
        c.printText(3.5, yy, inPutLine(c, 3));

        // endOnePageDocument prints the program version at the right margin and then starts a new
        // printer page.
        c.setFontSize(10);
        endOnePageDocument(c, kRight);
        return ReportEnd::Completed;
    });
}

} // namespace kilvara::reports
