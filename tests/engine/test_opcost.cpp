/*
 * Checks the operating cost benefit: the per-km rates by year and by salesperson, and the benefit
 * from personal km. It also covers the optional figure of half the standby charge when business
 * use is the larger part, and the nil and net results once reimbursements are taken off. The rates
 * come from the shipped tables through kRates.
 */
#include "engine/opcost.h"
#include "support/testsupport.h"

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
} // namespace

TEST(PerKmRates, DefaultsAreThePrescribedRatesOfEachYear)
{
    // The boolean picks the salesperson rate: 0.21 instead of 0.24 in the current year, which
    // gives 2,100 on 10,000 km below.
    EXPECT_EQ(opCostRate(kRates(), false, test::cur()), m(0.24));
    EXPECT_EQ(opCostRate(kRates(), true, test::cur()), m(0.21));
    EXPECT_EQ(opCostRate(kRates(), false, test::plan()), m(0.26));
    EXPECT_EQ(opCostRate(kRates(), true, test::plan()), m(0.23));
    PerKmRates changed = test::shippedRates();
    // rate() hands back a writable amount, so one year's rate can be overridden; setConstants then
    // reloads nextYear from the tables.
    changed.rate(test::plan(), false) = m(0.5);
    EXPECT_EQ(opCostRate(changed, false, test::plan()), m(0.5));
    changed.setConstants(test::shippedTables());
    EXPECT_EQ(changed.nextYear, m(0.26));
    EXPECT_TRUE(isValidPerKmRate(m(0.99)));
    EXPECT_FALSE(isValidPerKmRate(m(0.995)));
    EXPECT_FALSE(isValidPerKmRate(m(-0.01)));
}

TEST(OperatingCost, Benefit)
{
    struct Case { bool sman; int total; int personal; bool elected; double sbc; Year y; double benefit; double optional; };
    // Stands for no optional amount in opCostCalc1Optional's result.
    const double marker = 10000000000.0;
    // The benefit is personal km × rate (10,000 × 0.24 = 2,400); when elected with personal km
    // under half, the optional amount is half the standby charge and the benefit is the smaller of
    // the two, 2,000 for a charge of 4,000.
    const Case cases[] = {
        {false, 30000, 10000, false, 8136, test::cur(), 2400, marker},
        {true, 30000, 10000, false, 8136, test::cur(), 2100, marker},
        {false, 30000, 10000, false, 8136, test::plan(), 2600, marker},
        {false, 30000, 10000, true, 8136, test::cur(), 2400, 4068},
        {false, 30000, 10000, true, 4000, test::cur(), 2000, 2000},
        {false, 20000, 10000, true, 4000, test::cur(), 2400, marker}, // exactly half personal: not primarily business
        {false, 20000, 9999, true, 4000, test::cur(), 2000, 2000},
        {false, 30000, 10000, true, 0, test::cur(), 0, marker},
        {false, 30000, 10000, true, 4001, test::cur(), 2000, 2000},   // 2,000.5 to the even dollar
        {false, 0, 0, true, 4000, test::cur(), 0, marker},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(opCostCalc1(kRates(), c.sman, c.total, c.personal, c.elected, m(c.sbc), c.y), m(c.benefit))
            << c.total << "/" << c.personal << " " << c.sbc;
        EXPECT_EQ(opCostCalc1Optional(c.sman, c.total, c.personal, c.elected, m(c.sbc)), m(c.optional))
            << c.total << "/" << c.personal << " " << c.sbc;
    }
}

TEST(OperatingCost, NilWhenThePersonalShareWasReimbursed)
{
    // Nil needs km, a reimbursement and a benefit: 1,000 passes where 999 does not, and each zero
    // case shown refuses.
    EXPECT_TRUE(opCostZero(30000, 10000, m(1000), m(3000)));
    EXPECT_FALSE(opCostZero(30000, 10000, m(999), m(3000)));
    EXPECT_FALSE(opCostZero(0, 0, m(1000), m(3000)));
    EXPECT_FALSE(opCostZero(30000, 10000, m(1000), m(0)));
    EXPECT_FALSE(opCostZero(30000, 0, m(0), m(3000)));
    // opCostCalc2 takes the reimbursement off the benefit, keeps the cents and stops at zero.
    EXPECT_EQ(opCostCalc2(m(2400), m(999)), m(1401));
    EXPECT_EQ(opCostCalc2(m(2400), m(100.50)), m(2299.50));
    EXPECT_EQ(opCostCalc2(m(2400), m(3000)), m(0));
}
