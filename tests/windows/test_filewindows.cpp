// The File menu's data commands in the windowed program: the import window,
// the bring-forward window, the copy to the planning year and the repair
// window, with scripted answers.

#include "records/recordsfixture.h"
#include "support/testsupport.h"

#include "windows/filecommands.h"
#include "windows/messageboxinteraction.h"
#include "windows/importwindow.h"
#include "windows/repairwindow.h"
#include "windows/rollfwdwindow.h"

#include <QComboBox>
#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

using namespace kilvara;

namespace {

// Opens the records fixture on one company, Acme, with one employee, Ann, whose file number A1
// lets imports keyed on FILENUMBER find her. The file choosers of FileCommands are replaced by
// hooks that return importPath or folderToChoose and note the folder the import chooser was opened
// in, so no real dialog appears.
class FileWindowsTest : public test::RecordsFixture {
protected:
    long company = 0;
    long employee = 0;

    void SetUp() override
    {
        RecordsFixture::SetUp();
        company = addCompany(QStringLiteral("Acme"));
        employee = addEmployee(company, QStringLiteral("Ann"));
        // Written straight to the table; reopen reloads the program's view so the windows see it.
        db().db().execute(QStringLiteral("UPDATE Employee SET FileNumber = 'A1' WHERE EmployeeNumber = ?"),
                          {static_cast<qlonglong>(employee)});
        reopen(company, employee);
        files()->chooseImportFile = [this](QWidget*, const QString& folder) {
            chosenFrom = folder;
            return importPath;
        };
        files()->chooseFolder = [this](QWidget*, const QString&) { return folderToChoose; };
    }

    static bool isOpen(QWidget* w) { return w && w->isVisible(); }
    // Found as a child of the main window, so the hooks set here reach the very object the menu
    // commands use.
    FileCommands* files() const { return main->findChild<FileCommands*>(); }
    QString writeFile(const QString& name, const QByteArray& text)
    {
        QFile f(tmp.file(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return f.fileName();
    }
    QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }
    QComboBox* combo(QWidget* w, const char* name) { return w->findChild<QComboBox*>(QLatin1String(name)); }
    bool saw(const std::string& piece) const
    {
        // Searches every text the scripted interaction has shown so far, so a message from an
        // earlier step still counts.
        const auto all = shown();
        return std::any_of(all.begin(), all.end(), [&](const std::string& t) { return t.find(piece) != std::string::npos; });
    }
    int rows(const char* table) { return sqlInt(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)); }
    QStringList treeEmployees()
    {
        QStringList names;
        // The tree's first top-level item holds the companies and its first child is the current
        // company, whose children are the employees; no company gives an empty list.
        QTreeWidgetItem* c = main->leftPanel()->tree()->topLevelItem(0)->child(0);
        for (int i = 0; c && i < c->childCount(); ++i)
            names << c->child(i)->text(0);
        return names;
    }
    // Opens the import window, chooses the file and the lists, presses Start.
    ImportWindow* runImport(const QString& path, int type, int key, int action)
    {
        trigger("mnuFileImport");
        ImportWindow* w = files()->importWindow();
        if (!w)
            return nullptr;
        // importPath must be set before the select button is clicked, since the button reads it
        // through the hook.
        importPath = path;
        button(w, "cmdSelectImportFile")->click();
        // The data type is set before the key because changing the type refills the key list;
        // index 0 is employees, 1 vehicles.
        combo(w, "cboDataType")->setCurrentIndex(type);
        combo(w, "cboLinkOn")->setCurrentIndex(key);
        combo(w, "cboAction")->setCurrentIndex(action);
        // Returns the window whether the import ran or was refused, so callers can inspect it and
        // close it.
        button(w, "cmdStart")->click();
        return w;
    }

