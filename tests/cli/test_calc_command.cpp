/*
 * Runs the calc command as a separate process against a temporary settings and data folder, and
 * checks its figures both as JSON and as a readable table. The CalcCommand fixture puts the folder
 * options and the command name in front of each argument list. Its json helper adds --json,
 * expects exit code 0 and parses stdout into an object. The tests cover the report variables,
 * worked benefit figures, province tables read from the data folder, rejected option values with
 * exit code 2, other taxation years, and the notice for a missing remittance factor.
 */
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kilvara;

namespace {

// gtest builds a new fixture for every test, so each test runs with its own TempWorkspace
// instance.
class CalcCommand : public ::testing::Test {
protected:
    // Global options come before the command name and command arguments after it, giving
    // --settings-dir S --data-dir D calc args...
    test::ProcessResult calc(QStringList args)
    {
        return test::runProgram(QStringList{QStringLiteral("--settings-dir"), ws.settingsDir(),
                                            QStringLiteral("--data-dir"), ws.dataDir(), QStringLiteral("calc")}
                                + args);
    }
    // A non-zero exit is reported together with stderr, but the test goes on. Output that fails to
    // parse gives an empty object, so later key checks fail instead of crashing.
    QJsonObject json(const QStringList& args)
    {
        const auto r = calc(args + QStringList{QStringLiteral("--json")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }
    test::TempWorkspace ws;
};

// Splits on single spaces only, so no argument here may contain a space; Latin-1 is enough because
// every argument passed to it is ASCII.
QStringList split(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

} // namespace

// Without a province the JSON holds exactly these sixteen keys. The province test below expects
// eighteen, with the two included taxes added.
TEST_F(CalcCommand, JsonHasTheReportVariables)
{
    const QJsonObject o = json(split("--cost 30000 --gst 1500 --pst 2400 --total-km 30000 --personal-km 10000"));
    const QStringList keys{"TBSBCRate", "TBMonths", "TBRednFactor", "TBRednNumerator", "TBRednDivisor",
                           "TBSBCGross", "TBSBCNet", "TBOpCostZero", "TBOpCostGross", "TBOpCostNet",
                           "TBTotal", "TBOpCostPerKm", "TBOpCostPerKmNet", "TBTotalPerKm", "TBOptionalUsed", "Days"};
    // QJsonObject::keys() returns its keys sorted, so the expected list is sorted the same way
    // before the comparison.
    QStringList sortedKeys = keys;
    sortedKeys.sort();
    EXPECT_EQ(o.keys(), sortedKeys);
    // 10,000 personal km over the divisor 20,004 is 0.49990, kept here as 0.4999. The cost basis
    // is 30,000 + 1,500 + 2,400 = 33,900. 33,900 × 2 % × 12 = 8,136, and × 0.4999 gives 4,067.
    // 10,000 km × 0.24 = 2,400, so the total is 4,067 + 2,400 = 6,467.
    EXPECT_DOUBLE_EQ(o["TBRednFactor"].toDouble(), 0.4999);
    EXPECT_EQ(o["TBRednDivisor"].toInt(), 20004);
    EXPECT_EQ(o["TBSBCGross"].toInt(), 4067);
    EXPECT_EQ(o["TBOpCostGross"].toInt(), 2400);
    EXPECT_EQ(o["TBTotal"].toInt(), 6467);
    EXPECT_EQ(o["TBOptionalUsed"].toBool(), false);
    EXPECT_EQ(o["Days"].toInt(), 365);
}

TEST_F(CalcCommand, FiguresOfTheExamples)
{
    // Each case names one key of the JSON output and the value it must hold; a boolean key is
    // compared as 1 or 0.
    struct Case { const char* args; const char* key; double value; };
    // Worked figures: a monthly lease of 500 + 25 + 40 = 565 gives 565 × 12 × 2/3 = 4,520. A
    // salesperson's average cost gives 30,000 × 12 × 1.5 % = 5,400, whatever --cost or cost type
    // is given. Employment km of exactly half keep the reduction factor at 1, and one km more
    // drops it to 0.4999. The optional figure is half the standby charge and is used only where it
    // is below the per-km figure: 2,000 at a 33,340 cost, but not at 67,814. A 999 reimbursement
    // leaves 2,400 − 999 = 1,401. The days are those of the span inside the chosen year: 184 from
    // July to December, and 182 from January to June of a leap year.
    const Case cases[] = {
        {"--cost 30000 --gst 1500 --pst 2400", "TBSBCGross", 0},
        {"--cost 30000 --gst 1500 --pst 2400 --total-km 30000 --personal-km 20000", "TBSBCGross", 8136},
        {"--leased --cost-type M --cost 500 --gst 25 --pst 40 --total-km 30000 --personal-km 20000", "TBSBCGross", 4520},
        {"--cost-type P --cost 6000 --gst 300 --pst 480 --days 100 --total-km 30000 --personal-km 20000", "TBSBCGross", 4520},
        {"--salesperson --average-cost 30000 --cost 99 --total-km 30000 --personal-km 20000", "TBSBCGross", 5400},
        {"--salesperson --average-cost 30000 --cost-type P --total-km 30000 --personal-km 20000", "TBSBCGross", 5400},
        {"--cost 33900 --total-km 30000 --personal-km 10000 --optional --sbc-reimb 0", "TBOpCostGross", 2034},
        {"--cost 33900 --total-km 20000 --personal-km 10000 --optional", "TBOptionalUsed", 0},
        {"--cost 33900 --total-km 20000 --personal-km 10000", "TBRednFactor", 1},
        {"--cost 33900 --total-km 20001 --personal-km 10000", "TBRednFactor", 0.4999},
        {"--cost 67814 --total-km 30000 --personal-km 10000 --optional", "TBSBCGross", 8136},
        {"--cost 67814 --total-km 30000 --personal-km 10000 --optional", "TBOpCostGross", 2400},
        {"--cost 33340 --total-km 30000 --personal-km 10000 --optional", "TBSBCGross", 4000},
        {"--cost 33340 --total-km 30000 --personal-km 10000 --optional", "TBOpCostGross", 2000},
        {"--prov ON --cost 12500 --gst 0 --pst 0 --total-km 8000 --personal-km 4000 --km-rate 0.25", "GSTIncluded", 411},
        {"--prov AB --cost 12500 --gst 0 --pst 0 --total-km 8000 --personal-km 4000 --km-rate 0.25", "GSTIncluded", 145},
        {"--cost 33900 --total-km 30000 --personal-km 10000 --opcost-reimb 1000 --actual-cost 3000", "TBOpCostZero", 1},
        {"--cost 33900 --total-km 30000 --personal-km 10000 --opcost-reimb 999 --actual-cost 3000", "TBOpCostNet", 1401},
        {"--year 2012 --cost 33900 --total-km 30000 --personal-km 10000", "TBOpCostGross", 2600},
        {"--cost 33900 --total-km 30000 --personal-km 10000 --km-rate 0.5", "TBOpCostGross", 5000},
        {"--available 2011-07-01 --returned 2012-06-30", "Days", 184},
        {"--year 2012 --available 2011-07-01 --returned 2012-06-30", "Days", 182},
        // No day in the year: no benefit, also for a period lease or personal km.
        {"--cost-type P --cost 6000 --days 0 --total-km 30000 --personal-km 10000", "TBTotal", 0},
        {"--year 2011 --available 2012-03-01 --cost-type P --cost 6000 --total-km 30000 --personal-km 10000", "TBTotal", 0},
        {"--available 2011-11-17 --cost 33900 --total-km 100 --personal-km 90", "TBMonths", 1}, // 45 days: 1.5 goes down
    };
    // Every case runs in a fresh process against the same workspace; the arguments are streamed
    // with a failure so the failing case can be identified.
    for (const auto& c : cases) {
        const QJsonObject o = json(split(c.args));
        const QJsonValue v = o[QLatin1String(c.key)];
        // JSON booleans are turned into 1.0 or 0.0 so that TBOptionalUsed and TBOpCostZero can sit
        // in the same table as the amounts.
        EXPECT_DOUBLE_EQ(v.isBool() ? (v.toBool() ? 1.0 : 0.0) : v.toDouble(), c.value) << c.args;
    }
}

// Ontario gives included GST/HST and no QST. The run with --prov leaves PROV2011.ini in the data
// folder, which starts empty. Quebec gives both included taxes.
TEST_F(CalcCommand, ProvinceGivesTheIncludedTaxesFromAFreshDataFolder)
{
    const QJsonObject on = json(split("--prov ON --cost 30000 --gst 1500 --pst 2400 --total-km 30000 --personal-km 10000"));
    EXPECT_EQ(on["GSTIncluded"].toInt(), 436 + 216);
    EXPECT_EQ(on["QSTIncluded"].toInt(), 0);
    EXPECT_EQ(on.size(), 18); // the report variables, Days and the two included taxes
    EXPECT_TRUE(QFile::exists(ws.dataDir() + QStringLiteral("/PROV2011.ini")));
    // Without --gst and --pst the taxes come from the table: 30,000 at 13 % HST.
    EXPECT_EQ(json(split("--prov ON --cost 30000 --total-km 30000 --personal-km 20000"))["TBSBCGross"].toInt(),
              static_cast<int>(0.02 * 33900 * 12));
    const QJsonObject qc = json(split("--prov QC --cost 30000 --gst 1500 --pst 2400 --total-km 30000 --personal-km 20000"));
    EXPECT_EQ(qc["GSTIncluded"].toInt(), 313 + 144);  // 8,136 × 4/104, 4,800 × 3 %
    EXPECT_EQ(qc["QSTIncluded"].toInt(), 637 + 259);  // 8.5/108.5, 5.4 %
}

// A province table that exists but cannot be read must end the run with no figure: a non-zero
// exit, an empty stdout and the file's name on stderr.
TEST_F(CalcCommand, UnreadableProvinceTablesStopWithoutAFigure)
{
    QDir().mkpath(ws.dataDir() + QStringLiteral("/PROV2011.ini")); // there, but not a file to read
    const auto r = calc(split("--prov ON --cost 30000 --json"));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("PROV2011.ini"))) << r.err.toStdString();
}

// Each bad value must give exit code 2, print nothing on stdout and write a one-line error that
// names the option. Personal km above total km are blamed on --personal-km.
TEST_F(CalcCommand, BadValuesNameTheOptionAndPrintNoFigure)
{
    const char* bad[][2] = {
        {"--cost abc", "--cost"},
        {"--available 2011-02-30", "--available"},
        {"--total-km 10 --personal-km 11", "--personal-km"},
        {"--cost-type X", "--cost-type"},
        {"--days 366", "--days"},
        {"--prov XX", "--prov"},
        {"--km-rate 1", "--km-rate"},
        // Beyond what a record holds, and beyond what an amount holds at all.
        {"--cost 1000000000", "--cost"},
        {"--cost 922337203685478", "--cost"},
        {"--actual-cost 99999999999999999999", "--actual-cost"},
        {"--km-rate 99999999999999999999", "--km-rate"},
    };
    for (const auto& b : bad) {
        const auto r = calc(split(b[0]) + QStringList{QStringLiteral("--json")});
        EXPECT_EQ(r.exitCode, 2) << b[0];
        EXPECT_TRUE(r.out.isEmpty()) << b[0];
        EXPECT_TRUE(r.err.contains(QLatin1String(b[1]))) << r.err.toStdString();
        // trimmed() drops the final newline, so no newline left means the error is a single line.
        EXPECT_EQ(r.err.trimmed().count(QLatin1Char('\n')), 0) << r.err.toStdString();
    }
}

// Without --json the result is a table with comma-grouped amounts: the 8,136 standby charge plus
// 20,000 km × 0.24 = 4,800 gives 12,936.
TEST_F(CalcCommand, ReadableTable)
{
    const auto r = calc(split("--cost 30000 --gst 1500 --pst 2400 --total-km 30000 --personal-km 20000"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("Taxable benefit +12,936\\n")))) << r.out.toStdString();
}

