// The one-page documents on the recording canvas: the detailed computation,
// the data entry form, the mileage log and the election form.

#include "reportsfixture.h"

#include "engine/benefit.h"
#include "support/testsupport.h"

#include <functional>

namespace kilvara::reports::testing {
namespace {

Row monthlyLease()
{
    Row r = row(1, "Ann", "ON", 500, 30000, 10000);
    r.vehicle.Leased = true;
    r.vehicle.CostType = "M";
    return r;
}

TEST(DetailReport, MonthlyLeaseShowsTwoThirdsStackedTheMonthsAndTheReductionFraction)
{
    Drawing d;
    const Row r = monthlyLease();
    ASSERT_EQ(printDetailReport(d.ctx, r, true, test::cur()), ReportEnd::Completed);
    const auto two = d.canvas.first(QStringLiteral("2"));
    const auto three = d.canvas.first(QStringLiteral("3"));
    EXPECT_TRUE(two.font.underline);
    EXPECT_NEAR(two.anchor, 1.5, 1e-9);
    EXPECT_NEAR(three.top - two.top, d.canvas.lineHt(1), 1e-9);
    EXPECT_EQ(d.canvas.find(QStringLiteral("/ Month")).size(), 3u);
    const ReportVars tb = calcTBVars(r.vehicle, r.employee, d.comp, test::cur(), d.rates);
    ASSERT_NE(tb.TBRednFactor, 1.0f);
    const auto divisor = d.canvas.first(dollars(d.canvas, tb.TBRednDivisor));
    EXPECT_NEAR(divisor.anchor, 4.1, 1e-9);
    EXPECT_TRUE(d.canvas.contains(dollars(d.canvas, tb.TBRednNumerator)));
    EXPECT_TRUE(d.canvas.contains(dollars(d.canvas, tb.TBSBCGross)));
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("TOTAL FEDERAL TAXABLE BENEFITS")));
    EXPECT_FALSE(d.canvas.contains(QStringLiteral("Optional")));
    EXPECT_EQ(d.canvas.pageEnds(), 1);
}

TEST(DetailReport, OwnedVehicleWithoutReductionAndTheReimbursedCostsNote)
{
    Drawing d;
    Row r = row(1, "Ann", "ON", 30000, 20000, 15000);
    r.vehicle.OpCostReimbCur = Money::fromInt(5000);
    r.vehicle.ActualCostCur = Money::fromInt(4000);
    ASSERT_EQ(printDetailReport(d.ctx, r, true, test::cur()), ReportEnd::Completed);
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("2%")));
    EXPECT_FALSE(d.canvas.contains(QStringLiteral("/ Month")));
    EXPECT_EQ(d.canvas.find(QStringLiteral("x")).size(), 2u); // cost and months, no fraction
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("Note: Employee reimbursements exceed operating costs ")));
    EXPECT_TRUE(d.canvas.contains(QStringLiteral("attributable to personal kilometres driven")));
}

// A per-km rate set in the settings is the one used, and the page says so
// with the published rate beside it; the published rate says nothing.
TEST(DetailReport, APerKmRateSetInTheSettingsIsNamedWithThePublishedOne)
{
    for (const bool changed : {false, true}) {
        Drawing d;
        if (changed)
            d.rates.thisYear = Money::fromUnits(5000);
        const Row r = row(1, "Ann", "ON", 30000, 20000, 15000);
        ASSERT_EQ(printDetailReport(d.ctx, r, true, test::cur()), ReportEnd::Completed);
        EXPECT_EQ(d.canvas.contains(QStringLiteral("Per-km rate set in the settings; the published rate is 0.24")),
                  changed);
        EXPECT_EQ(d.canvas.contains(QStringLiteral("0.5")), changed); // the rate used, on the km line
    }
}

// A period lease shows no months, except for a salesperson, whose charge on
// the company's average cost counts them: the product shows the factor used.
TEST(DetailReport, PeriodLeaseShowsTheMonthsOnlyWhenTheChargeCountsThem)
{
    for (const bool salesperson : {false, true}) {
        Drawing d;
        d.comp.Dealership = true;
        Row r = row(1, "Ann", "ON", 9000, 20000, 15000);
        r.employee.Salesperson = salesperson;
        r.vehicle.Leased = true;
        r.vehicle.CostType = "P";
        ASSERT_EQ(printDetailReport(d.ctx, r, true, test::cur()), ReportEnd::Completed);
        const ReportVars tb = calcTBVars(r.vehicle, r.employee, d.comp, test::cur(), d.rates);
        // 1.5% of the average cost of 30,000 for 12 months; 2/3 of the period's 9,000.
        EXPECT_EQ(tb.TBSBCGross, Money::fromInt(salesperson ? 5400 : 6000));
        // "x" and the months after the cost (c2 = 2.5, c3 = 3.2).
        bool times = false, months = false;
        for (const auto& t : d.canvas.atAnchor(2.7, Align::Left))
            times = times || t.text == QStringLiteral("x");
        for (const auto& t : d.canvas.atAnchor(3.2, Align::Right))
            months = months || t.text == QStringLiteral("12");
        EXPECT_EQ(times, salesperson);
        EXPECT_EQ(months, salesperson);
    }
}

