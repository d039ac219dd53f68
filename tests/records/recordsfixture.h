/*
 * Gives each record-window test a GUI application, a temporary data folder with a workspace and
 * session over it, and a main window with the record windows installed. Every question the code
 * asks is answered by the scripted ui. SetUp installs the province tables, opens the database and
 * builds the windows. Tests then insert rows straight through SQL with the add helpers, call
 * reopen so the workspace and tree see them, and drive menus with trigger. TearDown clears each
 * open record window's changed flag before destroying the main window, so no save question is
 * asked at the end.
 */
#pragma once
// A main window with its record windows over a temporary database, and
// scripted answers for every question.

#include "records/companywindow.h"
#include "records/employeewindow.h"
#include "records/records.h"
#include "records/vehiclewindow.h"
#include "settings/settings.h"
#include "core/session.h"
#include "store/store.h"
#include "windows/guitest.h"
#include "windows/leftpanel.h"
#include "windows/mainwindow.h"
#include "workspace/workspace.h"
#include "support/testsupport.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace kilvara::test {

class RecordsFixture : public ::testing::Test {
protected:
    // A run of `runYear` (the settings' year, which the workspace takes).
    explicit RecordsFixture(int runYear = 2011) : year((settings().setYear(runYear), runYear)) {}

    // The application must exist before any widget is made. Members are built in declaration
    // order, so it comes first.
    GuiApp app;
    TempWorkspace tmp;
    ScriptedInteraction ui;
    // Its initialiser in the constructor sets the settings' year as a side effect. Because year is
    // declared before ws, that happens before the workspace is built from the settings.
    int year;
    Workspace ws{settings(), tmp.dataDir()};
    Session& session = ws.session();
    // Sends the session's questions to ui for the fixture's whole lifetime.
    SessionScope scope{session, ui};
    std::unique_ptr<MainWindow> main;
    // Stays null until SetUp installs the record windows on the main window.
    Records* records = nullptr;

    void SetUp() override
    {
        ws.installProvinceTables();
        ASSERT_TRUE(ws.openDatabase());
        main = std::make_unique<MainWindow>(ws);
        records = Records::install(*main);
    }
    void TearDown() override
    {
        // Whatever is left unsaved is forgotten without a question.
        for (RecordWindow* w : {static_cast<RecordWindow*>(records->vehicleWindow()),
                                static_cast<RecordWindow*>(records->employeeWindow()),
                                static_cast<RecordWindow*>(records->companyWindow())})
            if (w)
                w->setChanged(false);
        // The main window is destroyed here, while the session scope and workspace members still
        // exist.
        main.reset();
    }

    store::Store& db() { return ws.store(); }
    // Returns the first column of the first row as an integer, or -1 when no row comes back.
    int sqlInt(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q = db().db().select(sql, params);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Returns the first column of the first row as text, or an empty string when no row comes
    // back.
    QString sqlText(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q = db().db().select(sql, params);
        return q.next() ? q.value(0).toString() : QString();
    }
    // The dealer flag is stored as -1 or 0. The current average cost is taken in stored units, so
    // $25,000 is passed as 25000 * 10000. Returns the new row's id.
    long addCompany(const QString& name, const QString& prov = QStringLiteral("ON"), bool dealer = false,
                    qint64 aveCostCurUnits = 0)
    {
        db().db().execute(QStringLiteral("INSERT INTO Company (Name1, Prov, Language, Dealership, AveCostCurr, "
                                         "AveCostPlan, PayPeriods) VALUES (?, ?, 'E', ?, ?, 0, 26)"),
                          {name, prov, dealer ? -1 : 0, aveCostCurUnits});
        return db().db().lastInsertRowId();
    }
    long addEmployee(long company, const QString& name, const QString& prov = QStringLiteral("ON"),
                     bool salesperson = false)
    {
        // Salesperson is stored as -1 or 0, and the optional calculation flag is always set.
        // Returns the new row's id.
        db().db().execute(QStringLiteral("INSERT INTO Employee (CompanyNumber, Name, Prov, Language, Salesperson, "
                                         "PayPeriods, PayPeriodsToDateCur, PayPeriodsToDatePlan, UseOptionalCalc) "
                                         "VALUES (?, ?, ?, 'E', ?, 26, 0, 0, -1)"),
                          {static_cast<qlonglong>(company), name, prov, salesperson ? -1 : 0});
        return db().db().lastInsertRowId();
    }
    // A purchased vehicle of the whole of both years.
    long addVehicle(long company, long employee, const QString& description, qint64 costDollars,
                    const QString& available = QStringLiteral("2011-01-01"),
                    const QString& returned = QStringLiteral("0100-01-01"), bool leased = false)
    {
        // Cost is stored in units of 1/10000 dollar, so 30000 becomes 300,000,000. A leased
        // vehicle gets CostType "P" and Leased -1; otherwise it gets "C" and 0. Day and kilometre
        // counts are fixed for both years.
        db().db().execute(
            QStringLiteral("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, Cost, GST, PST, "
                           "GSTPlan, PSTPlan, CostType, Leased, DateAvailable, DateReturned, DaysAvailableCur, "
                           "DaysAvailablePlan, TotalKmCur, PersonalKmCur, TotalKmPlan, PersonalKmPlan) "
                           "VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, ?, 365, 366, 20000, 15000, 20000, 15000)"),
            {static_cast<qlonglong>(company), static_cast<qlonglong>(employee), description, costDollars * 10000,
             leased ? QStringLiteral("P") : QStringLiteral("C"), leased ? -1 : 0, available, returned});
        return db().db().lastInsertRowId();
    }
    // Reads the database again and makes a company (and employee) current.
    void reopen(long company, long employee = 0)
    {
        // The requery makes rows inserted through SQL since the database opened visible to the
        // workspace.
        db().companyRs().requery();
        ASSERT_TRUE(ws.moveToCompany(company));
        if (employee) {
            ASSERT_TRUE(ws.moveToEmployee(employee));
        }
        // The tree view is rebuilt so it lists the new rows.
        main->loadTreeView();
    }
    void trigger(const char* item) { main->menuItem(QLatin1String(item))->trigger(); }
    // Returns the texts the scripted ui has been shown, oldest first.
    std::vector<std::string> shown() const { return ui.texts(); }
};

} // namespace kilvara::test
