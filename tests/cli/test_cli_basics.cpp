#include "support/testsupport.h"

#include <gtest/gtest.h>

using kilvara::test::runProgram;

TEST(CommandLine, VersionAndHelp)
{
    const auto v = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out.trimmed(), QStringLiteral("2011.1.2"));

    const auto h = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_TRUE(h.out.contains(QStringLiteral("--data-dir"))) << h.out.toStdString();
    EXPECT_TRUE(h.out.contains(QStringLiteral("--settings-dir"))) << h.out.toStdString();
}

TEST(CommandLine, UnknownCommandIsAUsageError)
{
    const auto r = runProgram({QStringLiteral("frobnicate")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Unknown command"))) << r.err.toStdString();
    EXPECT_EQ(runProgram({QStringLiteral("--data-dir")}).exitCode, 2);
}