TEST_F(CalcCommand, AnyYearWithATableAndThePlanningYearWithout)
{
    // 2016 from a 2011 run: 33,900 × 2 % × 12 = 8,136 and 20,000 km × 0.26; 366 days.
    const QJsonObject y2016 = json(split("--year 2016 --prov ON --cost 30000 --total-km 30000 --personal-km 20000"));
    EXPECT_EQ(y2016["TBSBCGross"].toInt(), 8136);
    EXPECT_EQ(y2016["TBOpCostGross"].toInt(), 5200);
    EXPECT_EQ(y2016["Days"].toInt(), 366);
    EXPECT_FALSE(y2016.contains(QLatin1String("Notice")));
    // A year with no province table is a usage error, and the message names the missing table
    // file.
    const auto bad = calc(split("--year 2031 --cost 30000"));
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QLatin1String("PROV2031.ini"))) << bad.err.toStdString();

    // A 2026 run: its planning year 2027 has no table and says whose rates it uses.
    const auto r = test::runProgram(QStringList{QStringLiteral("--settings-dir"), ws.settingsDir(),
                                                QStringLiteral("--data-dir"), ws.dataDir(),
                                                QStringLiteral("--tax-year"), QStringLiteral("2026")}
                                    + split("calc --year 2027 --cost 22500 --prov QC --total-km 30000 --personal-km 20000"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QLatin1String("2027 rates are not yet published: 2026 rates used\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("Taxation year +2027\n")))) << r.out.toStdString();
    // 22,500 + GST 1,125 + QST 9.975 % of the price alone (2,244) = 25,869.
    EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("Cost basis +25,869\n")))) << r.out.toStdString();
}

