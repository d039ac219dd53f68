/*
 * Checks the taxable-benefit engine on purchased and leased vehicles: the per-part report
 * variables from calcTBVars, the totals from calcTB and calcTBCombined, and the rules for a
 * salesperson at a dealership. purchased and monthlyLease build vehicles whose current-year and
 * planning-year figures match. Rates come from test::shippedRates through kRates. Expected amounts
 * are worked out in the comments from a rate, a cost basis, a number of months and a per-kilometre
 * rate.
 */
#include "engine/benefit.h"
#include "support/testsupport.h"
#include "engine/combined.h"

#include "calctest.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::calctest;

namespace {
// The published rates of the default year and the one after it (the tables
// are installed when the tests start, after static initialisation).
const PerKmRates& kRates()
{
    static const PerKmRates rates = test::shippedRates();
    return rates;
}

// The same GST, PST and kilometres apply to both years. Planning-year days are fixed at 366, and
// cost type "C" is used.
Vehicle purchased(double cost, double gst, double pst, int days, int total, int personal)
{
    Vehicle v;
    v.CostType = "C";
    v.Cost = m(cost);
    v.GST = v.GSTPlan = m(gst);
    v.PST = v.PSTPlan = m(pst);
    v.DaysAvailableCur = static_cast<std::int16_t>(days);
    v.DaysAvailablePlan = 366;
    v.TotalKmCur = v.TotalKmPlan = total;
    v.PersonalKmCur = v.PersonalKmPlan = personal;
    return v;
}

Vehicle monthlyLease(double payment, double gst, double pst, Date from, Date to, int days)
{
    // A lease always has 10,000 km in total, 5,000 of them personal, with cost type "M".
    Vehicle v = purchased(payment, gst, pst, days, 10000, 5000);
    v.Leased = true;
    v.CostType = "M";
    v.DateAvailable = from;
    v.DateReturned = to;
    return v;
}
} // namespace

TEST(ReportVariables, PurchasedCarWithOptionalMethod)
{
    Employee e;
    e.UseOptionalCalc = true;
    // The basis is 30,000 + 1,500 + 2,400 = 33,900, and 0.02 × 33,900 × 12 = 8,136. Only 10,000 of
    // 30,000 km are personal, so 8,136 is reduced by 10,000 / 20,004, about 0.4999, giving 4,067.
    Vehicle v = purchased(30000, 1500, 2400, 365, 30000, 10000);
    const ReportVars r = calcTBVars(v, e, Company{}, test::cur(), kRates());
    EXPECT_EQ(r.TBSBCRate, m(0.02));
    EXPECT_EQ(r.TBMonths, 12.0f);
    EXPECT_EQ(r.TBRednFactor, 0.4999f);
    EXPECT_EQ(r.TBRednNumerator, m(10000));
    EXPECT_EQ(r.TBRednDivisor, m(20004));
    EXPECT_EQ(r.TBSBCGross, m(4067));
    EXPECT_EQ(r.TBSBCNet, m(4067));
    EXPECT_FALSE(r.TBOpCostZero);
    // Half of 4,067 is 2,033.5, which rounds to the even 2,034. The per-km figure is 10,000 km ×
    // 0.24 = 2,400.
    EXPECT_EQ(r.TBOpCostGross, m(2034)); // half of 4,067 is lower than 2,400
    EXPECT_EQ(r.TBOpCostNet, m(2034));
    EXPECT_EQ(r.TBTotal, m(6101));
    EXPECT_EQ(r.TBOpCostPerKm, m(2400));
    EXPECT_EQ(r.TBOpCostPerKmNet, m(2400));
    // The per-km total pairs the reduced charge with the per-km operating cost: 4,067 + 2,400.
    EXPECT_EQ(r.TBTotalPerKm, m(6467));
    EXPECT_TRUE(r.TBOptionalUsed);
}

TEST(ReportVariables, ReimbursementsAndOptionalNotUsed)
{
    Employee e;
    // With 20,000 of 30,000 km personal there is no reduction, so the charge is 8,136, or 8,000
    // after the 136 reimbursed. The operating cost is 20,000 × 0.24 = 4,800, less 999, giving
    // 3,801.
    Vehicle v = purchased(30000, 1500, 2400, 365, 30000, 20000);
    v.SBCReimbCur = m(136);
    v.OpCostReimbCur = m(999);
    v.ActualCostCur = m(1500);
    ReportVars r = calcTBVars(v, e, Company{}, test::cur(), kRates());
    EXPECT_EQ(r.TBSBCGross, m(8136));
    EXPECT_EQ(r.TBSBCNet, m(8000));
    EXPECT_FALSE(r.TBOpCostZero); // 2/3 × 1,500 = 1,000 > 999
    EXPECT_EQ(r.TBOpCostGross, m(4800));
    EXPECT_EQ(r.TBOpCostNet, m(3801));
    EXPECT_EQ(r.TBTotal, m(11801));
    EXPECT_FALSE(r.TBOptionalUsed); // not elected

    // A reimbursement of at least two thirds of the actual cost makes the operating cost zero, so
    // the total is the 8,000 net charge.
    v.OpCostReimbCur = m(1000);
    r = calcTBVars(v, e, Company{}, test::cur(), kRates());
    EXPECT_TRUE(r.TBOpCostZero);
    EXPECT_EQ(r.TBOpCostGross, m(0));
    EXPECT_EQ(r.TBOpCostPerKm, m(0));
    EXPECT_EQ(r.TBTotal, m(8000));
    EXPECT_EQ(r.TBTotalPerKm, m(8000));
    EXPECT_FALSE(r.TBOptionalUsed);

    e.UseOptionalCalc = true; // more than half personal: never the optional method
    v.OpCostReimbCur = Money();
    EXPECT_FALSE(calcTBVars(v, e, Company{}, test::cur(), kRates()).TBOptionalUsed);
}

