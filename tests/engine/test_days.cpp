/*
 * Checks daysAvail, which counts the days a vehicle was available in a given year from its start
 * and return values, each an empty value, the no-date marker, a date or a string.
 */
#include "engine/days.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace kilvara;

namespace {
Date d(int y, int m, int day) { return *Date::fromYmd(y, m, day); }
} // namespace

TEST(DaysAvailable, Table)
{
    struct Case { Value available; Value returned; int cur; int next; };
    // Days are inclusive and clipped to the year: 2011-07-01 to 2012-06-30 gives 184 and 182; a
    // missing or unreadable date leaves that end open, and a return before the start gives 0.
    const Case cases[] = {
        {Value(), Value(), 365, 366},
        {kNoDate, kNoDate, 365, 366},
        {std::string(), std::string(), 365, 366},
        {d(2011, 3, 15), kNoDate, 292, 366},
        {d(2011, 7, 1), d(2012, 6, 30), 184, 182},
        {d(2009, 5, 1), d(2010, 12, 31), 0, 0},
        {d(2012, 1, 1), kNoDate, 0, 366},
        {d(2011, 6, 1), d(2011, 5, 31), 0, 0},
        {d(2011, 6, 1), d(2011, 6, 1), 1, 0},
        {std::string("abc"), d(2011, 1, 31), 31, 0},
        {std::string("2011-12-31"), std::string("not a date"), 1, 366},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(daysAvail(test::cur(), c.available, c.returned), c.cur) << cStrX(c.available);
        EXPECT_EQ(daysAvail(test::plan(), c.available, c.returned), c.next) << cStrX(c.available);
    }
}
