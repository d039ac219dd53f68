/*
 * Drives the employee record window end to end on the records fixture, and checks the choosers and
 * the vehicle list helpers it uses. Each fixture test adds companies, employees and vehicles,
 * reopens the workspace on them, triggers menu actions by object name, and then compares the
 * window's labels and boxes with two sources: figures the engine computes directly (calcTB,
 * calcTBCombined, benefitPanel) and rows read back by SQL. Replies to the window's questions come
 * from the fixture's ui, queued with ui.yes(), ui.no() or ui.yesNoCancel(), so a test must queue
 * its answer before the action that asks. shown() records every message displayed. The later tests
 * build a Chooser directly, or call vehicleListRow and vehicleListHeading with a bare Session.
 */
#include "recordsfixture.h"
#include "support/testsupport.h"

#include "engine/benefit.h"
#include "records/chooser.h"
#include "records/employeerules.h"
#include "settings/qtconvert.h"
#include "store/schema/rowmapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace kilvara;

namespace {

// Adds helpers that open the windows and give each test an independent expected figure, so that a
// label is never only compared with itself.
class EmployeeWindowTest : public test::RecordsFixture {
protected:
    // Reopens the workspace on the pair, then opens the employee window through its menu action.
    // EXPECT_NE is used rather than ASSERT_NE because GoogleTest's ASSERT macros can only appear
    // in functions returning void.
    EmployeeWindow* openOn(long company, long employee)
    {
        reopen(company, employee);
        trigger("mnuEmployeeEdit");
        EmployeeWindow* w = records->employeeWindow();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The engine's benefit of a stored vehicle, in whole dollars as shown.
    QString engineBenefit(long vehicle, Year y)
    {
        // Reads the stored row, not the window's copy, with the vehicle number bound as a
        // parameter.
        store::Recordset v = store::Recordset::openTable(db().db(), QStringLiteral("Vehicle"),
                                                         QStringLiteral("VehicleNumber = ?"), {qlonglong(vehicle)});
        // Uses the current employee and company and the workspace's rates for the given year, the
        // same inputs the window uses, so any difference shows up as a mismatch in text.
        const Money m = calcTB(store::readVehicle(v), *db().currentEmployee(), *db().currentCompany(), y, ws.rates());
        return QString::fromStdString(formatCur0(Value(m)));
    }
    // Uses isHidden rather than isVisible: isVisible also depends on every ancestor being shown,
    // while isHidden only reflects whether the widget itself was hidden.
    static bool shownIn(QWidget* w) { return !w->isHidden(); }
    // A company, an employee and a vehicle, each in its open window.
    void openAllThreeWindows()
    {
        // Needed by the shortcut and tab-order tests, which inspect the company, employee and
        // vehicle windows side by side.
        const long c = addCompany(QStringLiteral("Acme"));
        const long e = addEmployee(c, QStringLiteral("Ann"));
        addVehicle(c, e, QStringLiteral("Car"), 20000);
        reopen(c, e);
        // Opens the windows in company, employee, vehicle order, each on the record made current
        // by reopen.
        trigger("mnuCompanyEdit");
        trigger("mnuEmployeeEdit");
        trigger("mnuVehiclesEdit");
    }
    // The column name is pasted into the SQL text because a column cannot be a bound parameter;
    // the vehicle number is still bound.
    QString vehicleText(long vehicle, const char* field)
    {
        return sqlText(QStringLiteral("SELECT %1 FROM Vehicle WHERE VehicleNumber = ?").arg(QLatin1String(field)),
                       {qlonglong(vehicle)});
    }
};

// tbLabel(1) and tbLabel(2) hold the federal figures for the current and plan years, tbLabel(3)
// and tbLabel(4) the Quebec ones, and tbLabel(5) the combined figure. totalLabel and perPayLabel
// take the year first (0 current, 1 plan) and then the column (0 federal, 1 Quebec).
TEST_F(EmployeeWindowTest, OntarioEmployeeShowsTheFederalColumnsOnly)
{
    const long c = addCompany(QStringLiteral("Acme"));
    const long e = addEmployee(c, QStringLiteral("Olga"));
    const long v = addVehicle(c, e, QStringLiteral("Sedan"), 30000);
    EmployeeWindow* w = openOn(c, e);
    EXPECT_TRUE(shownIn(w->tbLabel(1)));
    EXPECT_FALSE(shownIn(w->tbLabel(3)));
    EXPECT_FALSE(shownIn(w->tbLabel(5)));
    EXPECT_FALSE(shownIn(w->totalLabel(0, 1)));
    EXPECT_FALSE(shownIn(w->box(EmployeeField::TBIncludedQCur)));
    // With a single vehicle there is nothing to combine, so the box stays disabled.
    EXPECT_FALSE(w->combined()->isEnabled());
    EXPECT_EQ(w->tbLabel(1)->text(), engineBenefit(v, test::cur()));
    EXPECT_EQ(w->tbLabel(2)->text(), engineBenefit(v, test::plan()));
    EXPECT_EQ(w->totalLabel(0, 0)->text(), engineBenefit(v, test::cur()));
    // Guards against the case where both the window and the engine yield zero and the equality
    // above passes trivially.
    EXPECT_NE(w->tbLabel(1)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->vehicleList()->count(), 1);
    // The row starts with the padded description, as vehicleListRow builds it.
    EXPECT_TRUE(w->vehicleList()->item(0)->text().startsWith(QStringLiteral("Sedan   ")));
    // Loading a record must not mark it edited, or closing the window would ask to save.
    EXPECT_FALSE(w->isChanged());
}

TEST_F(EmployeeWindowTest, QuebecEmployeeShowsTheSameFiguresInTheQuebecColumns)
{
    const long c = addCompany(QStringLiteral("Acme"), QStringLiteral("QC"));
    const long e = addEmployee(c, QStringLiteral("Quentin"), QStringLiteral("QC"));
    addVehicle(c, e, QStringLiteral("Sedan"), 30000);
    EmployeeWindow* w = openOn(c, e);
    for (int n : {3, 4})
        EXPECT_TRUE(shownIn(w->tbLabel(n)));
    // In Quebec the year benefit is the same figure in both columns; only what was already
    // included differs.
    EXPECT_EQ(w->tbLabel(3)->text(), w->tbLabel(1)->text());
    EXPECT_EQ(w->totalLabel(1, 1)->text(), w->totalLabel(1, 0)->text());
    EXPECT_TRUE(shownIn(w->box(EmployeeField::TBIncludedQCur)));
    // The per-pay amounts follow the boxes as typed: 26 periods, 13 paid,
    // what is left of the year's benefit spread over the 13 others.
    w->box(EmployeeField::PayPeriodsToDateCur)->setText(QStringLiteral("13"));
    w->box(EmployeeField::TBIncludedCur)->setText(QStringLiteral("1300"));
    w->configure(0);
    // The expected panel is computed independently, on a copy of the stored employee carrying the
    // same two edits that were typed into the boxes.
    const BenefitPanel p = benefitPanel(*db().currentCompany(), [&] {
        Employee t = *db().currentEmployee();
        t.PayPeriodsToDateCur = 13;
        t.TBIncludedCur = Money::fromInt(1300);
        return t;
    }(), {store::readVehicle(db().vehicleRs())}, 0, false, ws.rates(), ws.taxYear());
    EXPECT_EQ(w->perPayLabel(0, 0)->text(), QString::fromStdString(formatCur0(Value(p.perPay[0]))));
    EXPECT_EQ(w->perPayLabel(0, 1)->text(), QString::fromStdString(formatCur0(Value(p.perPayQ[0]))));
    // Only the federal included box was given 1300, so the amounts left to spread differ and the
    // two per-pay figures must differ too.
    EXPECT_NE(w->perPayLabel(0, 0)->text(), w->perPayLabel(0, 1)->text());
    // With all 26 periods paid, none are left to spread over, and the per-pay figure must show 0.
    w->box(EmployeeField::PayPeriodsToDateCur)->setText(QStringLiteral("26"));
    w->configure(0);
    EXPECT_EQ(w->perPayLabel(0, 0)->text(), QStringLiteral("0"));
}

TEST_F(EmployeeWindowTest, CombinedVehiclesAllowedAndRefused)
{
    const long c = addCompany(QStringLiteral("Acme"));
    const long e = addEmployee(c, QStringLiteral("Two Cars"));
    // The first car is returned on June 30 and the second becomes available on July 1: two
    // purchased vehicles with no overlap, which is the case where combining is offered.
    addVehicle(c, e, QStringLiteral("First"), 20000, QStringLiteral("2011-01-01"), QStringLiteral("2011-06-30"));
    addVehicle(c, e, QStringLiteral("Second"), 40000, QStringLiteral("2011-07-01"));
    EmployeeWindow* w = openOn(c, e);
    ASSERT_TRUE(w->combined()->isEnabled());
    // Checking the box marks the record changed and shows the combined column.
    w->combined()->click();
    EXPECT_TRUE(shownIn(w->tbLabel(5)));
    EXPECT_TRUE(w->isChanged());
    std::vector<Vehicle> vs;
    // Each vehicle is read through a clone positioned at i, rather than by moving db().vehicleRs()
    // itself.
    for (int i = 0; i < db().vehicleRs().recordCount(); ++i) {
        store::Recordset r = db().vehicleRs().clone();
        r.setAbsolutePosition(i);
        vs.push_back(store::readVehicle(r));
    }
    const Money combined = calcTBCombined(vs, *db().currentEmployee(), *db().currentCompany(), test::cur(), ws.rates());
    EXPECT_EQ(w->tbLabel(5)->text(), QString::fromStdString(formatCur0(Value(combined))));
    // With combining on, the year total is the combined figure, not the sum of the per-vehicle
    // figures.
    EXPECT_EQ(w->totalLabel(0, 0)->text(), w->tbLabel(5)->text());

    // A leased vehicle among purchased ones: never combined.
    ui.yesNoCancel(Reply::No);
    // The final true stores the vehicle as leased.
    addVehicle(c, e, QStringLiteral("Leased"), 500, QStringLiteral("2011-01-01"), QStringLiteral("0100-01-01"), true);
    // The vehicle recordset is reopened and the window is told of the change; only then does it
    // re-evaluate whether combining is allowed.
    db().openVehicleRecordset();
    records->vehiclesChanged();
    EXPECT_FALSE(w->combined()->isEnabled());
    EXPECT_FALSE(w->combined()->isChecked());
    EXPECT_FALSE(shownIn(w->tbLabel(5)));
}

TEST_F(EmployeeWindowTest, SalespersonQuestionBothWays)
{
    // Both answers to the salesperson question run on fresh records, so no state is carried from
    // one pass to the next.
    for (const bool yes : {true, false}) {
        // A dealership whose average cost is passed as 27000 × 10000, the same scaled form the
        // Cost column holds (see the check at 166).
        const long c = addCompany(QStringLiteral("Motors"), QStringLiteral("ON"), true, 27000 * 10000LL);
        const long e = addEmployee(c, QStringLiteral("Sal"));
        // Returned before the current year, this vehicle must keep its description whichever
        // answer is given.
        const long gone = addVehicle(c, e, QStringLiteral("Returned 2010"), 9000, QStringLiteral("2010-01-01"),
                                     QStringLiteral("2010-12-31"));
        // Available after the current year started, this vehicle is the one replaced by the
        // average-cost vehicle on a yes.
        const long next = addVehicle(c, e, QStringLiteral("Next year"), 9000, QStringLiteral("2012-02-01"));
        EmployeeWindow* w = openOn(c, e);
        ASSERT_TRUE(w->salesperson()->isEnabled());
        // The new employee is not a salesperson, so the click checks the box; saving then asks for
        // confirmation.
        w->salesperson()->click();
        w->box(EmployeeField::FileNumber)->setText(QStringLiteral("S-1"));
        // The reply must be queued before save(), which asks the question.
        yes ? ui.yes() : ui.no();
        w->save();
        const auto description = [&](long v) {
            return sqlText(QStringLiteral("SELECT Description FROM Vehicle WHERE VehicleNumber = ?"), {qlonglong(v)});
        };
        EXPECT_EQ(description(gone), QStringLiteral("Returned 2010"));
        EXPECT_EQ(description(next), yes ? QStringLiteral("Vehicle at average cost") : QStringLiteral("Next year"));
        if (yes) {
            EXPECT_EQ(sqlInt(QStringLiteral("SELECT Cost FROM Vehicle WHERE VehicleNumber = ?"), {qlonglong(next)}),
                      27000 * 10000);
        } else {
            EXPECT_EQ(shown().back(), "Employee NOT changed to salesperson.");
        }
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT Salesperson FROM Employee WHERE EmployeeNumber = ?"), {qlonglong(e)}) != 0,
                  yes);
        // Every other edit is saved either way.
        EXPECT_EQ(sqlText(QStringLiteral("SELECT FileNumber FROM Employee WHERE EmployeeNumber = ?"), {qlonglong(e)}),
                  QStringLiteral("S-1"));
        // The queued answer was consumed, so save() did ask.
        EXPECT_TRUE(ui.allAnswersUsed());
    }
}

// The salesperson rules count only for an employee of a dealership: the
// window shows the figures the reports print, and an employee stored as a
// salesperson of another company is neither offered for saving nor changed
// by a save of other edits.
TEST_F(EmployeeWindowTest, SalespersonRulesCountOnlyInADealership)
{
    struct Case {
        bool dealership, storedSalesperson;
        const char* yearTotal; // 2011
    };
    const Case cases[] = {
        {true, true, "8,550"},  // 0.015 × 30,000 (average cost) × 12 + 15,000 personal km × 0.21
        {false, true, "8,400"}, // 0.02 × 20,000 (the car's cost) × 12 + 15,000 km × 0.24
        {true, false, "8,400"},
        {false, false, "8,400"},
    };
    // what labels each failure with the case it belongs to, since the loop shares one test.
    for (const Case& k : cases) {
        const std::string what = std::string(k.dealership ? "dealership" : "other company") +
                                 (k.storedSalesperson ? ", stored salesperson" : "");
        // Every company is given an average cost of 30000 × 10000; it should only matter for a
        // dealership's salesperson.
        const long c = addCompany(QStringLiteral("Co"), QStringLiteral("ON"), k.dealership, 30000 * 10000LL);
        const long e = addEmployee(c, QStringLiteral("Sal"), QStringLiteral("ON"), k.storedSalesperson);
        const long v = addVehicle(c, e, QStringLiteral("Car"), 20000);
        EmployeeWindow* w = openOn(c, e);
        // The box is enabled only in a dealership, and shows a stored flag only there.
        EXPECT_EQ(w->salesperson()->isEnabled(), k.dealership) << what;
        EXPECT_EQ(w->salesperson()->isChecked(), k.dealership && k.storedSalesperson) << what;
        EXPECT_EQ(w->totalLabel(0, 0)->text(), engineBenefit(v, test::cur())) << what;
        EXPECT_EQ(w->totalLabel(1, 0)->text(), engineBenefit(v, test::plan())) << what;
        // Ties the window to the worked figures in the table as well as to the engine.
        EXPECT_EQ(w->totalLabel(0, 0)->text(), QLatin1String(k.yearTotal)) << what;
        EXPECT_FALSE(w->isChanged()) << what;

        // Another edit saved keeps the stored flag.
        w->box(EmployeeField::Department)->setText(QStringLiteral("SALES"));
        // Only the department is edited; the save must not touch the salesperson flag in any of
        // the four cases.
        w->save();
        EXPECT_EQ(sqlInt(QStringLiteral("SELECT Salesperson FROM Employee WHERE EmployeeNumber = ?"), {qlonglong(e)}) != 0,
                  k.storedSalesperson)
            << what;
        EXPECT_EQ(sqlText(QStringLiteral("SELECT Department FROM Employee WHERE EmployeeNumber = ?"), {qlonglong(e)}),
                  QStringLiteral("SALES"));
        // The total stays the same after the save.
        EXPECT_EQ(w->totalLabel(0, 0)->text(), QLatin1String(k.yearTotal)) << what;
    }
    // No case asks a question or shows a message.
    EXPECT_TRUE(ui.transcript().empty());
}

// The pay periods to date of either year above the employee's pay periods
// per year are refused, naming the field and its limit; the record stays
// unsaved and the per-pay figures are never computed from them.
TEST_F(EmployeeWindowTest, PayPeriodsToDateAboveThePayPeriodsOfTheYearAreRefused)
{
    struct Case {
        const char *perYear, *cur, *plan;
        bool french;
        const char* refusal; // nullptr: saved
    };
    // 26/26/26 is saved, so a value equal to the pay periods per year is accepted; only a value
    // above it is refused. The second case refuses the plan year (25 > 24) even though the current
    // year is within its limit.
    const Case cases[] = {
        {"26", "35", "0", false, "Pay periods to date (2011) cannot be more than the pay periods per year (26)."},
        {"24", "24", "25", false, "Pay periods to date (2012) cannot be more than the pay periods per year (24)."},
        {"12", "0", "40", true,
         "Les périodes de paie à date (2012) ne peuvent pas dépasser les périodes de paie par année (12)."},
        {"26", "26", "26", false, nullptr},
        {"52", "35", "51", false, nullptr},
    };
    const long c = addCompany(QStringLiteral("Acme"));
    const long e = addEmployee(c, QStringLiteral("Ann"));
    addVehicle(c, e, QStringLiteral("Car"), 20000);
    EmployeeWindow* w = openOn(c, e);
    // The cases run in order on one window; each writes all three boxes, so a refused value left
    // in a box never carries into the next case.
    for (const Case& k : cases) {
        // Switches the language of the refusal message.
        session.french = k.french;
        w->box(EmployeeField::PayPeriods)->setText(QLatin1String(k.perYear));
        w->box(EmployeeField::PayPeriodsToDateCur)->setText(QLatin1String(k.cur));
        w->box(EmployeeField::PayPeriodsToDatePlan)->setText(QLatin1String(k.plan));
        const std::size_t before = shown().size();
        // The three columns are joined into one string so that a whole row can be compared in a
        // single check.
        const QString stored = sqlText(
            QStringLiteral("SELECT PayPeriods || '/' || PayPeriodsToDateCur || '/' || PayPeriodsToDatePlan FROM Employee "
                           "WHERE EmployeeNumber = ?"),
            {qlonglong(e)});
        w->save();
        const QString after = sqlText(
            QStringLiteral("SELECT PayPeriods || '/' || PayPeriodsToDateCur || '/' || PayPeriodsToDatePlan FROM Employee "
                           "WHERE EmployeeNumber = ?"),
            {qlonglong(e)});
        if (k.refusal) {
            // Exactly one message is shown; the stream shows which case failed.
            ASSERT_EQ(shown().size(), before + 1) << k.cur;
            EXPECT_EQ(shown().back(), k.refusal);
            // The row is unchanged, and the window stays marked changed so the typed values are
            // not taken as saved.
            EXPECT_EQ(after, stored);
            EXPECT_TRUE(w->isChanged());
        } else {
            EXPECT_EQ(shown().size(), before) << k.cur << " " << k.plan;
            EXPECT_EQ(after, QStringLiteral("%1/%2/%3").arg(k.perYear, k.cur, k.plan));
            EXPECT_FALSE(w->isChanged());
        }
    }
}

TEST_F(EmployeeWindowTest, NewEmployeeTakesTheCompanyDefaults)
{
    const long c = addCompany(QStringLiteral("Motors"), QStringLiteral("MB"), true);
    // Reopens on the company alone; with no current employee the edit action creates one.
    reopen(c);
    trigger("mnuEmployeeEdit"); // no employee yet: a new one
    EmployeeWindow* w = records->employeeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->box(EmployeeField::Name)->text(), QStringLiteral("(Unnamed employee)"));
    EXPECT_EQ(w->province()->currentText(), QStringLiteral("MB"));
    // The company was added as a dealership, and the new employee takes the salesperson flag
    // checked.
    EXPECT_TRUE(w->salesperson()->isChecked());
    EXPECT_TRUE(w->optionalCalc()->isChecked());
    // The employee row already exists before any save, and the main window's count reflects it.
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE CompanyNumber = ?"), {qlonglong(c)}), 1);
    EXPECT_EQ(main->employeeCountLabel()->text(), QStringLiteral(" 1 employee "));
    w->box(EmployeeField::Name)->setText(QStringLiteral("Nina"));
    w->save();
    // After the save, the name reaches both the main window's label and its left-hand tree.
    EXPECT_EQ(main->employeeLabel()->text(), QStringLiteral("Nina"));
    EXPECT_EQ(main->leftPanel()->tree()->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("Nina"));
}

