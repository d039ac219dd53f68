/*
 * Tests of the vehicle record window, run through the records fixture. openFor adds a company and
 * an employee in one province, reopens them and opens the vehicle window, which stores a new
 * vehicle at once. Each test then types into boxes, leaves boxes, clicks buttons or saves. It
 * checks the shown text, the messages recorded by the scripted interaction, and the rows read back
 * with SQL. A parameterised fixture repeats the tax steps in other run years, so that rates
 * changing with the date available can be checked. A final test checks amount reading and display
 * without any window.
 */
#include "recordsfixture.h"

#include "core/session.h"
#include "records/employeerules.h"
#include "records/entry.h"
#include "records/vehiclerules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace kilvara;

namespace {

// The run year defaults to 2011, and the expected defaults below depend on it: available on
// 2011-01-01, with 365 and 366 days for the current and planning years.
class VehicleWindowTest : public test::RecordsFixture {
protected:
    explicit VehicleWindowTest(int runYear = 2011) : RecordsFixture(runYear) {}

    long company = 0;
    long employee = 0;

    // Gives the company and the employee the same province and salesperson flag. The company's
    // amount of 21000 is at the 10000-units-per-dollar scale.
    VehicleWindow* openFor(const QString& prov = QStringLiteral("AB"), bool salesperson = false)
    {
        company = addCompany(QStringLiteral("Acme"), prov, salesperson, 21000 * 10000LL);
        employee = addEmployee(company, QStringLiteral("Val"), prov, salesperson);
        reopen(company, employee);
        trigger("mnuVehiclesEdit"); // no vehicle yet: a new one, stored at once
        VehicleWindow* w = records->vehicleWindow();
        EXPECT_NE(w, nullptr);
        return w;
    }
};

TEST_F(VehicleWindowTest, TheTitleMarksUnsavedChangesUntilTheyAreSaved)
{
    VehicleWindow* w = openFor();
    EXPECT_FALSE(w->isWindowModified());
    w->box(VehicleField::SerialNumber)->setText(QStringLiteral("SN-1"));
    EXPECT_TRUE(w->isWindowModified());
    // The caption written again for the employee keeps the mark's place.
    records->showCurrentEmployeeName();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Vehicle Information - Val[*]"));
    // Saving clears the modified mark.
    w->save();
    EXPECT_FALSE(w->isWindowModified());
}

TEST_F(VehicleWindowTest, NewVehicleIsStoredAtOnceWithItsDefaults)
{
    VehicleWindow* w = openFor();
    // 365 and 366 are the lengths of 2011 and of the leap year 2012, the current and planning
    // years of a 2011 run.
    EXPECT_EQ(sqlText(QStringLiteral("SELECT Description || '|' || CostType || '|' || DateAvailable || '|' || "
                                     "DateReturned || '|' || DaysAvailableCur || '|' || DaysAvailablePlan FROM Vehicle")),
              QStringLiteral("(Unnamed vehicle)|C|2011-01-01|0100-01-01|365|366"));
    EXPECT_EQ(w->box(VehicleField::Description)->text(), QStringLiteral("(Unnamed vehicle)"));
    EXPECT_EQ(w->box(VehicleField::DateAvailable)->text(), QStringLiteral("01-Jan-2011"));
    EXPECT_EQ(test::shownTitle(w), QStringLiteral("Vehicle Information - Val"));
    // The employee's current vehicle points at the row that was just stored.
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT CurrentVehicleNumber FROM Employee")),
              sqlInt(QStringLiteral("SELECT VehicleNumber FROM Vehicle")));
    // Storing the new vehicle at once does not leave the window marked changed.
    EXPECT_FALSE(w->isChanged());
}

