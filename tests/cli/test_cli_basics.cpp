/*
 * Runs the program as a process to check its top-level command line: version and help, and exit
 * code 2 for an unknown command or for --data-dir with no value. For every registered command, the
 * usage text and the argument parser must come from the same option list. The last test checks the
 * layout of the usage lines for two commands: required options bare, the others in brackets.
 */
#include "cli/command.h"
#include "cli/storecommandsupport.h"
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

TEST(CommandLine, EveryCommandReadsExactlyTheOptionsItsHelpShows)
{
    // The help is written from the same declarations the parser reads: an
    // option shown is taken, one not shown is refused.
    for (const auto& command : kilvara::cli::allCommands()) {
        const QString usage = command->usage();
        const QString name = command->name();
        EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: kilvara-auto ") + name)) << usage.toStdString();
        for (const kilvara::cli::Option& o : command->options()) {
            const QString option = QString::fromUtf8(o.name);
            // A flag appears alone; an option with a value appears with one space and its
            // placeholder, for example --pay-periods N.
            EXPECT_TRUE(usage.contains(option + (o.isFlag() ? QString() : u' ' + QString::fromUtf8(o.value))))
                << name.toStdString() << " " << o.name;
            // Each option is parsed on its own, with x as the value when it takes one, and must
            // come back with no error, as a flag or as that value.
            QStringList args{option};
            if (!o.isFlag())
                args << QStringLiteral("x");
            const auto a = kilvara::cli::parseStoreArgs(args, command->options());
            EXPECT_TRUE(a.error.isEmpty()) << name.toStdString() << " " << o.name << ": " << a.error.toStdString();
            EXPECT_TRUE(o.isFlag() ? a.flags.contains(option) : a.value(o.name) == u"x") << o.name;
        }
        // An option that no command declares must be refused by every command's parser.
        const auto a = kilvara::cli::parseStoreArgs({QStringLiteral("--not-an-option")}, command->options());
        EXPECT_FALSE(a.error.isEmpty()) << name.toStdString();
    }
}

TEST(CommandLine, UsageLinesShowRequiredOptionsBareAndTheOthersInBrackets)
{
    const auto r = runProgram({QStringLiteral("help"), QStringLiteral("roll-forward")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral(
        "Usage: kilvara-auto roll-forward --bring-planning|--zero-current [--from FOLDER] [--yes]\n\n")))
        << r.out.toStdString();
    const auto c = runProgram({QStringLiteral("company"), QStringLiteral("--help")});
    EXPECT_TRUE(c.out.contains(QStringLiteral("Usage: kilvara-auto company add --name NAME --prov CODE [--file-number F]")))
        << c.out.toStdString();
    EXPECT_TRUE(c.out.contains(QStringLiteral("\n       kilvara-auto company list\n"))) << c.out.toStdString();
    EXPECT_TRUE(c.out.contains(QStringLiteral("\n  --pay-periods N           pay periods in the year\n")))
        << c.out.toStdString();
}