TEST_F(EmployeeWindowTest, DeletionMakesTheNextOrTheNewLastEmployeeCurrent)
{
    const long c = addCompany(QStringLiteral("Acme"));
    const long a = addEmployee(c, QStringLiteral("Ann"));
    const long b = addEmployee(c, QStringLiteral("Bob"));
    const long z = addEmployee(c, QStringLiteral("Zoe"));
    // Only Bob has a vehicle, so only his deletion mentions vehicles in the question.
    addVehicle(c, b, QStringLiteral("Car"), 1000);
    EmployeeWindow* w = openOn(c, b);
    ui.yes();
    trigger("mnuEmployeeDelete");
    EXPECT_EQ(shown().back(), "OK to delete the current employee and associated vehicles?");
    // Deleting Bob, in the middle, makes the next employee, Zoe, current, and removes Bob's only
    // vehicle with him.
    EXPECT_EQ(ws.currentEmployeeNumber(), z);
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle")), 0);
    ui.yes();
    // Zoe is now last, so her deletion makes the new last employee, Ann, current, and the window
    // reloads on her.
    trigger("mnuEmployeeDelete");
    EXPECT_EQ(shown().back(), "OK to delete the current employee?");
    EXPECT_EQ(ws.currentEmployeeNumber(), a);
    EXPECT_EQ(w->box(EmployeeField::Name)->text(), QStringLiteral("Ann"));
    ui.yes();
    trigger("mnuEmployeeDelete");
    // Deleting the only employee left hides the window's parent, and the main window reports no
    // employees.
    EXPECT_TRUE(w->parentWidget()->isHidden());
    EXPECT_EQ(main->employeeCountLabel()->text(), QStringLiteral(" (No employees) "));
}

