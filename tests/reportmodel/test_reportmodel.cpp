// The report model's figures, written out as the printed reports and the
// export show them: benefits, pay-period amounts, GST/HST and QST.

#include "reportmodel/reportmodel.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace kilvara::reportmodel {
namespace {

// Whole dollars; the tests use Money::fromUnits only where a figure keeps a fraction of a dollar.
Money dollars(std::int64_t n)
{
    return Money::fromInt(n);
}

// An Ontario company. Its current average cost of 30,000 only matters once a test makes it a
// dealership.
Company company()
{
    Company c;
    c.CompanyNumber = 1;
    c.Name1 = "Kilvara Test Ltd";
    c.Prov = "ON";
    c.AveCostCurr = dollars(30000);
    return c;
}

// Every employee has 26 pay periods unless a test changes it. The province is stored exactly as
// given, including its letter case.
Employee employee(qint32 number, const char* name, const char* prov)
{
    Employee e;
    e.CompanyNumber = 1;
    e.EmployeeNumber = number;
    e.Name = name;
    e.Prov = prov;
    e.PayPeriods = 26;
    return e;
}

// Purchased for 30,000 taxes included, all year, 15,000 of 20,000 km
// personal: standby charge 7,200 (no reduction: business use is under
// half), operating cost 15,000 × 0.24 = 3,600 in 2011.
Vehicle car(qint32 employeeNumber)
{
    Vehicle v;
    v.CompanyNumber = 1;
    v.EmployeeNumber = employeeNumber;
    v.CostType = "C";
    v.Cost = dollars(30000);
    v.DateAvailable = *Date::fromYmd(2011, 1, 1);
    v.DaysAvailableCur = 365;
    // The planning year is a leap year, so 366 days keeps the car available for all of that year
    // as well.
    v.DaysAvailablePlan = 366;
    v.TotalKmCur = v.TotalKmPlan = 20000;
    v.PersonalKmCur = v.PersonalKmPlan = 15000;
    return v;
}

// Luc's province is the lower-case "qc", yet the tests still expect him on the Quebec side.
ReportModel ontarioAndQuebec(Employee ann = employee(1, "Ann", "ON"), Employee luc = employee(2, "Luc", "qc"))
{
    return ReportModel(company(), test::cur(), test::shippedTables(), test::shippedRates(), {{ann, car(1)}, {luc, car(2)}});
}

TEST(ReportModel, BenefitsWithTheQuebecColumnAndTotals)
{
    const BenefitTable t = ontarioAndQuebec().benefits();
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_TRUE(t.anyQuebec);
    // 10,800 is the 7,200 standby charge plus the 3,600 operating cost. Only Luc, in Quebec, gets
    // the same figure in the Quebec column.
    EXPECT_EQ(t.lines[0].federal, dollars(10800));
    EXPECT_EQ(t.lines[0].quebec, dollars(0));
    EXPECT_EQ(t.lines[1].federal, dollars(10800));
    EXPECT_EQ(t.lines[1].quebec, dollars(10800));
    EXPECT_EQ(t.totalFederal, dollars(21600));
    EXPECT_EQ(t.totalQuebec, dollars(10800));
}

TEST(ReportModel, TwoRowsOfOneEmployeeMakeOneLine)
{
    const Employee ann = employee(1, "Ann", "ON");
    // The same employee on two rows stays one employee, and his benefits add: 2 × 10,800 = 21,600.
    const ReportModel m(company(), test::cur(), test::shippedTables(), test::shippedRates(), {{ann, car(1)}, {ann, car(1)}});
    ASSERT_EQ(m.employees().size(), 1u);
    EXPECT_EQ(m.benefits().lines.at(0).federal, dollars(21600));
    EXPECT_FALSE(m.benefits().anyQuebec);
}

TEST(ReportModel, GstByTheEmployeesProvinceAndQstByTheYear)
{
    const ReportModel m = ontarioAndQuebec();
    const TaxTable gst = m.tax(true);
    // Ontario: HST 12/112 of 7,200 and 9 % of 3,600.
    EXPECT_EQ(gst.lines[0].tax.standbyTax, dollars(771));
    EXPECT_EQ(gst.lines[0].tax.opCostTax, dollars(324));
    // 12/112 of 7,200 is 771.43, which rounds to 771, and 771 + 324 = 1,095.
    EXPECT_EQ(gst.lines[0].tax.total, dollars(1095));
    // Quebec: GST alone, 4/104 and 3 %.
    EXPECT_EQ(gst.lines[1].tax.standbyTax, dollars(277));
    EXPECT_EQ(gst.lines[1].tax.opCostTax, dollars(108));
    // The table's tax total adds both lines: 1,095 for Ontario and 277 + 108 = 385 for Quebec. Its
    // standby and operating cost sums count both employees: 2 × 7,200 and 2 × 3,600.
    EXPECT_EQ(gst.tax.total, dollars(1095 + 385));
    EXPECT_EQ(gst.standby, dollars(14400));
    EXPECT_EQ(gst.opCost, dollars(7200));
    // QST 2011: 8.5/108.5 and 5.4 %.
    const TaxTable qst = m.tax(false);
    // 8.5/108.5 of 7,200 is 564.05 and 5.4 % of 3,600 is 194.40; each is kept in whole dollars.
    EXPECT_EQ(qst.lines[1].tax.standbyTax, dollars(564));
    EXPECT_EQ(qst.lines[1].tax.opCostTax, dollars(194));
    EXPECT_EQ(qst.lines[1].tax.total, dollars(758));
}

TEST(ReportModel, AProvinceWithoutAPublishedFactorHasNoTaxAndAddsNone)
{
    // None published for Prince Edward Island in 2016.
    {
        const ReportModel m(company(), test::cur(2016), test::shippedTables(2016), test::shippedRates(2016),
                            {{employee(1, "Ann", "ON"), car(1)}, {employee(2, "Pat", "PE"), car(2)}});
        const TaxTable gst = m.tax(true);
        ASSERT_EQ(gst.lines.size(), 2u);
        // Ontario: 12/112 of 7,200 and 9 % of 15,000 km × 0.26 = 3,900.
        EXPECT_TRUE(gst.lines[0].published);
        EXPECT_EQ(gst.lines[0].tax.total, dollars(771 + 351));
        // Pat's line is still listed with its standby charge, and the table's standby total still
        // counts it (2 × 7,200). It carries no tax and adds none.
        EXPECT_FALSE(gst.lines[1].published);
        EXPECT_EQ(gst.lines[1].standby, dollars(7200));
        EXPECT_EQ(gst.lines[1].tax.total, dollars(0));
        EXPECT_EQ(gst.tax.total, dollars(771 + 351));
        EXPECT_EQ(gst.standby, dollars(14400));
    }
}

TEST(ReportModel, PayPeriodAmountsSpreadWhatRemainsOverTheRemainingPays)
{
    Employee ann = employee(1, "Ann", "ON");
    // Thirteen of 26 pays are done and 5,000 is already included, so 10,800 − 5,000 = 5,800 is
    // left for 13 pays.
    ann.PayPeriodsToDateCur = 13;
    ann.TBIncludedCur = dollars(5000);
    Employee luc = employee(2, "Luc", "QC");
    // Luc's 10,800 is spread over all 16 of his pays. His Quebec benefit first drops the 800
    // already included.
    luc.PayPeriods = 16;
    luc.TBIncludedQCur = dollars(800);
    const PayPeriodTable t = ontarioAndQuebec(ann, luc).payPeriods();
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_EQ(t.lines[0].payPeriodsToDate, 13);
    EXPECT_EQ(t.lines[0].federal.perPay, Money::fromUnits(4461538)); // 5,800 / 13, shown as 446
    // An Ontario employee has no Quebec part at all, rather than a zero one.
    EXPECT_FALSE(t.lines[0].quebec.has_value());
    EXPECT_EQ(t.lines[1].federal.perPay, dollars(675)); // 10,800 / 16
    ASSERT_TRUE(t.lines[1].quebec.has_value());
    EXPECT_EQ(t.lines[1].quebec->included, dollars(800));
    EXPECT_EQ(t.lines[1].quebec->perPay, dollars(625)); // 10,000 / 16
    EXPECT_EQ(t.totalFederal.total, dollars(21600));
    // Only Ann has federal benefit already included, so the total included is her 5,000.
    EXPECT_EQ(t.totalFederal.included, dollars(5000));
    // The total per pay keeps Ann's fraction of a dollar and is not whole dollars.
    EXPECT_EQ(t.totalFederal.perPay, Money::fromUnits(11211538));
    EXPECT_EQ(t.totalQuebec.perPay, dollars(625));
}

TEST(ReportModel, QuebecPurchasedVehicleInThePlanningYear)
{
    // Bought for 20,000 with the 2012 taxes stored for the planning year:
    // GST 1,000 and QST 1,995 make a cost basis of 22,995; 2 % a month for
    // twelve months is 5,518.80, 5,519 in whole dollars. 20,000 personal km
    // at 0.26 is 5,200. QST 2012: 9.5/109.5 and 6 %.
    Vehicle v = car(3);
    // The current-year taxes differ from the planning-year ones so the test shows which are used.
    // Only the planning year's 1,000 and 1,995 give the 22,995 basis.
    v.Cost = dollars(20000);
    v.GST = dollars(1000);
    v.PST = dollars(1700);
    v.GSTPlan = dollars(1000);
    v.PSTPlan = dollars(1995);
    // 10,000 business km of 30,000 is under half, so the standby charge is not reduced.
    v.TotalKmPlan = 30000;
    v.PersonalKmPlan = 20000;
    const ReportModel m(company(), test::plan(), test::shippedTables(), test::shippedRates(), {{employee(3, "Marc", "QC"), v}});
    EXPECT_EQ(m.vars(0).TBSBCGross, dollars(5519));
    EXPECT_EQ(m.vars(0).TBOpCostGross, dollars(5200));
    // Marc is in Quebec, so his Quebec benefit is 5,519 + 5,200.
    EXPECT_EQ(m.benefits().totalQuebec, dollars(10719));
    const TaxTable qst = m.tax(false);
    // 9.5/109.5 of 5,519 is 478.82, and 6 % of 5,200 is 312.
    EXPECT_EQ(qst.tax.standbyTax, dollars(479));
    EXPECT_EQ(qst.tax.opCostTax, dollars(312));
}

TEST(ReportModel, ReimbursementsNeverMakeABenefitNegative)
{
    Vehicle v = car(1);
    v.PersonalKmCur = 1000; // 240 by the per-km rate
    // The reimbursements exceed the benefits they offset: 500 against 240 of operating cost, and
    // 9,000 against a standby charge of at most 7,200.
    v.OpCostReimbCur = dollars(500);
    v.SBCReimbCur = dollars(9000);
    const ReportModel m(company(), test::cur(), test::shippedTables(), test::shippedRates(), {{employee(1, "Ann", "ON"), v}});
    // Each net figure stops at zero instead of going below it, so the total is zero too.
    EXPECT_EQ(m.vars(0).TBOpCostPerKmNet, dollars(0));
    EXPECT_EQ(m.vars(0).TBSBCNet, dollars(0));
    EXPECT_EQ(m.vars(0).TBTotal, dollars(0));
}

TEST(ReportModel, ListCostOfASalespersonIsTheCompanysAverageCost)
{
    Employee sam = employee(1, "Sam", "ON");
    sam.Salesperson = true;
    Company c = company();
    c.Dealership = true;
    c.AveCostPlan = dollars(0); // the planning year falls back on the current year's
    const ReportModel cur(c, test::cur(), test::shippedTables(), test::shippedRates(), {{sam, car(1)}, {employee(2, "Ann", "ON"), car(2)}});
    // Sam, a dealership's salesperson, gets the average cost. Ann's own car also costs 30,000.
    EXPECT_EQ(cur.listCost(0), dollars(30000));
    EXPECT_EQ(cur.listCost(1), dollars(30000));
    // A different current average makes the planning year's fallback visible, since its
    // AveCostPlan is zero.
    c.AveCostCurr = dollars(28000);
    const ReportModel plan(c, test::plan(), test::shippedTables(), test::shippedRates(), {{sam, car(1)}});
    EXPECT_EQ(plan.listCost(0), dollars(28000));
}

} // namespace
} // namespace kilvara::reportmodel
