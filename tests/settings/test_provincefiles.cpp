/*
 * Tests the province year tables: the list of province codes, the ini reader that finds one key in
 * one section, and readYearTables, which loads the current-year and planning-year files from a
 * folder. Each fixture test gets its own temporary folder and writes table text there with
 * write(). load() then reads that text into m_tables, which the rate and flag lookups query. A
 * table that fails any check is expected to throw YearTableRefused. The message names the file
 * and, when one line is at fault, that line. Several tests also check that reading the tables
 * tells the user nothing.
 */
#include "settings/provincefiles.h"
#include "records/entry.h"

#include "engine/provinces.h"
#include "engine/taxyear.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace kilvara;
namespace fs = std::filesystem;

namespace {

// File names of the current-year and planning-year tables that readYearTables is expected to look
// for in the folder.
const char* kProvFileCur = "PROV2011.ini";
const char* kProvFilePlan = "PROV2012.ini";

// A private folder of year tables, read as the run's tables by load().
class ProvinceFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test's name, so tests and parallel runs
        // never share a folder.
        m_dir = fs::temp_directory_path() / ("kilvara-prov-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    // Removes the folder and everything written in it, including the fifos and links that
    // OnlyARegularFileIsReadAsATable makes.
    void TearDown() override { fs::remove_all(m_dir); }
    // Reads the folder's tables for 2011 as the run's tables.
    void load() { m_tables = readYearTables(QString::fromStdString(m_dir.string()), 2011); }
    void write(const char* name, const std::string& text)
    {
        // Binary mode keeps CR LF line ends and other bytes exactly as the test gives them.
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string path(const char* name) const { return (m_dir / name).string(); }

    ScriptedInteraction m_ui;
    Session m_session;
    // Declared after m_session and m_ui, so both exist before the scope takes effect and both
    // outlive it.
    SessionScope m_scope{m_session, m_ui};
    fs::path m_dir;
    // Starts as blank 2011 tables, so the lookups have defined tables even before the first
    // load().
    YearTables m_tables = YearTables::blank(2011);
};

// Raw ini text for getIniSetting. It covers letter case, blanks, a header in the middle of a line,
// a repeated section and a last line with no break. It is not a whole year table, so
// readYearTables never reads it.
const char* kTable = "; rates\n"
                     "[ProvON]\n"
                     "GSTRate=13\n"
                     "PSTRate=0\n"
                     "HSTProv=Y\n"
                     "TaxOnTax=N\n"
                     "  junk [provqc] more\n"
                     "  GSTRATE=5\n"
                     "PSTRate =7\n"
                     "PSTRate=9.975  \n"
                     "TaxOnTax=yes\n"
                     "[ProvPE]\n"
                     "GSTRate=5\n"
                     "[ProvQC]\n"
                     "HSTProv=Y\n"
                     "[ProvMB]\r\n"
                     "PSTRate=7";

using Sections = std::vector<std::pair<std::string, std::string>>;

// A whole 2011 table: [Year] and every province at GST 5 % and no PST, with
// the sections of `changed` in place of those of the same name (one the
// table lacks, such as a dated one, comes at the end).
std::string wholeTable(const Sections& changed = {})
{
    // [Year] comes first, then one section for each code, in the order provinceCodes gives.
    Sections sections{{"Year", "KmRate=0.24\nKmRateSalesperson=0.21\nQSTRemitStandby=8.5/108.5\n"
                               "QSTRemitOperating=5.4\nGSTRemitStandby=4/104\nGSTRemitOperating=3\n"}};
    for (const std::string& code : provinceCodes())
        sections.emplace_back("Prov" + code, "GSTRate=5\nPSTRate=0\nHSTProv=N\nTaxOnTax=N\n");
    for (const auto& [name, body] : changed) {
        // Names are compared exactly, so a changed section spelled in another case is appended
        // rather than put in place of the other.
        const auto at = std::find_if(sections.begin(), sections.end(), [&](const auto& s) { return s.first == name; });
        if (at == sections.end())
            sections.emplace_back(name, body);
        else
            at->second = body;
    }
    std::string text;
    for (const auto& [name, body] : sections)
        text += "[" + name + "]\n" + body;
    return text;
}

// The sections for RatesFlagsAndTexts: ON at 13 % as an HST province, and QC at 9.975 % with tax
// on tax. MB and YT carry layout quirks, and NT has zero rates.
const Sections kRates{
    {"ProvON", "GSTRate=13\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"},
    {"ProvQC", "  GSTRATE=5\nPSTRate =9.975  \nHSTProv=n\nTaxOnTax=yes\n"}, // any case, blanks around
    {"ProvMB", "GSTRate=5\r\nPSTRate=7\r\nHSTProv=N\r\nTaxOnTax=N\r\n"},   // CR LF line ends
    {"ProvNT", "GSTRate=0\nPSTRate=0\nHSTProv=N\nTaxOnTax=N\n"},
    {"ProvYT", "GSTRate=5\nPSTRate=0\nHSTProv=N\nTaxOnTax=N"}, // the last line without a line break
};

// The number of the first line holding `text`.
int lineOf(const std::string& table, const std::string& text)
{
    const auto at = table.find(text);
    // Counts the line breaks before the first match and adds one, so a match on the first line
    // gives 1 and text that is absent gives 0.
    return at == std::string::npos ? 0 : 1 + static_cast<int>(std::count(table.begin(), table.begin() + at, '\n'));
}

} // namespace

TEST(ProvinceList, TwelveCodesInOrder)
{
    // All twelve codes, in alphabetical order.
    const std::vector<std::string> expected{"AB", "BC", "MB", "NB", "NF", "NS", "NT", "ON", "PE", "QC", "SK", "YT"};
    EXPECT_EQ(provinceCodes(), expected);
}

TEST(ProvinceList, IsProvAcceptsAnyCaseAndWarnsOtherwise)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    // Every letter case of a valid code is accepted without a message.
    for (const char* good : {"ON", "on", "On", "NT"})
        EXPECT_TRUE(isProv(session, good)) << good;
    EXPECT_TRUE(ui.transcript().empty());
    // Each of the four bad codes, the empty one included, is expected to add one warning, hence a
    // transcript of four entries.
    for (const char* bad : {"ONT", "O", "", "NU"})
        EXPECT_FALSE(isProv(session, bad)) << bad;
    ASSERT_EQ(ui.transcript().size(), 4u);
    EXPECT_EQ(ui.transcript()[0].text, "Please enter a valid province code.");
    EXPECT_EQ(ui.transcript()[0].title, "Province code invalid");
    EXPECT_EQ(ui.transcript()[0].icon, Icon::Warning);
}

