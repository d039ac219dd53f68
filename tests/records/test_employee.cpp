#include "recordsfixture.h"

#include "engine/benefit.h"
#include "records/chooser.h"
#include "records/employeerules.h"
#include "settings/functions.h"
#include "store/rowmapping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>

using namespace kilvara;

namespace {

class EmployeeWindowTest : public test::RecordsFixture {
protected:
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
        store::Recordset v = store::Recordset::openTable(db().db(), QStringLiteral("Vehicle"),
                                                         QStringLiteral("VehicleNumber = ?"), {qlonglong(vehicle)});
        const Money m = calcTB(store::readVehicle(v), *db().currentEmployee(), *db().currentCompany(), y, ws.rates());
        return QString::fromStdString(formatCur0(Value(m)));
    }
    static bool shownIn(QWidget* w) { return !w->isHidden(); }
};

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
    EXPECT_FALSE(shownIn(w->box(6)));
    EXPECT_FALSE(w->combined()->isEnabled());
    EXPECT_EQ(w->tbLabel(1)->text(), engineBenefit(v, Year::Cur));
    EXPECT_EQ(w->tbLabel(2)->text(), engineBenefit(v, Year::Plan));
    EXPECT_EQ(w->totalLabel(0, 0)->text(), engineBenefit(v, Year::Cur));
    EXPECT_NE(w->tbLabel(1)->text(), QStringLiteral("0"));
    EXPECT_EQ(w->vehicleList()->count(), 1);
    EXPECT_TRUE(w->vehicleList()->item(0)->text().startsWith(QStringLiteral("Sedan   ")));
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
    EXPECT_EQ(w->tbLabel(3)->text(), w->tbLabel(1)->text());
    EXPECT_EQ(w->totalLabel(1, 1)->text(), w->totalLabel(1, 0)->text());
    EXPECT_TRUE(shownIn(w->box(6)));
    // The per-pay amounts follow the boxes as typed: 26 periods, 13 paid,
    // what is left of the year's benefit spread over the 13 others.
    w->box(4)->setText(QStringLiteral("13"));
    w->box(5)->setText(QStringLiteral("1300"));
    w->configure(0);
    const BenefitPanel p = benefitPanel(*db().currentCompany(), [&] {
        Employee t = *db().currentEmployee();
        t.PayPeriodsToDateCur = 13;
        t.TBIncludedCur = Money::fromInt(1300);
        return t;
    }(), {store::readVehicle(db().vehicleRs())}, 0, false, ws.rates());
    EXPECT_EQ(w->perPayLabel(0, 0)->text(), QString::fromStdString(formatCur0(Value(p.perPay[0]))));
    EXPECT_EQ(w->perPayLabel(0, 1)->text(), QString::fromStdString(formatCur0(Value(p.perPayQ[0]))));
    EXPECT_NE(w->perPayLabel(0, 0)->text(), w->perPayLabel(0, 1)->text());
    w->box(4)->setText(QStringLiteral("26"));
    w->configure(0);
    EXPECT_EQ(w->perPayLabel(0, 0)->text(), QStringLiteral("0"));
}

TEST_F(EmployeeWindowTest, CombinedVehiclesAllowedAndRefused)
{
    const long c = addCompany(QStringLiteral("Acme"));
    const long e = addEmployee(c, QStringLiteral("Two Cars"));
    addVehicle(c, e, QStringLiteral("First"), 20000, QStringLiteral("2011-01-01"), QStringLiteral("2011-06-30"));
    addVehicle(c, e, QStringLiteral("Second"), 40000, QStringLiteral("2011-07-01"));
    EmployeeWindow* w = openOn(c, e);
    ASSERT_TRUE(w->combined()->isEnabled());
    w->combined()->click();
    EXPECT_TRUE(shownIn(w->tbLabel(5)));
    EXPECT_TRUE(w->isChanged());
    std::vector<Vehicle> vs;
    for (int i = 0; i < db().vehicleRs().recordCount(); ++i) {
        store::Recordset r = db().vehicleRs().clone();
        r.setAbsolutePosition(i);
        vs.push_back(store::readVehicle(r));
    }
    const Money combined = calcTBCombined(vs, *db().currentEmployee(), *db().currentCompany(), Year::Cur, ws.rates());
    EXPECT_EQ(w->tbLabel(5)->text(), QString::fromStdString(formatCur0(Value(combined))));
    EXPECT_EQ(w->totalLabel(0, 0)->text(), w->tbLabel(5)->text());

    // A leased vehicle among purchased ones: never combined.
    ui.yesNoCancel(Reply::No);
    addVehicle(c, e, QStringLiteral("Leased"), 500, QStringLiteral("2011-01-01"), QStringLiteral("0100-01-01"), true);
    db().openVehicleRecordset();
    records->vehiclesChanged();
    EXPECT_FALSE(w->combined()->isEnabled());
    EXPECT_FALSE(w->combined()->isChecked());
    EXPECT_FALSE(shownIn(w->tbLabel(5)));
}

TEST_F(EmployeeWindowTest, SalespersonQuestionBothWays)
{
    for (const bool yes : {true, false}) {
        const long c = addCompany(QStringLiteral("Motors"), QStringLiteral("ON"), true, 27000 * 10000LL);
        const long e = addEmployee(c, QStringLiteral("Sal"));
        const long gone = addVehicle(c, e, QStringLiteral("Returned 2010"), 9000, QStringLiteral("2010-01-01"),
                                     QStringLiteral("2010-12-31"));
        const long next = addVehicle(c, e, QStringLiteral("Next year"), 9000, QStringLiteral("2012-02-01"));
        EmployeeWindow* w = openOn(c, e);
        ASSERT_TRUE(w->salesperson()->isEnabled());
        w->salesperson()->click();
        w->box(0)->setText(QStringLiteral("S-1"));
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
        EXPECT_TRUE(ui.allAnswersUsed());
    }
}

