// The main of every test program. The tests run in one known environment
// whatever the caller's: the C locale's numbers and dates, UTC, no display,
// the year tables of the default year installed.
// A test that needs another locale or zone sets it itself (for itself or
// for the program it starts).

#include "support/testsupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
