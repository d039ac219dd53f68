/*
 * Drives the company record window through the records fixture and checks the results in the
 * database and in the texts shown. The tests cover the caption and current employee, the save
 * question on navigation, the modified mark, clearing the dealership, and passing the average cost
 * on to salesperson vehicles. They also cover deletion prompts, the defaults of a new company,
 * limits on pay periods to date, closing the main window, and the language code helpers. Each test
 * inserts rows by SQL and opens the window with openOn. Answers are queued on ui before the action
 * that asks for them, and allAnswersUsed confirms that each queued answer was taken.
 */
#include "recordsfixture.h"

#include "records/companyrules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTreeWidget>

using namespace kilvara;

namespace {

class CompanyWindowTest : public test::RecordsFixture {
protected:
    // Makes the company current, rebuilds the tree, then opens the window through the menu.
    // EXPECT_NE rather than ASSERT lets a null window return to the caller.
    CompanyWindow* openOn(long company)
    {
        reopen(company);
        trigger("mnuCompanyEdit");
        CompanyWindow* w = records->companyWindow();
        EXPECT_NE(w, nullptr);
        return w;
    }
};

TEST_F(CompanyWindowTest, EditShowsTheCompanyAndTheCaption)
{
    const long acme = addCompany(QStringLiteral("Acme"));
    addEmployee(acme, QStringLiteral("Zed"));
    addEmployee(acme, QStringLiteral("Ann"));
    CompanyWindow* w = openOn(acme);
    EXPECT_EQ(w->box(CompanyField::Name1)->text(), QStringLiteral("Acme"));
    EXPECT_EQ(w->province()->currentText(), QStringLiteral("ON"));
    EXPECT_FALSE(w->isChanged());
    // The year in the caption is the fixture's default run year.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kilvara Auto (2011) - Acme"));
    // Opening the company makes its first employee by name current.
    EXPECT_EQ(ws.currentEmployeeName(), QStringLiteral("Ann"));
    // The count label is padded with a space on each side.
    EXPECT_EQ(main->employeeCountLabel()->text(), QStringLiteral(" 2 employees "));
}

TEST_F(CompanyWindowTest, SaveQuestionAnswers)
{
    const long a = addCompany(QStringLiteral("Acme"));
    addCompany(QStringLiteral("Beta"));
    CompanyWindow* w = openOn(a);

    // Yes with a record that fails its check counts as Cancel: nothing moves.
    w->box(CompanyField::FileNumber)->setText(QStringLiteral("F-1"));
    // "XX" is not a province code, so the record fails its check.
    w->province()->setCurrentText(QStringLiteral("XX"));
    ui.yesNoCancel(Reply::Yes);
    // Moving asks the save question. Yes followed by a failed check leaves the company unchanged
    // and keeps the edits.
    w->moveNext();
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Acme"));
    EXPECT_TRUE(w->isChanged());
    EXPECT_EQ(shown().back(), "Please enter a valid province code.");

    // No forgets the changes and moves on.
    ui.yesNoCancel(Reply::No);
    w->moveNext();
    EXPECT_EQ(ui.transcript().back().kind, "yesnocancel");
    EXPECT_EQ(ui.transcript().back().question, Question::SaveChanges);
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Beta"));
    // Acme's file number is still empty, because "F-1" was dropped by the No answer.
    EXPECT_EQ(sqlText(QStringLiteral("SELECT FileNumber FROM Company WHERE Name1 = 'Acme'")), QString());

    // Yes with a good record saves it.
    w->box(CompanyField::FileNumber)->setText(QStringLiteral("F-2"));
    ui.yesNoCancel(Reply::Yes);
    // Starting from Beta, Yes saves "F-2" to Beta before moving back to Acme.
    w->movePrevious();
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Acme"));
    EXPECT_EQ(sqlText(QStringLiteral("SELECT FileNumber FROM Company WHERE Name1 = 'Beta'")), QStringLiteral("F-2"));
    EXPECT_TRUE(ui.allAnswersUsed());
}

TEST_F(CompanyWindowTest, TheTitleMarksUnsavedChangesUntilTheyAreSaved)
{
    // The main window is shown so the frame's title and modified mark are real.
    main->show();
    CompanyWindow* w = openOn(addCompany(QStringLiteral("Acme")));
    const auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    // "[*]" is Qt's placeholder for the modified mark in a window title.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Company Information[*]"));
    EXPECT_FALSE(frame->isWindowModified());
    w->box(CompanyField::City)->setText(QStringLiteral("Laval"));
    EXPECT_TRUE(frame->isWindowModified());
    // The list of open windows names it without the mark.
    main->loadOpenWindowsList();
    const QListWidget* open = main->leftPanel()->openWindows();
    ASSERT_EQ(open->count(), 1);
    EXPECT_EQ(open->item(0)->text(), QStringLiteral("Company Information"));
    w->save();
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_EQ(sqlText(QStringLiteral("SELECT City FROM Company")), QStringLiteral("Laval"));
}

TEST_F(CompanyWindowTest, NavigationAtTheEndsAsksNothing)
{
    const long a = addCompany(QStringLiteral("Acme"));
    addCompany(QStringLiteral("Beta"));
    CompanyWindow* w = openOn(a);
    w->box(CompanyField::FileNumber)->setText(QStringLiteral("changed"));
    // Already at the first company, moveFirst and movePrevious do not move, so nothing is asked
    // despite the edit.
    w->moveFirst();
    w->movePrevious();
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Acme"));
    EXPECT_TRUE(ui.transcript().empty());
    // The keys of the window run the same commands.
    ui.yesNoCancel(Reply::No);
    w->runButton(QStringLiteral("last"));
    EXPECT_EQ(ws.currentCompanyName(), QStringLiteral("Beta"));
    // At the last company moveNext asks nothing, so the single queued No was the one used by the
    // "last" button.
    w->moveNext();
    EXPECT_TRUE(ui.allAnswersUsed());
}

TEST_F(CompanyWindowTest, DealershipQuestionBothWays)
{
    // Each pass adds a new company, so companies from the first pass remain in the database during
    // the second.
    for (const bool yes : {true, false}) {
        const long c = addCompany(yes ? QStringLiteral("Yes Motors") : QStringLiteral("No Motors"),
                                  QStringLiteral("ON"), true);
        const long s1 = addEmployee(c, QStringLiteral("Sal"), QStringLiteral("ON"), true);
        addEmployee(c, QStringLiteral("Sue"), QStringLiteral("ON"), true);
        const long v = addVehicle(c, s1, QStringLiteral("Demo"), 30000);
        CompanyWindow* w = openOn(c);
        // The company starts as a dealer, so the click clears the dealership. The answer is queued
        // after the click because the question comes with save, when salespersons exist.
        w->dealership()->click();
        yes ? ui.yes() : ui.no();
        w->save();
        // Yes clears the salesperson flag of both employees and the dealership. No keeps both
        // employees as salespersons and the company as a dealer.
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE CompanyNumber = ? AND Salesperson <> 0"),
                         {static_cast<qlonglong>(c)}),
                  yes ? 0 : 2);
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT Dealership FROM Company WHERE CompanyNumber = ?"),
                         {static_cast<qlonglong>(c)}) != 0,
                  !yes);
        EXPECT_EQ(w->dealership()->isChecked(), !yes);
        EXPECT_EQ(w->box(CompanyField::AveCostCurr)->isEnabled(), !yes); // the average costs go with the box
        // The vehicles stay as they were.
        EXPECT_EQ(sqlText(QStringLiteral("SELECT Description FROM Vehicle WHERE VehicleNumber = ?"),
                          {static_cast<qlonglong>(v)}),
                  QStringLiteral("Demo"));
        if (!yes) {
            EXPECT_EQ(shown().back(), "Company will remain a dealership/leasing business.");
        }
        EXPECT_TRUE(ui.allAnswersUsed());
    }
}