TEST_F(EmployeeWindowTest, NavigationKeysOpenEachEmployeesOwnVehicles)
{
    const long c = addCompany(QStringLiteral("Acme"));
    const long ann = addEmployee(c, QStringLiteral("Ann"));
    const long bob = addEmployee(c, QStringLiteral("Bob"));
    const long cid = addEmployee(c, QStringLiteral("Cid"));
    const long annCar = addVehicle(c, ann, QStringLiteral("Ann car"), 20000);
    // Bob's van has a later date available than his old car, so it is listed first.
    const long bobVan = addVehicle(c, bob, QStringLiteral("Bob van"), 30000, QStringLiteral("2011-03-01"));
    const long bobOld = addVehicle(c, bob, QStringLiteral("Bob old"), 10000);
    const long cidTruck = addVehicle(c, cid, QStringLiteral("Cid truck"), 40000);
    EmployeeWindow* w = openOn(c, ann);
    trigger("mnuVehiclesEdit");
    VehicleWindow* v = records->vehicleWindow();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Ann car"));
    // Sends Ctrl plus a key to the file number box. Period moves to the next employee, Comma to
    // the previous, F to the first and L to the last.
    const auto press = [&](int key) { QTest::keyClick(w->box(EmployeeField::FileNumber), Qt::Key(key), Qt::ControlModifier); };

    // Next: Bob, with his two vehicles, newest first.
    press(Qt::Key_Period);
    EXPECT_EQ(w->box(EmployeeField::Name)->text(), QStringLiteral("Bob"));
    ASSERT_EQ(w->vehicleList()->count(), 2);
    EXPECT_TRUE(w->vehicleList()->item(0)->text().startsWith(QStringLiteral("Bob van ")));
    EXPECT_TRUE(w->vehicleList()->item(1)->text().startsWith(QStringLiteral("Bob old ")));
    // tbLabel(1) shows the benefit of the first listed vehicle.
    EXPECT_EQ(w->tbLabel(1)->text(), engineBenefit(bobVan, test::cur()));
    // Bob's total is the sum of both vehicles' engine figures, computed with Bob as the current
    // employee after the move.
    const Money bobTotal = [&] {
        Money sum;
        for (long vehicle : {bobVan, bobOld}) {
            store::Recordset rs = store::Recordset::openTable(db().db(), QStringLiteral("Vehicle"),
                                                              QStringLiteral("VehicleNumber = ?"), {qlonglong(vehicle)});
            sum += calcTB(store::readVehicle(rs), *db().currentEmployee(), *db().currentCompany(), test::cur(), ws.rates());
        }
        return sum;
    }();
    EXPECT_EQ(w->totalLabel(0, 0)->text(), QString::fromStdString(formatCur0(Value(bobTotal))));
    // The vehicle window follows the navigation: its title names the new employee and it shows his
    // first vehicle.
    EXPECT_EQ(test::shownTitle(v), QStringLiteral("Vehicle Information - Bob"));
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Bob van"));

    // Next again: Cid; a save in the vehicle window writes Cid's vehicle.
    press(Qt::Key_Period);
    EXPECT_EQ(w->box(EmployeeField::Name)->text(), QStringLiteral("Cid"));
    ASSERT_EQ(w->vehicleList()->count(), 1);
    EXPECT_TRUE(w->vehicleList()->item(0)->text().startsWith(QStringLiteral("Cid truck ")));
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Cid truck"));
    v->box(VehicleField::Description)->setText(QStringLiteral("Cid pickup"));
    // The save must write through to Cid's vehicle only. The two checks after it prove that Bob's
    // and Ann's rows kept their descriptions.
    v->save();
    EXPECT_EQ(vehicleText(cidTruck, "Description"), QStringLiteral("Cid pickup"));
    EXPECT_EQ(vehicleText(bobVan, "Description"), QStringLiteral("Bob van"));
    EXPECT_EQ(vehicleText(annCar, "Description"), QStringLiteral("Ann car"));
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT CurrentVehicleNumber FROM Employee WHERE EmployeeNumber = ?"),
                     {qlonglong(cid)}),
              cidTruck);
    // Only Cid's row records a current vehicle, so navigating did not write one for the others.
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE CurrentVehicleNumber <> 0")), 1);

    // First, Last and Previous take their vehicles along too.
    press(Qt::Key_F);
    EXPECT_EQ(w->box(EmployeeField::Name)->text(), QStringLiteral("Ann"));
    EXPECT_EQ(w->vehicleList()->count(), 1);
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Ann car"));
    EXPECT_EQ(w->tbLabel(1)->text(), engineBenefit(annCar, test::cur()));
    press(Qt::Key_L);
    // Last goes back to Cid and shows the description saved above.
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Cid pickup"));
    press(Qt::Key_Comma);
    EXPECT_EQ(w->box(EmployeeField::Name)->text(), QStringLiteral("Bob"));
    EXPECT_EQ(v->box(VehicleField::Description)->text(), QStringLiteral("Bob van"));
    // The database's current vehicle belongs to Bob, not only the text shown in the window.
    EXPECT_EQ(db().currentVehicle()->EmployeeNumber, bob);
    // Navigating asks no questions.
    EXPECT_TRUE(ui.transcript().empty());
}

