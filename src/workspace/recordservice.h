#pragma once
// The current company, employee and vehicle as record values, for the record
// windows and their rules: loading them, saving, adding and deleting them,
// moving from one to the next, and the current employee's vehicles.
//
// The current records are the workspace's (its database's current rows): a
// service holds nothing of its own, so any number of them over one workspace
// see the same records. The current company's employees are in name order,
// the current employee's vehicles newest first; every way of making another
// employee current ends with that employee's vehicles (Workspace::
// openEmployeeVehicles()), so the vehicles listed are never another
// employee's.
//
// A save writes over the record as it was read. When another user changed or
// deleted it in between, the save fails with the database engine's error
// (3197, "The data has been changed by another user...") and the record
// reads as the other user left it: nothing the other user wrote is lost.

#include "core/session.h"
#include "engine/records.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilvara {

class Workspace;

enum class RecordKind { Company, Employee, Vehicle };
enum class RecordMove { First, Previous, Next, Last };

// A record as the database holds it, with the fields that hold no value at
// all (a null reads as 0, false, empty text or the no-date value in `record`,
// but shows as an empty box).
template <typename R>
struct StoredRecord {
    R record;
    std::vector<std::string> nullFields;
    bool isNull(std::string_view field) const
    {
        for (const std::string& f : nullFields)
            if (f == field)
                return true;
        return false;
    }
};

// A name and the record's number, as a chooser lists them.
struct NamedRecord {
    QString name;
    long number = 0;
};

class RecordService {
public:
    explicit RecordService(Workspace& workspace) : m_ws(workspace) {}

    // The run's session, for the rules' questions and messages.
    const Session& session() const;

    // The current or the planning year of the run.
    Year year(Year::Slot slot) const;

    // The current records; none when there is none.
    std::optional<Company> company() const;
    std::optional<Employee> employee() const;
    std::optional<Vehicle> vehicle() const;
    std::optional<StoredRecord<Company>> storedCompany() const;
    std::optional<StoredRecord<Employee>> storedEmployee() const;

    // The records of a kind that one moves through: all companies, the current
    // company's employees, the current employee's vehicles. The position of
    // the current one from 0, -1 when there is none.
    bool isOpen(RecordKind kind) const;
    int count(RecordKind kind) const;
    int position(RecordKind kind) const;
    // Whether a move would go anywhere: First and Previous from the second
    // record on, Next and Last up to the one before the last.
    bool canMove(RecordKind kind, RecordMove move) const;
    // Makes another record current; false when the move ran past an end and
    // came back to it (the user hears a beep). Another company comes with its
    // first employee by name, another employee with that employee's vehicles.
    bool move(RecordKind kind, RecordMove move);
    // Makes the record at a position current (0 to count - 1), as move() does.
    void moveTo(RecordKind kind, int position);

    // The names and numbers of all companies, of the current company's employees.
    std::vector<NamedRecord> companyNames() const;
    std::vector<NamedRecord> employeeNames() const;
    // The current employee's vehicles, in the order one moves through them.
    std::vector<Vehicle> employeeVehicles() const;

    // Reads the current company's employees again; the first by name becomes
    // current, with that employee's vehicles (on the vehicle saved last).
    void reopenEmployees();
    // Reads the companies (or the current company's employees) again, as a
    // changed name puts them in another order; the current one stays current.
    void rereadCompanies();
    void rereadEmployees();

    // Writes the current record (the record numbers are the current ones').
    void saveCompany(const Company& c);
    void saveEmployee(const Employee& e);
    // Writes the current vehicle, which becomes the employee's current one
    // (the one shown first next time).
    void saveVehicle(const Vehicle& v);

    // Adds a record, which becomes current: a company with only its language
    // code, an employee of the current company, a vehicle of the current
    // employee.
    void addCompany(const std::string& languageCode);
    // False, with nothing written, when the employee's company or the
    // vehicle's employee is no longer on file (another user deleted it).
    bool addEmployee(const Employee& e);
    bool addVehicle(const Vehicle& v);

    // Deletes the current company with its employees and their vehicles; the
    // company that followed it, or the new last one, becomes current, and its
    // employees are opened.
    void deleteCompany();
    // Deletes the current employee with its vehicles; the employee that
    // followed, or the new last one, becomes current, with its vehicles.
    void deleteEmployee();
    // Deletes the current vehicle; the vehicle that followed, or the new last
    // one, becomes current.
    void deleteVehicle();

    // The company's dealership and salesperson rules.
    // Employees of the current company who are salespersons.
    int salespersonCount() const;
    // Makes every salesperson of the current company a non-salesperson; the
    // current employee stays current.
    void clearSalespersons();
    // Sets the cost of every vehicle of every salesperson of the current
    // company; the current vehicle reads its new cost and stays current.
    void setSalespersonVehicleCost(Money cost);
    // Writes vehicles of the current employee, each at its position, all or
    // none; the current vehicle stays current.
    void saveEmployeeVehicles(const std::vector<std::pair<int, Vehicle>>& vehicles);

private:
    // What follows a move: another company's employees, another employee's vehicles.
    void followMove(RecordKind kind);

    Workspace& m_ws;
};

} // namespace kilvara