// An Ontario salesperson's vehicle takes the company's average cost of 21,000. The cost, tax and
// leased controls are disabled, and the GST label reads HST.
TEST_F(VehicleWindowTest, SalespersonVehicleIsAtTheAverageCostAndItsCostIsLocked)
{
    VehicleWindow* w = openFor(QStringLiteral("ON"), true);
    EXPECT_EQ(w->box(VehicleField::Description)->text(), QStringLiteral("Vehicle at average cost"));
    EXPECT_EQ(w->box(VehicleField::Cost)->text(), QStringLiteral("21,000"));
    EXPECT_FALSE(w->box(VehicleField::Cost)->isEnabled());
    EXPECT_FALSE(w->calcTaxButton()->isEnabled());
    EXPECT_FALSE(w->leased()->isEnabled());
    EXPECT_EQ(w->costLabel()->text(), QStringLiteral("Average cost"));
    EXPECT_EQ(w->gstLabel()->text(), QStringLiteral("HST"));
}

TEST_F(VehicleWindowTest, SalespersonVehicleIsDescribedInTheLanguageOfTheEmployeesPages)
{
    company = addCompany(QStringLiteral("Acme"), QStringLiteral("ON"), true, 21000 * 10000LL);
    employee = addEmployee(company, QStringLiteral("Val"), QStringLiteral("ON"), true);
    // The French language is set straight in the table, so the description follows the employee's
    // language while the window stays English.
    db().db().execute(QStringLiteral("UPDATE Employee SET Language = 'F'"));
    reopen(company, employee);
    trigger("mnuVehiclesEdit"); // in an English window, for a French employee
    ASSERT_NE(records->vehicleWindow(), nullptr);
    EXPECT_EQ(records->vehicleWindow()->box(VehicleField::Description)->text(),
              QString::fromUtf8("Véhicule au coût moyen"));
}

// Each case sets all five boxes again, so only the check it targets fails. The cases follow the
// order of the checks: date available, date returned, return before availability, days over the
// maximum, personal over total kilometres.
TEST_F(VehicleWindowTest, EntriesAreCheckedInOrderBeforeASave)
{
    struct Case {
        const char* available;
        const char* returned;
        const char* daysCur;
        const char* personalKm; // current year; total 10,000
        std::string message;
        VehicleField focusBox;
        QString boxAfter;
    };
    // "31-Jun-2011" fails because June has 30 days. From 1 July to 31 December 2011 is
    // 31+31+30+31+30+31 = 184 days, so 200 is refused and the box is set to 184.
    const Case cases[] = {
        {"abc", "", "365", "0", "Enter a valid date available. For example, enter May 31, 1999 as 5-31-99, 5/31/99, "
                                "31-may-99 or 31/may/99.", VehicleField::DateAvailable, QStringLiteral("abc")},
        {"01-Jul-2011", "31-Jun-2011", "184", "0", "Enter a valid date returned. For example, enter May 31, 1999 as "
                                                   "5-31-99, 5/31/99, 31-may-99 or 31/may/99.", VehicleField::DateReturned,
         QStringLiteral("31-Jun-2011")},
        {"01-Jul-2011", "30-Jun-2011", "0", "0", "Date returned may not be earlier than date available.", VehicleField::DateAvailable,
         QStringLiteral("01-Jul-2011")},
        {"01-Jul-2011", "", "200", "0",
         "Based on the dates available and returned, the maximum days available in 2011 is 184.", VehicleField::DaysAvailableCur,
         QStringLiteral("184")},
        {"01-Jul-2011", "", "184", "10001", "Personal kilometres may not be more than total kilometres.", VehicleField::PersonalKmCur,
         QStringLiteral("10001")},
    };
    VehicleWindow* w = openFor();
    for (const Case& k : cases) {
        w->box(VehicleField::DateAvailable)->setText(QLatin1String(k.available));
        w->box(VehicleField::DateReturned)->setText(QLatin1String(k.returned));
        w->box(VehicleField::DaysAvailableCur)->setText(QLatin1String(k.daysCur));
        w->box(VehicleField::TotalKmCur)->setText(QStringLiteral("10000"));
        w->box(VehicleField::PersonalKmCur)->setText(QLatin1String(k.personalKm));
        EXPECT_FALSE(w->editsOK()) << k.message;
        EXPECT_EQ(shown().back(), k.message);
        EXPECT_EQ(ui.transcript().back().icon, Icon::Warning);
        EXPECT_EQ(w->box(k.focusBox)->text(), k.boxAfter);
    }
    // Personal kilometres equal to the 10000 total pass the last check.
    w->box(VehicleField::PersonalKmCur)->setText(QStringLiteral("10000")); // equal kilometres pass
    EXPECT_TRUE(w->editsOK());
}