TEST_F(CompanyWindowTest, ClearingTheDealershipWithoutSalespersonsAsksNothing)
{
    const long c = addCompany(QStringLiteral("Acme"), QStringLiteral("ON"), true);
    addEmployee(c, QStringLiteral("Ann"));
    CompanyWindow* w = openOn(c);
    w->dealership()->click();
    // Clearing the dealership disables the current average cost as soon as the box is clicked.
    EXPECT_FALSE(w->box(CompanyField::AveCostCurr)->isEnabled()); // the average costs go with the dealership
    w->save();
    EXPECT_TRUE(ui.transcript().empty());
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT Dealership FROM Company")), 0);
}

TEST_F(CompanyWindowTest, AverageCostGoesToEveryVehicleOfEverySalesperson)
{
    // 25000 * 10000 units is $25,000, the same stored value addVehicle gives a cost of 25000.
    const long c = addCompany(QStringLiteral("Motors"), QStringLiteral("ON"), true, 25000 * 10000LL);
    const long s1 = addEmployee(c, QStringLiteral("Sal"), QStringLiteral("ON"), true);
    const long s2 = addEmployee(c, QStringLiteral("Sam"), QStringLiteral("ON"), true);
    const long clerk = addEmployee(c, QStringLiteral("Clerk"));
    // Three vehicles for s1 and one for s2 make four salesperson vehicles.
    for (long e : {s1, s1, s1, s2})
        addVehicle(c, e, QStringLiteral("Any description"), 25000);
    addVehicle(c, clerk, QStringLiteral("Own car"), 18000);
    CompanyWindow* w = openOn(c);
    w->box(CompanyField::AveCostPlan)->setText(QStringLiteral("40000")); // the planning year's is never passed on
    w->save();
    // After only the planning cost changed, the four salesperson vehicles still cost $25,000.
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle WHERE Cost = ?"), {25000 * 10000LL}), 4);
    // Typed with a thousands comma. It is stored as 31500 * 10000, and the box shows "31,500"
    // again after the save.
    w->box(CompanyField::AveCostCurr)->setText(QStringLiteral("31,500"));
    w->save();
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle WHERE Cost = ?"), {31500 * 10000LL}), 4);
    // The clerk is not a salesperson, so that vehicle keeps its $18,000.
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle WHERE Cost = ?"), {18000 * 10000LL}), 1);
    EXPECT_EQ(w->box(CompanyField::AveCostCurr)->text(), QStringLiteral("31,500"));
}