    QString importPath;
    QString chosenFrom;
    QString folderToChoose;
};

TEST_F(FileWindowsTest, ImportWindowOpensAfterTheRecordWindowsCloseAndRemembersTheFolder)
{
    // An employee window is opened first, to show that the import command closes it.
    trigger("mnuEmployeeEdit");
    trigger("mnuFileImport");
    ImportWindow* w = files()->importWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(isOpen(records->employeeWindow()));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Import Data"));
    EXPECT_FALSE(button(w, "cmdStart")->isEnabled());
    EXPECT_TRUE(button(w, "cmdStart")->isDefault());
    EXPECT_FALSE(main->menuBar()->isEnabled()); // no second command while it is open
    EXPECT_EQ(combo(w, "cboLinkOn")->itemText(0), QStringLiteral("Employee file number"));
    combo(w, "cboDataType")->setCurrentIndex(1);
    EXPECT_EQ(combo(w, "cboLinkOn")->itemText(0), QStringLiteral("Serial # / Unit #"));
    EXPECT_EQ(combo(w, "cboAction")->itemText(0), QStringLiteral("Add vehicle"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblLink"))->text(), QStringLiteral("Update vehicles with matching"));

    // The file need not exist: choosing it alone enables Start and stores its folder, in native
    // separators, as the ImportDir setting, where the next choice opens.
    importPath = tmp.file(QStringLiteral("in/none.csv"));
    button(w, "cmdSelectImportFile")->click();
    EXPECT_TRUE(button(w, "cmdStart")->isEnabled());
    EXPECT_EQ(settings().get(setting::ImportDir), QDir::toNativeSeparators(tmp.file(QStringLiteral("in"))));
    w->close();
    EXPECT_TRUE(main->menuBar()->isEnabled());
    trigger("mnuFileImport");
    button(files()->importWindow(), "cmdSelectImportFile")->click();
    EXPECT_EQ(chosenFrom, QDir::toNativeSeparators(tmp.file(QStringLiteral("in"))));
}

// The progress bar that shows during an import takes no room from the
// instructions and the file line.
TEST_F(FileWindowsTest, ImportProgressBarLeavesTheFileLineAndInstructionsTheirRoom)
{
    main->show();
    trigger("mnuFileImport");
    ImportWindow* w = files()->importWindow();
    ASSERT_NE(w, nullptr);
    // A long path, so the file label wraps over several lines.
    importPath = tmp.file(QStringLiteral("payroll exports/automobile benefits/this year/") +
                          QStringLiteral("employees of the company for the import.csv"));
    // The window as the user sees it first: shown and laid out.
    QCoreApplication::processEvents();
    // Asking the layout for its height settles it as showing it would, before the file is chosen.
    w->layout()->totalHeightForWidth(w->width());
    button(w, "cmdSelectImportFile")->click();
    const auto whole = [w](const char* when) {
        for (const char* name : {"lblInstructions", "lblSourceFile"}) {
            auto* label = w->findChild<QLabel*>(QLatin1String(name));
            // A label is whole when it is at least as tall as its text needs at its current width.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name << " " << when;
        }
    };
    whole("chosen");
    QCoreApplication::processEvents();
    whole("shown");
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("prgImport"));
    ASSERT_NE(bar, nullptr);
    bar->setVisible(true); // as the import's first line is applied
    QCoreApplication::processEvents();
    w->layout()->activate();
    whole("importing");
    EXPECT_GE(bar->height(), bar->sizeHint().height());
}

TEST_F(FileWindowsTest, ImportRefusalsTellWhyAndLeaveTheDatabaseAlone)
{
    struct Case {
        const char* name;
        QByteArray text;
        int type;
        int key;
        const char* message;
    };
    const Case cases[] = {
        {"missing", {}, 0, 0, "Please select a file to import data from."},
        {"heading.csv", "FILENUMBER,Prov.\nB2,ON\n", 0, 0, "The heading PROV. is not valid for a EMPLOYEE import file"},
        {"blank.csv", "FILENUMBER,,PROV\nB2,x,ON\n", 0, 0, "There is a blank heading in the header line."},
        {"key.csv", "FILENUMBER,PROV\nB2,ON\n", 0, 1, "The import file requires a key field--either 'NAME' or 'FILENUMBER'."},
        {"link.csv", "SERIALNUMBER,COST\nS1,100\n", 1, 0, "The Vehicle import file requires a field to link"},
        {"ragged.csv", "FILENUMBER,PROV\nB2,ON,x\nB3,ON\n", 0, 0, "(The file is 'ragged'.)"},
        {"keyvalue.csv", "FILENUMBER,PROV\n,ON\n", 0, 0, "The key field (FILENUMBER) is missing on line  2."},
        {"number.csv", "FILENUMBER,PAYPERIODS\nB2,many\n", 0, 0, "Line  2, column  2 (PAYPERIODS) must be numeric."},
        {"long.csv", "FILENUMBER,PROV\nB2,ONT\n", 0, 0, "is too long. Maximum length is  2 characters."},
        {"date.csv", "FILENUMBER,SERIALNUMBER,DATEAVAILABLE\nA1,S1,soon\n", 1, 0, "(DATEAVAILABLE) is not a valid date."},
        {"lease.csv", "FILENUMBER,SERIALNUMBER,LEASED,COSTTYPE\nA1,S1,oui,C\n", 1, 0,
         "For leased vehicles, the COSTTYPE must be 'M' (monthly) or 'P' (period)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty text means no file: gone.csv is never written.
        const QString path = c.text.isEmpty() ? tmp.file(QStringLiteral("gone.csv")) : writeFile(QLatin1String(c.name), c.text);
        ImportWindow* w = runImport(path, c.type, c.key, 0);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(saw(c.message));
        // The database as SetUp left it: Ann alone, no vehicles, her province still ON.
        EXPECT_EQ(rows("Employee"), 1);
        EXPECT_EQ(rows("Vehicle"), 0);
        EXPECT_EQ(sqlText(QStringLiteral("SELECT Prov FROM Employee")), QStringLiteral("ON"));
        EXPECT_TRUE(w->isVisible()); // the user may correct the file and start again
        w->close();
    }
    EXPECT_TRUE(ui.allAnswersUsed());
}

TEST_F(FileWindowsTest, ImportWithoutACompanyIsRefused)
{
    // Employees go first, then the company; requery and openDatabase make the program see the
    // empty database.
    db().db().execute(QStringLiteral("DELETE FROM Employee"));
    db().db().execute(QStringLiteral("DELETE FROM Company"));
    db().companyRs().requery();
    ws.openDatabase();
    runImport(writeFile(QStringLiteral("e.csv"), "FILENUMBER\nB2\n"), 0, 0, 0);
    EXPECT_TRUE(saw("You need a company in this database in order to import data."));
    EXPECT_EQ(rows("Employee"), 0);
}

TEST_F(FileWindowsTest, EmployeeImportShowsTheNewEmployeesWithoutARestart)
{
    // A1 matches Ann and renames her, B2 is new: 2 records imported, 1 added.
    ui.yes().yes(); // Proceed with Import?, Update Current Company?
    runImport(writeFile(QStringLiteral("e.csv"), "FILENUMBER,NAME\nA1,Ann Lee\nB2,Bob\n"), 0, 0, 0);
    EXPECT_TRUE(saw("Procedure complete.\r\nRecords imported:  2\r\nRecords added:  1"));
    EXPECT_TRUE(saw("You must restart Kilvara Auto for the changes to be finalized."));
    EXPECT_EQ(treeEmployees(), (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Bob")}));
    EXPECT_EQ(main->employeeCountLabel()->text(), QStringLiteral(" 2 employees "));
    EXPECT_TRUE(ui.allAnswersUsed());
}

TEST_F(FileWindowsTest, ImportAsksTheCalculationQuestions)
{
    const QByteArray file = "FILENUMBER,SERIALNUMBER,DATEAVAILABLE,COST\nA1,S1,2011-07-01,20000\n";
    // The vehicle arrives 2011-07-01: with Yes the days available this year are computed,
    // 31+31+30+31+30+31 = 184, and GST is filled; with No the 365 stays and GST stays 0.
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        db().db().execute(QStringLiteral("DELETE FROM Vehicle"));
        ui.yes(); // Proceed with Import?
        // Three calculation questions per import, answered all Yes or all No.
        if (yes)
            ui.yes().yes().yes();
        else
            ui.no().no().no();
        ui.yes(); // Update Current Company?
        ImportWindow* w = runImport(writeFile(QStringLiteral("v.csv"), file), 1, 0, 0);
        ASSERT_TRUE(ui.allAnswersUsed());
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT DaysAvailableCur FROM Vehicle")), yes ? 184 : 365);
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT DaysAvailablePlan FROM Vehicle")), yes ? 366 : 366);
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT GST FROM Vehicle")) != 0, yes);
        w->close();
    }
    const auto& t = ui.transcript();
    const int asked = static_cast<int>(std::count_if(t.begin(), t.end(), [](const auto& s) {
        // rfind at position 0 is a starts-with test; two imports of three questions each give 6.
        return s.title.rfind("Calculation Option - ", 0) == 0;
    }));
    EXPECT_EQ(asked, 6);
}

TEST_F(FileWindowsTest, BringForwardRefusedCancelledAndCarriedOut)
{
    // Last year's file, with its own company, in another folder.
    const QString lastYear = tmp.file(QStringLiteral("old"));
    {
        // A Klv2011.mdb made with its own company, then renamed Klv2010.mdb, serves as the
        // previous year's file.
        store::Store old(settings(), 2011);
        ASSERT_TRUE(old.openDatabase({lastYear, {}}));
        old.db().execute(QStringLiteral("INSERT INTO Company (Name1, Prov, Language) VALUES ('Old Co', 'ON', 'E')"));
        old.close();
        ASSERT_TRUE(QFile::rename(lastYear + QStringLiteral("/Klv2011.mdb"), lastYear + QStringLiteral("/Klv2010.mdb")));
    }
    trigger("mnuFileRollFwd");
    RollFwdWindow* w = files()->rollFwdWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Bring Forward Previous Year's Data"));
    // The window starts on the data folder, which holds no 2010 file, so the first click is
    // refused.
    EXPECT_EQ(QDir(w->folder()), QDir(ws.dataFolder()));

    button(w, "cmdRollFwd")->click(); // the data folder holds no Klv2010.mdb
    EXPECT_TRUE(saw("The selected folder does not contain a 2010 Kilvara Auto database file."));
    EXPECT_TRUE(w->isVisible());

    folderToChoose = lastYear;
    button(w, "cmdBrowse")->click();
    // No at the warning cancels: the window stays and the current company is untouched.
    ui.no(); // WARNING!!
    button(w, "cmdRollFwd")->click();
    EXPECT_TRUE(saw("Procedure cancelled"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Acme"));

    ui.yes().yes(); // WARNING!!, Bring Planning Information Forward?
    button(w, "cmdRollFwd")->click();
    EXPECT_TRUE(saw("2010 data has been brought forward."));
    // Success closes the window, and the main window, its title and its tree switch to the company
    // brought forward.
    EXPECT_EQ(files()->rollFwdWindow(), nullptr);
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Old Co"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kilvara Auto (2011) - Old Co"));
    EXPECT_EQ(main->leftPanel()->tree()->topLevelItem(0)->child(0)->text(0), QStringLiteral("Old Co"));
    EXPECT_TRUE(ui.allAnswersUsed());
}

TEST_F(FileWindowsTest, CopyToPlanningWithAndWithoutReimbursementsAndCancelled)
{
    const long v = addVehicle(company, employee, QStringLiteral("Van"), 30000);
    // Current-year kilometres and reimbursement set and planning ones zeroed, so any copy shows in
    // the planning columns.
    db().db().execute(QStringLiteral("UPDATE Vehicle SET TotalKmCur = 12000, PersonalKmCur = 8000, TotalKmPlan = 0, "
                                     "PersonalKmPlan = 0, SBCReimbCur = 5000000, SBCReimbPlan = 0"));
    reopen(company, employee);
    auto planKm = [&] { return sqlInt(QStringLiteral("SELECT TotalKmPlan FROM Vehicle WHERE VehicleNumber = ?"),
                                      {static_cast<qlonglong>(v)}); };
    auto planReimb = [&] { return sqlInt(QStringLiteral("SELECT SBCReimbPlan FROM Vehicle")); };

    trigger("mnuEmployeeEdit");
    // A nonzero SBCReimbCur brings the reimbursement question; No at the last question leaves the
    // planning values at 0.
    ui.yes().yes().no(); // copy?, reimbursements?, OK to proceed? No
    trigger("mnuFileCurrentToPlanning");
    EXPECT_FALSE(isOpen(records->employeeWindow()));
    EXPECT_EQ(planKm(), 0);
    EXPECT_EQ(planReimb(), 0);

    ui.yes().yes().yes();
    trigger("mnuFileCurrentToPlanning");
    EXPECT_EQ(planKm(), 12000);
    EXPECT_EQ(planReimb(), 5000000);
    EXPECT_TRUE(saw("Done"));

    // With SBCReimbCur at 0 the reimbursement question is skipped: the copy takes 9000 km and
    // leaves SBCReimbPlan at 7, so over three runs the question is asked twice.
    db().db().execute(QStringLiteral("UPDATE Vehicle SET SBCReimbCur = 0, SBCReimbPlan = 7, TotalKmCur = 9000"));
    ui.yes().yes(); // no reimbursement question this time
    trigger("mnuFileCurrentToPlanning");
    EXPECT_EQ(planKm(), 9000);
    EXPECT_EQ(planReimb(), 7);
    const auto& t = ui.transcript();
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const auto& s) { return s.title == "Copy Reimbursements?"; }), 2);
    EXPECT_TRUE(ui.allAnswersUsed());
}

// Cancel is pressed at every check of the null scan.
class CancellingInteraction : public ScriptedInteraction {
public:
    // Answering true at every check makes the repair ask whether to cancel each time, so the
    // scripted No then Yes decide how far the scan goes.
    bool cancelRequested() override { return true; }
};

// Disabling the main window while a File window is open takes the focus
// from its tree; closing the window gives it back, so the main window's keys
// work at once.
TEST_F(FileWindowsTest, TheFocusComesBackWhenAFileWindowCloses)
{
    main->show();
    QApplication::setActiveWindow(main.get());
    QTreeWidget* tree = main->leftPanel()->tree();
    tree->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), tree);
    // Opening the repair window disables the main window, which takes the focus from the tree.
    trigger("mnuFileDatabaseRepair");
    RepairWindow* w = files()->repairWindow();
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), main.get());
    EXPECT_EQ(QApplication::focusWidget(), tree);
}

