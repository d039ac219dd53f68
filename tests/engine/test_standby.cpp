/*
 * Checks the standby charge step by step: the monthly rate by cost type and salesperson, and the
 * months counted from days available. It then covers the reduction factor from personal km against
 * 1,667 km a month, the charge these give, and the charge net of reimbursements. The charge helper
 * chains the same functions, with the rate and factor cut to float.
 */
#include "engine/standby.h"

#include "calctest.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::calctest;

namespace {

// The standby charge of one vehicle for one year, through the same steps the
// windows and reports use.
Money charge(double costBasis, const char* costType, bool salesperson, int days, int totalKm, int personalKm)
{
    // Rate and factor reach sbcCalc1 as float, so results carry single-precision values such as
    // 0.6666667.
    const float rate = static_cast<float>(sbcRate(costType, salesperson).toDouble());
    const float factor = static_cast<float>(sbcRednRate(days, totalKm, personalKm).toDouble());
    return sbcCalc1(m(costBasis), rate, factor, sbcMonths(days), costType);
}
} // namespace

TEST(StandbyCharge, Rate)
{
    // C charges 2 % of cost a month; M and P share the two-thirds rate, and a salesperson pays 1.5
    // % for either C or M.
    EXPECT_EQ(sbcRate("C", false), m(0.02));
    EXPECT_EQ(sbcRate("M", false), m(0.6667));
    EXPECT_EQ(sbcRate("P", false), m(0.6667));
    EXPECT_EQ(sbcRate("C", true), m(0.015));
    EXPECT_EQ(sbcRate("M", true), m(0.015));
}

TEST(StandbyCharge, MonthsRoundAnExactHalfDown)
{
    // From 30 days on, months are days ÷ 30 with an exact half rounded down (45 gives 1, 46 gives
    // 2, 225 gives 7); below that the fraction is kept to hundredths (20 gives 0.67).
    const std::pair<int, float> cases[] = {
        {0, 0.0f},   {1, 0.03f},  {15, 0.5f},  {20, 0.67f}, {30, 1.0f},  {31, 1.0f},   {44, 1.0f},
        {45, 1.0f},  {46, 2.0f},  {75, 2.0f},  {105, 3.0f}, {135, 4.0f}, {184, 6.0f}, {225, 7.0f},
        {345, 11.0f}, {365, 12.0f}, {366, 12.0f},
    };
    for (const auto& [days, months] : cases)
        EXPECT_EQ(sbcMonths(days), months) << days;
}

TEST(StandbyCharge, ReductionFactorUsesTheLimitOf1667KmAMonth)
{
    struct Case { int days; int total; int personal; double factor; double numerator; };
    // The factor is personal km ÷ (1,667 × months) only when business km exceed half and personal
    // km are below that limit, else 1 with a numerator of 0; with no km at all it is 0.
    const Case cases[] = {
        {365, 0, 0, 0.0, 0},                // available, no km recorded: no charge
        {0, 0, 0, 1.0, 0},                  // no days
        {365, 30000, 20000, 1.0, 0},        // business use one third
        {365, 30000, 10000, 0.4999, 10000}, // 10,000 ÷ 20,004
        {365, 20000, 10000, 1.0, 0},        // exactly half for business: no reduction
        {365, 20001, 10000, 0.4999, 10000},
        {365, 50000, 20004, 1.0, 0},        // 1,667 a month is not below 1,667
        {365, 50000, 20002, 0.9999, 20002}, // the factor never exceeds 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sbcRednRate(c.days, c.total, c.personal), m(c.factor)) << c.total << "/" << c.personal;
        EXPECT_EQ(sbcRednNumerator(c.days, c.total, c.personal), m(c.numerator)) << c.total << "/" << c.personal;
    }
    EXPECT_EQ(sbcRednDivisor(365, 30000, 10000), m(20004));
    EXPECT_EQ(sbcRednDivisor(20, 0, 0), m(1116.89)); // 0.67 × 1,667 in single precision
}

TEST(StandbyCharge, Charges)
{
    struct Case { double cost; const char* type; bool sman; int days; int total; int personal; double charge; };
    // P ignores months, so 6,780 × 0.6666667 gives 4,520 for 365 or 100 days, while C is 33,900 ×
    // 0.02 × 12 = 8,136.
    const Case cases[] = {
        {33900, "C", false, 365, 0, 0, 0},
        {33900, "C", false, 365, 30000, 20000, 8136},
        {33900, "C", false, 365, 30000, 10000, 4067}, // 678 × 0.4999 × 12
        {33900, "C", false, 0, 0, 0, 0},
        {565, "M", false, 365, 30000, 20000, 4520},   // 565 × 0.6666667 × 12
        {625, "M", false, 365, 25464, 7196, 1799},    // 416.6667 × 0.3597 × 12 = 1,798.5001, rounded once
        {6780, "P", false, 365, 30000, 20000, 4520},
        {6780, "P", false, 100, 30000, 20000, 4520},  // whatever the days
        {30000, "M", true, 365, 30000, 20000, 5400},  // salesperson at the company's average cost
    };
    for (const auto& c : cases)
        EXPECT_EQ(charge(c.cost, c.type, c.sman, c.days, c.total, c.personal), m(c.charge)) << c.cost << c.type;
}

TEST(StandbyCharge, NetOfReimbursements)
{
    // Reimbursements come off, the result stops at zero and is rounded to the even dollar: 98.5
    // becomes 98.
    EXPECT_EQ(sbcCalc2(m(4520), m(1000)), m(3520));
    EXPECT_EQ(sbcCalc2(m(4520), m(5000)), m(0));
    EXPECT_EQ(sbcCalc2(m(100), m(0.5)), m(100)); // 99.5 to the even dollar
    EXPECT_EQ(sbcCalc2(m(100), m(1.5)), m(98));
}
