// kilvara-auto import and export: the first tour with the example files,
// a refused file that leaves the database as it was, and the file guards.

#include "support/testsupport.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using kilvara::test::ProcessResult;
using kilvara::test::runProgram;
using kilvara::test::TempWorkspace;

struct Tour {
    TempWorkspace ws;
    ProcessResult run(QStringList args)
    {
        args.prepend(ws.settingsDir());
        args.prepend(QStringLiteral("--settings-dir"));
        args.prepend(ws.dataDir());
        args.prepend(QStringLiteral("--data-dir"));
        return runProgram(args);
    }
    QByteArray databaseHash() const
    {
        QFile f(ws.dataDir() + QStringLiteral("/Klv2011.mdb"));
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    static QString example(const char* name) { return QStringLiteral(KILVARA_SOURCE_DIR "/examples/") + QLatin1String(name); }
    QStringList importEmployees(bool yes)
    {
        QStringList a{"import", "--company", "Demo Ltd", "--type", "employees", "--key", "file-number",
                      "--missing", "add", example("employees.csv")};
        if (yes)
            a.insert(a.size() - 1, QStringLiteral("--yes"));
        return a;
    }
};

TEST(ExchangeCommands, FirstTourFromAnEmptyDataFolder)
{
    Tour t;
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON", "--average-cost-cur", "30000"}).exitCode, 0);

    const QByteArray before = t.databaseHash();
    const ProcessResult dry = t.run(t.importEmployees(false));
    EXPECT_EQ(dry.exitCode, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(QStringLiteral(" 4 employee records will be added"))) << dry.out.toStdString();
    EXPECT_EQ(t.databaseHash(), before);

    const ProcessResult emp = t.run(t.importEmployees(true));
    EXPECT_EQ(emp.exitCode, 0) << emp.err.toStdString();
    EXPECT_TRUE(emp.out.contains(QStringLiteral("Records imported:  4\nRecords added:  4"))) << emp.out.toStdString();

    const ProcessResult veh = t.run({"import", "--company", "1", "--type", "vehicles", "--key", "serial", "--missing",
                                     "add", "--calc-days-cur", "--calc-days-plan", "--calc-taxes", "--yes",
                                     Tour::example("vehicles.csv")});
    EXPECT_EQ(veh.exitCode, 0) << veh.err.toStdString();
    EXPECT_TRUE(veh.out.contains(QStringLiteral("Records imported:  5"))) << veh.out.toStdString();
    EXPECT_TRUE(veh.err.contains(QStringLiteral("Calculation Option - Taxes Yes"))) << veh.err.toStdString();

    const QString out = t.ws.file(QStringLiteral("payroll.csv"));
    const QStringList exportArgs{"export", "--company", "demo ltd", "--out", out, "--tables",
                                 "summary,list,payperiod,gst,qst,employees,vehicles", "--year", "both"};
    const ProcessResult ex = t.run(exportArgs);
    EXPECT_EQ(ex.exitCode, 0) << ex.err.toStdString();
    EXPECT_TRUE(ex.out.contains(QStringLiteral("Export of data is complete."))) << ex.out.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\"Automobile Taxable Benefits Summary (2011)\"\r\n"));
    EXPECT_EQ(bytes.count("\"COMPANY TOTALS:\""), 8);

    // An existing file is replaced only when asked.
    const ProcessResult again = t.run(exportArgs);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--overwrite"))) << again.err.toStdString();
    EXPECT_EQ(t.run(QStringList(exportArgs) << QStringLiteral("--overwrite")).exitCode, 0);

    // A file that cannot be written is a failure, not a completed export.
    QStringList unwritable = exportArgs;
    unwritable[4] = t.ws.file(QStringLiteral("no-such-folder/payroll.csv"));
    const ProcessResult lost = t.run(unwritable);
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_TRUE(lost.err.contains(QStringLiteral("PrintReports.ExportTBSummaryReport"))) << lost.err.toStdString();
}

TEST(ExchangeCommands, ARefusedFileLeavesTheDatabaseAsItWas)
{
    Tour t;
    const ProcessResult noCompany = t.run(t.importEmployees(true));
    EXPECT_EQ(noCompany.exitCode, 1);
    EXPECT_TRUE(noCompany.err.contains(QStringLiteral("You need a company in this database in order to import data.")))
        << noCompany.err.toStdString();
    ASSERT_EQ(t.run({"company", "add", "--name", "Demo Ltd", "--prov", "ON"}).exitCode, 0);
    ASSERT_EQ(t.run(t.importEmployees(true)).exitCode, 0);
    const QByteArray before = t.databaseHash();
    const ProcessResult r = t.run({"import", "--company", "Demo Ltd", "--type", "vehicles", "--key", "serial",
                                   "--missing", "add", "--yes", QStringLiteral(KILVARA_TEST_DATA "/exchange/ragged.csv")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Invalid Heading: The heading PROV is not valid for a VEHICLE import file"))) << r.err.toStdString();
    const ProcessResult ragged = t.run({"import", "--company", "Demo Ltd", "--type", "employees", "--key", "file-number",
                                        "--missing", "add", "--yes", QStringLiteral(KILVARA_TEST_DATA "/exchange/ragged.csv")});
    EXPECT_EQ(ragged.exitCode, 1);
    EXPECT_TRUE(ragged.err.contains(QStringLiteral("(The file is 'ragged'.) Line 2"))) << ragged.err.toStdString();
    EXPECT_EQ(t.databaseHash(), before);

    EXPECT_EQ(t.run({"import", "--company", "Demo Ltd", "--type", "vehicles", "--key", "file-number", "--missing", "add",
                     "x.csv"}).exitCode, 2);
    EXPECT_EQ(t.run({"import", "--company", "Nobody Inc", "--type", "employees", "--key", "name", "--missing", "skip",
                     Tour::example("employees.csv")}).exitCode, 1);
}

} // namespace
