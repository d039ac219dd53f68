/*
 * Tests the start-up sequence: the working-language question, the refusal of a second running copy
 * through a lock file, per-km rates taken from settings, the database opening, and the
 * company/employee tree the main window builds. The fixture creates a GUI app, a temporary
 * workspace, scripted answers and a Workspace bound to the settings and data folder. Each test
 * makes a StartUp and calls run(), which returns false when the program must not continue. The
 * TreeNavigation fixture fills the database before start-up and then moves through the tree.
 */
#include "windows/leftpanel.h"
#include "windows/mainwindow.h"
#include "windows/recordchild.h"
#include "windows/startup.h"
#include "settings/perkmrates.h"
#include "settings/settings.h"
#include "core/session.h"
#include "workspace/workspace.h"
#include "guitest.h"
#include "store/store.h"
#include "support/testsupport.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSysInfo>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kilvara;

namespace {

// The exact prompt text, line break included, that inputs() compares against.
const char* kLanguagePrompt = "Language / Langue\r\n(E=English, F=Français):";

class StartUpTest : public ::testing::Test {
protected:
    // The store is closed when a test ends, while the workspace is still alive.
    ~StartUpTest() override { workspace.store().close(); }

    // Every StartUp uses the same lock path, so a lock held by the test itself counts as another
    // running copy.
    std::unique_ptr<StartUp> startUp()
    {
        return std::make_unique<StartUp>(ui, workspace, ws.file(QStringLiteral("kilvara-auto.lock")));
    }

    // Collects the text of each working-language input in the order asked, so its size counts how
    // often the question came.
    std::vector<std::string> inputs() const
    {
        std::vector<std::string> asked;
        for (const auto& shown : ui.transcript())
            if (shown.kind == "input" && shown.question == Question::WorkingLanguage)
                asked.push_back(shown.text);
        return asked;
    }