TEST_F(EmployeeWindowTest, NewEmployeeTakesTheCompanyDefaults)
{
    const long c = addCompany(QStringLiteral("Motors"), QStringLiteral("MB"), true);
    reopen(c);
    trigger("mnuEmployeeEdit"); // no employee yet: a new one
    EmployeeWindow* w = records->employeeWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->box(1)->text(), QStringLiteral("(Unnamed employee)"));
    EXPECT_EQ(w->province()->currentText(), QStringLiteral("MB"));
    EXPECT_TRUE(w->salesperson()->isChecked());
    EXPECT_TRUE(w->optionalCalc()->isChecked());
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE CompanyNumber = ?"), {qlonglong(c)}), 1);
    EXPECT_EQ(main->employeeCountLabel()->text(), QStringLiteral(" 1 employee "));
    w->box(1)->setText(QStringLiteral("Nina"));
    w->save();
    EXPECT_EQ(main->employeeLabel()->text(), QStringLiteral("Nina"));
    EXPECT_EQ(main->leftPanel()->tree()->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("Nina"));
}

TEST_F(EmployeeWindowTest, DeletionMakesTheNextOrTheNewLastEmployeeCurrent)
{
    const long c = addCompany(QStringLiteral("Acme"));
    const long a = addEmployee(c, QStringLiteral("Ann"));
    const long b = addEmployee(c, QStringLiteral("Bob"));
    const long z = addEmployee(c, QStringLiteral("Zoe"));
    addVehicle(c, b, QStringLiteral("Car"), 1000);
    EmployeeWindow* w = openOn(c, b);
    ui.yes();
    trigger("mnuEmployeeDelete");
    EXPECT_EQ(shown().back(), "OK to delete the current employee and associated vehicles?");
    EXPECT_EQ(ws.currentEmployeeNumber(), z);
    EXPECT_EQ(sqlInt(QStringLiteral("SELECT COUNT(*) FROM Vehicle")), 0);
    ui.yes();
    trigger("mnuEmployeeDelete");
    EXPECT_EQ(shown().back(), "OK to delete the current employee?");
    EXPECT_EQ(ws.currentEmployeeNumber(), a);
    EXPECT_EQ(w->box(1)->text(), QStringLiteral("Ann"));
    ui.yes();
    trigger("mnuEmployeeDelete");
    EXPECT_TRUE(w->parentWidget()->isHidden());
    EXPECT_EQ(main->employeeCountLabel()->text(), QStringLiteral(" (No employees) "));
}

TEST_F(EmployeeWindowTest, ChoosersListNamesInTheLanguagesOrderAndSelect)
{
    const long c = addCompany(QStringLiteral("Acme"));
    for (const char* name : {"Zed", "Émile", "oakes", "O'Neil", "Eve"})
        addEmployee(c, QString::fromUtf8(name));
    EmployeeWindow* w = openOn(c, 0);
    QStringList listed;
    long chosen = 0;
    records->runChooser = [&](Chooser& chooser) -> std::optional<long> {
        for (int i = 0; i < chooser.list()->count(); ++i)
            listed << chooser.list()->item(i)->text();
        chooser.filter()->setText(QStringLiteral("zE"));
        chooser.select();
        chosen = chooser.chosen().value_or(0);
        return chooser.chosen();
    };
    w->box(0)->setText(QStringLiteral("unsaved"));
    ui.yesNoCancel(Reply::Cancel);
    trigger("mnuEmployeeSelect"); // the user stays: no chooser
    EXPECT_TRUE(listed.isEmpty());
    ui.yesNoCancel(Reply::No);
    trigger("mnuEmployeeSelect");
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Émile"), QStringLiteral("Eve"), QStringLiteral("oakes"),
                                   QStringLiteral("O'Neil"), QStringLiteral("Zed")}));
    EXPECT_EQ(ws.currentEmployeeName(), QStringLiteral("Zed"));
    EXPECT_EQ(w->box(1)->text(), QStringLiteral("Zed"));
    EXPECT_EQ(main->employeeLabel()->text(), QStringLiteral("Zed"));
    EXPECT_NE(chosen, 0);
}

TEST_F(EmployeeWindowTest, EmployeeChooserStaysOpenWithNothingChosen)
{
    Chooser company(Chooser::Kind::Company, {});
    company.show();
    company.select();
    EXPECT_FALSE(company.isVisible());
    Chooser employee(Chooser::Kind::Employee, {{QStringLiteral("Ann"), 7}});
    employee.show();
    employee.filter()->setText(QStringLiteral("nobody"));
    employee.select();
    EXPECT_TRUE(employee.isVisible());
    EXPECT_FALSE(employee.chosen());
}

TEST(EmployeeRules, VehicleListRowAndHeading)
{
    Vehicle v;
    v.Description = "Truck";
    v.DateAvailable = *Date::fromYmd(2011, 7, 1);
    const QString row = vehicleListRow(v);
    // No return date: the row ends after the date available.
    EXPECT_EQ(row, QStringLiteral("Truck").leftJustified(35) + QLatin1Char(' ')
                       + formatDate(v.DateAvailable).leftJustified(11));
    EXPECT_TRUE(vehicleListHeading().startsWith(QStringLiteral("Vehicles") + QString(28, QLatin1Char(' ')) +
                                                QStringLiteral("Available")));
}

} // namespace