// The taxes of a vehicle that comes in the planning year come from that
// year's table, after any change within it, from any run year.
TEST_F(CalcCommand, TaxesOnTheCostOfAPlanningYearVehicleComeFromItsTable)
{
    struct Case { const char* runYear; const char* args; const char* gst; const char* pst; };
    const Case cases[] = {
        {"2011", "--year 2012 --prov QC --cost 40000 --available 2012-03-01", "2,000", "3,990"}, // QST 9.5 % on 42,000
        {"2016", "--year 2017 --prov SK --cost 20000 --available 2017-06-06", "1,000", "1,200"}, // PST 6 % from 2017-03-23
        {"2024", "--year 2025 --prov NS --cost 30000 --available 2025-05-01", "4,200", "0"},     // HST 14 % from 2025-04-01
        {"2012", "--year 2013 --prov BC --cost 30000 --available 2013-05-01", "1,500", "2,100"}, // GST and PST from 2013-04-01
    };
    // Each vehicle year is one year after its run year. The GST/HST and PST/QST lines of the cost
    // are indented two spaces and matched with their amounts as printed.
    for (const Case& k : cases) {
        const auto r = test::runProgram(QStringList{QStringLiteral("--settings-dir"), ws.settingsDir(),
                                                    QStringLiteral("--data-dir"), ws.dataDir(),
                                                    QStringLiteral("--tax-year"), QLatin1String(k.runYear),
                                                    QStringLiteral("calc")}
                                        + split(k.args));
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("\n  GST/HST +%1\n").arg(QLatin1String(k.gst)))))
            << k.args << "\n" << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("\n  PST/QST +%1\n").arg(QLatin1String(k.pst)))))
            << k.args << "\n" << r.out.toStdString();
    }
    // 45,990 × 2 % × 10 months, as a 2012 run gives it.
    EXPECT_EQ(json(split("--year 2012 --cost 40000 --prov QC --available 2012-03-01 --total-km 30000 "
                         "--personal-km 25000"))["TBSBCGross"].toInt(),
              9198);
}