TEST_F(CompanyWindowTest, NewAverageCostReachesTheOpenVehicleWindow)
{
    const long c = addCompany(QStringLiteral("Motors"), QStringLiteral("ON"), true, 25000 * 10000LL);
    const long sal = addEmployee(c, QStringLiteral("Sal"), QStringLiteral("ON"), true);
    addVehicle(c, sal, QStringLiteral("Old demo"), 25000, QStringLiteral("2010-06-01"));
    const long demo = addVehicle(c, sal, QStringLiteral("Demo"), 25000);
    CompanyWindow* w = openOn(c);
    trigger("mnuVehiclesEdit");
    VehicleWindow* v = records->vehicleWindow();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Demo"));
    EXPECT_EQ(v->box(VehicleField::Cost)->text(), QStringLiteral("25,000"));

    w->box(CompanyField::AveCostCurr)->setText(QStringLiteral("31500"));
    w->save();
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Demo")); // still the vehicle shown before
    EXPECT_EQ(v->box(VehicleField::Cost)->text(), QStringLiteral("31,500"));
    // Refreshing the cost shown does not mark the vehicle window as changed.
    EXPECT_FALSE(v->isChanged());

    // Unsaved typing in the vehicle window stays, with the new cost beside it.
    v->box(VehicleField::SerialNumber)->setText(QStringLiteral("SN-1"));
    // The serial number typed but not saved must survive the refresh that brings in 33,000.
    w->box(CompanyField::AveCostCurr)->setText(QStringLiteral("33000"));
    w->save();
    EXPECT_EQ(v->box(VehicleField::Cost)->text(), QStringLiteral("33,000"));
    EXPECT_TRUE(v->isChanged());
    v->save();
    EXPECT_EQ(sqlText(QStringLiteral("SELECT SerialNumber FROM Vehicle WHERE VehicleNumber = ?"), {qlonglong(demo)}),
              QStringLiteral("SN-1"));
    // Both of the salesperson's vehicles, including the one the window did not show, carry the new
    // cost.
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle WHERE Cost = ?"), {33000 * 10000LL}), 2);
}