TEST(DetailReport, OptionalColumnAndElectionFormOnlyWhenLowerAndAsked)
{
    // Half the reduced standby charge is below 10,000 km at the per-km rate.
    Row r = row(1, "Ann", "QC", 12500, 30000, 10000);
    r.employee.UseOptionalCalc = true;
    r.employee.Language = "F";
    for (bool forms : {false, true}) {
        Drawing d;
        d.ctx.electionForms = forms;
        ASSERT_EQ(printDetailReport(d.ctx, r, false, test::plan()), ReportEnd::Completed);
        EXPECT_TRUE(d.canvas.contains(QStringLiteral("Choix")));
        EXPECT_EQ(d.canvas.find(QStringLiteral("Calcul")).size(), 2u);
        EXPECT_TRUE(d.canvas.contains(QStringLiteral("TOTAL DE L'AVANTAGE IMPOSABLE - PROVINCIAL")));
        EXPECT_EQ(d.canvas.pageEnds(), forms ? 2 : 1);
        EXPECT_EQ(d.canvas.contains(QStringLiteral("en vertu de l'article 41.1 de la loi de l'impôt sur le revenu du Québec.")),
                  forms);
    }
    Drawing regular;
    regular.ctx.electionForms = true;
    r.employee.UseOptionalCalc = false;
    ASSERT_EQ(printDetailReport(regular.ctx, r, true, test::cur()), ReportEnd::Completed);
    EXPECT_EQ(regular.canvas.pageEnds(), 1);
}

TEST(DEForm, UsageAndReimbursementsAreBlankLinesAndTheFrenchDaysLabelIs8Point)
{
    for (const char* language : {"E", "F"}) {
        Drawing d;
        Row r = row(1, "Ann", "ON", 0, 20000, 15000);
        r.employee.Language = language;
        ASSERT_EQ(printDEForm(d.ctx, r, test::cur()), ReportEnd::Completed);
        const bool french = *language == 'F';
        const auto days = d.canvas.first(french ? QStringLiteral("Jours disponibles, si pas pour la période entière")
                                                : QStringLiteral("Days available, if not entire period"));
        EXPECT_EQ(days.font.size, french ? 8.0 : 12.0);
        EXPECT_FALSE(d.canvas.contains(QStringLiteral("20,000")));
        EXPECT_FALSE(d.canvas.contains(QStringLiteral("0"))); // the cost of 0 is a blank line
        int blanksAtValue = 0;
        for (const auto& t : d.canvas.atAnchor(4.3, Align::Left))
            blanksAtValue += t.text.startsWith(QLatin1Char('_'));
        EXPECT_EQ(blanksAtValue, 10); // cost, GST and PST of 0, date returned, days, 2 km, 3 reimbursements
        // The date in the form's language, whatever the machine's.
        EXPECT_EQ(d.canvas.contains(QStringLiteral("1 janv. 2011")), french) << language;
    }
}

TEST(MileageLog, GridStopsAtTheFirstRowPast98Inches)
{
    Drawing d;
    ASSERT_EQ(printMileageLog(d.ctx, row(1, "Ann", "ON", 30000, 20000, 15000), test::cur()), ReportEnd::Completed);
    const auto dates = d.canvas.atAnchor(0.7, Align::Left);
    std::vector<double> grid;
    for (const auto& t : dates)
        if (t.text.startsWith(QLatin1Char('_')))
            grid.push_back(t.top);
    ASSERT_GE(grid.size(), 2u);
    EXPECT_GT(grid.back(), 9.8);
    EXPECT_LE(grid[grid.size() - 2], 9.8);
    // The footer stands below the last row, clear of it.
    const auto footer = d.canvas.first(QStringLiteral("Kilvara Auto 2011.1.2"));
    EXPECT_EQ(footer.text, QStringLiteral("Kilvara Auto 2011.1.2"));
    EXPECT_GE(footer.top, grid.back() + d.canvas.lineHt(1));
}

// The year after 2026 has no published table: each one-page document of
// that year says so once, under its heading and inside its frame; the
// current year's say nothing.
TEST(PlanRatesNotice, EveryOnePageDocumentOfTheUnpublishedYearSaysSoInsideItsFrame)
{
    struct Document {
        const char* name;
        std::function<ReportEnd(ReportContext&, const Row&, Year)> draw;
    };
    const Document documents[] = {
        {"detail", [](ReportContext& c, const Row& r, Year y) { return printDetailReport(c, r, true, y); }},
        {"data entry", [](ReportContext& c, const Row& r, Year y) { return printDEForm(c, r, y); }},
        {"election", [](ReportContext& c, const Row& r, Year y) { return printElectionForm(c, r, true, y); }},
    };
    const std::pair<const char*, QString> notices[] = {
        {"E", QStringLiteral("2027 rates are not yet published: 2026 rates used")},
        {"F", QString::fromUtf8("Les taux de 2027 ne sont pas encore publiés : taux de 2026 utilisés")},
    };
    for (const Document& doc : documents) {
        for (const auto& [language, notice] : notices) {
            for (Year y : {test::cur(2026), test::plan(2026)}) {
                Drawing d(company(), 2026);
                Row r = row(1, "Ann", "ON", 30000, 20000, 15000);
                r.vehicle.DateAvailable = *Date::fromYmd(2026, 1, 1);
                r.employee.Language = language;
                ASSERT_EQ(doc.draw(d.ctx, r, y), ReportEnd::Completed) << doc.name;
                const auto found = d.canvas.find(notice);
                ASSERT_EQ(found.size(), isCur(y) ? 0u : 1u) << doc.name << " " << language;
                if (found.empty())
                    continue;
                double frameLeft = 99, frameRight = 0;
                for (const auto& l : d.canvas.lines()) {
                    frameLeft = std::min({frameLeft, l.x1, l.x2});
                    frameRight = std::max({frameRight, l.x1, l.x2});
                }
                EXPECT_GE(found[0].left, frameLeft) << doc.name << " " << language;
                EXPECT_LE(found[0].right(), frameRight + 1e-9) << doc.name << " " << language;
            }
        }
    }
}

} // namespace
} // namespace kilvara::reports::testing