// Where no GST/HST remittance factor is published, calc says so as the
// GST/HST report does instead of a tax of 0.
TEST_F(CalcCommand, NoPublishedRemittanceFactorIsSaidNotCountedAsNone)
{
    // NB and PE each appear in two years and NB also passes for 2017 below, so the notice depends
    // on the province and year together, not on the province alone.
    const char* cases[][2] = {{"2016", "NB"}, {"2016", "NF"}, {"2013", "PE"}, {"2016", "PE"}};
    for (const auto& [year, prov] : cases) {
        const QString notice = QStringLiteral("No remittance factor is published for %1 and %2")
                                   .arg(QLatin1String(prov), QLatin1String(year));
        const QStringList args = split("--cost 30000 --total-km 30000 --personal-km 20000")
                                 + QStringList{QStringLiteral("--year"), QLatin1String(year), QStringLiteral("--prov"),
                                               QLatin1String(prov)};
        const QJsonObject o = json(args);
        EXPECT_TRUE(o.contains(QLatin1String("GSTIncluded"))) << prov << year;
        // The key must be present with a null value, neither left out nor set to 0.
        EXPECT_TRUE(o["GSTIncluded"].isNull()) << prov << year;
        EXPECT_EQ(o["Notice"].toString(), notice);
        // The same arguments without --json must print the notice in the GST/HST line in place of
        // an amount; the parentheses around the province are escaped for the regular expression.
        const auto r = calc(args);
        EXPECT_TRUE(r.out.contains(QRegularExpression(QStringLiteral("\nGST/HST included \\(%1\\) +%2\n")
                                                          .arg(QLatin1String(prov), notice))))
            << r.out.toStdString();
    }
    // A year that has its factor keeps its figure and no notice.
    const QJsonObject nb2017 = json(split("--year 2017 --prov NB --cost 30000 --total-km 30000 --personal-km 20000"));
    EXPECT_GT(nb2017["GSTIncluded"].toInt(), 0);
    EXPECT_FALSE(nb2017.contains(QLatin1String("Notice")));
}
