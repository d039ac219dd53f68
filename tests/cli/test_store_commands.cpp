/*
 * Runs the program as a separate process against a throw-away settings and data folder, then
 * checks the exit codes, output and files of the company, copy-to-planning, roll-forward and
 * repair commands. Each test builds one DataFolder, and its run puts the folder options first, so
 * every call within a test shares one database file, Klv2011.mdb. Exit code 0 means success. Exit
 * code 2 is a usage error refused before any company is stored. Exit code 1 is a refusal met while
 * running, such as a missing --yes or a year that has to be rolled forward first.
 */
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kilvara::test::ProcessResult;
using kilvara::test::runProgram;

namespace {

// Owns a temporary folder that is removed with the object, so each test starts with no settings
// and no database. The settings and data subfolders are named beneath it.
struct DataFolder {
    QTemporaryDir dir;
    ProcessResult run(QStringList args) const
    {
        // The folder options come first and the test's own arguments after them, so every command
        // of a test sees the same data.
        return runProgram(QStringList{"--settings-dir", dir.path() + "/settings", "--data-dir", dir.path() + "/data"} +
                          args);
    }
    // Path of a file in the data folder. With an empty name it is the folder itself with a
    // trailing slash, which the repair test uses for its directory listing.
    QString data(const QString& name) const { return dir.path() + "/data/" + name; }
};

} // namespace

TEST(StoreCommands, CompaniesAreAddedAndListedInAFreshDataFolder)
{
    DataFolder f;
    // The province is given in lower case and the money uses a point as the decimal mark; the
    // listing below shows the province stored as ON.
    auto r = f.run({"company", "add", "--name", "Zed Cartage", "--prov", "on", "--average-cost-cur", "1234.56",
                    "--pay-periods", "26", "--dealership"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "Company 1 added: Zed Cartage");
    // The second company gets number 2. Its lowercase language letter is accepted here, while an
    // unknown letter is refused in the next test.
    ASSERT_EQ(f.run({"company", "add", "--name", "Alma Ltée", "--prov", "QC", "--language", "f"}).exitCode, 0);
    r = f.run({"company", "list"});
    EXPECT_EQ(r.exitCode, 0);
    // The listing is ordered by name, not by number: Alma (2) comes before Zed (1). Each row holds
    // number, name and province separated by tabs.
    EXPECT_EQ(r.out, "2\tAlma Ltée\tQC\n1\tZed Cartage\tON\n");
    // The first add makes the year's database file in the data folder.
    EXPECT_TRUE(QFile::exists(f.data("Klv2011.mdb")));
}

TEST(StoreCommands, BadCompanyOptionsAreUsageErrors)
{
    DataFolder f;
    // Each case breaks one rule: an unknown province, no name, a 41-character name, a comma as
    // decimal mark, an unknown language letter, an amount too large for its field, or remove with
    // no company named.
    const QStringList cases[] = {
        {"company", "add", "--name", "X", "--prov", "ZZ"},
        {"company", "add", "--prov", "ON"},
        {"company", "add", "--name", QString(41, 'n'), "--prov", "ON"},
        {"company", "add", "--name", "X", "--prov", "ON", "--average-cost-cur", "12,5"},
        {"company", "add", "--name", "X", "--prov", "ON", "--language", "D"},
        {"company", "add", "--name", "X", "--prov", "ON", "--average-cost-cur", "1000000000"},
        {"company", "add", "--name", "X", "--prov", "ON", "--average-cost-plan", "999999999999999"},
        {"company", "remove"},
    };
    for (const auto& args : cases) {
        const auto r = f.run(args);
        // The joined arguments label the failing case in the test output.
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    }
    // An empty listing shows that no case stored a company.
    EXPECT_EQ(f.run({"company", "list"}).out, "");
}

// A tab or a line end in an option's text would make a listed company look
// like two: every command refuses it before it touches the database.
TEST(StoreCommands, ControlCharactersInAnyTextOptionAreRefused)
{
    DataFolder f;
    // The cases cover company names, file numbers, report and export selectors, the import company
    // and the calc province, using tabs, line feeds, carriage returns and other control
    // characters.
    const QStringList cases[] = {
        {"company", "add", "--name", "Late\tON", "--prov", "ON"},
        {"company", "add", "--name", "Late\n2\tOther\tON", "--prov", "ON"},
        {"company", "add", "--name", "Late\r", "--prov", "ON"},
        {"company", "add", "--name", "X", "--prov", "ON", "--file-number", QStringLiteral("F") + QChar(0x1b)},
        {"company", "add", "--name", QStringLiteral("X") + QChar(0x85), "--prov", "ON"},
        {"report", "--company", "X\tY", "--report", "summary", "--year", "cur", "--pdf", "out.pdf"},
        {"export", "--company", "1", "--out", "out.csv", "--tables", "summary", "--year", "cur", "--dept", "A\nB"},
        {"import", "--company", "A\tB", "--type", "employees", "--key", "file-number", "--missing", "add", "--yes",
         "employees.csv"},
        {"calc", "--cost", "30000", "--prov", "ON\n"},
    };
    for (const auto& args : cases) {
        const auto r = f.run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("control character")) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(f.data("Klv2011.mdb")));
}

