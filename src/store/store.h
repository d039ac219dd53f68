#pragma once
// The open database and the program's three current cursors.
//
// The database files live in the data folder of the run (its Place):
// "Klv" + the year + ".mdb", this year's (Klv2011.mdb in 2011) and last
// year's (Klv2010.mdb), "_TEMP.MDB" while a repair compacts. They are SQLite
// files. With a database server they are the schemas klv2011 and klv2010 of
// its database (dialect.h), named by the year the same way.
//
// CompanyRs covers all companies by Name1; its current row is the current
// company. EmployeeRs covers the current company's employees (by Name
// unless another order is asked), VehicleRs the current employee's vehicles
// (newest DateAvailable first). Choosing another company reopens the
// employee cursor, which reopens the vehicle cursor; choosing another
// employee reopens the vehicle cursor.
//
// The employee and vehicle cursors read their rows at their first use, not
// when they are (re)opened: a command that never looks at a company's
// employees does not read them. Each still covers the company and employee
// that were current when it was opened.
//
// The store asks and tells the user nothing: what an opening has to say
// goes to its owner's listener, which words it (workspace/opentalk.h).

#include "store/engines/connection.h"
#include "store/queries/companynames.h"
#include "store/cursors/recordset.h"
#include "store/maintenance/rollforward.h"

#include "engine/records.h"

#include <QString>

#include <optional>
#include <vector>

namespace kilvara {
class SettingsStore;
}

namespace kilvara::store {

// The database file of a taxation year: "Klv2011.mdb" for 2011.
QString databaseFileName(int year);
inline constexpr const char* kCompactFile = "_TEMP.MDB";
inline constexpr const char* kEmployeeOrder = "Name";
inline constexpr const char* kVehicleOrder = "DateAvailable DESC, Description";
// The record number used in the cursors' conditions when there is no current row.
inline constexpr qint32 kNoRecord = -9999;

// Where a run keeps its databases: the files of its data folder, or, when a
// server is given (a PostgreSQL connection URI), the schemas of that server.
// The run that opens the store says which.
struct Place {
    QString folder;
    QString server;
};

// Where a year's database is: its file in the folder (the full path), or
// its schema on the server.
QString yearDatabasePath(const Place& place, int year);
// The latest year before `year` that has a database in the place; none when
// there is none.
std::optional<int> latestYearBefore(const Place& place, int year);

// What an opening of the database tells and asks its owner, in the order it
// happens: a bring-forward of last year's file (when this year's is missing)
// and the structure check tell their parts through BringForwardListener.
class OpenListener : public BringForwardListener {
public:
    // This year's file is empty (0 bytes): it is about to be made a new
    // database without data. `file` is its full path.
    virtual void emptyFileMadeNew(const QString& file) = 0;
    // Another user holds the file exclusively: the program cannot go on.
    // The opening fails when this returns.
    virtual void heldExclusively(const ErrorInfo& error) = 0;
    // Any other failure of the opening; the opening fails.
    virtual void openFailed(const ErrorInfo& error) = 0;
};

class Store {
public:
    // The store of a run of `runYear` (its current year), remembering the
    // current company in `settings`.
    Store(SettingsStore& settings, int runYear) : m_settings(settings), m_year(runYear) {}
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens this year's file in the data folder: creates it when neither
    // file exists (or it is empty), brings last year's file forward when
    // only it exists, opens it shared, checks the tables, and positions
    // CompanyRs on the company remembered in the settings
    // ("CurrentCompany"/"Number"), then opens EmployeeRs and VehicleRs.
    // What happens on the way goes to the listener given below. False when
    // it failed (the listener heard why).
    bool openDatabase(const Place& place);
    // The place of the last opening (reopened after a repair).
    const Place& place() const { return m_place; }
    int runYear() const { return m_year; }
    // Whom an opening tells and asks. The owner of the store gives it before
    // the first opening and keeps it alive meanwhile; an opening that must
    // tell something without one is a fault of the program
    // (std::logic_error).
    void setListener(OpenListener& listener) { m_listener = &listener; }
    // Closes the cursors and the file (before a repair or a bring-forward).
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    QString databasePath() const { return m_path; }
    // Whether the last opening brought last year's file forward itself:
    // false when this year's file was there, made by another user meanwhile
    // among others.
    bool broughtForward() const { return m_broughtForward; }

    Connection& db() { return m_db; }
    Recordset& companyRs() { return m_company; }
    Recordset& employeeRs() { return employees(); }
    const Recordset& companyRs() const { return m_company; }
    const Recordset& employeeRs() const { return employees(); }
    Recordset& vehicleRs() { return vehicles(); }

    // Reopens EmployeeRs for the current company (its first employee becomes
    // current), then VehicleRs. `order` is an ORDER BY text of the program.
    void openEmployeeRecordset(const QString& order = QString::fromLatin1(kEmployeeOrder));
    // Reopens VehicleRs for the current employee; its first vehicle becomes current.
    void openVehicleRecordset(const QString& order = QString::fromLatin1(kVehicleOrder));

    // Numbers of the current rows; kNoRecord when a cursor has none.
    qint32 currentCompanyNumber() const;
    qint32 currentEmployeeNumber() const;
    std::optional<Company> currentCompany() const;
    std::optional<Employee> currentEmployee() const;
    std::optional<Vehicle> currentVehicle() const;

    // Moves CompanyRs to a company and reopens the cursors below it; false
    // when there is no such company (nothing moves).
    bool selectCompany(qint32 companyNumber);
    // Moves EmployeeRs to an employee of the current company and reopens VehicleRs.
    bool selectEmployee(qint32 employeeNumber);

    // Remembers the current company in the settings ("0" when there is none).
    void saveCurrentCompany();

    // Companies by name, each with its employees by name.
    std::vector<CompanyNames> companyTree();
    // Gives every company and employee without a language code this one
    // (records made before language codes existed).
    void fillMissingLanguageCodes(const char* code);

private:
    // A cursor opened but not read yet: what it covers and in what order.
    struct Pending {
        QString order;
        qint32 companyNumber = kNoRecord;
        // The employee of a vehicle cursor; none while it is the first row of
        // an employee cursor not read yet.
        std::optional<qint32> employeeNumber;
    };
    Recordset& employees() const;
    Recordset& vehicles() const;
    OpenListener& listener() const;

    SettingsStore& m_settings;
    int m_year;
    Connection m_db;
    Place m_place;
    QString m_path;
    bool m_broughtForward = false;
    OpenListener* m_listener = nullptr;
    Recordset m_company;
    mutable Recordset m_employee;
    mutable Recordset m_vehicle;
    mutable std::optional<Pending> m_pendingEmployees;
    mutable std::optional<Pending> m_pendingVehicles;
};

} // namespace kilvara::store
