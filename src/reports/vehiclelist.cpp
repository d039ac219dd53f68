// The employee and vehicle list: the company's input listing for one year,
// every vehicle row with the figures the benefit calculation uses, on
// landscape pages, with totals and the counts of employees and vehicles.

#include "pageframe.h"
#include "pagerenderers.h"

#include "engine/benefit.h"
#include "settings/qtconvert.h"

#include <optional>

namespace kilvara::reports {

namespace {
// Inches across a landscape letter page.
constexpr double kLeft = 0.3, kRight = 10.3;
constexpr double kProv = 0.5, kDept = 0.9, kFile = 1.5, kDescription = 2.8;
// Cost with taxes, days, total km, personal km, the two reimbursements,
// actual operating costs.
constexpr double kColumns[7] = {6.8, 7.3, 7.9, 8.4, 8.9, 9.4, 9.9};

// Holds one vehicle row's seven figures and also serves as the running total. The field order is
// the column order of kColumns.
struct ListFigures {
    Money cost;
    std::int64_t days = 0;
    std::int64_t totalKm = 0;
    std::int64_t personalKm = 0;
    Money sbcReimb;
    Money opCostReimb;
    Money actualCost;

    // Adds field by field, so the totals line is the column sums of every drawn row.
    ListFigures& operator+=(const ListFigures& o)
    {
        cost += o.cost;
        days += o.days;
        totalKm += o.totalKm;
        personalKm += o.personalKm;
        sbcReimb += o.sbcReimb;
        opCostReimb += o.opCostReimb;
        actualCost += o.actualCost;
        return *this;
    }
    // Money goes through dollars and counts through wholeNumber, each right-aligned at its column.
    void draw(Canvas& c, double y) const
    {
        const QString texts[7] = {dollars(c, cost),       wholeNumber(c, days),     wholeNumber(c, totalKm),
                                  wholeNumber(c, personalKm), dollars(c, sbcReimb), dollars(c, opCostReimb),
                                  dollars(c, actualCost)};
        for (int i = 0; i < 7; ++i)
            c.printTextR(kColumns[i], y, texts[i]);
    }
};

// Every figure is the vehicle's value for year y.
ListFigures figuresOf(const Row& r, const Company& company, Year y)
{
    const Vehicle& v = r.vehicle;
    // The cost the standby charge starts from: the company's average cost
    // for a salesperson, else the cost with the year's GST and PST.
    return {costBasis(v, r.employee, company, y), v.daysAvailable(y), v.totalKm(y), v.personalKm(y),
            v.sbcReimb(y), v.opCostReimb(y), v.actualCost(y)};
}
} // namespace

ReportEnd printEmployeeVehicleList(ReportContext& ctx, const reportmodel::ReportModel& model)
{
    return guardedReport("PrintReports.PrintEmployeeVehicleList", ctx, [&] {
        Canvas& c = ctx.canvas;
        const Texts t = textsFor(ctx.company.Language);
        const Year year = model.year();
        // Landscape, which is why the bottom limit is 7.15 rather than the 9.8 of portrait
        // reports.
        c.setupPrintObj(PaperSize::Letter, Orientation::Landscape);
        CompanyPage page(ctx, t, year,
                         {kLeft, kRight, 0.3, 7.6, t("Employee and Vehicle List", "Employés et Véhicules")});
        auto header = [&] {
            page.startPage(1);
            c.setFontSize(9);
            const double companyY = page.y;
            page.companyLine();
            c.setFontSize(8);
            c.printTextR(kRight, companyY, t("* including taxes", "* incluant les taxes"));
            c.setFontSize(9);
            page.y += c.lineHt(1.5);
            c.setBold(false);
            c.setUnderline(true);
            c.printText(kLeft, page.y, t("Employee Name", "Nom de l'employé(e)"));
            c.setUnderline(false);
            const char* first[7][2] = {{"*Total", "*Coût"}, {"Days", "Jours"}, {"Km", "Km"},     {"Km", "Km"},
                                       {"Reimb.", "Remb."}, {"Reimb.", "Remb."}, {"Actual", "F.F."}};
            for (int i = 0; i < 7; ++i)
                c.printTextR(kColumns[i], page.y, t(first[i][0], first[i][1]));
            page.y += c.lineHt(1);
            c.setUnderline(true);
            c.printText(kProv, page.y, QStringLiteral("Prov."));
            c.printText(kDept, page.y, t("Dept.", "Dépt."));
            c.printText(kFile, page.y, t("File No.", "No de dossier"));
            c.printText(kDescription, page.y, t("Vehicle Description", "Description du Véhicule"));
            const char* second[7][2] = {{"Cost", "Total"}, {"Avail.", "Disp."}, {"Total", "Total"}, {"Pers.", "Pers."},
                                        {"S.C.", "D.U."},  {"O.C.", "F.F."},    {"O.C.", "Réels"}};
            for (int i = 0; i < 7; ++i)
                c.printTextR(kColumns[i], page.y, t(second[i][0], second[i][1]));
            c.setUnderline(false);
            page.y += c.lineHt(1);
        };
        header();
        ListFigures totals;
        int employees = 0;
        int vehicles = 0;
        bool cancelled = false;
        // Empty before the first row, so that row always starts an employee group, whatever its
        // employee number.
        std::optional<qint32> previous; // the employee of the row before
        model.forEachRow([&](const Row& r) {
            // Checked before each vehicle, so a page break can fall between two vehicles of one
            // employee.
            if (!page.breakBelow(7.15, header)) {
                cancelled = true;
                return false;
            }
            c.setFontSize(9);
            ++vehicles;
            // Counts one employee per run of consecutive rows with the same number. Rows of one
            // employee that are not adjacent would count, and print the name, twice.
            if (previous != r.employee.EmployeeNumber) {
                previous = r.employee.EmployeeNumber;
                // A blank line before each employee. The name and the first vehicle share one
                // line, and province, department and file go on the line below.
                page.y += c.lineHt(1);
                ++employees;
                c.printText(kLeft, page.y, toQString(r.employee.Name));
                const double below = page.y + c.lineHt(1);
                c.printText(kProv, below, toQString(r.employee.Prov));
                c.printText(kDept, below, toQString(r.employee.Department));
                c.printText(kFile, below, toQString(r.employee.FileNumber));
            }
            // For a second vehicle of the same employee, page.y is the line holding the province
            // and file. The description at 2.8 inches lies right of them, so they share it.
            c.printText(kDescription, page.y, toQString(r.vehicle.Description));
            const ListFigures f = figuresOf(r, ctx.company, year);
            f.draw(c, page.y);
            totals += f;
            page.y += c.lineHt(1);
            return true;
        });
        // A cancel leaves out the totals line.
        if (cancelled)
            return ReportEnd::CancelRequested;
        c.setFontSize(9);
        c.setBold(true);
        page.y += c.lineHt(1);
        // For example, 3 employees with 5 vehicles gives "Total of 3 employees, 5 vehicles", drawn
        // in bold.
        c.printText(kLeft, page.y,
                    t("Total of ", "Total de ") + wholeNumber(c, employees) + t(" employees, ", " employés, ") +
                        wholeNumber(c, vehicles) + t(" vehicles", " véhicules"));
        // The column sums go on the same line as the counts.
        totals.draw(c, page.y);
        return page.endPage() ? ReportEnd::Completed : ReportEnd::CancelRequested;
    });
}

} // namespace kilvara::reports
