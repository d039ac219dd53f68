#pragma once
// What an import is asked to do and what it came to, as the import window
// and the command line fill in and read them: no database type appears here.

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace kilvara::exchange {

enum class DataType { Employees, Vehicles };
enum class KeyChoice {
    EmployeeFileNumber, // "Employee file number": FILENUMBER
    EmployeeName,       // "Employee name": NAME
    SerialNumber,       // "Serial # / Unit #": SERIALNUMBER
    Description,        // "Vehicle description": DESCRIPTION
};
enum class MissingAction { Add, Skip };

struct ImportRequest {
    DataType type = DataType::Employees;
    KeyChoice key = KeyChoice::EmployeeFileNumber;
    MissingAction action = MissingAction::Add;
    QString path;
};

// "Update employees with matching" / "Update vehicles with matching".
QString linkCaption(DataType type, bool french);

// The calculation choices of one import.
struct CalcChoices {
    bool daysCur = false; // work out DaysAvailableCur from the dates
    bool daysPlan = false;
    bool taxes = false;   // work out GST and PST from the cost
};

struct ImportCounts {
    int imported = 0;   // lines processed (unlinked vehicle lines excepted)
    int added = 0;
    int notLinked = 0;
    std::string notLinkedList; // "Name: ... / FileNumber: ..." CR LF per line
    std::vector<int> notLinkedLines; // the unlinked lines' numbers in the file
    // The lines written that made an employee a salesperson in a company that
    // is not a dealership: written as not a salesperson.
    std::vector<int> notSalespersonLines;
    bool reachedEnd = false;   // false when an error stopped the import
    int failedLine = 0;        // the line whose writing failed and stopped the import
    bool unpublishedRates = false; // taxes worked out at the rates standing in for the planning year's
};

// Told after each line applied: the lines done and the lines of the file.
using ImportProgress = std::function<void(int done, int total)>;

} // namespace kilvara::exchange
