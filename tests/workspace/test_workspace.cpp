// One run's workspace: the start-up steps and the current company and
// employee.

#include "workspace/workspace.h"

#include "store/engines/connection.h"
#include "store/store.h"

#include "engine/benefit.h"
#include "engine/days.h"
#include "engine/salestax.h"

#include "core/session.h"
#include "core/taxyear.h"
#include "settings/settings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QSqlQuery>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace kilvara {
namespace {

// Fixture: Zeta (ON, empty language code) is inserted before Acme (QC, 'F'). Zeta gets Bob,
// inserted without a language, and then Al with 'E'; Acme gets no employees. Because the rows go
// in out of name order, the tests can check the sorting.
struct WorkspaceTest : ::testing::Test {
    test::TempWorkspace folders;
    ScriptedInteraction user;
    Workspace ws{settings(), folders.dataDir()};
    Session& session = ws.session();
    SessionScope scope{session, user};

    void SetUp() override
    {
        ASSERT_TRUE(ws.openDatabase());
        store::Connection& db = ws.store().db();
        db.execute(QStringLiteral("INSERT INTO Company (Name1, Prov, Language) VALUES ('Zeta', 'ON', ''), ('Acme', 'QC', 'F')"));
        db.execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name) SELECT CompanyNumber, 'Bob' FROM Company "
                                  "WHERE Name1 = 'Zeta'"));
        db.execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name, Language) SELECT CompanyNumber, 'Al', 'E' "
                                  "FROM Company WHERE Name1 = 'Zeta'"));
        // Requeried so companyTree and moveToCompany see the two new companies.
        ws.store().companyRs().requery();
    }

    // Looks the company up by Name1 in the tree; returns 0 when no company has that name.
    long companyNamed(const char* name)
    {
        for (const auto& c : ws.companyTree())
            if (c.name1 == QLatin1String(name))
                return c.number;
        return 0;
    }
};

TEST_F(WorkspaceTest, TreeListsCompaniesAndTheirEmployeesByName)
{
    // Companies are sorted by name, Acme before Zeta, despite the insert order, and so are
    // employees, Al before Bob.
    const auto tree = ws.companyTree();
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].name1, QStringLiteral("Acme"));
    EXPECT_TRUE(tree[0].employees.empty());
    ASSERT_EQ(tree[1].employees.size(), 2u);
    EXPECT_EQ(tree[1].employees[0].name, QStringLiteral("Al"));
    EXPECT_EQ(tree[1].employees[1].name, QStringLiteral("Bob"));
}

TEST_F(WorkspaceTest, MovingToACompanyThenAnEmployeeAndRememberingIt)
{
    const long zeta = companyNamed("Zeta");
    ASSERT_TRUE(ws.moveToCompany(zeta));
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Zeta"));
    EXPECT_EQ(ws.currentEmployeeCount(), 2);
    EXPECT_EQ(ws.currentEmployeeName(), QStringLiteral("Al")); // the first by name
    const long bob = ws.companyTree()[1].employees[1].number;
    ASSERT_TRUE(ws.moveToEmployee(bob));
    EXPECT_EQ(ws.currentEmployeeName(), QStringLiteral("Bob"));
    // Moves to a number that does not exist return false and leave the current company and
    // employee as they were.
    EXPECT_FALSE(ws.moveToCompany(9999));
    EXPECT_EQ(ws.currentCompanyNumber(), zeta); // nothing moved
    EXPECT_FALSE(ws.moveToEmployee(9999));
    // The current company's number is written to the CurrentCompany setting.
    ws.saveCurrentCompany();
    EXPECT_EQ(settings().getInt(setting::CurrentCompany), zeta);
    ASSERT_TRUE(ws.moveToCompany(companyNamed("Acme")));
    // Acme has no employees, so after moving there is no current employee and the name is empty.
    EXPECT_FALSE(ws.hasCurrentEmployee());
    EXPECT_EQ(ws.currentEmployeeName(), QString());
}