TEST_F(EmployeeWindowTest, EachRecordWindowLeavesItsOwnAltLetterToTheMenuBar)
{
    openAllThreeWindows();
    const struct {
        QWidget* box;
        const char* window;
        bool takes[3]; // Alt+C, Alt+E, Alt+V
    } cases[] = {
        {records->companyWindow()->dealership(), "company", {false, true, true}},
        {records->employeeWindow()->salesperson(), "employee", {true, false, true}},
        {records->vehicleWindow()->leased(), "vehicle", {true, true, false}},
    };
    for (const auto& c : cases) {
        int i = 0;
        for (const int key : {Qt::Key_C, Qt::Key_E, Qt::Key_V}) {
            // An accepted ShortcutOverride means the widget keeps the key for itself; ignored, the
            // key reaches the menu bar. Each window lets its own Alt letter through and keeps the
            // other two.
            QKeyEvent override(QEvent::ShortcutOverride, key, Qt::AltModifier);
            // A QEvent is constructed accepted, so it is ignored first; isAccepted then shows only
            // what the receiver decided.
            override.ignore();
            QCoreApplication::sendEvent(c.box, &override);
            EXPECT_EQ(override.isAccepted(), c.takes[i]) << c.window << " window, key " << i;
            ++i;
        }
        // Alt+X is kept by every window.
        QKeyEvent close(QEvent::ShortcutOverride, Qt::Key_X, Qt::AltModifier);
        close.ignore();
        QCoreApplication::sendEvent(c.box, &close);
        EXPECT_TRUE(close.isAccepted()) << c.window;
    }
}

