/*
 * Checks the GST or HST and the QST an employer remits on the standby charge and the operating
 * cost benefit, using each province's and year's factors from the shipped tables. It also checks
 * the amount to withhold in each remaining pay period.
 */
#include "engine/perpay.h"
#include "support/testsupport.h"
#include "engine/remit.h"

#include "calctest.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::calctest;


TEST(RemittableTax, GstHstByProvince)
{
    struct Case { const char* prov; double sbc; double opc; double taxSbc; double taxOpc; };
    // Each amount is rounded to the even dollar, as the last two Alberta cases show.
    const Case cases[] = {
        {"ON", 3000, 1000, 321, 90}, {"AB", 3000, 1000, 115, 30}, {"NT", 3000, 1000, 115, 30},
        {"YT", 3000, 1000, 115, 30}, {"QC", 3000, 1000, 115, 30}, {"BC", 3000, 1000, 297, 50},
        {"NS", 3000, 1000, 368, 110}, {"NF", 3000, 1000, 321, 90},
        {"AB", 0, 50, 0, 2},  // 1.5 to the even dollar
        {"AB", 0, 150, 0, 4}, // 4.5 to the even dollar
    };
    for (const auto& c : cases) {
        const RemitAmounts r = remittableTax(m(c.sbc), m(c.opc), *gstRemitFactors(test::shippedTables(), test::cur(), c.prov));
        EXPECT_EQ(r.standbyTax, m(c.taxSbc)) << c.prov;
        EXPECT_EQ(r.opCostTax, m(c.taxOpc)) << c.prov;
        EXPECT_EQ(r.total, m(c.taxSbc + c.taxOpc)) << c.prov;
    }
}

TEST(RemittableTax, QstByYear)
{
    // Quebec's factors change with the year, so the planning year remits more on the same amounts.
    const RemitAmounts cur = remittableTax(m(3000), m(1000), qstRemitFactors(test::shippedTables(), test::cur()));
    EXPECT_EQ(cur.standbyTax, m(235)); // 8.5/108.5
    EXPECT_EQ(cur.opCostTax, m(54));
    const RemitAmounts plan = remittableTax(m(3000), m(1000), qstRemitFactors(test::shippedTables(), test::plan()));
    EXPECT_EQ(plan.standbyTax, m(260)); // 9.5/109.5
    EXPECT_EQ(plan.opCostTax, m(60));
}

TEST(PerPay, RemainingPayPeriods)
{
    // The amount still due is spread over the periods left: (3,200 − 1,000) ÷ (26 − 10) = 137.5;
    // none left gives 0, and withholding past the total goes negative.
    EXPECT_EQ(perPayAmount(m(2600), m(0), 26, 26), m(0));
    EXPECT_EQ(perPayAmount(m(2600), m(0), 26, 30), m(0));
    EXPECT_EQ(perPayAmount(m(2600), m(1300), 26, 13), m(100));
    EXPECT_EQ(perPayAmount(m(3200), m(1000), 26, 10), m(137.5)); // shown as 138
    EXPECT_EQ(perPayAmount(m(1000), m(1300), 26, 13), m(-23.0769));
    EXPECT_EQ(perPayAmount(m(1000), m(0), 0, 0), m(0));
}