TEST_F(WorkspaceTest, MissingLanguageCodesTakeTheWorkingLanguage)
{
    // With true the missing codes become 'F'. Companies ordered by Name1 give Acme 'F' and Zeta ''
    // → 'F'; employees ordered by Name give Al's 'E', kept, and Bob's missing code → 'F'.
    ws.fillMissingLanguageCodes(true);
    QStringList codes;
    for (const char* sql : {"SELECT Language FROM Company ORDER BY Name1", "SELECT Language FROM Employee ORDER BY Name"}) {
        QSqlQuery q = ws.store().db().select(QLatin1String(sql));
        while (q.next())
            codes << q.value(0).toString();
    }
    EXPECT_EQ(codes, (QStringList{"F", "F", "E", "F"}));
}

TEST_F(WorkspaceTest, ProvinceTablesAreCopiedAndAStoredRateThatIsNoNumberIsNamed)
{
    ws.installProvinceTables();
    EXPECT_TRUE(QFileInfo::exists(QDir(folders.dataDir()).filePath(QStringLiteral("PROV2011.ini"))));
    // loadRates gives an empty result on success. Once a stored rate does not parse as a number,
    // it returns that setting's name instead.
    EXPECT_FALSE(ws.loadRates());
    settings().set(setting::KmRateNextYear, QStringLiteral("abc"));
    EXPECT_EQ(ws.loadRates(), QStringLiteral("KmRateNextYear"));
}