TEST_F(ProvinceFiles, ReadingRules)
{
    write("t.ini", kTable);
    struct Case { const char* section; const char* key; const char* value; };
    const Case cases[] = {
        {"ProvON", "GSTRate", "13"},
        {"ProvQC", "GSTRate", "5"},       // header in lower case, mid-line; key in other case, blanks before it
        {"ProvQC", "PSTRate", "9.975  "}, // a blank before "=" is no match; trailing blanks stay
        {"ProvQC", "HSTProv", ""},        // only the first matching section counts
        {"ProvPE", "PSTRate", ""},        // the next header ends the section
        {"ProvMB", "PSTRate", "7"},       // last line without a line break
        {"ProvNT", "GSTRate", ""},        // no section
    };
    // Every case reads the same file. An empty result stands both for a missing key and for a
    // missing section.
    for (const auto& c : cases)
        EXPECT_EQ(getIniSetting(path("t.ini"), c.section, c.key), c.value) << c.section << " " << c.key;
    EXPECT_TRUE(m_ui.transcript().empty());
}

TEST_F(ProvinceFiles, RatesFlagsAndTexts)
{
    write(kProvFileCur, wholeTable(kRates));
    load();
    // A percentage of 13 in the file is expected to come back as the fraction 0.13, and the code
    // lookup ignores case.
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::cur(), "ON"), 0.13f);
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::cur(), "on"), 0.13f);
    EXPECT_FLOAT_EQ(pstRate(m_tables, test::cur(), "QC"), 0.09975f);
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::cur(), "NT"), 0.0f);
    EXPECT_TRUE(isHSTProv(m_tables, "ON"));
    EXPECT_FALSE(isHSTProv(m_tables, "QC"));
    EXPECT_TRUE(isTaxOnTax(m_tables, "QC"));
    EXPECT_FALSE(isTaxOnTax(m_tables, "ON"));
    EXPECT_EQ(gstStr(m_tables, "ON", {}, m_session.numbers.decimal), "13%");
    EXPECT_EQ(pstStr(m_tables, "QC", {}, m_session.numbers.decimal), "9.975%");
    EXPECT_EQ(pstStr(m_tables, "MB", {}, m_session.numbers.decimal), "7%");
    EXPECT_EQ(gstStr(m_tables, "NT", {}, m_session.numbers.decimal), "0%");
    // NT's PST of 0 is expected to show as the bare percent sign, while its GST of 0 shows as 0%.
    EXPECT_EQ(pstStr(m_tables, "NT", {}, m_session.numbers.decimal), "%");
}

