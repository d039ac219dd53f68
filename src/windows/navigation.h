#pragma once
// What the shell needs of the database: the open file, the current company
// and employee (the rows of the company and employee cursors), moving them,
// and the lists the navigation tree shows.

#include "leftpanel.h"

#include <QString>

#include <vector>

namespace kilvara {

namespace store {
class Store;
}

// The database of this run with its three cursors.
store::Store& database();

// Opens (or creates) this year's database, checks its tables and opens the
// cursors on the remembered company. False when it could not be opened.
bool openDatabase();
bool databaseIsOpen();

// Companies by name, each with its employees by name.
std::vector<TreeCompany> readTree();

bool hasCurrentCompany();
long currentCompanyNumber();
QString currentCompanyName();
bool hasCurrentEmployee();
long currentEmployeeNumber();
QString currentEmployeeName(); // empty when there is no current employee
int currentEmployeeCount();

enum class MoveResult { Moved, NotFound };
// Makes the company current and reopens its employees.
MoveResult moveToCompany(long companyNumber);
// Makes the employee of the current company current.
MoveResult moveToEmployee(long employeeNumber);

// Gives every company and employee without a language code the working
// language ("F" or "E").
void fillMissingLanguageCodes(bool french);

// Remembers the current company for the next start.
void saveCurrentCompany();

} // namespace kilvara