TEST(WorkspaceOpening, AnEmptyFileIsToldInTheWorkingLanguageThenMadeANewDatabase)
{
    if (test::onServer())
        GTEST_SKIP() << "the data folder's files only";
    struct Case {
        bool french;
        std::string text; // "%s": the file
    } cases[] = {
        {false, "The database file %s is empty. It is made a new database without data."},
        {true, "Le fichier %s est vide. Il devient une nouvelle base de données sans données."},
    };
    for (Case& c : cases) {
        test::TempWorkspace folders;
        ScriptedInteraction user;
        // The file name comes from the settings year; an empty file of that name is made before
        // the workspace opens it.
        const QString path = QDir(folders.dataDir()).filePath(databaseFileName(settings().year()));
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.close();
        Workspace ws{settings(), folders.dataDir()};
        SessionScope scope{ws.session(), user, c.french};
        ASSERT_TRUE(ws.openDatabase());
        EXPECT_EQ(ws.companyCount(), 0);
        // The file's path is put in place of "%s" before the message is compared.
        c.text.replace(c.text.find("%s"), 2, path.toStdString());
        // Exactly one message must be shown, worded in the session's language, and then the new
        // database has no companies.
        ASSERT_EQ(user.transcript().size(), 1u) << c.french;
        EXPECT_EQ(user.transcript()[0].text, c.text);
        EXPECT_EQ(user.transcript()[0].title, applicationTitle(2011));
    }
}

} // namespace
// Two runs of different years in one process, side by side: each works
// with its own year's tables, per-km rates and settings, whatever the other
// does in between.
TEST(TwoRuns, EachYearGetsItsOwnFiguresSideBySide)
{
    // Two settings stores share one settings folder but hold different years; both workspaces
    // share one data folder.
    test::TempWorkspace folders;
    SettingsStore settings2011(folders.settingsDir());
    settings2011.setYear(2011);
    SettingsStore settings2026(folders.settingsDir());
    settings2026.setYear(2026);
    // This rate is set only in 2026's store; 2011's store must not see it.
    settings2026.set(setting::KmRateNextYear, QStringLiteral("0.5")); // 2027's rate, changed in 2026
    Workspace run2011(settings2011, folders.dataDir());
    Workspace run2026(settings2026, folders.dataDir());
    // Each run talks to its own user in its own language.
    ScriptedInteraction user2011, user2026;
    SessionScope french(run2011.session(), user2011, true);
    SessionScope english(run2026.session(), user2026, false);
    for (Workspace* run : {&run2011, &run2026}) {
        // Both calls return an empty result on success, so either failure stops the test.
        ASSERT_FALSE(run->installProvinceTables());
        ASSERT_FALSE(run->loadRates());
    }
    EXPECT_EQ(run2011.taxYear(), 2011);
    EXPECT_EQ(run2026.taxYear(), 2026);

    // A car bought in Ontario for 30,000 (HST 13 % in both years), driven
    // 30,000 km of which 20,000 personal, all year.
    struct Expected { Workspace* run; Year::Slot slot; int days; double opCost; double benefit; };
    // opCost is 20,000 personal km times the slot year's per-km rate, and the benefit is 8136 plus
    // opCost. For example, 2011 Cur: 20000 × 0.24 = 4800, total 12936. 2011's Plan year is 2012, a
    // leap year, hence 366 days. 2026's Plan year uses the 0.5 set above: 10000, total 18136.
    const Expected cases[] = {
        {&run2011, Year::Cur, 365, 20000 * 0.24, 8136 + 4800},
        {&run2026, Year::Cur, 365, 20000 * 0.34, 8136 + 6800},
        {&run2011, Year::Plan, 366, 20000 * 0.26, 8136 + 5200}, // 2012
        {&run2026, Year::Plan, 365, 20000 * 0.5, 8136 + 10000}, // 2027 at the rate set in 2026's settings
    };
    for (const Expected& c : cases) {
        const Year y = c.run->year(c.slot);
        Employee e;
        e.Prov = "ON";
        Vehicle v;
        v.CostType = "C";
        v.Cost = Money::fromInt(30000);
        // The taxes come from the run's own tables; the same GST and PST go into both the current
        // and plan fields.
        const SalesTaxes t = provinceSalesTaxes(c.run->tables(), v.Cost, false, e.Prov, y);
        v.GST = v.GSTPlan = t.gst;
        v.PST = v.PSTPlan = t.pst;
        v.DaysAvailableCur = v.DaysAvailablePlan = static_cast<std::int16_t>(daysAvail(y, v));
        v.TotalKmCur = v.TotalKmPlan = 30000;
        v.PersonalKmCur = v.PersonalKmPlan = 20000;
        // The rates come from the run under test, so each year's figures use only that run's
        // per-km rates.
        const ReportVars r = calcTBVars(v, e, Company{}, y, c.run->rates());
        EXPECT_EQ(v.DaysAvailableCur, c.days) << y.number();
        EXPECT_EQ(r.TBOpCostGross, Money::fromDouble(c.opCost)) << y.number();
        EXPECT_EQ(r.TBTotal, Money::fromDouble(c.benefit)) << y.number();
    }
    EXPECT_EQ(planRatesNotice(run2011.tables(), "E"), "");
    // The run for 2026 has no 2027 tables, so its plan year falls back to 2026 rates and a notice
    // says so; 2011's tables give none.
    EXPECT_EQ(planRatesNotice(run2026.tables(), "E"), "2027 rates are not yet published: 2026 rates used");
    // Nothing so far was shown to either user.
    EXPECT_TRUE(user2011.transcript().empty());
    EXPECT_TRUE(user2026.transcript().empty());

    // A message of each run goes to its own user, worded in its own language
    // and naming its own year.
    EXPECT_FALSE(run2011.bringForwardFrom(folders.path()));
    // The folder holds no previous-year database, so both calls fail. Each message goes to its own
    // user, in its own language, naming the year before the run's: 2010 for 2011 and 2025 for
    // 2026.
    EXPECT_FALSE(run2026.bringForwardFrom(folders.path()));
    ASSERT_EQ(user2011.texts().size(), 1u);
    ASSERT_EQ(user2026.texts().size(), 1u);
    EXPECT_EQ(user2011.texts()[0], "Le répertoire choisi ne contient pas une base de données Kilvara Auto de 2010.");
    EXPECT_EQ(user2026.texts()[0], "The selected folder does not contain a 2025 Kilvara Auto database file.");
}

} // namespace kilvara