TEST_F(ProvinceFiles, DecimalCommaLocaleStillReadsAPointInTheFile)
{
    write(kProvFileCur, wholeTable(kRates));
    // Switching to the French number format before loading must not change how 9.975 in the file
    // is read; only the displayed text uses the comma.
    m_session.numbers = NumberFormat::french();
    load();
    EXPECT_FLOAT_EQ(pstRate(m_tables, test::cur(), "QC"), 0.09975f);
    EXPECT_EQ(pstStr(m_tables, "QC", {}, m_session.numbers.decimal), "9,975%");
}

TEST_F(ProvinceFiles, PlanningYearFallsBackToTheCurrentFile)
{
    write(kProvFileCur, wholeTable({{"ProvON", "GSTRate=13\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"},
                                    {"ProvQC", "GSTRate=5\nPSTRate=8.5\nHSTProv=N\nTaxOnTax=Y\n"}}));
    // With no planning file, the planning year is expected to take the current file's rates, so ON
    // plans at 13 %.
    fs::remove(path(kProvFilePlan));
    load();
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::plan(), "ON"), 0.13f);
    write(kProvFilePlan, wholeTable({{"ProvQC", "GSTRate=5\nPSTRate=9.5\nHSTProv=N\nTaxOnTax=Y\n"}}));
    load();
    // Once a planning file exists, each year reads its own file: QC's PST is 9.5 % in the planning
    // year and 8.5 % in the current year.
    EXPECT_FLOAT_EQ(pstRate(m_tables, test::plan(), "QC"), 0.095f);
    EXPECT_FLOAT_EQ(pstRate(m_tables, test::cur(), "QC"), 0.085f);
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::plan(), "ON"), 0.05f); // the planning file's own rate
    EXPECT_TRUE(m_ui.transcript().empty());
}

TEST_F(ProvinceFiles, AReplacedFileTakesEffectAtTheNextLoad)
{
    write(kProvFileCur, wholeTable({{"ProvON", "GSTRate=13\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"}}));
    load();
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::cur(), "ON"), 0.13f);
    write(kProvFileCur, wholeTable({{"ProvON", "GSTRate=15\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"}}));
    // Rewriting the file alone changes nothing: m_tables keeps 13 % until load() reads the file
    // again.
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::cur(), "ON"), 0.13f);
    load();
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::cur(), "ON"), 0.15f);
}

TEST_F(ProvinceFiles, AFolderWithoutTheTablesReadsTheShippedOnes)
{
    // A data folder that could not be made, or holds no copy yet.
    m_tables = readYearTables(QString::fromStdString((m_dir / "none").string()), 2011);
    // These expected values are the shipped ones, which ShippedTablesHoldThePublishedRates checks
    // in full.
    EXPECT_FLOAT_EQ(gstRate(m_tables, test::cur(), "ON"), 0.13f);
    EXPECT_FLOAT_EQ(pstRate(m_tables, test::plan(), "QC"), 0.095f);
    EXPECT_TRUE(m_ui.transcript().empty());
}

TEST_F(ProvinceFiles, DatedSectionsMayComeInAnyOrder)
{
    // The later-dated section is listed first. The rates must still apply by date: 5 % before the
    // earlier date, 15 % from the earlier date, and 14 % from the later one.
    write(kProvFileCur, wholeTable({{"ProvNS from 2011-09-01", "GSTRate=14\n"},
                                    {"ProvNS from 2011-04-01", "GSTRate=15\nHSTProv=Y\n"}}));
    load();
    const TaxYear& y = m_tables.cur;
    EXPECT_EQ(y.ratesOn("NS", *Date::fromIso("2011-03-31"))->gstPercent, Money::fromInt(5));
    EXPECT_EQ(y.ratesOn("NS", *Date::fromIso("2011-05-01"))->gstPercent, Money::fromInt(15));
    EXPECT_EQ(y.ratesOn("NS", *Date::fromIso("2011-10-01"))->gstPercent, Money::fromInt(14));
    EXPECT_TRUE(y.ratesOn("NS", *Date::fromIso("2011-10-01"))->hst);
}

