// The detailed computation: how one row's benefit for one year and one
// jurisdiction was worked out, on one page.

#include "pageframe.h"
#include "pagerenderers.h"

#include "core/session.h"
#include "engine/benefit.h"
#include "engine/standby.h"
#include "settings/qtconvert.h"

namespace kilvara::reports {

namespace {

constexpr double kLeft = 0.7;
constexpr double kRight = 7.8;
// The columns of the computation (right edges).
constexpr double c1 = 1.5, c2 = 2.5, c3 = 3.2, c4 = 4.1, c5 = 5.6, c6 = 6.3, c7 = 7.0, c8 = 7.7;

// Bundles the canvas, the language texts and the running position y, so the helper functions share
// one position. Each helper leaves p.y below what it printed, so the order of the calls sets the
// page.
struct Page {
    Canvas& c;
    Texts t;
    double y = 0.5;

    void rule() { c.printStandardLine(kLeft, y, kRight, y); }
    void advance(double n) { y += c.lineHt(n); }
    void bold(bool on) { c.setBold(on); }
    void underline(bool on) { c.setUnderline(on); }
    // Leaves bold and underline off when it returns, whatever they were before the call.
    void heading(const char* en, const char* fr)
    {
        bold(true);
        underline(true);
        c.printText(kLeft, y, t(en, fr));
        advance(2);
        bold(false);
        underline(false);
    }
    // A fraction right-aligned at x: the numerator half a line above y,
    // the denominator half a line below, a rule between them.
    void fraction(double x, const QString& numerator, const QString& denominator, bool underlinedNumerator)
    {
        const double half = c.lineHt(0.5);
        if (underlinedNumerator) {
            underline(true);
            c.printTextR(x, y - half, numerator);
            underline(false);
        } else {
            c.printTextR(x, y - half, numerator);
            c.printStandardLine(x - c.textWidth(denominator), y + half, x, y + half);
        }
        c.printTextR(x, y + half, denominator);
    }
    // Prints the reimbursement as a negative amount. The underline's width is taken from the
    // sample "9,999", not from the amount, so the rules line up in a column.
    void lessReimbursed(double x, Money reimbursed)
    {
        c.printTextR(x, y, dollars(c, -reimbursed));
        c.underLine(x, y, QStringLiteral("9,999"));
    }
};

// Prints the identification lines, each with its label at kLeft and its value at 1.7. An optional
// second pair goes at 5.2 and 6.4. A null label leaves the left label off, which is how Name2
// continues the employer line. Name2 gets a line only when it is not empty.
void particulars(Page& p, const Row& row, const Company& company)
{
    const Employee& e = row.employee;
    const Vehicle& v = row.vehicle;
    auto line = [&](const char* en, const char* fr, const QString& value, const char* en2 = nullptr,
                    const char* fr2 = nullptr, const QString& value2 = {}) {
        if (en)
            p.c.printText(kLeft, p.y, p.t(en, fr));
        p.c.printText(1.7, p.y, value);
        if (en2) {
            p.c.printText(5.2, p.y, p.t(en2, fr2));
            p.c.printText(6.4, p.y, value2);
        }
        p.advance(1);
    };
    line("Employer:", "Compagnie :", toQString(company.Name1));
    if (!company.Name2.empty())
        line(nullptr, nullptr, toQString(company.Name2));
    line("Employee:", "Employé(e) :", toQString(e.Name), "File No.:", "No de dossier :", toQString(e.FileNumber));
    line("Vehicle: ", "Véhicule :", toQString(v.Description), "Province:", "Province :", toQString(e.Prov));
    line("Ser. no.: ", "No de série :", toQString(v.SerialNumber), "Department:", "Département :",
         toQString(e.Department));
}

// Lists the figures the computation used: amounts right-aligned at 6.8 and the unit at 7.0. Days
// and kilometres pass through the integer dollars overload. The float month count is turned into
// Money and formatted with formatCur.
void inputs(Page& p, const Row& row, const Company& company, const ReportVars& tb, Year y)
{
    const Employee& e = row.employee;
    const Vehicle& v = row.vehicle;
    const QString on = v.Leased ? p.t("lease", "location") : p.t("acquisition", "acquisition");
    QString unit;
    if (v.Leased)
        unit = v.CostType == "M" ? p.t("/ Month", "/ mois") : p.t("/ Period", "/ période");
    // Chooses the cost the same way the data entry form does.
    const Money cost = countsAsSalesperson(e, company) ? salespersonAveCost(company, y) : v.Cost;
    auto line = [&](const QString& label, const QString& amount, const QString& unitText = {}) {
        p.c.printText(kLeft, p.y, label);
        p.c.printTextR(6.8, p.y, amount);
        if (!unitText.isEmpty())
            p.c.printText(7.0, p.y, unitText);
        p.advance(1);
    };
    line(v.Leased ? p.t("Lease cost", "Coût de location") : p.t("Acquisition cost", "Coût d'acquisition"), dollars(p.c, cost),
         unit);
    line(p.t("GST/HST on ", "TPS/TVH sur ") + on, dollars(p.c, v.gst(y)), unit);
    line(p.t("PST on ", "TVP sur ") + on, dollars(p.c, v.pst(y)), unit);
    line(p.t("Number of days vehicle available", "Nombre de jours de disponibilité"),
         dollars(p.c, std::int64_t{v.daysAvailable(y)}));
    line(p.t("Number of months vehicle available", "Nombre de mois de disponibilité"),
         toQString(formatCur(Value(Money::fromDouble(tb.TBMonths)), p.c.numbers())));
    line(p.t("Total kilometres driven", "Kilomètres parcourus - Total"), dollars(p.c, std::int64_t{v.totalKm(y)}));
    line(p.t("Personal kilometres driven", "Kilomètres parcourus - Personnel"),
         dollars(p.c, std::int64_t{v.personalKm(y)}));
    line(p.t("Employee reimbursements re. standby charge", "Remboursements de l'employé(e) au sujet du droit d'usage"),
         dollars(p.c, v.sbcReimb(y)));
    line(p.t("Employee reimbursements re. operating costs",
             "Remboursements de l'employé(e) au sujet des frais de fonctionnement"),
         dollars(p.c, v.opCostReimb(y)));
    line(p.t("Actual operating costs", "Frais de fonctionnement réels"), dollars(p.c, v.actualCost(y)));
}

// Prints rate × cost × months × reduction = gross at c5, then the employee's reimbursement, then
// the net at c6. Each factor after the cost appears only when it applies to this row.
void standbyCharge(Page& p, const Row& row, const Company& company, const ReportVars& tb, Year y)
{
    const Vehicle& v = row.vehicle;
    Canvas& c = p.c;
    // One particular rate, after rounding to two places, is drawn as the fraction 2 over 3. Any
    // other rate is printed as the rate times 100 followed by a percent sign.
    if (tb.TBSBCRate.roundTo(2) == Money::fromUnits(6700))
        p.fraction(c1, QStringLiteral("2"), QStringLiteral("3"), true);
    else
        c.printTextR(c1, p.y, plainNumber(c, tb.TBSBCRate.times(100)) + QLatin1Char('%'));
    c.printText(c1 + 0.2, p.y, QStringLiteral("x"));
    // The cost the engine multiplied: for a salesperson the company's
    // average cost, otherwise the cost with the year's GST and PST.
    c.printTextR(c2, p.y, dollars(c, costBasis(v, row.employee, company, y)));
    // The months count unless a lease's payments cover the whole period; a
    // salesperson is charged as on an owned car, months included.
    if (countsAsSalesperson(row.employee, company) || !isCostType(v.CostType, 'P')) {
        c.printText(c2 + 0.2, p.y, QStringLiteral("x"));
        c.printTextR(c3, p.y, plainNumber(c, tb.TBMonths));
    }
    // The reduction factor is shown only when it is not exactly 1.0. It is printed as a fraction
    // of its numerator over its divisor.
    if (tb.TBRednFactor != 1.0f) {
        c.printText(c3 + 0.2, p.y, QStringLiteral("x"));
        p.fraction(c4, dollars(c, tb.TBRednNumerator), dollars(c, tb.TBRednDivisor), false);
    }
    c.printText(c4 + 0.2, p.y, QStringLiteral("="));
    c.printTextR(c5, p.y, dollars(c, tb.TBSBCGross));
    // The extra half line clears the denominator, which sits half a line below p.y.
    p.advance(2.5);
    c.printText(c1, p.y, p.t("Less: Amount reimbursed by employee:", "Moins : Montant remboursé par l'employé(e) :"));
    p.lessReimbursed(c5, v.sbcReimb(y));
    p.advance(1.5);
    c.printTextR(c6, p.y, dollars(c, tb.TBSBCNet));
    // With the optional calculation, the same net standby charge also goes in the optional column
    // c8.
    if (tb.TBOptionalUsed)
        c.printTextR(c8, p.y, dollars(c, tb.TBSBCNet));
    p.advance(1);
}

// When TBOpCostZero is set, it prints only a two-line note and returns with no figures. Otherwise
// it prints personal km × rate = per-km benefit, a line about the rate, the reimbursement, and the
// net at c6. The optional figures go in c7 and c8.
void operatingCosts(Page& p, const Row& row, const Company& company, const ReportVars& tb, Year y,
                    const PerKmRates& rates, const YearTables& tables)
{
    const Vehicle& v = row.vehicle;
    Canvas& c = p.c;
    if (tb.TBOpCostZero) {
        p.advance(1);
        c.printText(c1, p.y, p.t("Note: Employee reimbursements exceed operating costs ",
                                 "Note: Les remboursements effectués par l'employé(e) excèdent les frais"));
        p.advance(1);
        c.printText(c1, p.y, p.t("attributable to personal kilometres driven",
                                 "de fonctionnement attribuables à l'utilisation personnelle"));
        return;
    }
    c.printTextR(c1, p.y, dollars(c, std::int64_t{v.personalKm(y)}));
    c.printText(c1 + 0.1, p.y, QStringLiteral("x"));
    const bool salesperson = countsAsSalesperson(row.employee, company);
    // The rate comes from the rates in force for the report, which the check below compares with
    // those built from the year tables.
    const Money rate = opCostRate(rates, salesperson, y);
    c.printTextR(c2, p.y, plainNumber(c, rate));
    c.printText(c2 + 0.1, p.y, QStringLiteral("="));
    c.printTextR(c5, p.y, dollars(c, tb.TBOpCostPerKm));
    if (tb.TBOptionalUsed)
        c.printTextR(c7, p.y, dollars(c, tb.TBOpCostGross));
    p.advance(1);
    // A rate set in the settings is data of its year: the page says it is
    // the one used, with the published one beside it.
    if (const Money published = opCostRate(PerKmRates(tables), salesperson, y); rate != published)
        c.printText(c1, p.y, p.t("Per-km rate set in the settings; the published rate is ",
                                 "Montant par kilomètre fixé dans les paramètres; le montant publié est ") +
                                 plainNumber(c, published));
    // This advance happens whether or not the note was printed, so the layout below does not move.
    p.advance(1);
    c.printText(c1, p.y, p.t("Less: Amount reimbursed by employee:", "Moins : Montant remboursé par l'employé(e) :"));
    p.lessReimbursed(c5, v.opCostReimb(y));
    // The optional column subtracts the same reimbursement from its gross.
    if (tb.TBOptionalUsed)
        p.lessReimbursed(c7, v.opCostReimb(y));
    p.advance(1);
    c.printTextR(c6, p.y, dollars(c, tb.TBOpCostPerKmNet));
    c.underLine(c6, p.y, QStringLiteral("9,999"));
    if (tb.TBOptionalUsed) {
        c.printTextR(c8, p.y, dollars(c, tb.TBOpCostNet));
        c.underLine(c8, p.y, QStringLiteral("9,999"));
    }
}

} // namespace

// Computes the benefit variables once with calcTBVars, then prints the header, particulars,
// inputs, standby charge, operating costs and totals on one page. After the page ends, a pending
// cancel request stops the report. Otherwise, if the optional method was used and election forms
// are wanted, the election form is printed next and its result is returned instead.
ReportEnd printDetailReport(ReportContext& ctx, const Row& row, bool bFed, Year y)
{
    return guardedReport("PrintReports.PrintDetailReport", ctx, [&] {
        Page p{ctx.canvas, textsFor(row.employee.Language)};
        const Texts& t = p.t;
        Canvas& c = ctx.canvas;
        const ReportVars tb = calcTBVars(row.vehicle, row.employee, ctx.company, y, ctx.rates);
        c.setupPrintObj(PaperSize::Letter, Orientation::Portrait);
        c.setFontSize(12);
        c.setBold(false);
        c.setUnderline(false);

        p.rule();
        p.advance(0.5);
        const QString jurisdiction = bFed ? t("Federal", "Fédéral") : QStringLiteral("Provincial");
        c.printText(kLeft, p.y,
                    t.french ? QStringLiteral("Le Calcul d'Avantage Imposable Automobile - ") + jurisdiction
                             : jurisdiction + QStringLiteral(" Automobile Taxable Benefit Calculation"));
        c.printTextR(kRight, p.y, taxationYearText(t, y));
        p.advance(1.5);
        p.rule();
        printPlanRatesNotice(c, kRight, p.y, t, ctx.tables, y);
        p.advance(2);
        particulars(p, row, ctx.company);
        p.advance(0.5); // 1.5 lines below the last particulars line
        p.rule();
        p.advance(1);
        inputs(p, row, ctx.company, tb, y);
        p.advance(0.5);
        p.rule();
        p.advance(1.5);

        p.bold(true);
        // The Regular and Optional column headings appear only when the optional calculation was
        // used.
        if (tb.TBOptionalUsed) {
            c.printTextR(c6, p.y, t("Regular", "Régulier"));
            c.printTextR(c8, p.y, t("Optional", "Choix"));
            p.advance(1);
            c.printTextR(c6, p.y, t("Calculation", "Calcul"));
            c.printTextR(c8, p.y, t("Calculation", "Calcul"));
            p.advance(1);
        }
        p.underline(true);
        p.advance(1);
        p.heading("Standby Charge", "Droit d'usage");
        standbyCharge(p, row, ctx.company, tb, y);
        p.heading("Operating Costs", "Frais de fonctionnement");
        operatingCosts(p, row, ctx.company, tb, y, ctx.rates, ctx.tables);

        p.advance(2);
        const QString level = bFed ? QStringLiteral("FEDERAL") : QStringLiteral("PROVINCIAL");
        c.printText(c1, p.y,
                    t.french ? QStringLiteral("TOTAL DE L'AVANTAGE IMPOSABLE - ") + level
                             : QStringLiteral("TOTAL ") + level + QStringLiteral(" TAXABLE BENEFITS"));
        // The double underline is sized to the printed total itself.
        const QString perKmTotal = dollars(c, tb.TBTotalPerKm);
        c.printTextR(c6, p.y, perKmTotal);
        c.underLineDbl(c6, p.y, perKmTotal);
        if (tb.TBOptionalUsed) {
            const QString total = dollars(c, tb.TBTotal);
            c.printTextR(c8, p.y, total);
            c.underLineDbl(c8, p.y, total);
        }

        // The printed-on line has a fixed position near the bottom, apart from the running p.y.
        c.printText(kLeft, 10.0, printedOnText(t, ctx.printedAt));
        endOnePageDocument(c, kRight);
        // The check comes after the page is finished, so a cancel request stops the election form
        // from printing, not this page.
        if (cancelRequestStands(ctx.session))
            return ReportEnd::CancelRequested;
        if (tb.TBOptionalUsed && ctx.electionForms)
            return printElectionForm(ctx, row, bFed, y);
        return ReportEnd::Completed;
    });
}

} // namespace kilvara::reports