TEST_F(EmployeeWindowTest, TabStopsAreTheFieldsOnly)
{
    openAllThreeWindows();
    EmployeeWindow* w = records->employeeWindow();
    for (QWidget* window : {static_cast<QWidget*>(records->companyWindow()), static_cast<QWidget*>(w),
                            static_cast<QWidget*>(records->vehicleWindow())}) {
        // Every stop of the Tab key is a box, a list, a check box or a button
        // the user can see the focus on: never the frame around them.
        QWidget* start = window->nextInFocusChain();
        QWidget* stop = start;
        int stops = 0;
        do {
            // Roughly follows Qt's own rules for a Tab stop. isAncestorOf keeps the count to this
            // window, because the chain also runs through the other windows.
            const bool tabbable = (stop->focusPolicy() & Qt::TabFocus) && stop->isVisibleTo(window)
                                  && stop->isEnabled() && !stop->focusProxy() && window->isAncestorOf(stop);
            if (tabbable) {
                ++stops;
                EXPECT_TRUE(stop->inherits("QLineEdit") || stop->inherits("QComboBox")
                            || stop->inherits("QAbstractButton") || stop->inherits("QListWidget"))
                    << window->objectName().toStdString() << ": " << stop->metaObject()->className() << " "
                    << stop->objectName().toStdString();
            }
            stop = stop->nextInFocusChain();
        } while (stop != start);
        // More than five stops shows the walk actually reached the fields, so the type check above
        // was not passed vacuously.
        EXPECT_GT(stops, 5) << window->objectName().toStdString();
    }
    // From "Refresh Calculations" Tab goes back to the file number.
    QWidget* next = w->refreshButton()->nextInFocusChain();
    // Steps past widgets that Tab would skip to reach the next real stop, which wraps round to the
    // file number.
    while (!((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(w) && next->isEnabled() && !next->focusProxy()))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, w->box(EmployeeField::FileNumber));
}

