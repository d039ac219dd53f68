// The working language changed with record windows open, and the list of
// open windows while a window asks whether to save.

#include "recordsfixture.h"

#include "windows/captionfix.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

using namespace kilvara;

namespace {

// Fixture with one company, one employee under it and one vehicle for that employee; the company's
// flag is true and its amount is 21000 dollars at the 10000-units-per-dollar scale the SQL checks
// below divide by. The main window is shown before each test.
class LanguageSwitchTest : public test::RecordsFixture {
protected:
    // The numbers that addCompany and addEmployee return; SetUp hands both to reopen before it
    // shows the main window.
    long acme = 0;
    long roy = 0;

    void SetUp() override
    {
        // The base SetUp runs first, because the add helpers, reopen and main are used after it.
        RecordsFixture::SetUp();
        acme = addCompany(QStringLiteral("Acme"), QStringLiteral("ON"), true, 21000 * 10000LL);
        roy = addEmployee(acme, QStringLiteral("Roy, Anne"));
        addVehicle(acme, roy, QStringLiteral("Civic"), 30000);
        reopen(acme, roy);
        main->show();
    }

    // Texts of the left panel's open-windows list, top to bottom; empty when no window is listed.
    QStringList openWindowsList() const
    {
        QStringList list;
        for (int i = 0; i < main->leftPanel()->openWindows()->count(); ++i)
            list << main->leftPanel()->openWindows()->item(i)->text();
        return list;
    }

    // Exact match on a whole QLabel text anywhere under the window, since findChildren searches
    // recursively by default. The template keyword is needed because W is a dependent type.
    template <class W>
    static bool hasLabel(W* window, const QString& text)
    {
        for (QLabel* l : window->template findChildren<QLabel*>())
            if (l->text() == text)
                return true;
        return false;
    }
};

TEST_F(LanguageSwitchTest, FrenchReachesTheOpenWindowsAtOnceAndKeepsTheirTyping)
{
    trigger("mnuCompanyEdit");
    CompanyWindow* company = records->companyWindow();
    ASSERT_NE(company, nullptr);
    company->box(CompanyField::FileNumber)->setText(QStringLiteral("F-9"));
    company->box(CompanyField::AveCostCurr)->setText(QStringLiteral("25,000"));
    trigger("mnuEmployeeEdit");
    EmployeeWindow* employee = records->employeeWindow();
    ASSERT_NE(employee, nullptr);
    trigger("mnuVehiclesEdit");
    VehicleWindow* vehicle = records->vehicleWindow();
    ASSERT_NE(vehicle, nullptr);
    vehicle->box(VehicleField::Cost)->setText(QStringLiteral("31,500"));
    // The employee window has to be unchanged before the switch, so the check after it shows that
    // the switch alone does not mark it changed.
    ASSERT_FALSE(employee->isChanged());

    // All three record windows are open when the language changes.
    trigger("mnuFileLanguage");

    // The company window: its captions, and the typing kept in French figures.
    EXPECT_EQ(test::shownTitle(company), QStringLiteral("Compagnies"));
    EXPECT_TRUE(hasLabel(company, QStringLiteral("Nom")));
    EXPECT_EQ(company->box(CompanyField::FileNumber)->text(), QStringLiteral("F-9"));
    // The English comma grouping becomes a no-break space, while the value stays 25000.
    EXPECT_EQ(company->box(CompanyField::AveCostCurr)->text(), QString::fromUtf8("25\u00a0000"));
    EXPECT_TRUE(company->isChanged());
    EXPECT_EQ(company->language()->itemText(1), QString::fromUtf8("Français"));
    // The vehicle window.
    EXPECT_EQ(test::shownTitle(vehicle), QString::fromUtf8("Véhicules - Roy, Anne"));
    EXPECT_EQ(vehicle->box(VehicleField::Cost)->text(), QString::fromUtf8("31\u00a0500"));
    EXPECT_EQ(vehicle->calcTaxButton()->text(), QStringLiteral("Calculer les taxes"));
    EXPECT_TRUE(vehicle->isChanged());
    // The employee window, untouched, stays so.
    EXPECT_EQ(test::shownTitle(employee), QString::fromUtf8("Employés"));
    // The combo items are translated in place: index 0 still holds the English entry, now named in
    // French.
    EXPECT_EQ(employee->language()->itemText(0), QStringLiteral("Anglais"));
    EXPECT_FALSE(employee->isChanged());
    // The left panel and the strip.
    EXPECT_EQ(main->leftPanel()->tree()->topLevelItem(0)->text(0), QStringLiteral("Compagnies"));
    EXPECT_TRUE(main->leftPanel()->openWindowsLabel()->text().isEmpty());
    EXPECT_TRUE(openWindowsList().contains(QString::fromUtf8("Véhicules - Roy, Anne")));
    EXPECT_EQ(main->employeeCountLabel()->text(), QString::fromUtf8(" 1 employé "));

    // What was typed is saved as typed.
    ui.yesNoCancel(Reply::Yes);
    ASSERT_TRUE(vehicle->parentWidget()->close());
    // 31,500 typed in English and shown as 31 500 is stored as 315000000 units; dividing by 10000
    // gives 31500.
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT Cost / 10000 FROM Vehicle")), 31500);
    ui.yesNoCancel(Reply::Yes);
    ASSERT_TRUE(company->parentWidget()->close());
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT AveCostCurr / 10000 FROM Company")), 25000);
}

// One changed employee window is closed twice, first with Cancel and then with No.
TEST_F(LanguageSwitchTest, TheOpenWindowsListKeepsAWindowUntilItReallyCloses)
{
    trigger("mnuEmployeeEdit");
    EmployeeWindow* w = records->employeeWindow();
    ASSERT_NE(w, nullptr);
    // The record window sits in an MDI frame; closing the frame is what asks the save question.
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    w->box(EmployeeField::Department)->setText(QStringLiteral("SALES"));
    ASSERT_EQ(openWindowsList(), QStringList{QStringLiteral("Employee Information")});

    // Cancel makes close() return false, so the entry must still be in the list.
    ui.yesNoCancel(Reply::Cancel);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(openWindowsList(), QStringList{QStringLiteral("Employee Information")});

    ui.yesNoCancel(Reply::No);
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(openWindowsList().isEmpty());
    // Both queued replies were used, so each close asked exactly once.
    EXPECT_TRUE(ui.allAnswersUsed());
}

} // namespace