TEST_F(VehicleWindowTest, LeavingADateProposesTheDaysOfBothYears)
{
    VehicleWindow* w = openFor();
    w->box(VehicleField::DateAvailable)->setText(QStringLiteral("July 1, 2011"));
    // Leaving the box rewrites the date as dd-MMM-yyyy and proposes days: 184 in 2011 from 1 July,
    // and all 366 days of the planning year 2012.
    w->leaveBox(w->box(VehicleField::DateAvailable));
    EXPECT_EQ(w->box(VehicleField::DateAvailable)->text(), QStringLiteral("01-Jul-2011"));
    EXPECT_EQ(w->box(VehicleField::DaysAvailableCur)->text(), QStringLiteral("184"));
    EXPECT_EQ(w->box(VehicleField::DaysAvailablePlan)->text(), QStringLiteral("366"));
    EXPECT_TRUE(w->isChanged());
    // Kilometres: 999,999 passes, 1,000,000 is refused with its message.
    w->box(VehicleField::TotalKmCur)->setText(QStringLiteral("999999"));
    // 999999 passes and is shown grouped as 999,999.
    EXPECT_TRUE(w->leaveBox(w->box(VehicleField::TotalKmCur)));
    EXPECT_EQ(w->box(VehicleField::TotalKmCur)->text(), QStringLiteral("999,999"));
    w->box(VehicleField::TotalKmCur)->setText(QStringLiteral("1000000"));
    EXPECT_FALSE(w->leaveBox(w->box(VehicleField::TotalKmCur)));
    EXPECT_EQ(shown().back(), "Kilometres must be from 0 to 999,999");
}

TEST_F(VehicleWindowTest, CalculateTax)
{
    struct Case {
        const char* prov;
        const char* cost;
        std::array<const char*, 2> taxes; // GST, PST
    };
    // Alberta: 5 % of 30000 is 1500 and 8 % is 2400. Prince Edward Island: 8 % of 31500 is 2520.
    // 12330 gives 986.40, so 986; 12350 gives 988 PST.
    const Case cases[] = {
        {"AB", "30000", {"1,500", "2,400"}},
        {"PE", "30000", {"1,500", "2,520"}}, // PST on the price plus GST
        {"AB", "12330", {"616", "986"}},     // 616.50 goes to the even dollar
        {"AB", "12350", {"618", "988"}},     // 617.50 as well
    };
    for (const Case& k : cases) {
        VehicleWindow* w = openFor(QLatin1String(k.prov));
        w->box(VehicleField::Cost)->setText(QLatin1String(k.cost));
        w->box(VehicleField::GSTRate)->setText(QStringLiteral("5.00"));
        w->box(VehicleField::PSTRate)->setText(QStringLiteral("8"));
        w->calcTaxButton()->click();
        EXPECT_EQ(w->box(VehicleField::GST)->text(), QLatin1String(k.taxes[0])) << k.prov << k.cost;
        EXPECT_EQ(w->box(VehicleField::PST)->text(), QLatin1String(k.taxes[1])) << k.prov << k.cost;
        // Calculate Tax copies the current-year taxes into the planning-year boxes.
        EXPECT_EQ(w->box(VehicleField::GSTPlan)->text(), w->box(VehicleField::GST)->text());
        EXPECT_EQ(w->box(VehicleField::PSTPlan)->text(), w->box(VehicleField::PST)->text());
        EXPECT_TRUE(w->isChanged());
        w->save();
        // The stored GST equals the units read back from the shown text, and a typed rate of 5.00
        // is stored as 500.
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT GST FROM Vehicle WHERE EmployeeNumber = ?"), {qlonglong(employee)}),
                  readAmount(session, QLatin1String(k.taxes[0])).units());
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT GSTRate FROM Vehicle WHERE EmployeeNumber = ?"),
                         {qlonglong(employee)}),
                  500);
    }
}