TEST_F(EmployeeWindowTest, ChoosersListNamesInTheLanguagesOrderAndSelect)
{
    const long c = addCompany(QStringLiteral("Acme"));
    // The names mix an accent, a lower-case initial and an apostrophe, to test the collation
    // order.
    for (const char* name : {"Zed", "Émile", "oakes", "O'Neil", "Eve"})
        addEmployee(c, QString::fromUtf8(name));
    EmployeeWindow* w = openOn(c, 0);
    QStringList listed;
    long chosen = 0;
    // The hook replaces the modal run of the chooser. It records the list as filled, filters on
    // "zE" (mixed case, matching Zed), selects, and returns what was chosen.
    records->runChooser = [&](Chooser& chooser) -> std::optional<long> {
        for (int i = 0; i < chooser.list()->count(); ++i)
            listed << chooser.list()->item(i)->text();
        chooser.filter()->setText(QStringLiteral("zE"));
        chooser.select();
        chosen = chooser.chosen().value_or(0);
        return chooser.chosen();
    };
    // An unsaved edit makes Select ask first. Cancel keeps the user in the window and no chooser
    // runs; No discards the edit and the chooser runs.
    w->box(EmployeeField::FileNumber)->setText(QStringLiteral("unsaved"));
    ui.yesNoCancel(Reply::Cancel);
    trigger("mnuEmployeeSelect"); // the user stays: no chooser
    EXPECT_TRUE(listed.isEmpty());
    ui.yesNoCancel(Reply::No);
    trigger("mnuEmployeeSelect");
    // The database's order, the order of the tree and of Next and Previous.
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Émile"), QStringLiteral("Eve"), QStringLiteral("O'Neil"),
                                   QStringLiteral("oakes"), QStringLiteral("Zed")}));
    QStringList tree;
    const auto companies = ws.companyTree();
    for (const auto& e : companies.front().employees)
        tree << e.name;
    // The chooser's order matches the workspace tree's order.
    EXPECT_EQ(listed, tree);
    EXPECT_EQ(ws.currentEmployeeName(), QStringLiteral("Zed"));
    EXPECT_EQ(w->box(EmployeeField::Name)->text(), QStringLiteral("Zed"));
    EXPECT_EQ(main->employeeLabel()->text(), QStringLiteral("Zed"));
    EXPECT_NE(chosen, 0);
}

