// The shipped year tables, 2011 to 2026, and whole benefits worked out from
// them by hand.

#include "settings/provincefiles.h"
#include "settings/settings.h"

#include "engine/benefit.h"
#include "engine/days.h"
#include "engine/provinces.h"
#include "engine/remit.h"
#include "engine/salestax.h"
#include "engine/taxyear.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using namespace kilvara;

namespace {

Money m(double v) { return Money::fromDouble(v); }
Date d(int y, int mo, int day) { return *Date::fromYmd(y, mo, day); }

// A run of `year` on the shipped tables.
class ShippedYear : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(m_ui.transcript().empty()); }
    void runIn(int year) { m_year = year; }
    const YearTables& tables() const { return test::shippedTables(m_year); }
    PerKmRates rates() const { return test::shippedRates(m_year); }
    Year cur() const { return Year::cur(m_year); }
    Year plan() const { return Year::plan(m_year); }

    int m_year = 2011;
    ScriptedInteraction m_ui;
    Session m_session;
    SessionScope m_scope{m_session, m_ui};
};

// A standby fraction as the table writes it, in single precision.
float share(double a, double b) { return static_cast<float>(a / b); }
float percent(double p) { return static_cast<float>(p / 100.0); }

} // namespace

TEST_F(ShippedYear, DaysAndPerKmRatesOfEveryYear)
{
    struct Case { int year; int days; double general; double salesperson; };
    const Case cases[] = {
        {2011, 365, 0.24, 0.21}, {2012, 366, 0.26, 0.23}, {2013, 365, 0.27, 0.24}, {2014, 365, 0.27, 0.24},
        {2015, 365, 0.27, 0.24}, {2016, 366, 0.26, 0.23}, {2017, 365, 0.25, 0.22}, {2018, 365, 0.26, 0.23},
        {2019, 365, 0.28, 0.25}, {2020, 366, 0.28, 0.25}, {2021, 365, 0.27, 0.24}, {2022, 365, 0.29, 0.26},
        {2023, 365, 0.33, 0.30}, {2024, 366, 0.33, 0.30}, {2025, 365, 0.34, 0.31}, {2026, 365, 0.34, 0.31},
    };
    for (const auto& c : cases) {
        runIn(c.year);
        const TaxYear& t = tables().of(cur());
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.days, c.days) << c.year;
        EXPECT_EQ(daysInYear(cur()), c.days) << c.year;
        EXPECT_EQ(daysAvail(cur(), Date{}, Date{}), c.days) << c.year;
        EXPECT_EQ(t.kmRate, m(c.general)) << c.year;
        EXPECT_EQ(t.kmRateSalesperson, m(c.salesperson)) << c.year;
        const PerKmRates published = rates();
        EXPECT_EQ(published.thisYear, m(c.general)) << c.year;
        EXPECT_EQ(published.thisYearSman, m(c.salesperson)) << c.year;
    }
}

TEST_F(ShippedYear, RemittanceFactorsOfEveryYear)
{
    struct Case { int year; const char* prov; double a; double b; double opPercent; };
    const Case cases[] = {
        {2011, "ON", 12, 112, 9},      {2011, "BC", 11, 111, 5},     {2011, "NS", 14, 114, 11},
        {2011, "PE", 4, 104, 3},       {2011, "AB", 4, 104, 3},      {2012, "NF", 12, 112, 9},
        {2013, "BC", 5.75, 105.75, 3.5}, {2014, "BC", 4, 104, 3},    {2014, "PE", 13, 113, 10},
        {2015, "NB", 12, 112, 9},      {2017, "NB", 14, 114, 11},    {2017, "NF", 14, 114, 11},
        {2017, "PE", 14, 114, 11},     {2024, "NS", 14, 114, 11},    {2025, "NS", 13.25, 113.25, 10.25},
        {2026, "NS", 13, 113, 10},     {2026, "ON", 12, 112, 9},     {2026, "SK", 4, 104, 3},
        {2026, "QC", 4, 104, 3},       {2026, "", 4, 104, 3}, // a code that is none of the provinces
    };
    for (const auto& c : cases) {
        runIn(c.year);
        const auto f = gstRemitFactors(tables(), cur(), c.prov);
        ASSERT_TRUE(f.has_value()) << c.year << " " << c.prov;
        EXPECT_EQ(f->standby, share(c.a, c.b)) << c.year << " " << c.prov;
        EXPECT_EQ(f->opCost, percent(c.opPercent)) << c.year << " " << c.prov;
    }
    struct Qst { int year; double a; double b; double opPercent; };
    for (const auto& q : {Qst{2011, 8.5, 108.5, 5.4}, Qst{2012, 9.5, 109.5, 6}, Qst{2013, 9.975, 109.975, 6},
                          Qst{2026, 9.975, 109.975, 6}}) {
        runIn(q.year);
        EXPECT_EQ(qstRemitFactors(tables(), cur()).standby, share(q.a, q.b)) << q.year;
        EXPECT_EQ(qstRemitFactors(tables(), cur()).opCost, percent(q.opPercent)) << q.year;
    }
}