TEST_F(CompanyWindowTest, DeletionAsksByTheNumberOfEmployees)
{
    // No employees gives one question, one employee gives a different question, and five give that
    // question plus a second naming the count.
    struct Case {
        int employees;
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {0, {"OK to delete company Gone?"}},
        {1, {"OK to delete the company Gone and all its employee records?"}},
        {5, {"OK to delete the company Gone and all its employee records?",
             " 5 employee records will be permanently deleted. Are you sure?"}},
    };
    for (const Case& k : cases) {
        const long keep = addCompany(QStringLiteral("Alpha"));
        const long gone = addCompany(QStringLiteral("Gone"));
        // Each employee gets a car, so the vehicle count also shows that vehicles are deleted
        // along with employees.
        for (int i = 0; i < k.employees; ++i)
            addVehicle(gone, addEmployee(gone, QStringLiteral("E%1").arg(i)), QStringLiteral("Car"), 1000);
        openOn(gone);
        const std::size_t before = ui.transcript().size();
        // One Yes is queued for each question expected.
        for (std::size_t i = 0; i < k.questions.size(); ++i)
            ui.yes();
        trigger("mnuCompanyDelete");
        // Starting at the transcript size taken before the delete keeps only this deletion's
        // prompts.
        std::vector<std::string> asked;
        for (std::size_t i = before; i < ui.transcript().size(); ++i)
            asked.push_back(ui.transcript()[i].text);
        EXPECT_EQ(asked, k.questions) << k.employees;
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Company WHERE CompanyNumber = ?"),
                         {static_cast<qlonglong>(gone)}),
                  0);
        // Counting every employee and vehicle works because Alpha never has any.
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Employee")), 0);
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle")), 0);
        // The deleted company was the last by name: the new last one is current.
        EXPECT_EQ(ws.currentCompanyNumber(), keep);
        EXPECT_EQ(records->companyWindow()->box(CompanyField::Name1)->text(), QStringLiteral("Alpha"));
        // Removes Alpha too, so each case starts with no companies.
        db().db().execute(QStringLiteral("DELETE FROM Company"));
    }
}

TEST_F(CompanyWindowTest, DeletingTheOnlyCompanyHidesTheWindow)
{
    const long c = addCompany(QStringLiteral("Only"));
    CompanyWindow* w = openOn(c);
    // Answering No leaves the company in place.
    ui.no();
    trigger("mnuCompanyDelete");
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Company")), 1);
    ui.yes();
    trigger("mnuCompanyDelete");
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Company")), 0);
    EXPECT_TRUE(w->parentWidget()->isHidden());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Kilvara Auto (2011)"));
    // A third delete, with no company left, only shows a message.
    trigger("mnuCompanyDelete");
    EXPECT_EQ(shown().back(), "There are no companies on file.");
}

TEST_F(CompanyWindowTest, NewCompanyIsUnnamedInTheWorkingLanguageUntilAProvinceIsChosen)
{
    // Sets French as the working language before the new company is made.
    session.french = true;
    trigger("mnuCompanyNew");
    CompanyWindow* w = records->companyWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->box(CompanyField::Name1)->text(), QString::fromUtf8("(Nouvelle compagnie)"));
    // A new company starts out marked as changed.
    EXPECT_TRUE(w->isChanged());
    EXPECT_EQ(w->language()->currentText(), QString::fromUtf8("Français"));
    EXPECT_EQ(test::shownTitle(w), QStringLiteral("Compagnies"));
    // The save is refused while no province is chosen.
    w->save(); // no province yet
    EXPECT_EQ(shown().back(), "Veuillez écrire un code valide de province.");
    w->province()->setCurrentText(QStringLiteral("QC"));
    // A cleared name is saved as the default name.
    w->box(CompanyField::Name1)->clear();
    w->save();
    EXPECT_EQ(sqlText(QStringLiteral("SELECT Name1 FROM Company")), QString::fromUtf8("(Nouvelle compagnie)"));
    EXPECT_EQ(sqlText(QStringLiteral("SELECT Language FROM Company")), QStringLiteral("F"));
    EXPECT_FALSE(w->isChanged());
    // The tree lists the one saved company under its top-level item.
    EXPECT_EQ(main->leftPanel()->tree()->topLevelItem(0)->childCount(), 1);
}