TEST_F(EmployeeWindowTest, EmployeeChooserStaysOpenWithNothingChosen)
{
    Chooser company(Chooser::Kind::Company, {});
    company.show();
    // A company chooser with an empty list closes on select.
    company.select();
    EXPECT_FALSE(company.isVisible());
    Chooser employee(Chooser::Kind::Employee, {{QStringLiteral("Ann"), 7}});
    employee.show();
    employee.select(); // no name is chosen before the user picks one
    EXPECT_TRUE(employee.isVisible());
    EXPECT_FALSE(employee.chosen());
    // A filter that matches nothing leaves nothing to choose, so the chooser stays open.
    employee.filter()->setText(QStringLiteral("nobody"));
    employee.select();
    EXPECT_TRUE(employee.isVisible());
    EXPECT_FALSE(employee.chosen());
    employee.filter()->clear();
    // Down, typed in the filter box, moves the selection in the list, and Return takes the entry
    // with number 7.
    QTest::keyClick(employee.filter(), Qt::Key_Down); // the arrow keys pick in the list
    QTest::keyClick(employee.filter(), Qt::Key_Return);
    EXPECT_EQ(employee.chosen(), 7);
}

TEST_F(EmployeeWindowTest, ChooserFilterLeavesAccentsCaseAndPunctuationAside)
{
    const struct {
        const char* typed;
        QStringList found;
    } cases[] = {
        {"emond", {QString::fromUtf8("Émond")}},
        {"oneil", {QStringLiteral("O'Neil")}},
        {"O'NE", {QStringLiteral("O'Neil")}},
        {"o", {QString::fromUtf8("Émond"), QStringLiteral("O'Neil"), QStringLiteral("Oakes")}},
        {"ÉMO", {QString::fromUtf8("Émond")}},
        {"", {QString::fromUtf8("Émond"), QStringLiteral("O'Neil"), QStringLiteral("Oakes")}},
    };
    for (const auto& c : cases) {
        Chooser chooser(Chooser::Kind::Employee, {{QString::fromUtf8("Émond"), 1}, {QStringLiteral("O'Neil"), 2},
                                                   {QStringLiteral("Oakes"), 3}});
        chooser.filter()->setText(QString::fromUtf8(c.typed));
        // Filtering hides rows rather than removing them, so only the rows not hidden count as
        // found.
        QStringList shown;
        for (int i = 0; i < chooser.list()->count(); ++i)
            if (!chooser.list()->item(i)->isHidden())
                shown << chooser.list()->item(i)->text();
        EXPECT_EQ(shown, c.found) << c.typed;
        // What was typed picks the first name found.
        EXPECT_EQ(chooser.list()->selectedItems().size(), *c.typed ? 1 : 0) << c.typed;
    }
}