    test::GuiApp app;
    test::TempWorkspace ws;
    ScriptedInteraction ui;
    // Members are built in declaration order: the workspace needs ws's data folder, the session
    // reference needs the workspace, and the scope needs both.
    Workspace workspace{settings(), ws.dataDir()};
    Session& session = workspace.session();
    SessionScope scope{session, ui};
};

TEST_F(StartUpTest, FirstStartAsksTheLanguageAndAcceptsLowerCaseE)
{
    // A lower-case "e" is accepted and stored in upper case as "E".
    ui.text("e");
    auto s = startUp();
    ASSERT_TRUE(s->run());
    EXPECT_EQ(inputs(), std::vector<std::string>{kLanguagePrompt});
    EXPECT_EQ(ui.transcript().front().title, "Kilvara Auto (2011)");
    EXPECT_EQ(settings().get(setting::Language), QStringLiteral("E"));
    EXPECT_FALSE(session.french);
    ASSERT_NE(s->mainWindow(), nullptr);
    EXPECT_TRUE(s->mainWindow()->isVisible());
    EXPECT_TRUE(s->databaseOpened());
    EXPECT_EQ(s->mainWindow()->windowTitle(), QStringLiteral("Kilvara Auto (2011)"));
    EXPECT_EQ(s->mainWindow()->menuItem(QStringLiteral("mnuFileExit"))->text(), QStringLiteral("E&xit"));
}

TEST_F(StartUpTest, AnswerOtherThanEOrFIsAskedAgain)
{
    // "English" and " f" are rejected and asked again; "f" is accepted on the third try.
    ui.text("English").text(" f").text("f");
    auto s = startUp();
    ASSERT_TRUE(s->run());
    EXPECT_EQ(inputs().size(), 3u);
    EXPECT_EQ(settings().get(setting::Language), QStringLiteral("F"));
    EXPECT_TRUE(session.french);
}

TEST_F(StartUpTest, StoredLowerCaseFStartsInFrenchWithoutAQuestion)
{
    // A stored lower-case "f" needs no question and starts in French.
    settings().set(setting::Language, QStringLiteral("f"));
    auto s = startUp();
    ASSERT_TRUE(s->run());
    EXPECT_TRUE(inputs().empty());
    EXPECT_TRUE(session.french);
    EXPECT_EQ(s->mainWindow()->menuItem(QStringLiteral("mnuFileExit"))->text(), QStringLiteral("&Quitter"));
    EXPECT_EQ(s->mainWindow()->leftPanel()->tree()->topLevelItem(0)->text(0), QStringLiteral("Compagnies"));
    EXPECT_TRUE(s->mainWindow()->leftPanel()->openWindowsLabel()->text().isEmpty());
}

TEST_F(StartUpTest, EmptyOrCancelledAnswerEndsBeforeAnyWindow)
{
    // Both an empty answer and a cancelled prompt end the run before any window exists and store
    // no language.
    for (std::optional<std::string> answer : {std::optional<std::string>(""), std::optional<std::string>()}) {
        ui.text(answer);
        auto s = startUp();
        EXPECT_FALSE(s->run());
        EXPECT_EQ(s->mainWindow(), nullptr);
        EXPECT_FALSE(settings().contains(setting::Language));
    }
}

TEST_F(StartUpTest, SecondCopyIsRefusedAfterTheLanguageQuestion)
{
    // The test holds the lock itself. The language is cleared on each pass so the question is
    // asked again before the refusal.
    QLockFile running(ws.file(QStringLiteral("kilvara-auto.lock")));
    ASSERT_TRUE(running.tryLock(0));
    for (const char* language : {"E", "F"}) {
        ui.text(language);
        settings().set(setting::Language, QString());
        auto s = startUp();
        EXPECT_FALSE(s->run());
        EXPECT_EQ(s->mainWindow(), nullptr);
        const auto& refusal = ui.transcript().back();
        EXPECT_EQ(refusal.kind, "tell");
        EXPECT_EQ(refusal.title, "Kilvara Auto");
        EXPECT_EQ(refusal.icon, Icon::Warning);
        EXPECT_EQ(refusal.text, *language == 'E' ? "Kilvara Auto is already running" : "Kilvara Auto marche déjà.");
        // The chosen language is stored even though the start is refused.
        EXPECT_EQ(settings().get(setting::Language), QLatin1String(language)); // written before the refusal
    }
}

TEST_F(StartUpTest, LockLeftByACrashedCopyDoesNotStopTheStart)
{
    // A lock file naming a process that has ended.
    QProcess gone;
    // Gets the id of a process that has already ended, then writes a lock file naming it in
    // QLockFile's layout (pid, application name, host name), so the lock is stale.
    gone.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QFile lock(ws.file(QStringLiteral("kilvara-auto.lock")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(pid) + "\nkilvara-auto\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    settings().set(setting::Language, QStringLiteral("E"));
    auto s = startUp();
    EXPECT_TRUE(s->run());
    EXPECT_NE(s->mainWindow(), nullptr);
}

TEST_F(StartUpTest, StoredPerKmRatesReplaceTheBuiltInOnes)
{
    settings().set(setting::Language, QStringLiteral("E"));
    // Only the stored rate replaces its built-in value: "0.3" becomes Money::fromUnits(3000),
    // while thisYear keeps the shipped rate.
    settings().set(setting::KmRateNextYearSman, QStringLiteral("0.3"));
    auto s = startUp();
    ASSERT_TRUE(s->run());
    EXPECT_EQ(workspace.rates().thisYear, test::shippedRates().thisYear);
    EXPECT_EQ(workspace.rates().nextYearSman, Money::fromUnits(3000));
}

TEST_F(StartUpTest, StoredRateThatIsNotANumberStopsBeforeTheDatabase)
{
    settings().set(setting::Language, QStringLiteral("E"));
    // A rate that is not a number shows an error titled "KlvW.Main" that begins "Type mismatch
    // (13)". run() still returns true with the window shown, but the database is not opened.
    settings().set(setting::KmRateThisYearSman, QStringLiteral("abc"));
    ui.ok(); // the error message
    auto s = startUp();
    EXPECT_TRUE(s->run());
    EXPECT_NE(s->mainWindow(), nullptr); // the window stays
    EXPECT_FALSE(s->databaseOpened());
    ASSERT_FALSE(ui.transcript().empty());
    EXPECT_EQ(ui.transcript().back().title, "KlvW.Main");
    EXPECT_EQ(ui.transcript().back().text.rfind("Type mismatch (13)", 0), 0u);
}

TEST_F(StartUpTest, TreeShowsCompaniesAndUnnamedEmployeesAndLanguageCodesAreFilled)
{
    settings().set(setting::Language, QStringLiteral("F"));
    {
        // The database is filled through a separate store that closes at the end of the block,
        // before start-up opens it. The NULL and empty language codes are what start-up must fill
        // in.
        store::Store db(settings(), settings().year());
        ASSERT_TRUE(db.openDatabase({dataFolder(), databaseServer()}));
        db.db().execute(QStringLiteral("INSERT INTO Company (Name1, Prov) VALUES ('Zeta Ltd', 'ON'), ('Acme', 'QC')"));
        db.db().execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name) SELECT CompanyNumber, '' FROM "
                                       "Company WHERE Name1 = 'Acme'"));
        db.db().execute(QStringLiteral("UPDATE Company SET Language = NULL"));
        db.db().execute(QStringLiteral("UPDATE Employee SET Language = ''"));
    }
    auto s = startUp();
    ASSERT_TRUE(s->run());
    QTreeWidget* tree = s->mainWindow()->leftPanel()->tree();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    // Companies are listed by name, so Acme comes before Zeta even though it was inserted second.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Acme"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Zeta Ltd"));
    ASSERT_EQ(root->child(0)->childCount(), 1);
    // In the working language, as the employee window names it.
    EXPECT_EQ(root->child(0)->child(0)->text(0), QString::fromUtf8("(Nouvel(le) employé(e))"));
    EXPECT_EQ(s->mainWindow()->windowTitle(), QStringLiteral("Kilvara Auto (2011) - Acme"));

