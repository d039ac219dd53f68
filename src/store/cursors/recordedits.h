#pragma once
// Writes of the record windows that touch more than the row a cursor shows:
// the dealership and average-cost rules of a company, and deletions with
// everything that hangs on the deleted record. Each runs whole or not at all.

#include "store/engines/connection.h"

#include "core/money.h"

namespace kilvara::store {

// Employees of a company who are salespersons.
int salespersonCount(Connection& c, qint32 companyNumber);
// Makes every salesperson of the company a non-salesperson; their vehicles
// stay as they are. Returns the employees changed.
int clearSalespersons(Connection& c, qint32 companyNumber);
// Sets the cost of every vehicle of every salesperson of the company.
// Returns the vehicles changed.
int setSalespersonVehicleCost(Connection& c, qint32 companyNumber, Money cost);

// Whether an employee is on file, asked inside the writing transaction that
// adds one of the employee's vehicles: until that transaction ends no other
// user can delete the employee (a writing transaction holds the file's write
// lock; on the server the employee's row is held as well, as a foreign key
// would hold it, so a writer outside the program waits too).
bool holdEmployee(Connection& c, qint32 employeeNumber);
// The same for a company, asked inside the transaction that adds one of its
// employees.
bool holdCompany(Connection& c, qint32 companyNumber);

// Deletes a company with its employees and their vehicles.
void deleteCompanyRecords(Connection& c, qint32 companyNumber);
// Deletes an employee with its vehicles.
void deleteEmployeeRecords(Connection& c, qint32 employeeNumber);

} // namespace kilvara::store