TEST_F(FileWindowsTest, RepairWithCancelAnsweredNoThenYes)
{
    // 100 employees with a NULL PayPeriods give the null scan enough checks that stopping early
    // leaves some unfixed.
    for (int i = 0; i < 100; ++i)
        db().db().execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name, PayPeriods) VALUES (?, 'x', NULL)"),
                          {static_cast<qlonglong>(company)});
    CancellingInteraction cancelling;
    // The cancelling interaction replaces the fixture's for the rest of the test.
    SessionScope cancelScope(session, cancelling);
    cancelling.no().yes(); // "Do you want to cancel Database Repair?"
    trigger("mnuFileDatabaseRepair");
    RepairWindow* w = files()->repairWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Database Repair"));
    QStringList steps;
    // doneItems is read at each dataChanged signal, so steps holds the last list reported before
    // the window closed.
    QObject::connect(w, &FileWindow::dataChanged, [&] { steps = w->doneItems(); });
    button(w, "cmdStart")->click();
    EXPECT_TRUE(cancelling.allAnswersUsed());
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Low-level repair"), QStringLiteral("Compacting database"),
                                  QStringLiteral("Checking database structures"), QStringLiteral("Fixing null values")}));
    EXPECT_EQ(files()->repairWindow(), nullptr);
    ASSERT_TRUE(ws.isOpen());
    const int left = sqlInt(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE PayPeriods IS NULL"));
    EXPECT_GT(left, 0);  // Yes stopped the scan
    EXPECT_LT(left, 100); // No let it go on past the first check
    EXPECT_EQ(cancelling.transcript().back().text.rfind("Procedure complete.\r\nOccurrences of null values: ", 0), 0u);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kilvara Auto (2011) - Acme"));
    // Ann plus the 100 inserted: the tree is reloaded after the repair.
    EXPECT_EQ(treeEmployees().size(), 101);
}

