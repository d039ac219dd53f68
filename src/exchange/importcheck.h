#pragma once
// Checking an import file before anything is written: the headings, the key
// field, the employee link of vehicle files, the shape of every record, the
// value of every field and the cost type against the leasing; then the
// counts for the confirmation. Every refusal is told to the user in the
// program's words and leaves the database untouched.

#include "csvreader.h"
#include "importrequest.h"

#include "core/convert.h"
#include "core/session.h"
#include "engine/records.h"
#include "store/engines/connection.h"
#include "store/schema/schema.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace kilvara::exchange {

// "EMPLOYEE" or "VEHICLE", as the messages name the data.
QString importTableWord(DataType type);
// The heading of the chosen key and its name in the messages.
QString keyHeading(KeyChoice key);
QString keyDescription(KeyChoice key);
// A character no text field holds, as its code: the controls (a tab, a
// line break, a NUL byte); none: nullopt.
std::optional<int> controlCharacter(QStringView value);

// Yes/no values: "Y", "YES", "OUI" or "TRUE" in any case are true.
bool isTrueWord(QStringView value);

// The program's value of one file value for its field (numbers without
// their thousands separators, dates as dates, yes/no as true or false);
// nullopt when the field cannot hold it: a number that is no number, or
// beyond the field's range (16 and 32-bit whole numbers, amounts of at most
// 999,999,999.99 either way). The check refuses what this refuses, so a
// checked file never fails half-way. Numbers are read with `numbers`'
// separators.
std::optional<Value> importValue(const store::FieldDef& field, QStringView value, const NumberFormat& numbers);

struct ImportColumn {
    enum class Role { Ignored, Field, LinkName, LinkFileNumber };
    QString heading; // trimmed, upper case
    Role role = Role::Ignored;
    const store::FieldDef* field = nullptr; // for Role::Field
};

// Where a checked file is and how its bytes are decoded.
struct ImportSource {
    QString path;
    csv::Encoding encoding = csv::Encoding::Utf8;
};

struct ImportRecord {
    int line = 0;       // line of the file where the record starts
    QStringList values; // trimmed
};

// The records that passed: how many there are, and the file that holds
// them. None is held in memory, whatever the length of the file: the
// import reads the file again from its start.
class ImportRecords {
public:
    ImportRecords() = default;
    explicit ImportRecords(ImportSource source) : m_source(std::move(source)) {}
    void add() { ++m_count; }
    qsizetype size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // One record, read again from the file: for a look at a record or two,
    // each one reading the file from its start. An empty record when the
    // file no longer holds that many.
    ImportRecord operator[](qsizetype i) const;
    const ImportSource& source() const { return m_source; }

private:
    ImportSource m_source;
    qsizetype m_count = 0;
};

struct ImportPlan {
    ImportRequest request;
    std::vector<ImportColumn> columns;
    QString keyField;       // FILENUMBER, NAME, SERIALNUMBER or DESCRIPTION
    QString keyFieldDesc;   // its name in the messages
    ImportRecords records;
    int matchCount = 0;     // key values that match a record of the company
    // The lines of an employee file that make an employee a salesperson while
    // the company is not an auto dealership or leasing business: they are
    // imported as not a salesperson.
    std::vector<int> notSalespersonLines;
    // The bytes that were checked: the import applies these or nothing.
    csv::FileFingerprint fingerprint;
    // The separators the file's numbers are read with: the user's locale's.
    NumberFormat numbers;
    // The language its refusals are worded in: the working language.
    bool french = false;

    int recordCount() const { return static_cast<int>(records.size()); }
    bool hasHeading(const char* heading) const;
};

// Tells the user that the file is no longer the one that was checked
// (changed or removed while it was imported).
void tellFileChanged(const Session& session);

// Runs every check. A refusal shows its message and gives nullopt.
std::optional<ImportPlan> checkImportFile(const Session& session, store::Connection& db, const Company& company, const ImportRequest& request,
                                          int runYear);

// "line(s) 3, 5": at most fifty line numbers, then ", and 7 more".
std::string lineList(const std::vector<int>& lines);
// What the import makes of the lines that make an employee of a company
// that is not a dealership a salesperson ("... imported as not a
// salesperson"); empty when there are none.
std::string notSalespersonText(const std::vector<int>& lines);

// The text of the confirmation: the records, the updates, the records to add.
std::string confirmationText(const ImportPlan& plan);
// Asks "Proceed with Import?"; true for Yes.
bool confirmImport(const Session& session, const ImportPlan& plan);

// The checks and then the confirmation.
std::optional<ImportPlan> validateImportFile(const Session& session, store::Connection& db, const Company& company,
                                             const ImportRequest& request, int runYear);

} // namespace kilvara::exchange
