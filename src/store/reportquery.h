#pragma once
// What a report or export run reads: the company's employees and vehicles,
// the work table CVehicle of the rows it reports (the chosen employees'
// vehicles, or one combined row per employee), and the joined rows of
// Employee and CVehicle in the order the user chose.

#include "connection.h"
#include "statements.h"

#include "engine/records.h"

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace kilvara::store {

enum class ReportSort {
    Name,       // "Name"
    FileNumber, // "File number"
    ProvName,   // "Province + name"
    DeptName,   // "Department + name"
    Cost,       // "Purchase / lease cost": employees may appear more than once
};

struct JoinedRow {
    Employee employee;
    Vehicle vehicle; // a row of CVehicle: a vehicle, or a combined row
};

// The company's employees by name.
std::vector<Employee> readCompanyEmployees(Connection& db, qint32 companyNumber);
// The company's vehicles grouped by employee, each group in the order the
// file keeps them.
std::map<qint32, std::vector<Vehicle>> readCompanyVehicles(Connection& db, qint32 companyNumber);

// How many of the company's employees work in Quebec (the report window
// offers the Quebec pages and the QST report only when there are some).
int countQuebecEmployees(Connection& db, qint32 companyNumber);

// Fills CVehicle anew in the connection's temporary storage (structure.h
// createWorkTable): the constructor empties it, finish() writes the rows of
// the employees given to copyVehiclesOf in one statement.
class WorkTableWriter {
public:
    explicit WorkTableWriter(Connection& db);
    // Every vehicle of the employee, unchanged.
    void copyVehiclesOf(qint32 employeeNumber);
    // One row of its own (a combined vehicle).
    void add(const Vehicle& v);
    void finish(qint32 companyNumber);

private:
    Connection& m_db;
    StatementCache m_statements;
};

struct JoinedRowFilter {
    qint32 companyNumber = 0;
    std::optional<qint32> employeeNumber; // one employee only
    Year year = Year::Cur;                // rows with days available in this year
    std::optional<QString> province;      // compared without regard to case
    ReportSort sort = ReportSort::Name;
};

// Employee joined with CVehicle, the rows with days in the year, by the sort
// key, then the employee number, then the work table's order.
std::vector<JoinedRow> selectJoinedRows(Connection& db, const JoinedRowFilter& filter);

} // namespace kilvara::store