TEST_F(EmployeeWindowTest, ChooserRowsHoldAccentedCapitalsWhole)
{
    Chooser chooser(Chooser::Kind::Company, {{QString::fromUtf8("Émond Équipements"), 1}});
    // Measures the ink of accented capitals and descenders in the list's font; the row must be at
    // least 4 pixels taller.
    const QRect ink = QFontMetrics(chooser.list()->font()).boundingRect(QString::fromUtf8("ÉÇgj"));
    EXPECT_GE(chooser.list()->sizeHintForRow(0), ink.height() + 4);
}

TEST_F(EmployeeWindowTest, ChosenRecordDeletedByAnotherUserIsReported)
{
    const long acme = addCompany(QStringLiteral("Acme"));
    const long gone = addCompany(QStringLiteral("Gone Ltd"));
    const long ann = addEmployee(acme, QStringLiteral("Ann"));
    const long zoe = addEmployee(acme, QStringLiteral("Zoe"));
    reopen(acme, ann);
    bool stillOpen = false;
    const auto pick = [&](const QString& name, const QString& deleteSql, qlonglong number) {
        // name, deleteSql and number are copied because pick's parameters are gone by the time the
        // chooser runs; stillOpen is captured by reference so the test can read it.
        records->runChooser = [&, name, deleteSql, number](Chooser& chooser) -> std::optional<long> {
            chooser.show();
            // The row is deleted after the list was filled, so the chooser still offers a record
            // that no longer exists.
            db().db().execute(deleteSql, {number}); // another user, after the list was filled
            chooser.filter()->setText(name);
            chooser.select();
            // Visibility is read before reject(), which closes the chooser whatever select() did.
            stillOpen = chooser.isVisible();
            chooser.reject();
            return chooser.chosen();
        };
    };
    pick(QStringLiteral("Gone"), QStringLiteral("DELETE FROM Company WHERE CompanyNumber = ?"), gone);
    trigger("mnuCompanySelect");
    EXPECT_EQ(shown().back(), "Cannot locate selected company. Exit Kilvara Auto and try again.");
    EXPECT_EQ(ui.transcript().back().title, "Error");
    // The company chooser closes and the current company stays Acme; the employee chooser stays
    // open and Ann stays current.
    EXPECT_FALSE(stillOpen); // the company chooser closes
    EXPECT_EQ(ws.currentCompanyNumber(), acme);

    pick(QStringLiteral("Zoe"), QStringLiteral("DELETE FROM Employee WHERE EmployeeNumber = ?"), zoe);
    trigger("mnuEmployeeSelect");
    EXPECT_EQ(shown().back(), "Cannot locate selected employee. Exit Kilvara Auto and try again.");
    EXPECT_TRUE(stillOpen); // the employee chooser stays open
    EXPECT_EQ(ws.currentEmployeeNumber(), ann);
}

TEST(EmployeeRules, VehicleListRowAndHeading)
{
    // A free-function test with a default Session; no fixture or database is needed.
    const Session session;
    Vehicle v;
    v.Description = "Truck";
    v.DateAvailable = *Date::fromYmd(2011, 7, 1);
    const QString row = vehicleListRow(session, v);
    // No return date: the row ends after the date available.
    EXPECT_EQ(row, QStringLiteral("Truck").leftJustified(35) + QLatin1Char(' ')
                       + formatDate(v.DateAvailable).leftJustified(11));
    // "Vehicles" (8) plus 28 spaces is 36 characters, the 35-character column and its space, so
    // "Available" sits over the date column.
    EXPECT_TRUE(vehicleListHeading(session).startsWith(QStringLiteral("Vehicles") + QString(28, QLatin1Char(' ')) +
                                                QStringLiteral("Available")));
}

} // namespace
