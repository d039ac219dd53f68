#pragma once
// Checking an import file before anything is written: the headings, the key
// field, the employee link of vehicle files, the shape of every record, the
// value of every field and the cost type against the leasing; then the
// counts for the confirmation. Every refusal is told to the user in the
// program's words and leaves the database untouched.

#include "engine/records.h"
#include "store/connection.h"
#include "store/schema.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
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

// "EMPLOYEE" or "VEHICLE", as the messages name the data.
QString importTableWord(DataType type);
// The heading of the chosen key and its name in the messages.
QString keyHeading(KeyChoice key);
QString keyDescription(KeyChoice key);
// "Update employees with matching" / "Update vehicles with matching".
QString linkCaption(DataType type);

// Yes/no values: "Y", "YES", "OUI" or "TRUE" in any case are true.
bool isTrueWord(const QString& value);

// The stored value of one file value for its field (numbers without their
// thousands separators, dates as dates); nullopt when the field cannot hold
// it: a number that is no number, or beyond the field's range (16 and
// 32-bit whole numbers, amounts of at most 999,999,999.99 either way). The
// check refuses what this refuses, so a checked file never fails half-way.
std::optional<QVariant> storedImportValue(const store::FieldDef& field, const QString& value);

struct ImportColumn {
    enum class Role { Ignored, Field, LinkName, LinkFileNumber };
    QString heading; // trimmed, upper case
    Role role = Role::Ignored;
    const store::FieldDef* field = nullptr; // for Role::Field
};

// The values of one record, trimmed. A record keeps only where its line
// lies in the file's text, which the plan holds once; its values are read
// from the line again when they are asked for, so a large file is held as
// its text and not as a text per value.
class ImportValues {
public:
    ImportValues() = default;
    ImportValues(std::shared_ptr<const QString> text, qsizetype start, qsizetype length)
        : m_text(std::move(text)), m_start(start), m_length(length)
    {
    }
    QStringList all() const;
    QString operator[](qsizetype i) const { return all().at(i); }

private:
    std::shared_ptr<const QString> m_text;
    qsizetype m_start = 0;
    qsizetype m_length = 0;
};

struct ImportRecord {
    int line = 0; // line of the file where the record starts
    ImportValues values;
};

struct ImportPlan {
    ImportRequest request;
    std::vector<ImportColumn> columns;
    QString keyField;       // FILENUMBER, NAME, SERIALNUMBER or DESCRIPTION
    QString keyFieldDesc;   // its name in the messages
    std::vector<ImportRecord> records;
    int matchCount = 0;     // key values that match a record of the company

    int recordCount() const { return static_cast<int>(records.size()); }
    bool hasHeading(const char* heading) const;
};

// Runs every check. A refusal shows its message and gives nullopt.
std::optional<ImportPlan> checkImportFile(store::Connection& db, const Company& company, const ImportRequest& request);

// The text of the confirmation: the records, the updates, the records to add.
std::string confirmationText(const ImportPlan& plan);
// Asks "Proceed with Import?"; true for Yes.
bool confirmImport(const ImportPlan& plan);

// The checks and then the confirmation.
std::optional<ImportPlan> validateImportFile(store::Connection& db, const Company& company,
                                             const ImportRequest& request);

} // namespace kilvara::exchange
