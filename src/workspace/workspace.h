#pragma once
// One run of the program. The windowed program makes one at start and hands
// it to the main window and every child window; each command of the command
// line gets its own. Tests make their own.
//
// A workspace owns the run's database with its three cursors (the current
// company, employee and vehicle are their current rows) and the per-km rates,
// and knows the settings store and the data folder that holds the database
// files and the province tables. Its start-up steps are run once each, in
// the order of a start: province tables, rates, database.

#include "companytree.h"

#include "core/session.h"
#include "engine/opcost.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kilvara {

namespace store {
class Store;
struct Place;
} // namespace store
class OpenTalk;
class SettingsStore;

// What bringing last year forward at a first start of the year came to: done
// by this run, found made meanwhile by another user (and used as it is), or
// failed (the user was told).
enum class YearStart { Brought, MadeByAnotherUser, Failed };

// The database file of a taxation year ("Klv2011.mdb").
QString databaseFileName(int year);
// Why a database server's URI is refused (one holding a password), or empty.
QString refusalOfDatabaseUri(const QString& uri);
// "Bring Planning Information Forward?": whether last year's planning
// figures become this year's current ones when last year is brought forward.
bool askBringPlanningForward(const Session& session, int runYear);

class Workspace {
public:
    // A run of the settings store's year on the data folder's files, or on
    // `server` (a connection URI; empty: the "Database" setting decides).
    Workspace(SettingsStore& settings, QString dataFolder, QString server = {});
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The run's session: its working language, number format and
    // interaction. Whoever starts the run installs the interaction; the
    // number format is the locale's, and the developer switch is read from
    // the run's settings.
    Session& session() { return m_session; }
    const Session& session() const { return m_session; }
    SettingsStore& settings() const { return m_settings; }
    const QString& dataFolder() const { return m_dataFolder; }
    PerKmRates& rates() { return m_rates; }
    const PerKmRates& rates() const { return m_rates; }
    // The run's database, for the layers that read and write it in bulk
    // (reports, export, import); the windows go through the calls below.
    store::Store& store() { return m_store; }

    // The run's taxation year (the current year); the planning year follows
    // it. The year is the settings store's, fixed for the life of the run.
    int taxYear() const { return m_tables.runYear(); }
    // The current or the planning year of the run.
    Year year(Year::Slot slot) const { return m_tables.year(slot); }
    // The published figures of the run's two years: blank (days, no rates)
    // until installProvinceTables has read them.
    const YearTables& tables() const { return m_tables; }

    // Copies the shipped year tables that the data folder lacks, reads the
    // tables of the current and the planning year from the data folder's
    // copies (or the shipped ones where the folder has none), checks them
    // whole and installs them for the rules; the per-km rates take the
    // tables' values. A table that is missing or fails a check installs
    // nothing and gives what is wrong, naming the file and the line.
    std::optional<QString> installProvinceTables();
    // The built-in per-km rates, then the stored ones over them. A stored
    // value that is not a number stops the reading and gives its key.
    std::optional<QString> loadRates();
    // Opens this year's database in the data folder with its cursors on the
    // remembered company (creating the file, or bringing last year's file
    // forward, when it is missing). False when it failed; the user was told.
    bool openDatabase();
    bool isOpen() const;
    // The open database's full path (on a server: its location); empty
    // before the first opening.
    QString databasePath() const;
    // Whether the last opening brought last year's database forward itself.
    bool broughtForward() const;
    // Whether this year's database exists in the data folder, and last
    // year's in `folder` (on a server: their schemas).
    bool databaseExists() const;
    bool lastYearExists(const QString& folder) const;
    // Last year's database in `folder` becomes this year's in the data
    // folder, rolled forward, as at the first start of a year (this year's
    // made meanwhile by another user is kept).
    YearStart bringLastYearForward(const QString& folder);

    // The companies in name order; the company cursor ends past the last.
    std::vector<Company> companies();
    // The numbers of the companies a number, or a name without regard to
    // case, names; the current company stays current.
    std::vector<long> companiesNamed(const QString& numberOrName);
    int companyCount() const;
    // Adds a company and makes it current (remembered for the next start);
    // its number.
    long addCompany(const Company& company);

    // The current company and employee.
    std::optional<Company> currentCompany() const;
    bool hasCurrentCompany() const;
    long currentCompanyNumber() const;
    QString currentCompanyName() const; // empty when there is none
    std::optional<Employee> currentEmployee() const;
    bool hasCurrentEmployee() const;
    long currentEmployeeNumber() const;
    QString currentEmployeeName() const; // empty when there is none
    int currentEmployeeCount() const;    // employees of the current company

    // Makes a company current and reopens its employees; false when there is
    // no such company in the database (nothing moves).
    bool moveToCompany(long companyNumber);
    // Makes an employee of the current company current; false when there is
    // none (nothing moves). The employee is looked for in the database, so
    // one deleted by another user is not found.
    bool moveToEmployee(long employeeNumber);
    // Opens the current employee's vehicles, positioned on the employee's
    // current vehicle (the one saved last; the first when it is gone). Every
    // way of making an employee current ends here, so the vehicle cursor
    // never holds another employee's vehicles.
    void openEmployeeVehicles();

    // Companies by name, each with its employees by name (the navigation tree).
    std::vector<CompanyNames> companyTree();

    // Work on the whole database, each step told to the user as the store
    // runs it; the database is open again afterwards as far as it can be.
    // The repair names each step as it begins.
    bool repairDatabase(const std::function<void(const std::string&)>& stepBegun);
    // Last year's data from another folder replaces this year's.
    bool bringForwardFrom(const QString& folder);
    // The current year's kilometres (and reimbursements) copied to the
    // planning year: the number of vehicles copied, -1 when the user
    // stopped or it failed. The open vehicle cursor reads the copied figures.
    int copyToPlanning();
    // Employees of a company whose province is Quebec.
    int quebecEmployeeCount(long companyNumber);
    // Gives every company and employee without a language code the working
    // language.
    void fillMissingLanguageCodes(bool french);
    // Remembers the current company for the next start.
    void saveCurrentCompany();

private:
    Session m_session;
    SettingsStore& m_settings;
    QString m_dataFolder;
    QString m_server;
    YearTables m_tables;
    PerKmRates m_rates;
    std::unique_ptr<OpenTalk> m_ownTalk; // before the store, which keeps it
    std::unique_ptr<store::Store> m_ownStore;
    OpenTalk& m_openTalk;
    store::Store& m_store;

    // Where the run's databases are: the data folder's files, or the server
    // the settings (or the command line) name; another folder's files, or
    // the same server.
    store::Place place() const;
    store::Place place(const QString& folder) const;
};

} // namespace kilvara