TEST_F(ShippedYear, NoFactorWhereNonePublished)
{
    struct Case { int year; const char* prov; };
    for (const auto& c : {Case{2013, "PE"}, Case{2016, "PE"}, Case{2016, "NB"}, Case{2016, "NF"}}) {
        runIn(c.year);
        EXPECT_FALSE(gstRemitFactors(tables(), cur(), c.prov).has_value()) << c.year << " " << c.prov;
    }
    EXPECT_EQ(noRemitFactorNotice("E", "PE", 2016), "No remittance factor is published for PE and 2016");
    EXPECT_EQ(noRemitFactorNotice("F", "PE", 2016), "Aucun facteur de remise n'est publié pour PE et 2016");
}

TEST_F(ShippedYear, SalesTaxBeforeAndAfterAChangeWithinTheYear)
{
    struct Case { int year; const char* prov; Date available; bool leased; double cost; double gst; double pst; };
    const Case cases[] = {
        // British Columbia: HST 12 % until 31 March 2013, then GST 5 % and PST 7 %.
        {2013, "BC", d(2013, 3, 31), false, 30000, 3600, 0},
        {2013, "BC", d(2013, 4, 1), false, 30000, 1500, 2100},
        {2013, "BC", d(2012, 6, 1), false, 30000, 3600, 0}, // available earlier: the year's first rates
        {2013, "BC", Date{}, false, 30000, 3600, 0},
        // Nova Scotia: HST 15 % until 31 March 2025, then 14 %.
        {2025, "NS", d(2025, 3, 31), false, 40000, 6000, 0},
        {2025, "NS", d(2025, 4, 1), false, 40000, 5600, 0},
        {2025, "NS", d(2025, 4, 1), true, 500, 70, 0},
        // Prince Edward Island: PST on the price plus GST until the HST of April 2013.
        {2013, "PE", d(2013, 1, 15), false, 20000, 1000, 2100},
        {2013, "PE", d(2013, 5, 1), false, 20000, 2800, 0},
        // Quebec from 2013: the QST on the price alone.
        {2023, "QC", d(2023, 1, 1), false, 40000, 2000, 3990},
        {2013, "QC", Date{}, false, 22500, 1125, 2244}, // 22,500 × 9.975 % = 2,244.38
        // Manitoba 8 % from July 2013, 7 % again from July 2019; Saskatchewan 6 % from 23 March 2017.
        {2013, "MB", d(2013, 7, 1), false, 20000, 1000, 1600},
        {2019, "MB", d(2019, 6, 30), false, 20000, 1000, 1600},
        {2019, "MB", d(2019, 7, 1), false, 20000, 1000, 1400},
        {2017, "SK", d(2017, 3, 22), false, 20000, 1000, 1000},
        {2017, "SK", d(2017, 3, 23), false, 20000, 1000, 1200},
    };
    for (const auto& c : cases) {
        runIn(c.year);
        const SalesTaxes t = provinceSalesTaxes(tables(), m(c.cost), c.leased, c.prov, cur(), c.available);
        EXPECT_EQ(t.gst, m(c.gst)) << c.year << " " << c.prov << " " << c.available.toIso();
        EXPECT_EQ(t.pst, m(c.pst)) << c.year << " " << c.prov << " " << c.available.toIso();
    }
    runIn(2013);
    EXPECT_TRUE(isHSTProv(tables(), "BC", d(2013, 3, 31)));
    EXPECT_FALSE(isHSTProv(tables(), "BC", d(2013, 4, 1)));
    EXPECT_EQ(pstStr(tables(), "BC", d(2013, 4, 1), '.'), "7%");
    EXPECT_EQ(gstStr(tables(), "BC", {}, '.'), "12%");
}

