/*
 * Checks the GST and PST or QST put on a vehicle's cost by province, year and whether it is
 * leased. It also covers the cents-level variants used by import and the GST rate an imported
 * vehicle keeps. The ShippedRates fixture opens a session with a scripted interaction around each
 * test and fails the test if anything was shown to the user. The last test carries a Quebec
 * purchase through costBasis and calcTBVars for the planning year.
 */
#include "engine/benefit.h"
#include "support/testsupport.h"
#include "engine/provinces.h"
#include "engine/salestax.h"
#include "core/session.h"

#include "calctest.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::calctest;

namespace {

// The province tables shipped with the program (installed when the tests
// start): Quebec's QST is 8.5 % in 2011 and 9.5 % in 2012, charged on the
// price plus GST.
class ShippedRates : public ::testing::Test {
protected:
    // Any message shown during the test ends up in the transcript, so an empty one means the
    // calculations raised none.
    void TearDown() override { EXPECT_TRUE(m_ui.transcript().empty()); }

    ScriptedInteraction m_ui;
    Session session;
    // Declared after m_ui and session, so both exist when the scope is built.
    SessionScope m_scope{session, m_ui};
};
} // namespace

TEST_F(ShippedRates, TaxesOfAVehicleByYearAndKind)
{
    struct Case { double cost; bool leased; const char* prov; Year y; double gst; double pst; };
    // QST is charged on the price plus the rounded GST, 450 + 22 = 472; a purchase keeps its
    // purchase year's rate while a lease takes the year's own rate.
    const Case cases[] = {
        {22500, false, "QC", test::cur(), 1125, 2008},  // 23,625 × 8.5 % = 2,008.13
        {22500, false, "QC", test::plan(), 1125, 2008}, // bought at the 2011 rates, kept in 2012
        {22500, true, "QC", test::cur(), 1125, 2008},
        {22500, true, "QC", test::plan(), 1125, 2244},  // a lease pays the year's QST: 2,244.38
        {450, true, "QC", test::plan(), 22, 45},        // 22.5 to the even dollar; 472 × 9.5 % = 44.84
        {30000, false, "ON", test::plan(), 3900, 0},    // HST in the GST
        {20000, false, "MB", test::cur(), 1000, 1400},  // PST on the price alone
    };
    for (const auto& c : cases) {
        const SalesTaxes t = provinceSalesTaxes(test::shippedTables(), m(c.cost), c.leased, c.prov, c.y);
        EXPECT_EQ(t.gst, m(c.gst)) << c.cost << " " << c.prov << " " << yearNumber(c.y);
        EXPECT_EQ(t.pst, m(c.pst)) << c.cost << " " << c.prov << " " << yearNumber(c.y);
    }
}

TEST_F(ShippedRates, ImportKeepsCentsAndAPurchasedVehiclesOwnGstRate)
{
    // The cents variant rounds QST to the even cent, the dollars variant to the dollar.
    const SalesTaxes t = salesTaxesInCents(m(22500), 0.05f, pstRate(test::shippedTables(), test::cur(), "QC"), isTaxOnTax(test::shippedTables(), "QC"));
    EXPECT_EQ(t.gst, m(1125));
    EXPECT_EQ(t.pst, m(2008.12)); // 2,008.125 to the even cent
    EXPECT_EQ(salesTaxesInDollars(m(22500), 0.05f, 0.085f, true).pst, m(2008));

    Vehicle bought;
    // A purchased vehicle without a rate of its own gets 5 %, written back to its GSTRate; a lease
    // takes the rate passed in.
    EXPECT_EQ(importGstRate(bought, 0.13f), 0.05f); // none of its own: 5 %, kept
    EXPECT_EQ(bought.GSTRate, m(0.05));
    bought.GSTRate = m(0.07);
    EXPECT_EQ(importGstRate(bought, 0.13f), 0.07f);
    Vehicle leased;
    leased.Leased = true;
    EXPECT_EQ(importGstRate(leased, 0.13f), 0.13f);
}

TEST_F(ShippedRates, QuebecPurchasedVehicleInThePlanningYear)
{
    Employee e;
    e.Prov = "QC";
    Vehicle v;
    v.CostType = "C";
    v.Cost = m(22500);
    const SalesTaxes cur = provinceSalesTaxes(test::shippedTables(), v.Cost, false, e.Prov, test::cur());
    const SalesTaxes plan = provinceSalesTaxes(test::shippedTables(), v.Cost, false, e.Prov, test::plan());
    v.GST = cur.gst;
    v.PST = cur.pst;
    v.GSTPlan = plan.gst;
    v.PSTPlan = plan.pst;
    v.DaysAvailablePlan = 366;
    v.TotalKmPlan = 30000;
    v.PersonalKmPlan = 10000;
    // Cost basis is the price plus the planning-year taxes, 22,500 + 1,125 + 2,008 = 25,633, since
    // a purchase keeps its 2011 QST.
    const ReportVars r = calcTBVars(v, e, Company{}, test::plan(), test::shippedRates());
    // 25,633 × 0.02 × 0.4999 × 12 = 3,075.47; 10,000 km × 0.26.
    EXPECT_EQ(costBasis(v, e, Company{}, test::plan()), m(25633));
    EXPECT_EQ(r.TBSBCGross, m(3075));
    EXPECT_EQ(r.TBOpCostGross, m(2600));
    EXPECT_EQ(r.TBTotal, m(5675));
    EXPECT_TRUE(isQuebec(e));
}
