/*
 * Checks the Date type, whose serial is a day count with 1899-12-30 as day 0. The first of January
 * of year 100 is the no-date value kNoDate. The tests also cover the texts parseDate accepts or
 * refuses, and the day-month-year format that parseDate reads back.
 */
#include "core/date.h"

#include <gtest/gtest.h>

using namespace kilvara;

TEST(Date, SerialsMatchTheStoredDayCount)
{
    EXPECT_EQ(Date::fromYmd(1899, 12, 30)->serial(), 0);
    // Year 100, January 1 maps to the no-date serial. It is a valid date for fromYmd, but isNoDate
    // reports it.
    EXPECT_EQ(Date::fromYmd(100, 1, 1)->serial(), Date::kNoDateSerial);
    EXPECT_TRUE(Date::fromYmd(100, 1, 1)->isNoDate());
    EXPECT_EQ(Date::fromYmd(2011, 1, 1)->serial(), 40544);
    // Subtracting two dates gives a day count. February 2012 has 29 days because 2012 is a leap
    // year.
    EXPECT_EQ(*Date::fromYmd(2012, 3, 1) - *Date::fromYmd(2012, 2, 1), 29);
    const Date d = *Date::fromYmd(2011, 7, 1);
    EXPECT_EQ(d.year(), 2011);
    EXPECT_EQ(d.month(), 7);
    EXPECT_EQ(d.day(), 1);
    EXPECT_EQ(kNoDate.toIso(), "0100-01-01");
    // An impossible day makes fromYmd return an empty optional rather than roll over into the next
    // month.
    EXPECT_FALSE(Date::fromYmd(2011, 4, 31));
    EXPECT_FALSE(Date::fromYmd(2011, 2, 29));
}

TEST(Date, AcceptedForms)
{
    // Numeric forms with the year last are read month first. A two-digit year, as in "7/1/11",
    // becomes 2011. A time part of midnight or later in the day is ignored.
    const char* forms[] = {"2011-07-01", "2011/7/1", "7/1/2011", "07-01-2011", "7/1/11", "1-Jul-2011",
                           "01-jul-2011", "1 July 2011", "1 juillet 2011", "1er juillet 2011", "1 juil. 2011",
                           "Jul 1, 2011", "July 1 2011", "  2011-07-01  ", "2011-07-01 00:00:00",
                           "2011-07-01T00:00:00", "2011-07-01 23:59", "2011-07-01T10:30:15.250"};
    for (const char* f : forms) {
        const auto d = parseDate(f);
        ASSERT_TRUE(d) << f;
        EXPECT_EQ(d->toIso(), "2011-07-01") << f;
    }
    EXPECT_EQ(parseDate("5-Août-2012")->toIso(), "2012-08-05");
    EXPECT_EQ(parseDate("29 Feb 2012")->toIso(), "2012-02-29");
}

TEST(Date, RefusedForms)
{
    // A form is refused if its day does not exist, if parts are missing, if there are extra parts
    // or stray characters, or if its time is impossible.
    for (const char* f : {"", "abc", "2011-13-01", "2/30/2011", "31-Apr-2011", "1 Foo 2011", "2011", "1/2",
                          "1/2/3/4", "12345", "29 Feb 2011",
                          // Anything before or after the date.
                          "-2011-07-01", "2011-07-01-", "/7/1/2011", "7/1/2011.", "2011-07-01 25:00",
                          "2011-07-01 10:60", "2011-07-01 noon", "2011-07-01T", "(1-Jul-2011)"})
        EXPECT_FALSE(parseDate(f)) << f;
}

TEST(Date, DayMonthYearFormat)
{
    EXPECT_EQ(formatDateDMY(*Date::fromYmd(2011, 7, 1), false), "01-Jul-2011");
    // The no-date value formats as an empty string.
    EXPECT_EQ(formatDateDMY(kNoDate, false), "");
    EXPECT_EQ(parseDate(formatDateDMY(*Date::fromYmd(2012, 12, 31), false))->toIso(), "2012-12-31");
}