    QSqlQuery q = workspace.store().db().select(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM Company WHERE Language = 'F') + "
                       "(SELECT COUNT(*) FROM Employee WHERE Language = 'F')"));
    ASSERT_TRUE(q.next());
    // Two companies and one employee got "F", the working language, which makes 3.
    EXPECT_EQ(q.value(0).toInt(), 3);
}

} // namespace

namespace {

class TreeNavigation : public StartUpTest {
protected:
    // Acme (QC) has no employees and Zeta has Bob; sorted, root's child(0) is Acme and child(1) is
    // Zeta with Bob below it. Start-up leaves Acme current.
    void SetUp() override
    {
        settings().set(setting::Language, QStringLiteral("E"));
        {
            store::Store db(settings(), settings().year());
            ASSERT_TRUE(db.openDatabase({dataFolder(), databaseServer()}));
            db.db().execute(QStringLiteral("INSERT INTO Company (Name1, Prov) VALUES ('Acme', 'QC'), ('Zeta', 'ON')"));
            db.db().execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name) SELECT CompanyNumber, 'Bob' "
                                           "FROM Company WHERE Name1 = 'Zeta'"));
        }
        s = startUp();
        ASSERT_TRUE(s->run());
        w = s->mainWindow();
        root = w->leftPanel()->tree()->topLevelItem(0);
    }

    std::unique_ptr<StartUp> s;
    MainWindow* w = nullptr;
    QTreeWidgetItem* root = nullptr;
};

TEST_F(TreeNavigation, ChoosingAnEmployeeMakesItsCompanyAndItCurrent)
{
    EXPECT_EQ(workspace.currentCompanyName(), QStringLiteral("Acme"));
    w->leftPanel()->tree()->setCurrentItem(root->child(1)->child(0));
    w->moveToSelectedItem();
    EXPECT_EQ(workspace.currentCompanyName(), QStringLiteral("Zeta"));
    EXPECT_EQ(workspace.currentEmployeeName(), QStringLiteral("Bob"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kilvara Auto (2011) - Zeta"));
    EXPECT_EQ(w->employeeLabel()->text(), QStringLiteral("Bob"));
}

// A record window whose user chooses to stay on its record.
class StayingChild : public QWidget, public RecordChild {
public:
    Level recordLevel() const override { return VehicleLevel; }
    // Declining to leave the record makes the main window cancel the move.
    bool mayLeaveRecord() override { return false; }
};

TEST_F(TreeNavigation, CancelledSaveQuestionKeepsTheCurrentRecords)
{
    w->showChild(new StayingChild);
    w->leftPanel()->tree()->setCurrentItem(root->child(1)->child(0));
    w->moveToSelectedItem();
    EXPECT_EQ(workspace.currentCompanyName(), QStringLiteral("Acme"));
    // The selection is put back on the company that is still current.
    EXPECT_EQ(w->leftPanel()->tree()->currentItem(), root->child(0));
}

TEST_F(TreeNavigation, CompanyGoneFromTheDatabaseIsReported)
{
    // The company is deleted and the recordset requeried while the tree still shows its item, so
    // choosing it cannot be located.
    workspace.store().db().execute(QStringLiteral("DELETE FROM Company WHERE Name1 = 'Zeta'"));
    workspace.store().companyRs().requery();
    w->leftPanel()->tree()->setCurrentItem(root->child(1));
    w->moveToSelectedItem();
    ASSERT_FALSE(ui.transcript().empty());
    EXPECT_EQ(ui.transcript().back().text, "Cannot locate selected company. Exit Kilvara Auto and try again.");
    EXPECT_EQ(ui.transcript().back().title, "Error");
    EXPECT_EQ(workspace.currentCompanyName(), QStringLiteral("Acme"));
}

TEST_F(TreeNavigation, ClosingRemembersTheCurrentCompany)
{
    w->leftPanel()->tree()->setCurrentItem(root->child(1));
    w->moveToSelectedItem();
    const long zeta = workspace.currentCompanyNumber();
    // Closing the main window stores the current company's number.
    w->close();
    EXPECT_EQ(settings().getInt(setting::CurrentCompany), zeta);
}

} // namespace