// Leasing in Ontario checks cost type 0, hides the GST rate box and disables the planning GST box;
// 13 % of 1000 is 130.
TEST_F(VehicleWindowTest, LeasedVehicleTakesTheProvinceRatesOfEachYear)
{
    VehicleWindow* w = openFor(QStringLiteral("ON"));
    w->box(VehicleField::Cost)->setText(QStringLiteral("1000"));
    w->leased()->click(); // configures the window, then calculates
    EXPECT_TRUE(w->costType(0)->isChecked());
    EXPECT_TRUE(w->box(VehicleField::GSTRate)->isHidden());
    EXPECT_FALSE(w->box(VehicleField::GSTPlan)->isEnabled());
    EXPECT_EQ(w->costLabel()->text(), QStringLiteral("Lease cost"));
    EXPECT_EQ(w->box(VehicleField::GST)->text(), QStringLiteral("130")); // HST 13 %
}

// A vehicle that comes in the planning year is taxed at that year's rates,
// after any change within it: typing its date available gives a purchased
// vehicle's rate boxes the date's rates, and Calculate Tax works both columns
// out from the date's table. Each case is a run of its own year.
struct TaxCase {
    // runYear reaches the fixture's constructor; the two taxes are expected in both the current
    // and the planning columns (index i % 2).
    int runYear;
    const char* prov;
    bool leased;
    const char* cost;
    const char* available;
    std::array<const char*, 2> taxes; // GST and PST of both columns
};

// GetParam is already usable in the constructor, so the case's year is given to RecordsFixture
// before SetUp runs.
class VehicleWindowOfAYear : public VehicleWindowTest, public ::testing::WithParamInterface<TaxCase> {
protected:
    VehicleWindowOfAYear() : VehicleWindowTest(GetParam().runYear) {}
};

TEST_P(VehicleWindowOfAYear, CalculateTaxTakesTheRatesOfTheDateAvailable)
{
    const TaxCase& k = GetParam();
    // Confirms the workspace really runs in the case's year before its rates are checked.
    ASSERT_EQ(ws.taxYear(), k.runYear);
    VehicleWindow* w = openFor(QLatin1String(k.prov));
    w->box(VehicleField::DateAvailable)->setText(QLatin1String(k.available));
    w->leaveBox(w->box(VehicleField::DateAvailable));
    w->box(VehicleField::Cost)->setText(QLatin1String(k.cost));
    if (k.leased)
        w->leased()->click(); // configures the window, then calculates
    else
        w->calcTaxButton()->click();
    const VehicleField boxes[] = {VehicleField::GST, VehicleField::PST, VehicleField::GSTPlan, VehicleField::PSTPlan};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(w->box(boxes[i])->text(), QLatin1String(k.taxes[i % 2])) << k.runYear << " " << k.prov << " " << i;
    // The window is marked unchanged after the checks, so its typing does not count as unsaved.
    w->setChanged(false);
}

// Quebec: 5 % of 40000 is 2000, and 9.5 % of 42000 is 3990. Saskatchewan: 1000 and 1200 on 20000.
// Prince Edward Island: 14 % of 30000 is 4200. Nova Scotia: 14 % of 600 is 84. British Columbia: 5
// % and 7 % of 600 are 30 and 42.
INSTANTIATE_TEST_SUITE_P(
    Years, VehicleWindowOfAYear,
    ::testing::Values(TaxCase{2011, "QC", false, "40000", "2012-03-01", {"2,000", "3,990"}}, // QST 9.5 % on 42,000
                      TaxCase{2016, "SK", false, "20000", "2017-06-06", {"1,000", "1,200"}}, // PST 6 % from 2017-03-23
                      TaxCase{2012, "PE", false, "30000", "2013-05-01", {"4,200", "0"}},     // HST 14 % from 2013-04-01
                      TaxCase{2024, "NS", true, "600", "2025-05-01", {"84", "0"}},           // HST 14 % from 2025-04-01
                      TaxCase{2012, "BC", true, "600", "2013-05-01", {"30", "42"}}),         // GST and PST from 2013-04-01
    [](const ::testing::TestParamInfo<TaxCase>& info) {
        // Test names join province and year, for example QC2011; no two cases share both.
        return std::string(info.param.prov) + std::to_string(info.param.runYear);
    });

