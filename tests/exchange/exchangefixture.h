/*
 * Builds an import and export test bed: a temporary workspace with the year set in settings,
 * province tables, and an opened database with one current company. Helpers add rows directly
 * through SQL, read back every employee and vehicle, write text files, and run the check and apply
 * steps of an import. Members are built in declaration order, so runYear, set through yearOfRun,
 * is in place before workspace reads settings(). Session, scope and store all come from that
 * workspace. OK or Cancel prompts are answered OK, and the texts shown to the scripted user
 * explain a refused file.
 */
#pragma once
// A data folder with an open database and one company, files to import, and
// the rows written, for the export and import tests.

#include "support/testsupport.h"

#include "settings/settings.h"
#include "workspace/workspace.h"
#include "core/session.h"
#include "exchange/importapply.h"
#include "store/schema/rowmapping.h"
#include "store/schema/rowmapping.h"
#include "store/store.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kilvara::exchange::testing {

using store::columnCount;
using store::columnList;
using store::insertColumns;
using store::readEmployeeAt;
using store::readVehicleAt;
using store::storedValues;

// Joins a file name to the exchange folder under the KILVARA_TEST_DATA path.
inline QString dataFile(const char* name)
{
    return QStringLiteral(KILVARA_TEST_DATA "/exchange/") + QLatin1String(name);
}

struct ExchangeFixture {
    test::TempWorkspace ws;
    ScriptedInteraction user;
    int runYear; // the settings' year, before the workspace takes it
    Workspace workspace{settings(), ws.dataDir()};
    Session& session = workspace.session();
    SessionScope scope{session, user};
    store::Store& store = workspace.store();

    // Throws when the database cannot be opened, so the test stops before touching the store.
    explicit ExchangeFixture(Company c = defaultCompany(), int year = 2011) : runYear(yearOfRun(year))
    {
        // Any OK/Cancel question during setup or import is answered OK without a script entry.
        user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        workspace.installProvinceTables();
        if (!workspace.openDatabase())
            throw std::runtime_error("database not opened");
        addCompany(c);
    }

    static int yearOfRun(int year)
    {
        settings().setYear(year);
        return year;
    }

    static Company defaultCompany()
    {
        Company c;
        c.Name1 = "Kilvara Test Ltd";
        c.Prov = "ON";
        c.PayPeriods = 26;
        c.AveCostCurr = Money::fromInt(30000);
        c.Language = "E";
        return c;
    }

    // Adds a company and makes it current.
    qint32 addCompany(const Company& c)
    {
        store::Recordset& rs = store.companyRs();
        rs.addNew();
        store::writeRecord(rs, c);
        rs.setBookmark(rs.update());
        // After setBookmark, the store's current company number is taken as the new company's and
        // selected.
        const qint32 n = store.currentCompanyNumber();
        store.selectCompany(n);
        return n;
    }
    Company company() { return *store.currentCompany(); }

    qint32 addEmployee(Employee e)
    {
        e.CompanyNumber = store.currentCompanyNumber();
        // The placeholder count is one less than the table's columns, matching the true flag given
        // to both insertColumns and storedValues; the inserted row id is returned as the new
        // number.
        store.db().execute(QStringLiteral("INSERT INTO Employee ") + insertColumns("Employee", true) + values(columnCount("Employee") - 1),
                           storedValues(e, true));
        return static_cast<qint32>(store.db().lastInsertRowId());
    }
    qint32 addVehicle(Vehicle v)
    {
        v.CompanyNumber = store.currentCompanyNumber();
        store.db().execute(QStringLiteral("INSERT INTO Vehicle ") + insertColumns("Vehicle", true) +
                               values(columnCount("Vehicle") - 1),
                           storedValues(v, true));
        return static_cast<qint32>(store.db().lastInsertRowId());
    }
    static QString values(int n)
    {
        // Gives n placeholders: values(3) is " VALUES (?, ?, ?)".
        return QStringLiteral(" VALUES (?") + QStringLiteral(", ?").repeated(n - 1) + QLatin1Char(')');
    }

    std::vector<Employee> employees()
    {
        std::vector<Employee> list;
        // Reads every employee in the table ordered by number, not only the current company's.
        QSqlQuery q = store.db().select(QStringLiteral("SELECT ") + columnList(QStringLiteral("Employee"), "Employee") +
                                        QStringLiteral(" FROM Employee ORDER BY EmployeeNumber"));
        while (q.next())
            list.push_back(readEmployeeAt(q));
        return list;
    }
    std::vector<Vehicle> vehicles()
    {
        std::vector<Vehicle> list;
        QSqlQuery q = store.db().select(QStringLiteral("SELECT ") + columnList(QStringLiteral("Vehicle"), "Vehicle") +
                                        QStringLiteral(" FROM Vehicle ORDER BY VehicleNumber"));
        while (q.next())
            list.push_back(readVehicleAt(q));
        return list;
    }

    // A file in the workspace with the given text (UTF-8).
    QString file(const char* name, const QString& text)
    {
        // Creates or overwrites the file and returns its path for check or import.
        const QString path = ws.file(QLatin1String(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
        return path;
    }

    std::optional<ImportPlan> check(DataType type, KeyChoice key, const QString& path,
                                    MissingAction action = MissingAction::Add)
    {
        // Passes the current company and the workspace's tax year; an empty result means the file
        // was refused.
        return checkImportFile(session, store.db(), company(), {type, key, action, path}, workspace.taxYear());
    }

    // Checks and applies a file; fails the test when the check refuses it.
    ImportCounts import(DataType type, KeyChoice key, const QString& path, CalcChoices calc = {},
                        MissingAction action = MissingAction::Add)
    {
        const auto plan = check(type, key, path, action);
        // The last text shown to the user is attached to the failure to show what the check
        // reported.
        EXPECT_TRUE(plan.has_value()) << lastText();
        if (!plan)
            return {};
        // Applies the checked plan with the given calculation choices and the workspace's tables.
        return importFile(session, store, *plan, calc, workspace.tables());
    }

    std::string lastText() const
    {
        const auto t = user.texts();
        // An empty string when nothing was shown.
        return t.empty() ? std::string() : t.back();
    }
};

} // namespace kilvara::exchange::testing