TEST(ReportVariables, SalespersonUsesTheCompanyAverageCost)
{
    Employee e;
    e.Salesperson = true;
    Company c;
    c.Dealership = true;
    c.AveCostCurr = m(30000);
    // Empty dates and all 365 days: the lease payment does not matter, because the charge uses the
    // dealership's average cost.
    Vehicle v = monthlyLease(900, 45, 72, kNoDate, kNoDate, 365);
    v.TotalKmCur = v.TotalKmPlan = 30000;
    v.PersonalKmCur = v.PersonalKmPlan = 20000;
    const ReportVars cur = calcTBVars(v, e, c, test::cur(), kRates());
    EXPECT_EQ(cur.TBSBCGross, m(5400));
    EXPECT_EQ(cur.TBOpCostGross, m(4200)); // 20,000 × 0.21
    // Whatever the vehicle's own cost type: 0.015 × 30,000 × 12 months.
    for (const char* type : {"C", "P"}) {
        Vehicle other = v;
        other.CostType = type;
        EXPECT_EQ(calcTBVars(other, e, c, test::cur(), kRates()).TBSBCGross, m(5400)) << type;
    }
    // No planning-year average cost: the current one, single or combined.
    EXPECT_EQ(calcTBVars(v, e, c, test::plan(), kRates()).TBSBCGross, m(5400));
    EXPECT_EQ(calcTBCombined({v, v}, e, c, test::plan(), kRates()), m(5400 + 9200)); // 12 months, 40,000 km × 0.23
    // With a planning-year average of 40,000, the charge is 0.015 × 40,000 × 12 = 7,200.
    c.AveCostPlan = m(40000);
    EXPECT_EQ(calcTBVars(v, e, c, test::plan(), kRates()).TBSBCGross, m(7200));
}

TEST(ReportVariables, SalespersonRulesCountOnlyForAnEmployeeOfADealership)
{
    // A purchased car of 20,000 + 1,000 GST + 1,600 PST all year, 20,000 of
    // 30,000 km personal; the dealership's average cost is 30,000.
    Vehicle v;
    v.CostType = "C";
    v.Cost = m(20000);
    v.GST = v.GSTPlan = m(1000);
    v.PST = v.PSTPlan = m(1600);
    v.DateAvailable = d(2011, 1, 1);
    v.DateReturned = kNoDate;
    v.DaysAvailableCur = 365;
    v.DaysAvailablePlan = 366;
    v.TotalKmCur = v.TotalKmPlan = 30000;
    v.PersonalKmCur = v.PersonalKmPlan = 20000;
    struct Case {
        bool dealership, salesperson;
        double basis, charge, opCost; // current year
    };
    // Only a salesperson of a dealership gets the company's average cost, the 0.015 rate and 0.21
    // per km. Every other combination uses the vehicle's 22,600 basis: 0.02 × 22,600 × 12 = 5,424,
    // plus 20,000 × 0.24.
    const Case cases[] = {
        {true, true, 30000, 5400, 4200},   // 0.015 × 30,000 × 12; 20,000 km × 0.21
        {false, true, 22600, 5424, 4800},  // 0.02 × 22,600 × 12; 20,000 km × 0.24
        {true, false, 22600, 5424, 4800},
        {false, false, 22600, 5424, 4800},
    };
    for (const Case& k : cases) {
        Employee e;
        e.Salesperson = k.salesperson;
        Company c;
        c.Dealership = k.dealership;
        c.AveCostCurr = m(30000);
        const std::string what = std::string(k.dealership ? "dealership" : "other company") +
                                 (k.salesperson ? ", salesperson" : ", not a salesperson");
        EXPECT_EQ(countsAsSalesperson(e, c), k.dealership && k.salesperson) << what;
        EXPECT_EQ(costBasis(v, e, c, test::cur()), m(k.basis)) << what;
        const ReportVars r = calcTBVars(v, e, c, test::cur(), kRates());
        EXPECT_EQ(r.TBSBCGross, m(k.charge)) << what;
        EXPECT_EQ(r.TBOpCostGross, m(k.opCost)) << what;
        // The window's single and combined figures are the reports' figures.
        EXPECT_EQ(calcTB(v, e, c, test::cur(), kRates()), r.TBTotal) << what;
        EXPECT_EQ(calcTBCombined({v}, e, c, test::cur(), kRates()), r.TBTotal) << what;
        // The comparison row and the defaults for a new vehicle also take the average cost, but
        // only in the salesperson case.
        EXPECT_EQ(createCVRow(e, {v}, c, test::cur()).Cost, m(k.dealership && k.salesperson ? 30000 : 20000))
            << what;
        EXPECT_EQ(newVehicleDefaults(c, e, 2011).Cost, m(k.dealership && k.salesperson ? 30000 : 0)) << what;
    }
}