TEST_F(VehicleWindowTest, ARateTheUserTypedStaysWhenTheDateChanges)
{
    VehicleWindow* w = openFor(QStringLiteral("QC"));
    w->box(VehicleField::PSTRate)->setText(QStringLiteral("7"));
    w->box(VehicleField::DateAvailable)->setText(QStringLiteral("2012-03-01"));
    w->leaveBox(w->box(VehicleField::DateAvailable));
    // The typed PST rate of 7 stays, while the untouched GST rate box gets the date's 5.00.
    EXPECT_EQ(w->box(VehicleField::PSTRate)->text(), QStringLiteral("7"));
    EXPECT_EQ(w->box(VehicleField::GSTRate)->text(), QStringLiteral("5.00"));
}

// Actual cost is enabled only while the operating-cost reimbursement is non-zero; setting the
// reimbursement back to 0 disables the box and resets it to 0.
TEST_F(VehicleWindowTest, ActualCostNeedsAnOperatingCostReimbursement)
{
    VehicleWindow* w = openFor();
    EXPECT_FALSE(w->box(VehicleField::ActualCostCur)->isEnabled());
    w->box(VehicleField::OpCostReimbCur)->setText(QStringLiteral("100"));
    EXPECT_TRUE(w->box(VehicleField::ActualCostCur)->isEnabled());
    w->box(VehicleField::ActualCostCur)->setText(QStringLiteral("900"));
    w->box(VehicleField::OpCostReimbCur)->setText(QStringLiteral("0"));
    EXPECT_FALSE(w->box(VehicleField::ActualCostCur)->isEnabled());
    EXPECT_EQ(w->box(VehicleField::ActualCostCur)->text(), QStringLiteral("0"));
}

TEST_F(VehicleWindowTest, NeverDescribedVehicleIsDeletedOnNo)
{
    VehicleWindow* w = openFor();
    // A vehicle without a description (added by another program).
    db().db().execute(QStringLiteral("UPDATE Vehicle SET Description = ''"));
    // The vehicle set is read again and shown, so the window holds the blank description.
    db().vehicleRs().requery();
    w->showRecord();
    w->box(VehicleField::SerialNumber)->setText(QStringLiteral("SN"));
    ui.yesNoCancel(Reply::No);
    // With No queued, leaving the records deletes the never-described vehicle instead of keeping
    // it.
    EXPECT_TRUE(main->mayLeaveRecords());
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle")), 0);
    EXPECT_TRUE(w->parentWidget()->isHidden());
}

