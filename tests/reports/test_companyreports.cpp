// The company reports drawn on the recording canvas: columns, grouping,
// page breaks, totals and the figures of the report model.

#include "reportsfixture.h"
#include "support/testsupport.h"

namespace kilvara::reports::testing {
namespace {

// Collects the texts at one anchor and alignment, in the order the canvas holds them, so a test
// can read a column top to bottom.
QStringList textsAt(const RecordingCanvas& c, double anchor, Align align = Align::Right)
{
    QStringList out;
    for (const auto& t : c.atAnchor(anchor, align))
        out << t.text;
    return out;
}

TEST(SummaryReport, QuebecColumnOnlyForQuebecEmployeesAndTotals)
{
    Drawing d;
    const Rows rows{row(1, "Ann", "ON", 30000, 20000, 15000), row(2, "Luc", "QC", 20000, 20000, 15000)};
    const auto model = d.model(rows);
    ASSERT_EQ(printTBSummaryReport(d.ctx, model), ReportEnd::Completed);
    const auto table = model.benefits();
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Taxable Benefit")));
    // Anchor 6.7 holds the federal column: its heading, each line and the total. Anchor 7.7 also
    // carries the year heading and page number, and Ann in Ontario has nothing in its Quebec
    // column.
    EXPECT_EQ(textsAt(d.canvas, 6.7), (QStringList{"Federal", dollars(d.canvas, table.lines[0].federal),
                                                   dollars(d.canvas, table.lines[1].federal), dollars(d.canvas, table.totalFederal)}));
    EXPECT_EQ(textsAt(d.canvas, 7.7), (QStringList{"Taxation Year 2011", "Quebec", dollars(d.canvas, table.lines[1].quebec),
                                                   dollars(d.canvas, table.totalQuebec), "Page 1"}));
    // Luc's benefit is the same federally and in Quebec here, so the Quebec total equals his
    // federal figure.
    EXPECT_EQ(table.totalQuebec, table.lines[1].federal);
    EXPECT_EQ(d.canvas.pageEnds(), 1);
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Printed on 05-Jul-11 at 14:03 (Kilvara Auto 2011.1.2)")));
}

TEST(SummaryReport, WithoutQuebecOneColumnTwoRowsOfAnEmployeeOnOneLineAndCostSortSplits)
{
    Drawing d;
    // Two adjacent rows for Ann print her name only once.
    Rows rows{row(1, "Ann", "ON", 30000, 20000, 15000), row(1, "Ann", "ON", 20000, 20000, 15000)};
    ASSERT_EQ(printTBSummaryReport(d.ctx, d.model(rows)), ReportEnd::Completed);
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Taxable")));
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Benefit")));
    EXPECT_FALSE(d.canvas.contains(QStringLiteral("Quebec")));
    EXPECT_EQ(d.canvas.find(QStringLiteral("Ann")).size(), 1u);

    Drawing sorted;
    // Putting Bob's row between Ann's two splits her into two lines.
    rows.insert(rows.begin() + 1, row(2, "Bob", "ON", 25000, 20000, 15000));
    ASSERT_EQ(printTBSummaryReport(sorted.ctx, sorted.model(rows)), ReportEnd::Completed);
    EXPECT_EQ(sorted.canvas.find(QStringLiteral("Ann")).size(), 2u);
}

TEST(SummaryReport, PageBreaksPast98InchesRepeatTheHeaderAndCarryTheTotals)
{
    Drawing d;
    Rows rows;
    // Names E01 to E60 are three characters long, which lets the check below pick employee lines
    // out of other texts that start with E.
    for (int i = 1; i <= 60; ++i)
        rows.push_back(row(i, qPrintable(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0'))), "ON", 30000, 20000, 15000));
    ASSERT_EQ(printTBSummaryReport(d.ctx, d.model(rows)), ReportEnd::Completed);
    const int pages = d.canvas.pageEnds();
    EXPECT_GE(pages, 2);
    // The column heading repeats on every page.
    EXPECT_EQ(static_cast<int>(d.canvas.find(QStringLiteral("Employee Name")).size()), pages);
    for (const auto& t : d.canvas.texts()) {
        if (t.text.startsWith(QLatin1Char('E')) && t.text.size() == 3) { // an employee line
            EXPECT_LE(t.top, 9.8) << t.text.toStdString();
        }
    }
    // Pages count from 0 in the recording, so "Page 2" is on page index 1, and the company totals
    // close the last page.
    EXPECT_EQ(d.canvas.first(QStringLiteral("Page 2")).page, 1);
    EXPECT_EQ(d.canvas.first(QStringLiteral("COMPANY TOTALS:")).page, pages - 1);
}

TEST(PayPeriodReport, PerPayAmountRoundsHalfToEven)
{
    Drawing d;
    // 2,200 left over 16 pays is 137.5 a pay: printed 138.
    Row r = row(1, "Ann", "ON", 30000, 20000, 15000);
    // Ten of 26 pays to date leaves 16, and including all but 2,200 leaves 2,200 to spread over
    // them.
    r.employee.PayPeriodsToDateCur = 10;
    const auto fed = d.model({r}).benefits().lines[0].federal;
    r.employee.TBIncludedCur = fed - Money::fromInt(2200);
    const auto model = d.model({r});
    ASSERT_EQ(printPayPeriodReport(d.ctx, model), ReportEnd::Completed);
    // The per-pay figure shows on the employee line and again in the total.
    EXPECT_EQ(textsAt(d.canvas, 5.4), (QStringList{"Per Pay", "138", "138"}));
    EXPECT_EQ(textsAt(d.canvas, 3.0), (QStringList{"Pay Pds", "Per Yr", "26"}));
    EXPECT_FALSE(d.canvas.contains(QStringLiteral("Quebec Taxable Benefit")));
    // With no Quebec employee, nothing stands at the Quebec anchor.
    EXPECT_TRUE(textsAt(d.canvas, 7.2).isEmpty());
}

// The federal and Quebec headings stand over their own three columns, clear
// of each other and of the pay-period columns, in both languages.
TEST(PayPeriodReport, GroupHeadingsStayOverTheirColumns)
{
    for (const char* language : {"E", "F"}) {
        Drawing d(company(language));
        ASSERT_EQ(printPayPeriodReport(d.ctx, d.model({row(1, "Ann", "QC", 30000, 20000, 15000)})),
                  ReportEnd::Completed);
        // Each heading is centred on its anchor; its pieces stay within
        // the group's columns.
        struct Group {
            double anchor;
            double left;
            double right;
        };
        // Each group gives the anchor its heading is centred on and the left and right edges of
        // its columns: federal first, then Quebec.
        const Group groups[] = {{4.65, 3.6, 5.4}, {6.45, 5.4, 7.2}};
        int pieces = 0;
        for (const Group& g : groups) {
            for (const auto& t : d.canvas.atAnchor(g.anchor, Align::Centre)) {
                ++pieces;
                EXPECT_GE(t.left, g.left) << language << " " << t.text.toStdString();
                EXPECT_LE(t.right(), g.right) << language << " " << t.text.toStdString();
            }
        }
        // At least two pieces must be found, so the range checks cannot pass on an empty column.
        EXPECT_GE(pieces, 2) << language;
    }
}

TEST(TaxReport, RemittanceFactorsPerProvinceAndForQuebecPerYear)
{
    // A standby charge of 3,000 and an operating cost benefit of 1,000
    // (12,500 × 2 % × 12; 4,167 km × 0.24).
    struct Case {
        const char* prov;
        bool gst;
        Year year;
        QStringList taxes; // in standby charge, in operating cost, total
    };
    // Ontario: 12/112 of 3,000 is 321.43 and 9 % of 1,000 is 90. Alberta, Quebec and Yukon: 4/104
    // of 3,000 is 115.38 and 3 % is 30. QST: 8.5/108.5 of 3,000 is 235.02 and 5.4 % is 54.
    const Case cases[] = {
        {"ON", true, test::cur(), {"321", "90", "411"}}, {"AB", true, test::cur(), {"115", "30", "145"}},
        {"QC", true, test::cur(), {"115", "30", "145"}}, {"YT", true, test::cur(), {"115", "30", "145"}},
        {"BC", true, test::cur(), {"297", "50", "347"}}, {"NS", true, test::cur(), {"368", "110", "478"}},
        {"QC", false, test::cur(), {"235", "54", "289"}},
    };
    for (const Case& k : cases) {
        Drawing d;
        // 4,167 km × 0.24 = 1,000.08, which is printed as 1,000.
        const auto model = d.model({row(1, "Ann", k.prov, 12500, 8000, 4167)}, k.year);
        ASSERT_EQ(printTaxReport(d.ctx, model, k.gst), ReportEnd::Completed);
        EXPECT_EQ(textsAt(d.canvas, 3.7), (QStringList{"*Standby", "Charge", "3,000", "3,000"})) << k.prov;
        EXPECT_EQ(textsAt(d.canvas, 4.4), (QStringList{"*Oper.", "Cost", "1,000", "1,000"})) << k.prov;
        // At each tax anchor, mid skips the heading texts and takes the employee's amount; the
        // total column has one more heading piece.
        EXPECT_EQ(textsAt(d.canvas, 5.1).mid(1, 1), k.taxes.mid(0, 1)) << k.prov;
        EXPECT_EQ(textsAt(d.canvas, 5.8).mid(1, 1), k.taxes.mid(1, 1)) << k.prov;
        EXPECT_EQ(textsAt(d.canvas, 6.5).mid(2, 1), k.taxes.mid(2, 1)) << k.prov;
        EXPECT_TRUE(d.canvas.contains(k.gst ? QStringLiteral("Net Remittable GST/HST Re. Automobile Taxable Benefits")
                                            : QStringLiteral("Net Remittable QST Re. Automobile Taxable Benefits")));
    }
}

TEST(EmployeeVehicleList, LandscapeWithCountsAndTheSecondLineOnTheSecondVehicle)
{
    Drawing d;
    Rows rows{row(1, "Ann", "ON", 30000, 20000, 15000), row(1, "Ann", "ON", 20000, 10000, 5000),
              row(1, "Ann", "ON", 10000, 10000, 5000)};
    rows[0].employee.Salesperson = rows[1].employee.Salesperson = rows[2].employee.Salesperson = false;
    ASSERT_EQ(printEmployeeVehicleList(d.ctx, d.model(rows)), ReportEnd::Completed);
    // The list sets up its page once, in landscape.
    ASSERT_EQ(d.canvas.setups().size(), 1u);
    EXPECT_EQ(d.canvas.setups()[0].orientation, Orientation::Landscape);
    // Three rows for the same employee count as one employee and three vehicles.
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Total of 1 employees, 3 vehicles")));
    EXPECT_EQ(d.canvas.find(QStringLiteral("Ann")).size(), 1u);
    // The file number shares its top with the third left-aligned text at 2.8.
    EXPECT_NEAR(d.canvas.first(QStringLiteral("F-Ann")).top, d.canvas.atAnchor(2.8, Align::Left)[2].top, 1e-9);
    EXPECT_EQ(textsAt(d.canvas, 8.4).last(), QStringLiteral("25,000"));
    // The page number is anchored at 10.3 inches, which lies across the landscape page.
    EXPECT_EQ(d.canvas.first(QStringLiteral("Page 1")).anchor, 10.3);
}

TEST(EmployeeVehicleList, NoVehicleStartsBelow715Inches)
{
    Drawing d;
    Rows rows;
    // Forty employees with one vehicle each fill more than one page.
    for (int i = 1; i <= 40; ++i)
        rows.push_back(row(i, "Emp", "ON", 30000, 20000, 15000));
    ASSERT_EQ(printEmployeeVehicleList(d.ctx, d.model(rows)), ReportEnd::Completed);
    EXPECT_GE(d.canvas.pageEnds(), 2);
    for (const auto& t : d.canvas.atAnchor(2.8, Align::Left))
        EXPECT_LE(t.top, 7.15 + d.canvas.lineHt(1) + 0.2);
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Total of 40 employees, 40 vehicles")));
}

TEST(CompanyReports, FrenchCompanyPrintsInFrench)
{
    // A lower-case language code still gives French.
    Drawing d(company("f"));
    ASSERT_EQ(printTBSummaryReport(d.ctx, d.model({row(1, "Ann", "ON", 30000, 20000, 15000)})), ReportEnd::Completed);
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Sommaire des Avantages Imposables Automobile")));
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Année Fiscale 2011")));
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Compagnie : Kilvara Test Ltd")));
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Imprimé 05-juil-11 à 14:03 (Kilvara Auto 2011.1.2)")));
}

TEST(CompanyReports, CancelRequestStopsAtTheEndOfAPage)
{
    Drawing d;
    Rows rows;
    for (int i = 1; i <= 60; ++i)
        rows.push_back(row(i, "Emp", "ON", 30000, 20000, 15000));
    // A cancel requested at once lets the first page finish, then ends the report before the
    // company totals.
    d.user.requestCancelAfter(0);
    EXPECT_EQ(printTBSummaryReport(d.ctx, d.model(rows)), ReportEnd::CancelRequested);
    EXPECT_EQ(d.canvas.pageEnds(), 1);
    EXPECT_FALSE(d.canvas.contains(QStringLiteral("COMPANY TOTALS:")));
}

} // namespace
} // namespace kilvara::reports::testing