TEST_F(ProvinceFiles, ATableThatFailsACheckIsRefusedWholeNamingFileAndLine)
{
    const std::string good = wholeTable();
    const auto on = [](const std::string& body) { return wholeTable({{"ProvON", body}}); };
    const std::string onRates = "GSTRate=13\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n";
    const std::string random = "\x8f\x01\xffgarbage\x02\n\xfe\x7f";
    std::string withoutOn = good;
    // Cuts from [ProvON] up to [ProvPE], which comes right after it in code order, so the Ontario
    // section goes whole.
    withoutOn.erase(good.find("[ProvON]"), good.find("[ProvPE]") - good.find("[ProvON]"));
    struct Case {
        std::string table;
        std::string atLine; // the text of the line named; empty: the whole file
        std::string fault;
    };
    // Each case pairs a table with the line the message must name and a text the message must
    // contain. Negative, infinite, NaN, overflowing and comma-decimal values are all refused as
    // not a number, while rates in range are checked against their limits.
    const std::vector<Case> cases{
        {"", "", "holds no section"},
        {random, "\x8f", "is neither a [section] nor a key=value line"},
        {good.substr(0, good.find("PSTRate=0", good.find("[ProvON]"))), "[ProvON]", "[ProvON] has no PSTRate"},
        {withoutOn, "", "has no section [ProvON]"},
        {on("GSTRate=NaN\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=NaN", "GSTRate \"NaN\" is not a number"},
        {on("GSTRate=inf\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=inf", "GSTRate \"inf\" is not a number"},
        {on("GSTRate=thirteen\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=thirteen", "GSTRate \"thirteen\" is not a number"},
        {on("GSTRate=13,5\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=13,5", "GSTRate \"13,5\" is not a number"},
        {on("GSTRate=-13\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=-13", "GSTRate \"-13\" is not a number"},
        {on("GSTRate=1e308\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=1e308", "GSTRate \"1e308\" is not a number"},
        {on("GSTRate=31\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=31", "GSTRate 31 is outside 0 to 30 %"},
        {on("GSTRate=13.00001\nPSTRate=0\nHSTProv=Y\nTaxOnTax=N\n"), "GSTRate=13.00001", "has more than four decimals"},
        {on("GSTRate=13\nPSTRate=0\nHSTProv=maybe\nTaxOnTax=N\n"), "HSTProv=maybe", "HSTProv \"maybe\" is neither Y nor N"},
        {on(onRates + "RemitStandby=500/1\nRemitOperating=9\n"), "RemitStandby=500", "RemitStandby 500/1 is outside 0 to 1"},
        {on(onRates + "RemitStandby=12/0\nRemitOperating=9\n"), "RemitStandby=12/0", "RemitStandby \"12/0\" divides by zero"},
        {on(onRates + "RemitStandby=12/112\nRemitOperating=90\n"), "RemitOperating=90", "RemitOperating 90 is outside 0 to 30 %"},
        {on(onRates + "RemitStandby=12/112\n"), "[ProvON]", "[ProvON] has no RemitOperating"},
        {on(onRates + "GSTRate=13\n"), "GSTRate=13\n[ProvPE]", "GSTRate is repeated in [ProvON]"},
        {on(onRates + "GSTRat=13\n"), "GSTRat=", "GSTRat is not a key of [ProvON]"},
        {wholeTable({{"Year", "KmRateSalesperson=0.21\nQSTRemitStandby=8.5/108.5\nQSTRemitOperating=5.4\n"
                              "GSTRemitStandby=4/104\nGSTRemitOperating=3\n"}}),
         "[Year]", "[Year] has no KmRate"},
        {wholeTable({{"Year", "KmRate=-0.24\n"}}), "KmRate=-0.24", "KmRate \"-0.24\" is not a number"},
        {wholeTable({{"Year", "KmRate=5\n"}}), "KmRate=5", "KmRate 5 is outside 0 to 2 $"},
        {wholeTable({{"ProvON from 2011-02-30", "GSTRate=15\n"}}), "[ProvON from", "\"2011-02-30\" is not a date"},
        {wholeTable({{"ProvON from soon", "GSTRate=15\n"}}), "[ProvON from", "\"soon\" is not a date"},
        {wholeTable({{"ProvON from 2012-04-01", "GSTRate=15\n"}}), "[ProvON from", "is dated outside 2011"},
        {wholeTable({{"ProvON from 2011-04-01", "RemitStandby=1/2\n"}}), "RemitStandby=1/2", "RemitStandby is not a key"},
        {wholeTable({{"ProvXX", "GSTRate=15\n"}}), "[ProvXX]", "XX is not a province code"},
        {good + "[provon]\nGSTRate=5\n", "[provon]", "[provon] repeats the section of line"},
        {"GSTRate=5\n" + good, "GSTRate=5", "GSTRate stands before any section"},
        {good + std::string(300 * 1024, ';'), "", "too long for a year table"},
    };
    for (const Case& c : cases) {
        write(kProvFileCur, c.table);
        // The expected prefix is the file path followed either by a colon, or by "line" with the
        // number from lineOf and then a colon.
        const std::string where =
            path(kProvFileCur) + (c.atLine.empty() ? ": " : " line " + std::to_string(lineOf(c.table, c.atLine)) + ": ");
        try {
            readYearTables(QString::fromStdString(m_dir.string()), 2011);
            // Reaching this line means the table was accepted, which every case must prevent.
            ADD_FAILURE() << "believed: " << c.fault;
        } catch (const YearTableRefused& refused) {
            const std::string said = refused.what();
            // rfind starting at position 0 tests that the message begins with the prefix.
            EXPECT_EQ(said.rfind(where, 0), 0u) << said << " / " << where;
            EXPECT_NE(said.find(c.fault), std::string::npos) << said;
        }
    }
    EXPECT_TRUE(m_ui.transcript().empty());
}

TEST_F(ProvinceFiles, OnlyARegularFileIsReadAsATable)
{
    struct Case {
        std::function<void(const std::string&)> make;
        const char* fault;
    };
    // A folder, a fifo, a link to a device and a link to nothing each stand where the current file
    // belongs, and each must be refused with the path first.
    const Case cases[] = {
        {[](const std::string& p) { fs::create_directory(p); }, "is a folder, not a year table"},
        {[](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
        {[](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "is not a regular file"},
        {[](const std::string& p) { fs::create_symlink(p + ".gone", p); }, "cannot be read"},
    };
    for (const Case& c : cases) {
        // remove_all clears whatever the previous case made, a folder included, before the next
        // case makes its own.
        fs::remove_all(path(kProvFileCur));
        c.make(path(kProvFileCur));
        try {
            readYearTables(QString::fromStdString(m_dir.string()), 2011);
            ADD_FAILURE() << "read: " << c.fault;
        } catch (const YearTableRefused& refused) {
            EXPECT_EQ(std::string(refused.what()).rfind(path(kProvFileCur) + ": ", 0), 0u) << refused.what();
            EXPECT_NE(std::string(refused.what()).find(c.fault), std::string::npos) << refused.what();
        }
    }
}

TEST_F(ProvinceFiles, ShippedTablesHoldThePublishedRates)
{
    // Reads the tables shipped with the program rather than the temporary folder.
    m_tables = test::shippedTables();
    struct Case { const char* prov; float gst; float pst; float gstNext; float pstNext; bool hst; bool taxOnTax; };
    const Case cases[] = {
        {"AB", 0.05f, 0.0f, 0.05f, 0.0f, false, false},  {"BC", 0.12f, 0.0f, 0.12f, 0.0f, true, false},
        {"MB", 0.05f, 0.07f, 0.05f, 0.07f, false, false}, {"NB", 0.13f, 0.0f, 0.13f, 0.0f, true, false},
        {"NF", 0.13f, 0.0f, 0.13f, 0.0f, true, false},   {"NS", 0.15f, 0.0f, 0.15f, 0.0f, true, false},
        {"NT", 0.05f, 0.0f, 0.05f, 0.0f, false, false},  {"ON", 0.13f, 0.0f, 0.13f, 0.0f, true, false},
        {"PE", 0.05f, 0.10f, 0.05f, 0.10f, false, true},  {"QC", 0.05f, 0.085f, 0.05f, 0.095f, false, true},
        {"SK", 0.05f, 0.05f, 0.05f, 0.05f, false, false}, {"YT", 0.05f, 0.0f, 0.05f, 0.0f, false, false},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ on floats demands exactly these float values from the lookups, not merely
        // close ones.
        EXPECT_EQ(gstRate(m_tables, test::cur(), c.prov), c.gst) << c.prov;
        EXPECT_EQ(pstRate(m_tables, test::cur(), c.prov), c.pst) << c.prov;
        EXPECT_EQ(gstRate(m_tables, test::plan(), c.prov), c.gstNext) << c.prov;
        EXPECT_EQ(pstRate(m_tables, test::plan(), c.prov), c.pstNext) << c.prov;
        EXPECT_EQ(isHSTProv(m_tables, c.prov), c.hst) << c.prov;
        EXPECT_EQ(isTaxOnTax(m_tables, c.prov), c.taxOnTax) << c.prov;
    }
    EXPECT_TRUE(m_ui.transcript().empty());
}