// In French the vehicle window and the employee window's vehicle list give
// the months in French, and a date so shown reads back when saved.
TEST_F(VehicleWindowTest, FrenchDatesHaveFrenchMonths)
{
    // French is set before openFor, so the window is built with French dates.
    session.french = true;
    VehicleWindow* w = openFor();
    trigger("mnuEmployeeEdit");
    EmployeeWindow* e = records->employeeWindow();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(w->box(VehicleField::DateAvailable)->text(), QStringLiteral("01-janv.-2011"));
    // A long French date is read and then rewritten in the abbreviated form.
    w->box(VehicleField::DateAvailable)->setText(QStringLiteral("1 juillet 2011"));
    w->leaveBox(w->box(VehicleField::DateAvailable));
    EXPECT_EQ(w->box(VehicleField::DateAvailable)->text(), QStringLiteral("01-juil.-2011"));
    EXPECT_EQ(w->box(VehicleField::DaysAvailableCur)->text(), QStringLiteral("184"));
    // An ISO date is accepted as well.
    w->box(VehicleField::DateReturned)->setText(QStringLiteral("2012-02-15"));
    w->leaveBox(w->box(VehicleField::DateReturned));
    EXPECT_EQ(w->box(VehicleField::DateReturned)->text(), QString::fromUtf8("15-févr.-2012"));
    w->save();
    // Dates are stored as ISO whatever the display language.
    EXPECT_EQ(sqlText(QStringLiteral("SELECT DateAvailable || '|' || DateReturned FROM Vehicle")),
              QStringLiteral("2011-07-01|2012-02-15"));
    const QString row = e->vehicleList()->item(0)->text();
    EXPECT_TRUE(row.contains(QStringLiteral("1 juil. 2011"))) << row.toStdString();
    EXPECT_TRUE(row.contains(QString::fromUtf8("15 févr. 2012"))) << row.toStdString();
    // Whole dates, each under its heading.
    const QString heading = vehicleListHeading(session);
    // Each date starts at the same column as its heading in the list heading.
    EXPECT_EQ(row.indexOf(QStringLiteral("1 juil. 2011")), heading.indexOf(QStringLiteral("Disponible")));
    EXPECT_EQ(row.indexOf(QString::fromUtf8("15 févr. 2012")), heading.indexOf(QString::fromUtf8("Retourné")));
}

TEST_F(VehicleWindowTest, SavingRefreshesTheEmployeePanelsAndDeletingTheLastHidesTheWindow)
{
    VehicleWindow* w = openFor();
    trigger("mnuEmployeeEdit");
    EmployeeWindow* e = records->employeeWindow();
    ASSERT_NE(e, nullptr);
    w->box(VehicleField::Description)->setText(QStringLiteral("Van"));
    w->box(VehicleField::Cost)->setText(QStringLiteral("30000"));
    w->box(VehicleField::TotalKmCur)->setText(QStringLiteral("20000"));
    w->box(VehicleField::PersonalKmCur)->setText(QStringLiteral("15000"));
    w->save();
    // After the save, the employee's vehicle list row starts with the new description.
    EXPECT_TRUE(e->vehicleList()->item(0)->text().startsWith(QStringLiteral("Van ")));
    EXPECT_NE(e->tbLabel(1)->text(), QStringLiteral("0"));
    // No to the delete question keeps the row.
    ui.no();
    trigger("mnuVehiclesDelete");
    EXPECT_EQ(shown().back(), "OK to delete the current vehicle?");
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle")), 1);
    ui.yes();
    // Deleting the last vehicle hides the window, empties the employee's list and hides its label.
    trigger("mnuVehiclesDelete");
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle")), 0);
    EXPECT_TRUE(w->parentWidget()->isHidden());
    EXPECT_EQ(e->vehicleList()->count(), 0);
    EXPECT_TRUE(e->tbLabel(1)->isHidden());
}

// Runs without the fixture, with only a scripted interaction, a session and its scope.
TEST(VehicleRules, AmountsTypedInFrenchTakeACommaOrAPoint)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui, true);
    // English number format is forced so the result does not depend on the machine's locale.
    session.numbers = NumberFormat::english(); // whatever the machine's locale
    // 1234.50 dollars is 12345000 units at 10000 per dollar; a comma, a point and a spaced
    // grouping all read the same.
    EXPECT_EQ(readAmount(session, QStringLiteral("1234,50")), Money::fromUnits(12345000));
    EXPECT_EQ(readAmount(session, QStringLiteral("1234.50")), Money::fromUnits(12345000));
    EXPECT_EQ(readAmount(session, QString::fromUtf8("1 234,5")), Money::fromUnits(12345000));
    // Whole dollars are shown with a no-break space as the thousands separator.
    EXPECT_EQ(showCur0(session, Money::fromInt(1234)), QString::fromUtf8("1\u00a0234"));
}

} // namespace