TEST_F(FileWindowsTest, WindowsInFrench)
{
    session.french = true;
    trigger("mnuFileImport");
    EXPECT_EQ(files()->importWindow()->windowTitle(), QStringLiteral("Importer les données"));
    EXPECT_EQ(button(files()->importWindow(), "cmdStart")->text(), QStringLiteral("&Commencer"));
    files()->importWindow()->close();
    trigger("mnuFileDatabaseRepair");
    // The repair window's title names the database path in native separators.
    EXPECT_EQ(files()->repairWindow()->windowTitle(),
              QStringLiteral("Réparer ") + QDir::toNativeSeparators(db().databasePath()));
    files()->repairWindow()->close();
    trigger("mnuFileRollFwd");
    EXPECT_EQ(button(files()->rollFwdWindow(), "cmdRollFwd")->text(), QStringLiteral("Procéder"));
    files()->rollFwdWindow()->close();
    session.french = false;
}

// File > costs/km as the user meets it, in both languages, on a machine whose
// own numbers take a decimal point: the real prompts, as wide as their title,
// propose the rates in the language's form and take them back in that form.
TEST_F(FileWindowsTest, PerKmPromptsUseTheLanguagesDecimalsAndFitTheirTitle)
{
    main->show();
    for (const bool french : {false, true}) {
        MessageBoxInteraction boxes(main.get());
        SessionScope scope(session, boxes, french);
        // Numbers in English form, with a decimal point, whatever the language of the prompts.
        session.numbers = NumberFormat::english();
        QStringList proposed, refusals;
        int prompts = 0, narrow = 0;
        QTimer timer;
        timer.setInterval(10);
        // The timer fires inside the modal loops the menu command starts; a message box counts as
        // a refusal and is accepted so the command can go on.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                refusals << box->text();
                box->accept();
                return;
            }
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            if (!dialog || !dialog->isVisible())
                return;
            proposed << dialog->textValue();
            // Room for the title and the title bar's buttons.
            if (dialog->width() < dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 100)
                ++narrow;
            auto* edit = dialog->findChild<QLineEdit*>();
            // Only the first prompt is edited; the other three are accepted as proposed.
            if (++prompts == 1) {
                edit->selectAll();
                QTest::keyClicks(edit, french ? QStringLiteral("0,25") : QStringLiteral("0.27"));
            }
            QTest::keyClick(edit, Qt::Key_Return); // the others as proposed
        });
        timer.start();
        trigger("mnuFileGetConstants");
        timer.stop();
        EXPECT_EQ(prompts, 4) << french;
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(u'|').toStdString();
        EXPECT_EQ(narrow, 0) << french;
        // Rates are kept in ten-thousandths: 0.27 gives 2700 and 0,25 gives 2500.
        EXPECT_EQ(ws.rates().thisYear, Money::fromUnits(french ? 2500 : 2700));
        ASSERT_FALSE(proposed.isEmpty());
        // The French round runs after the English one stored 0.27, so its first proposal is that
        // rate written 0,27; the English round proposes the shipped rate.
        EXPECT_EQ(proposed.front(), french ? QStringLiteral("0,27") : QString::fromStdString(test::shippedRates().thisYear.toPlainString()));
        // No proposal uses the other language's decimal mark.
        for (const QString& p : proposed)
            EXPECT_FALSE(p.contains(french ? u'.' : u',')) << p.toStdString();
    }
}

} // namespace