TEST_F(ShippedYear, PlanningYearWithoutATableUsesTheLastPublishedRates)
{
    runIn(2026);
    const YearTables& t = tables();
    EXPECT_EQ(t.plan.year, 2027);
    EXPECT_EQ(t.planRatesYear, 2026);
    EXPECT_FALSE(t.planPublished());
    EXPECT_EQ(t.plan.days, 365);
    EXPECT_EQ(t.plan.kmRate, m(0.34));
    EXPECT_FLOAT_EQ(gstRate(tables(), plan(), "NS"), 0.14f);
    EXPECT_EQ(planRatesNotice(tables(), "E"), "2027 rates are not yet published: 2026 rates used");
    EXPECT_EQ(planRatesNotice(tables(), "F"), "Les taux de 2027 ne sont pas encore publiés : taux de 2026 utilisés");
    runIn(2025);
    EXPECT_TRUE(tables().planPublished());
    EXPECT_EQ(planRatesNotice(tables(), "E"), "");
    // A planning year stands on the rates in force at the end of the year
    // before: Nova Scotia's 14 % from its first day.
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(KILVARA_SOURCE_DIR "/data/PROV2025.ini"), dir.filePath(QStringLiteral("PROV2025.ini"))));
    const YearTables own = readYearTables(dir.path(), 2025);
    EXPECT_EQ(own.planRatesYear, 2025);
    ASSERT_NE(own.plan.openingRates("NS"), nullptr);
    EXPECT_EQ(own.plan.openingRates("NS")->gstPercent, m(14));
}

// Whole benefits of one vehicle, worked out by hand from the published
// rates: cost basis = cost + taxes; standby charge = 2 % × basis × months
// (days ÷ 30, rounded); the personal km above half of the distance leave no
// reduction; operating cost = personal km × the year's rate; the GST/HST and
// QST included = the year's factors of each part, whole dollars.
TEST_F(ShippedYear, CompleteBenefitsWorkedOutByHand)
{
    struct Case {
        int year; const char* prov; double cost; Date available; int days; int total; int personal;
        double basis; double standby; double opCost; double benefit; double gstIncluded; double qstIncluded;
    };
    const Case cases[] = {
        // 2016, Ontario: 30,000 + HST 3,900; 366 days are 12 periods; 2 % × 33,900 × 12 = 8,136;
        // 20,000 km × 0.26 = 5,200; HST 8,136 × 12/112 = 871.71 and 5,200 × 9 % = 468.
        {2016, "ON", 30000, Date{}, 366, 30000, 20000, 33900, 8136, 5200, 13336, 872 + 468, 0},
        // 2023, Quebec: 40,000 + GST 2,000 + QST 3,990 (on the price alone) = 45,990;
        // 2 % × 45,990 × 12 = 11,037.60; 20,000 km × 0.33 = 6,600;
        // GST 11,038 × 4/104 = 424.54 and 6,600 × 3 % = 198; QST 11,038 × 9.975/109.975 = 1,001.19
        // and 6,600 × 6 % = 396.
        {2023, "QC", 40000, d(2023, 1, 1), 365, 30000, 20000, 45990, 11038, 6600, 17638, 425 + 198, 1001 + 396},
        // 2026, Nova Scotia, from 1 March: 50,000 + HST 14 % 7,000; 306 days are 10 periods;
        // 2 % × 57,000 × 10 = 11,400; 12,000 km × 0.34 = 4,080; HST 11,400 × 13/113 = 1,311.50
        // (just above the half) and 4,080 × 10 % = 408.
        {2026, "NS", 50000, d(2026, 3, 1), 306, 15000, 12000, 57000, 11400, 4080, 15480, 1312 + 408, 0},
    };
    for (const auto& c : cases) {
        runIn(c.year);
        Employee e;
        e.Prov = c.prov;
        Vehicle v;
        v.CostType = "C";
        v.Cost = m(c.cost);
        v.DateAvailable = c.available;
        const SalesTaxes t = provinceSalesTaxes(tables(), v.Cost, false, e.Prov, cur(), v.DateAvailable);
        v.GST = t.gst;
        v.PST = t.pst;
        v.DaysAvailableCur = static_cast<std::int16_t>(daysAvail(cur(), v));
        EXPECT_EQ(v.DaysAvailableCur, c.days) << c.year;
        v.TotalKmCur = c.total;
        v.PersonalKmCur = c.personal;
        const ReportVars r = calcTBVars(v, e, Company{}, cur(), rates());
        EXPECT_EQ(costBasis(v, e, Company{}, cur()), m(c.basis)) << c.year;
        EXPECT_EQ(r.TBSBCGross, m(c.standby)) << c.year;
        EXPECT_EQ(r.TBOpCostGross, m(c.opCost)) << c.year;
        EXPECT_EQ(r.TBTotal, m(c.benefit)) << c.year;
        const auto gst = gstRemitFactors(tables(), cur(), e.Prov);
        ASSERT_TRUE(gst.has_value());
        EXPECT_EQ(remittableTax(r.TBSBCGross, r.TBOpCostGross, *gst).total, m(c.gstIncluded)) << c.year;
        if (isQuebec(e)) {
            EXPECT_EQ(remittableTax(r.TBSBCGross, r.TBOpCostGross, qstRemitFactors(tables(), cur())).total,
                      m(c.qstIncluded))
                << c.year;
        }
    }
}

