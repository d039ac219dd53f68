#include "settings/provincefiles.h"

#include "engine/provinces.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace kilvara;
namespace fs = std::filesystem;

namespace {

const char* kProvFileCur = "PROV2011.ini";
const char* kProvFilePlan = "PROV2012.ini";

// A private folder of year tables, read as the run's tables by load().
class ProvinceFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kilvara-prov-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        test::installShippedYearTables();
        fs::remove_all(m_dir);
    }
    // Reads the folder's tables for 2011 and installs them.
    void load() { installYearTables(readYearTables(QString::fromStdString(m_dir.string()), 2011)); }
    void write(const char* name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string path(const char* name) const { return (m_dir / name).string(); }

    ScriptedInteraction m_ui;
    SessionScope m_scope{m_ui};
    fs::path m_dir;
};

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

} // namespace

TEST(ProvinceList, TwelveCodesInOrder)
{
    const std::vector<std::string> expected{"AB", "BC", "MB", "NB", "NF", "NS", "NT", "ON", "PE", "QC", "SK", "YT"};
    EXPECT_EQ(provinceCodes(), expected);
}

TEST(ProvinceList, IsProvAcceptsAnyCaseAndWarnsOtherwise)
{
    ScriptedInteraction ui;
    SessionScope scope(ui);
    for (const char* good : {"ON", "on", "On", "NT"})
        EXPECT_TRUE(isProv(good)) << good;
    EXPECT_TRUE(ui.transcript().empty());
    for (const char* bad : {"ONT", "O", "", "NU"})
        EXPECT_FALSE(isProv(bad)) << bad;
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
    for (const auto& c : cases)
        EXPECT_EQ(getIniSetting(path("t.ini"), c.section, c.key), c.value) << c.section << " " << c.key;
    EXPECT_TRUE(m_ui.transcript().empty());
}

TEST_F(ProvinceFiles, RatesFlagsAndTexts)
{
    write(kProvFileCur, kTable);
    load();
    EXPECT_FLOAT_EQ(gstRate("ON"), 0.13f);
    EXPECT_FLOAT_EQ(gstRate("on"), 0.13f);
    EXPECT_FLOAT_EQ(pstRate("QC"), 0.09975f);
    EXPECT_FLOAT_EQ(gstRate("NT"), 0.0f);
    EXPECT_TRUE(isHSTProv("ON"));
    EXPECT_FALSE(isHSTProv("QC"));
    EXPECT_TRUE(isTaxOnTax("QC"));
    EXPECT_FALSE(isTaxOnTax("ON"));
    EXPECT_EQ(gstStr("ON"), "13%");
    EXPECT_EQ(pstStr("QC"), "9.975%");
    EXPECT_EQ(pstStr("MB"), "7%");
    EXPECT_EQ(gstStr("NT"), "0%");
    EXPECT_EQ(pstStr("NT"), "%");
}

TEST_F(ProvinceFiles, DecimalCommaLocaleStillReadsAPointInTheFile)
{
    write(kProvFileCur, kTable);
    session().numbers = NumberFormat::french();
    load();
    EXPECT_FLOAT_EQ(pstRate("QC"), 0.09975f);
    EXPECT_EQ(pstStr("QC"), "9,975%");
}

TEST_F(ProvinceFiles, PlanningYearFallsBackToTheCurrentFile)
{
    write(kProvFileCur, "[ProvON]\nGSTRate=13\n[ProvQC]\nPSTRate=8.5\n");
    load();
    EXPECT_FLOAT_EQ(gstRateNextYear("ON"), 0.13f);
    write(kProvFilePlan, "[ProvQC]\nPSTRate=9.5\n");
    load();
    EXPECT_FLOAT_EQ(pstRateNextYear("QC"), 0.095f);
    EXPECT_FLOAT_EQ(pstRate("QC"), 0.085f);
    EXPECT_FLOAT_EQ(gstRateNextYear("ON"), 0.0f); // no section in the planning file
    EXPECT_TRUE(m_ui.transcript().empty());
}

TEST_F(ProvinceFiles, AReplacedFileTakesEffectAtTheNextLoad)
{
    write(kProvFileCur, "[ProvON]\nGSTRate=13\n");
    load();
    EXPECT_FLOAT_EQ(gstRate("ON"), 0.13f);
    write(kProvFileCur, "[ProvON]\nGSTRate=15\n");
    EXPECT_FLOAT_EQ(gstRate("ON"), 0.13f);
    load();
    EXPECT_FLOAT_EQ(gstRate("ON"), 0.15f);
}

TEST_F(ProvinceFiles, MissingCurrentFileIsReportedAtTheLoadAndCountsAsZero)
{
    m_ui.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    load();
    EXPECT_FLOAT_EQ(gstRate("ON"), 0.0f);
    EXPECT_FALSE(isHSTProv("ON"));
    EXPECT_FLOAT_EQ(gstRateNextYear("ON"), 0.0f);
    ASSERT_EQ(m_ui.transcript().size(), 1u);
    EXPECT_EQ(m_ui.transcript()[0].title, "KlvW.GetIniSetting");
}

TEST_F(ProvinceFiles, UnreadableCurrentFileIsReportedAndCountsAsZero)
{
    fs::create_directory(path(kProvFileCur)); // opens, but cannot be read
    m_ui.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    load();
    EXPECT_FLOAT_EQ(pstRate("QC"), 0.0f);
    EXPECT_FALSE(isTaxOnTax("QC"));
    ASSERT_EQ(m_ui.transcript().size(), 1u);
    EXPECT_EQ(m_ui.transcript()[0].title, "KlvW.GetIniSetting");
}

TEST_F(ProvinceFiles, ShippedTablesHoldThePublishedRates)
{
    test::installShippedYearTables();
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
        EXPECT_EQ(gstRate(c.prov), c.gst) << c.prov;
        EXPECT_EQ(pstRate(c.prov), c.pst) << c.prov;
        EXPECT_EQ(gstRateNextYear(c.prov), c.gstNext) << c.prov;
        EXPECT_EQ(pstRateNextYear(c.prov), c.pstNext) << c.prov;
        EXPECT_EQ(isHSTProv(c.prov), c.hst) << c.prov;
        EXPECT_EQ(isTaxOnTax(c.prov), c.taxOnTax) << c.prov;
    }
    EXPECT_TRUE(m_ui.transcript().empty());
}