TEST(StoreCommands, QuestionsWithoutTheirFlagsStopAndNameTheFlag)
{
    DataFolder f;
    ASSERT_EQ(f.run({"company", "add", "--name", "A", "--prov", "ON"}).exitCode, 0);
    // Without --yes the command exits 1, not 2: it stops at the question and names the flag that
    // answers it.
    auto r = f.run({"copy-to-planning"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--yes")) << r.err.toStdString();
    r = f.run({"copy-to-planning", "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // No vehicles were added, so the count copied is 0.
    EXPECT_TRUE(r.out.contains("Vehicles copied: 0")) << r.out.toStdString();

    // Only last year's file: every other command asks to roll forward first.
    ASSERT_TRUE(QFile::rename(f.data("Klv2011.mdb"), f.data("Klv2010.mdb")));
    // With only Klv2010.mdb present, the listing exits 1 and suggests the roll-forward, and it
    // makes no 2011 file of its own.
    r = f.run({"company", "list"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("roll-forward --bring-planning")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(f.data("Klv2011.mdb")));

    // No 2011 file exists, so nothing is replaced and --zero-current runs without --yes; the
    // company comes over from 2010.
    r = f.run({"roll-forward", "--zero-current"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(f.run({"company", "list"}).out, "1\tA\tON\n");
    // This year's file exists now: replacing it needs --yes.
    r = f.run({"roll-forward", "--bring-planning"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("--yes")) << r.err.toStdString();
    r = f.run({"roll-forward", "--bring-planning", "--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The message names the year the data was brought from, 2010.
    EXPECT_TRUE(r.out.contains("2010 data has been brought forward.")) << r.out.toStdString();
}

TEST(StoreCommands, RepairPrintsItsStepsAndResult)
{
    DataFolder f;
    ASSERT_EQ(f.run({"company", "add", "--name", "A", "--prov", "ON"}).exitCode, 0);
    const auto r = f.run({"repair"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // On a sound file the four steps print in this order and the company survives.
    EXPECT_EQ(r.out, "Low-level repair\nCompacting database\nChecking database structures\nFixing null values\n"
                     "Procedure complete.\n");
    EXPECT_EQ(f.run({"company", "list"}).out, "1\tA\tON\n");

    // A file too damaged to open (its first page, header and all, is
    // overwritten) is repaired from the closed file; the damaged one is kept.
    {
        QFile file(f.data("Klv2011.mdb"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The file is opened without truncation, so only its first 4096 bytes are overwritten.
        // Leaving the block closes the file before repair runs.
        file.write(QByteArray(4096, '\xAB'));
    }
    const auto damaged = f.run({"repair"});
    EXPECT_EQ(damaged.exitCode, 0) << damaged.err.toStdString();
    // A damaged file makes repair print how many rows it recovered per table: the one company, and
    // no employees or vehicles.
    EXPECT_TRUE(damaged.out.startsWith("Low-level repair\nThe database file was damaged. It has been rebuilt from the "
                                       "rows that could still be read:\nCompany: 1\nEmployee: 0\nVehicle: 0\n"))
        << damaged.out.toStdString();
    EXPECT_TRUE(damaged.out.endsWith("Procedure complete.\n"));
    EXPECT_EQ(f.run({"company", "list"}).out, "1\tA\tON\n");
    // Exactly one damaged copy is kept beside the rebuilt file.
    EXPECT_EQ(QDir(f.data("")).entryList({"Klv2011-damaged-*.mdb"}, QDir::Files).size(), 1);
}
