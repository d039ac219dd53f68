/*
 * Checks how several vehicles of one employee are merged into one combined row. The tests cover
 * when merging is allowed, how purchase costs and taxes are averaged by days available, and how
 * monthly lease payments become amounts for their days and then a monthly figure again. They also
 * check how a salesperson's row takes the company's average cost. The local vehicle helper builds
 * the inputs, and createCVRow and VehicleSums do the combining. calcTBVars is run on some combined
 * rows to check the standby charge the report would show for test::cur() (2011) and test::plan()
 * (2012).
 */
#include "engine/benefit.h"
#include "support/testsupport.h"
#include "engine/combined.h"

#include "calctest.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::calctest;

namespace {

// Builds a vehicle whose planning-year GST and PST equal its current-year amounts, so a combined
// row's plan taxes can be checked against the same figures.
Vehicle vehicle(bool leased, const char* type, double cost, double gst, double pst, Date from, Date to)
{
    Vehicle v;
    v.Leased = leased;
    v.CostType = type;
    v.Cost = m(cost);
    v.GST = v.GSTPlan = m(gst);
    v.PST = v.PSTPlan = m(pst);
    v.DateAvailable = from;
    v.DateReturned = to;
    return v;
}
} // namespace

TEST(CombineRules, EmployeeWindowAndReportRun)
{
    const Vehicle bought = vehicle(false, "C", 1, 0, 0, kNoDate, kNoDate);
    Vehicle leased = vehicle(true, "M", 1, 0, 0, kNoDate, kNoDate);
    // Only the lease has days in the current year; isCombined still refuses a purchased vehicle
    // mixed with a lease, while two purchased ones combine.
    leased.DaysAvailableCur = 365;
    EXPECT_FALSE(isCombined({bought}));
    EXPECT_TRUE(isCombined({bought, bought}));
    EXPECT_FALSE(isCombined({bought, leased}));

    int count = 0;
    EXPECT_FALSE(isCombinedForReport({bought}, test::cur(), &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(isCombinedForReport({bought, leased}, test::cur(), &count));
    EXPECT_EQ(count, 1);
    // A lease without days in the reported year does not stand in the way.
    EXPECT_TRUE(isCombinedForReport({bought, bought, leased}, test::plan(), &count));
    EXPECT_EQ(count, 1);
}

TEST(CombinedRow, PurchasedVehiclesAveragedByDays)
{
    Employee e;
    e.CompanyNumber = 3;
    e.EmployeeNumber = 7;
    Vehicle a = vehicle(false, "C", 20000, 1000, 1600, d(2011, 1, 1), d(2011, 6, 30));
    a.DaysAvailableCur = 181;
    a.TotalKmCur = 10000;
    a.PersonalKmCur = 2000;
    a.SBCReimbCur = m(100);
    Vehicle b = vehicle(false, "C", 40000, 2000, 3200, d(2011, 7, 1), kNoDate);
    b.DaysAvailableCur = 184;
    b.TotalKmCur = 5000;
    b.PersonalKmCur = 1000;
    b.ActualCostCur = m(50.25);
    // Returned before the year and with no days in it, this vehicle adds nothing: its 777 km and
    // its cost are absent from the sums below.
    Vehicle old = vehicle(false, "C", 99999, 0, 0, d(2010, 1, 1), d(2010, 12, 31));
    old.DaysAvailableCur = 0;
    old.TotalKmCur = 777;

    const Vehicle row = createCVRow(e, {a, b, old}, Company{}, test::cur());
    EXPECT_EQ(row.CompanyNumber, 3);
    EXPECT_EQ(row.EmployeeNumber, 7);
    EXPECT_EQ(row.Description, "COMBINED VEHICLES");
    // Costs are weighted by days: (20,000 × 181 + 40,000 × 184) ÷ 365 = 30,082.19, kept to the
    // dollar; GST gives 549,000 ÷ 365 = 1,504.1 and PST 878,400 ÷ 365 = 2,406.6, which becomes
    // 2,407.
    EXPECT_EQ(row.Cost, m(30082));
    EXPECT_EQ(row.GST, m(1504));
    EXPECT_EQ(row.PST, m(2407));
    EXPECT_EQ(row.GSTPlan, m(1504));
    EXPECT_EQ(row.PSTPlan, m(2407));
    // The current-year sums fill the planning-year fields too: 181 + 184 days, 10,000 + 5,000 km,
    // 2,000 + 1,000 personal km and a's reimbursement alone.
    EXPECT_EQ(row.DaysAvailableCur, 365);
    EXPECT_EQ(row.DaysAvailablePlan, 365);
    EXPECT_EQ(row.TotalKmCur, 15000);
    EXPECT_EQ(row.TotalKmPlan, 15000);
    EXPECT_EQ(row.PersonalKmPlan, 3000);
    EXPECT_EQ(row.SBCReimbPlan, m(100));
    EXPECT_EQ(row.ActualCostCur, m(50.25));
    // The row starts on the earliest date available and stays open because b has no return date.
    EXPECT_EQ(row.DateAvailable, d(2011, 1, 1));
    EXPECT_TRUE(row.DateReturned.isNoDate());
    EXPECT_FALSE(row.Leased);
    EXPECT_EQ(row.CostType, "C");

    e.Language = "F";
    // Once b, the later vehicle, is returned at year end, the row carries that return date, and a
    // French-speaking employee gets the French description.
    b.DateReturned = d(2011, 12, 31);
    const Vehicle closed = createCVRow(e, {a, b}, Company{}, test::cur());
    EXPECT_EQ(closed.Description, "VÉHICULES COMBINÉS");
    EXPECT_EQ(closed.DateReturned, d(2011, 12, 31));
}

TEST(CombinedRow, MonthlyLeasesTurnedIntoAmountsForTheirDaysAndBack)
{
    Employee e;
    Vehicle a = vehicle(true, "M", 500, 25, 40, d(2011, 1, 1), d(2011, 6, 30));
    a.DaysAvailableCur = 181;
    Vehicle b = vehicle(true, "M", 500, 25, 40, d(2011, 7, 1), kNoDate);
    b.DaysAvailableCur = 184;
    const Vehicle row = createCVRow(e, {a, b}, Company{}, test::cur());
    EXPECT_EQ(row.Cost, m(500)); // 2,975 + 3,025 over B = 12
    EXPECT_EQ(row.GST, m(25));
    EXPECT_EQ(row.PST, m(40));
    EXPECT_TRUE(row.Leased);
    EXPECT_EQ(row.CostType, "M");

    // 620 and 621 a month for 150 days each: 3,058 + 3,062 = 6,120 over
    // B = 9.863014 is 620.50003, which is 621 a month.
    a = vehicle(true, "M", 620, 0, 0, kNoDate, kNoDate);
    a.DaysAvailableCur = 150;
    b = vehicle(true, "M", 621, 0, 0, kNoDate, kNoDate);
    b.DaysAvailableCur = 150;
    EXPECT_EQ(createCVRow(e, {a, b}, Company{}, test::cur()).Cost, m(621));

    // The same row in the report: 565 a month × 0.6666667 × 12, no km recorded.
    Vehicle withKm = row;
    withKm.TotalKmCur = 20000;
    withKm.PersonalKmCur = 15000;
    // With 15,000 of 20,000 km personal, business use is under half, so the charge gets no
    // reduction.
    EXPECT_EQ(calcTBVars(withKm, e, Company{}, test::cur(), test::shippedRates()).TBSBCGross, m(4520));
}

TEST(CombinedRow, MonthlyLeaseForItsOwnDays)
{
    struct Case { double monthly; int days; Year y; double amount; };
    // Each amount is the monthly payment × days × 12 ÷ days in that year, to the dollar: 500 × 183
    // × 12 ÷ 366 = 3,000 in the planning year, and no days give nothing.
    const Case cases[] = {
        {500, 181, test::cur(), 2975},  // 2,975.34
        {500, 184, test::cur(), 3025},  // 3,024.66
        {500, 183, test::plan(), 3000}, // half of 2012
        {25, 73, test::cur(), 60},      // 60.00 in single precision
        {0.5, 365, test::cur(), 6},
        {500, 0, test::cur(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monthlyLeaseForDays(m(c.monthly), c.days, c.y), m(c.amount)) << c.monthly << " " << c.days;
}

TEST(CombinedRow, BothCombinersAddUpTheSameVehicles)
{
    Vehicle a = vehicle(false, "C", 20000, 1000, 1600, d(2011, 1, 1), d(2011, 6, 30));
    a.DaysAvailableCur = 181;
    a.TotalKmCur = 100;
    const Vehicle old = vehicle(false, "C", 99999, 0, 0, d(2010, 1, 1), d(2010, 12, 31));
    Vehicle lease = vehicle(true, "M", 500, 25, 40, d(2011, 7, 1), kNoDate);
    lease.DaysAvailableCur = 184;
    lease.OpCostReimbCur = m(12.5);

    VehicleSums simple;
    // add answers whether it took the vehicle; the one returned in 2010 is refused, so taken
    // counts two.
    EXPECT_TRUE(simple.add(a, test::cur(), false, PurchaseCosts::AsTheyAre));
    EXPECT_FALSE(simple.add(old, test::cur(), false, PurchaseCosts::AsTheyAre));
    EXPECT_TRUE(simple.add(lease, test::cur(), false, PurchaseCosts::AsTheyAre));
    EXPECT_EQ(simple.taken, 2);
    EXPECT_EQ(simple.days, 365);
    EXPECT_EQ(simple.totalKm, 100);
    EXPECT_EQ(simple.opCostReimb, m(12.5));
    // A purchase is summed as it stands, while the lease is turned into its amount for 184 days
    // (3,025), the figure monthlyLeaseForDays gives.
    EXPECT_EQ(simple.cost, m(20000 + 3025));
    EXPECT_EQ(simple.pst, m(1600 + 242)); // 40 × 6.049315 = 241.97

    VehicleSums byDays;
    // TimesTheirDays weights a purchase by its days: twice 181 days and 181 × 20,000 each, ready
    // to be divided by the day total.
    byDays.add(a, test::cur(), false, PurchaseCosts::TimesTheirDays);
    byDays.add(a, test::cur(), false, PurchaseCosts::TimesTheirDays);
    EXPECT_EQ(byDays.days, 362);
    EXPECT_EQ(byDays.cost, m(2 * 181 * 20000));

    VehicleSums salesperson;
    // For a salesperson the vehicle counts and its km are summed, but its cost is not.
    salesperson.add(a, test::cur(), true, PurchaseCosts::AsTheyAre);
    EXPECT_EQ(salesperson.taken, 1);
    EXPECT_EQ(salesperson.totalKm, 100);
    EXPECT_EQ(salesperson.cost, m(0));
}

TEST(CombinedRow, SalespersonAndNoVehicleTaken)
{
    Employee e;
    e.Salesperson = true;
    Company c;
    c.Dealership = true;
    c.AveCostCurr = m(30000);
    Vehicle a = vehicle(false, "C", 20000, 1000, 1600, kNoDate, kNoDate);
    a.DaysAvailableCur = 365;
    const Vehicle row = createCVRow(e, {a, a}, c, test::cur());
    // A dealership salesperson's row takes the company's average current cost and no GST, whatever
    // the vehicles cost.
    EXPECT_EQ(row.Cost, m(30000));
    EXPECT_EQ(row.GST, m(0));
    EXPECT_EQ(row.DaysAvailableCur, 365);

    // The planning year's average cost as entered, none here; the charge on
    // the row falls back to the current year's: 0.015 × 30,000 × 12.
    a.DaysAvailablePlan = 366;
    a.TotalKmPlan = 20000;
    a.PersonalKmPlan = 15000;
    const Vehicle plan = createCVRow(e, {a, a}, c, test::plan());
    EXPECT_EQ(plan.Cost, m(0));
    EXPECT_EQ(calcTBVars(plan, e, c, test::plan(), test::shippedRates()).TBSBCGross, m(5400));

    Vehicle old = vehicle(false, "C", 20000, 0, 0, d(2009, 1, 1), d(2009, 2, 1));
    // Both vehicles were returned in 2009, so no days fall in the year and the row has neither
    // days nor cost.
    const Vehicle none = createCVRow(e, {old, old}, c, test::cur());
    EXPECT_EQ(none.DaysAvailableCur, 0);
    EXPECT_EQ(none.Cost, m(0));
}