// Pay periods to date of either year above the pay periods per year are
// refused in the working language, naming the field and its limit; new
// employees can then never inherit them.
TEST_F(CompanyWindowTest, PayPeriodsToDateAboveThePayPeriodsOfTheYearAreRefused)
{
    struct Case {
        const char *perYear, *cur, *plan;
        bool french;
        const char* refusal; // nullptr: saved
    };
    const Case cases[] = {
        {"26", "35", "0", false, "Pay periods to date (2011) cannot be more than the pay periods per year (26)."},
        {"26", "0", "27", false, "Pay periods to date (2012) cannot be more than the pay periods per year (26)."},
        {"12", "13", "13", true,
         "Les périodes de paie à date (2011) ne peuvent pas dépasser les périodes de paie par année (12)."},
        {"", "1", "0", false, "Pay periods to date (2011) cannot be more than the pay periods per year (0)."},
        {"26", "26", "26", false, nullptr},
        {"52", "35", "", false, nullptr},
    };
    for (const Case& k : cases) {
        session.french = k.french;
        // Names built from cur may repeat ("Acme 35" appears twice), so rows are read back by
        // company number.
        const long c = addCompany(QStringLiteral("Acme %1").arg(k.cur));
        CompanyWindow* w = openOn(c);
        w->box(CompanyField::PayPeriods)->setText(QLatin1String(k.perYear));
        w->box(CompanyField::PayPeriodsToDateCur)->setText(QLatin1String(k.cur));
        w->box(CompanyField::PayPeriodsToDatePlan)->setText(QLatin1String(k.plan));
        // The count of shown texts before the save lets the test require exactly one refusal.
        const std::size_t before = shown().size();
        w->save();
        const QString stored = sqlText(
            QStringLiteral("SELECT PayPeriods || '/' || PayPeriodsToDateCur || '/' || PayPeriodsToDatePlan FROM Company "
                           "WHERE CompanyNumber = ?"),
            {qlonglong(c)});
        if (k.refusal) {
            ASSERT_EQ(shown().size(), before + 1) << k.cur;
            EXPECT_EQ(shown().back(), k.refusal);
            EXPECT_EQ(ui.transcript().back().title, k.french ? "Périodes de paie à date" : "Pay periods to date");
            // A refused save leaves the values stored by addCompany.
            EXPECT_EQ(stored, QStringLiteral("26/0/0")) << k.cur;
            EXPECT_TRUE(w->isChanged());
            // Clearing the flag lets the next openOn move without a save question.
            w->setChanged(false);
        } else {
            EXPECT_EQ(shown().size(), before) << k.cur;
            EXPECT_FALSE(w->isChanged());
            // For example, "52", "35" and "" are expected to be stored as "52/35/0".
            EXPECT_EQ(stored, QStringLiteral("%1/%2/%3").arg(k.perYear, k.cur, QLatin1String(*k.plan ? k.plan : "0")));
        }
    }
}

TEST_F(CompanyWindowTest, ClosingTheMainWindowAsksTheCompanyWindow)
{
    const long c = addCompany(QStringLiteral("Acme"));
    CompanyWindow* w = openOn(c);
    w->box(CompanyField::FileNumber)->setText(QStringLiteral("changed"));
    // Cancel to the save question asked by the close.
    ui.yesNoCancel(Reply::Cancel);
    main->close();
    // The cancelled close leaves either the main window visible or the company window not hidden.
    EXPECT_TRUE(main->isVisible() || !w->parentWidget()->isHidden());
    EXPECT_TRUE(w->isChanged());
    EXPECT_TRUE(ui.allAnswersUsed());
}

TEST(CompanyRules, LanguageItems)
{
    // Lower-case "f" gives item 1, "A" and "E" both give item 0, and an empty code gives no item.
    EXPECT_EQ(languageItemOf("f"), 1);
    EXPECT_EQ(languageItemOf("A"), 0);
    EXPECT_EQ(languageItemOf("E"), 0);
    EXPECT_EQ(languageItemOf(""), std::nullopt);
    // The French word for English maps back to code "A".
    EXPECT_EQ(languageCodeOf(QString::fromUtf8("Anglais")), QStringLiteral("A"));
}

} // namespace
