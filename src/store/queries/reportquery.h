#pragma once
// What a report or export run reads: the company's employees and vehicles,
// the work table CVehicle of the rows it reports (the chosen employees'
// vehicles, or one combined row per employee), and the joined rows of
// Employee and CVehicle in the order the user chose.

#include "store/engines/connection.h"
#include "store/engines/statements.h"

#include "engine/records.h"

#include <QJsonArray>

#include <QString>

#include <functional>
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
// The same, told to `each` one at a time (none is kept).
void forEachCompanyEmployee(Connection& db, qint32 companyNumber, const std::function<void(const Employee&)>& each);
// The company's vehicles grouped by employee, each group in the order the
// file keeps them.
std::map<qint32, std::vector<Vehicle>> readCompanyVehicles(Connection& db, qint32 companyNumber);

// How many of the company's employees work in Quebec (the report window
// offers the Quebec pages and the QST report only when there are some).
int countQuebecEmployees(Connection& db, qint32 companyNumber);

// The work table's rows on a server, where no table is written: they are
// named in each statement that reads them.
struct WorkRows {
    QString rows;                // the rows of their own (combined vehicles), as a JSON array of records
    std::vector<qint32> copied;  // the employees whose vehicles are read unchanged
};

struct JoinedRowFilter;

// Fills CVehicle anew in the connection's temporary storage (structure.h
// createWorkTable): the constructor empties it, finish() writes the rows of
// the employees given to copyVehiclesOf in one statement. On a server,
// whose session may write nothing (a read-only session, a standby server),
// the rows go to the filter that reads them instead (JoinedRowFilter::work).
class WorkTableWriter {
public:
    explicit WorkTableWriter(Connection& db);
    // Every vehicle of the employee, unchanged.
    void copyVehiclesOf(qint32 employeeNumber);
    // One row of its own (a combined vehicle).
    void add(const Vehicle& v);
    void finish(qint32 companyNumber, JoinedRowFilter& filter);

private:
    Connection& m_db;
    StatementCache m_statements;
    QJsonArray m_rows;
    WorkRows m_work;
};

// What a walk of the rows reads of each vehicle row.
enum class RowDetail {
    Whole,    // every field
    Figures,  // every field the figures need: the description and serial number are left empty
    Employee, // the employee's fields only: of the vehicle, its employee number
    Listed,   // what the employee and vehicle lists show: the vehicle's texts, dates, cost and
              // taxes and the figures of the walk's year; the other year's figures and the rates
              // are left empty
};

struct JoinedRowFilter {
    // Where the vehicle rows come from: the work table CVehicle, or the
    // company's Vehicle table itself (its rows unchanged, so no copy is made).
    bool fromWorkTable = true;
    // Only these employees (of the company), else every employee of the
    // company. Named in the statement itself: no table is written, so a
    // session that may write nothing (a read-only server) reports too.
    std::optional<std::vector<qint32>> chosen;
    WorkRows work; // on a server, the work table's rows (WorkTableWriter)
    qint32 companyNumber = 0;
    std::optional<qint32> employeeNumber; // one employee only
    Year::Slot year = Year::Cur;          // rows with days available in this year
    std::optional<QString> province;      // compared without regard to case
    ReportSort sort = ReportSort::Name;
    RowDetail detail = RowDetail::Whole;
    // The walk's visitor runs no statement of its own: on a server the rows
    // then come in one stream, with no round trip between batches.
    bool quietVisitor = false;
};

// Employee joined with CVehicle, the rows with days in the year, by the sort
// key, then the employee number, then the work table's order (from Vehicle:
// the vehicle number, the order the work table copies them in).
std::vector<JoinedRow> selectJoinedRows(Connection& db, const JoinedRowFilter& filter);

// The same rows, one at a time from the engine's cursor, none of them held:
// `visit` sees each row in turn and returns false to stop.
using JoinedRowVisitor = std::function<bool(const JoinedRow&)>;
void walkJoinedRows(Connection& db, const JoinedRowFilter& filter, const JoinedRowVisitor& visit);

// How many rows the filter selects, counting no further than `limit`; with
// `quebecOnly`, only the rows of employees working in Quebec.
int countJoinedRows(Connection& db, const JoinedRowFilter& filter, int limit, bool quebecOnly = false);

} // namespace kilvara::store
