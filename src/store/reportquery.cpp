/*
 * Reads the company's employees and vehicles for a report, fills the temporary work table
 * CVehicle, and selects Employee joined with it. A run builds one WorkTableWriter, which empties
 * the chosen-employee list. copyVehiclesOf only records employee numbers, add() inserts a row at
 * once, and finish() copies the recorded employees' vehicles in one INSERT ... SELECT and then
 * clears the list. selectJoinedRows reads only what the writer put in CVehicle, and every row is
 * read through the layout column lists.
 */
#include "reportquery.h"

#include "rowmapping.h"
#include "schema.h"
#include "structure.h"

namespace kilvara::store {

std::vector<Employee> readCompanyEmployees(Connection& db, qint32 companyNumber)
{
    std::vector<Employee> employees;
    // The columns come in layout order, which is what readEmployeeAt expects from column 0.
    QSqlQuery q = db.select(QStringLiteral("SELECT ") + columnList(QStringLiteral("Employee"), "Employee") +
                                QStringLiteral(" FROM Employee WHERE CompanyNumber = ? ORDER BY Name"),
                            {companyNumber});
    while (q.next())
        employees.push_back(readEmployeeAt(q));
    return employees;
}

std::map<qint32, std::vector<Vehicle>> readCompanyVehicles(Connection& db, qint32 companyNumber)
{
    std::map<qint32, std::vector<Vehicle>> vehicles;
    // The ORDER BY keeps each employee's vehicles in vehicle-number order. operator[] creates an
    // employee's vector on their first vehicle, so an employee without vehicles has no entry.
    QSqlQuery q = db.select(QStringLiteral("SELECT ") + columnList(QStringLiteral("Vehicle"), "Vehicle") +
                                QStringLiteral(" FROM Vehicle WHERE CompanyNumber = ? ORDER BY EmployeeNumber, VehicleNumber"),
                            {companyNumber});
    while (q.next()) {
        Vehicle v = readVehicleAt(q);
        vehicles[v.EmployeeNumber].push_back(std::move(v));
    }
    return vehicles;
}

int countQuebecEmployees(Connection& db, qint32 companyNumber)
{
    QSqlQuery q = db.select(
        QStringLiteral("SELECT COUNT(*) AS QCCount FROM Employee WHERE CompanyNumber = ? AND Prov = 'QC'"),
        {companyNumber});
    return q.next() ? q.value(0).toInt() : 0;
}

WorkTableWriter::WorkTableWriter(Connection& db) : m_db(db), m_statements(db)
{
    createWorkTable(m_db);
    // The primary key lets an employee number appear only once, which the INSERT OR IGNORE in
    // copyVehiclesOf relies on to drop duplicates.
    m_db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ChosenEmployee (EmployeeNumber INTEGER PRIMARY KEY)"));
    // It is emptied here too, because CREATE IF NOT EXISTS keeps an existing table with whatever
    // numbers it still holds.
    m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
}

void WorkTableWriter::copyVehiclesOf(qint32 employeeNumber)
{
    m_statements.run(QStringLiteral("INSERT OR IGNORE INTO temp.ChosenEmployee (EmployeeNumber) VALUES (?)"),
                     {employeeNumber});
}

void WorkTableWriter::add(const Vehicle& v)
{
    // Built once. With the 28 Vehicle columns this is the full column list, VehicleNumber
    // included, followed by "VALUES (?" and 27 ", ?": 28 placeholders in the order storedValues
    // gives.
    static const QString sql = QStringLiteral("INSERT INTO CVehicle ") + insertColumns("Vehicle", false) +
                               QStringLiteral(" VALUES (?") +
                               QStringLiteral(", ?").repeated(columnCount("Vehicle") - 1) + QLatin1Char(')');
    m_statements.run(sql, storedValues(v, false));
}

void WorkTableWriter::finish(qint32 companyNumber)
{
    const QString columns = insertColumns("Vehicle", false);
    // Strips the parentheses, so "(a, b, c)" becomes "a, b, c" for the SELECT list.
    const QString names = columns.mid(1, columns.size() - 2);
    m_db.execute(QStringLiteral("INSERT INTO CVehicle ") + columns + QStringLiteral(" SELECT ") + names +
                     QStringLiteral(" FROM Vehicle WHERE CompanyNumber = ? AND EmployeeNumber IN "
                                    "(SELECT EmployeeNumber FROM temp.ChosenEmployee) ORDER BY VehicleNumber"),
                 {companyNumber});
    // Cleared so that a later finish() copies only the employees recorded after this call.
    m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
}

std::vector<JoinedRow> selectJoinedRows(Connection& db, const JoinedRowFilter& filter)
{
    // CVehicle's columns are named by the Vehicle layout. The Employee columns come first, so the
    // vehicle's columns start at the Employee column count.
    QString sql = QStringLiteral("SELECT ") + columnList(QStringLiteral("Employee"), "Employee") + QStringLiteral(", ") +
                  columnList(QStringLiteral("CVehicle"), "Vehicle") +
                  QStringLiteral(" FROM Employee INNER JOIN CVehicle ON Employee.EmployeeNumber = CVehicle.EmployeeNumber"
                                 " WHERE Employee.CompanyNumber = ?");
    // Parameters are appended in the order their placeholders join the text: company, then
    // employee, then province.
    QVariantList params{filter.companyNumber};
    if (filter.employeeNumber) {
        sql += QStringLiteral(" AND Employee.EmployeeNumber = ?");
        params << *filter.employeeNumber;
    }
    // A row counts for the year only when its days available there are above zero, so rows with 0
    // or null days are left out.
    sql += isCur(filter.year) ? QStringLiteral(" AND CVehicle.DaysAvailableCur > 0")
                              : QStringLiteral(" AND CVehicle.DaysAvailablePlan > 0");
    if (filter.province) {
        sql += QStringLiteral(" AND Employee.Prov = ? COLLATE NOCASE");
        params << *filter.province;
    }
    QString key;
    switch (filter.sort) {
    case ReportSort::Name:
        key = QStringLiteral("Employee.Name COLLATE NOCASE");
        break;
    case ReportSort::FileNumber:
        key = QStringLiteral("Employee.FileNumber COLLATE NOCASE");
        break;
    case ReportSort::ProvName:
        key = QStringLiteral("Employee.Prov COLLATE NOCASE, Employee.Name COLLATE NOCASE");
        break;
    case ReportSort::DeptName:
        key = QStringLiteral("Employee.Department COLLATE NOCASE, Employee.Name COLLATE NOCASE");
        break;
    case ReportSort::Cost:
        key = QStringLiteral("CVehicle.CostType, CVehicle.Cost, Employee.Name COLLATE NOCASE");
        break;
    }
    // The row order of the work table breaks the remaining ties, so a run
    // always lists an employee's vehicles in the same order.
    sql += QStringLiteral(" ORDER BY ") + key + QStringLiteral(", Employee.EmployeeNumber, CVehicle.rowid");

    std::vector<JoinedRow> rows;
    QSqlQuery q = db.select(sql, params);
    // Employee has 18 columns, so the vehicle fields are read from column 18 on.
    const int vehicleAt = columnCount("Employee");
    while (q.next())
        rows.push_back({readEmployeeAt(q), readVehicleAt(q, vehicleAt)});
    q.finish();
    return rows;
}

} // namespace kilvara::store