TEST(ReportVariables, SalespersonAverageCostOfEachYear)
{
    struct Case { double cur; double plan; Year y; AveCostFallback fallback; double cost; };
    // In the planning year, an average of zero or below falls back to the current year's average
    // under ToCurrentYear, and gives 0 under None. The current year uses its own average in every
    // case.
    const Case cases[] = {
        {30000, 40000, test::cur(), AveCostFallback::ToCurrentYear, 30000},
        {30000, 40000, test::plan(), AveCostFallback::ToCurrentYear, 40000},
        {30000, 0, test::plan(), AveCostFallback::ToCurrentYear, 30000},
        {30000, -1, test::plan(), AveCostFallback::ToCurrentYear, 30000},
        {30000, 0, test::plan(), AveCostFallback::None, 0},
        {30000, 0, test::cur(), AveCostFallback::None, 30000},
    };
    for (const auto& c : cases) {
        Company company;
        company.AveCostCurr = m(c.cur);
        company.AveCostPlan = m(c.plan);
        EXPECT_EQ(salespersonAveCost(company, c.y, c.fallback), m(c.cost)) << c.plan << " " << yearNumber(c.y);
    }
}

TEST(EmployeeBenefit, SingleVehicleCountsOnlyInAYearOfItsDates)
{
    Employee e;
    Vehicle v = purchased(30000, 1500, 2400, 365, 30000, 20000);
    v.DateAvailable = d(2011, 1, 1);
    v.DateReturned = d(2011, 12, 31);
    // 8,136 plus 20,000 km × 0.24 in the year of the dates. The planning year gives nothing.
    EXPECT_EQ(calcTB(v, e, Company{}, test::cur(), kRates()), m(8136 + 4800));
    EXPECT_EQ(calcTB(v, e, Company{}, test::plan(), kRates()), m(0));
}

TEST(EmployeeBenefit, CombinedPurchasedVehiclesUseTheSimpleAverage)
{
    Employee e;
    Vehicle a = purchased(20000, 1000, 1600, 181, 0, 0);
    a.DateAvailable = d(2011, 1, 1);
    a.DateReturned = d(2011, 6, 30);
    Vehicle b = purchased(40000, 2000, 3200, 184, 0, 0);
    b.DateAvailable = d(2011, 7, 1);
    EXPECT_EQ(calcTBCombined({a, b}, e, Company{}, test::cur(), kRates()), m(0)); // no km: factor 0
    a.TotalKmCur = 10000;
    a.PersonalKmCur = 7500;
    b.TotalKmCur = 10000;
    b.PersonalKmCur = 7500;
    // 0.02 × 33,900 × 12 = 8,136, plus 15,000 km × 0.24.
    EXPECT_EQ(calcTBCombined({a, b}, e, Company{}, test::cur(), kRates()), m(8136 + 3600));
    // Passing true sums the vehicles as one combined benefit, and false sums them one by one.
    EXPECT_EQ(employeeYearTotal({a, b}, true, e, Company{}, test::cur(), kRates()), m(8136 + 3600));
    // Each on its own: 22,600 and 45,200 × 0.02 × 6 months, 7,500 km × 0.24 each.
    EXPECT_EQ(employeeYearTotal({a, b}, false, e, Company{}, test::cur(), kRates()), m(2712 + 1800 + 5424 + 1800));
}

TEST(EmployeeBenefit, CombinedMonthlyLeasesBecomeOnePeriodLease)
{
    Employee e;
    Vehicle a = monthlyLease(500, 25, 40, d(2011, 1, 1), d(2011, 6, 30), 181);
    Vehicle b = monthlyLease(500, 25, 40, d(2011, 7, 1), kNoDate, 184);
    // 6,000 + 300 + 480 for the year × 0.6666667 = 4,520; 10,000 km personal × 0.24.
    EXPECT_EQ(calcTBCombined({a, b}, e, Company{}, test::cur(), kRates()), m(4520 + 2400));
    // Days are capped at the year's length even when the vehicles overlap.
    Vehicle full = monthlyLease(500, 25, 40, kNoDate, kNoDate, 365);
    EXPECT_EQ(calcTBCombined({full, full}, e, Company{}, test::cur(), kRates()),
              m(9040 + 2400)); // 13,560 for the year × 0.6666667; exactly half personal
    // An empty list of vehicles gives a zero benefit.
    EXPECT_EQ(calcTBCombined({}, e, Company{}, test::cur(), kRates()), m(0));
}