TEST(TaxYearSettings, TheYearAndItsSettingsFollowFromYearToYear)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    EXPECT_EQ(chosenTaxYear(store), 2011);
    store.set(setting::TaxYear, QStringLiteral("2026"));
    EXPECT_EQ(chosenTaxYear(store), 2026);
    EXPECT_EQ(chosenTaxYear(store, 2013), 2013); // --tax-year wins
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Kilvara Auto.ini"))));

    // 2025's settings: the language, a changed 2025 rate, a changed 2026 rate.
    {
        store.setYear(2025);
        store.set(setting::Language, QStringLiteral("F"));
        store.set(setting::KmRateThisYear, QStringLiteral("0.5"));
        store.set(setting::KmRateNextYear, QStringLiteral("0.4"));
    }
    store.startYear(2026);
    EXPECT_EQ(store.get(setting::Language), QStringLiteral("F"));
    EXPECT_EQ(store.get(setting::KmRateThisYear), QStringLiteral("0.4")); // 2026's rate as changed in 2025
    EXPECT_FALSE(store.contains(setting::KmRateNextYear));                  // 2027's from the table
    EXPECT_FALSE(store.contains(setting::KmRateThisYearSman));
    store.set(setting::Language, QStringLiteral("E"));
    store.startYear(2026); // an existing year's settings are kept
    EXPECT_EQ(store.get(setting::Language), QStringLiteral("E"));
    // A skipped year: 2028 starts from 2026's settings, at the table's rates.
    store.set(setting::KmRateNextYear, QStringLiteral("0.45"));
    store.startYear(2028);
    EXPECT_EQ(store.get(setting::Language), QStringLiteral("E"));
    EXPECT_FALSE(store.contains(setting::KmRateThisYear));
    EXPECT_FALSE(store.contains(setting::KmRateNextYear));
}

TEST(TaxYearSettings, ASettingThatIsNotAYearIsRefusedNamingTheSettingsFile)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    for (const char* text : {"2026x", "abc", "0", "99999", "", "2025,2026", "next", "+202", "1900"}) {
        store.set(setting::TaxYear, QString::fromUtf8(text));
        EXPECT_EQ(chosenTaxYear(store), std::nullopt) << text;
        EXPECT_EQ(chosenTaxYear(store, 2013), 2013) << text; // --tax-year wins
        const QString fault = taxYearSettingFault(store);
        EXPECT_TRUE(fault.contains(dir.filePath(QStringLiteral("Kilvara Auto.ini")))) << fault.toStdString();
        EXPECT_TRUE(fault.endsWith(QStringLiteral(" is not a year"))) << fault.toStdString();
    }
    store.set(setting::TaxYear, QStringLiteral(" 2026 "));
    EXPECT_EQ(chosenTaxYear(store), 2026);
}

TEST(TaxYearSettings, LastYearsSettingsThatCannotBeReadAreToldAndTheYearStartsFresh)
{
    QTemporaryDir dir;
    SettingsStore store(dir.path());
    // A file that cannot be read (a folder of its name: unreadable even to root).
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Kilvara Auto (2025).ini")));
    const QString said = store.startYear(2026);
    EXPECT_TRUE(said.contains(dir.filePath(QStringLiteral("Kilvara Auto (2025).ini")))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("cannot be read"))) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Kilvara Auto (2026).ini"))));
    // Once the year has settings of its own, nothing more is said.
    store.set(setting::Language, QStringLiteral("E"));
    EXPECT_TRUE(store.startYear(2026).isEmpty());
}

TEST(TaxYearSettings, SettingsThatCannotBeSavedAreToldOnceNamingTheFolder)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SettingsStore store(dir.filePath(QStringLiteral("a-file/kilvara-auto")));
    QStringList told;
    store.setUnsavedListener([&](const QString& text) { told << text; });
    store.set(setting::Language, QStringLiteral("F"));
    store.set(setting::MainLeft, QStringLiteral("10"));
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(dir.filePath(QStringLiteral("a-file/kilvara-auto")))) << told[0].toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Settings cannot be saved"))) << told[0].toStdString();
}
