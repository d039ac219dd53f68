#pragma once
// The layouts of the four tables of the database file, declared once (see
// layouts.cpp), and what is derived from them: the field list of a table
// (the structure arrays the structure check and the CSV import read), the
// declared SQL column types, and the CREATE TABLE text.
//
// Field type codes are the numbering the stored files have always used:
// 1 Boolean, 3 Integer, 4 Long, 5 Currency, 8 Date, 10 Text, 12 Memo.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kilvara::store {

// The database engines (see dialect.h).
enum class Engine { SQLite, PostgreSQL };

enum FieldType : int {
    kBoolean = 1,
    kInteger = 3, // 16-bit signed
    kLong = 4,    // 32-bit signed
    kCurrency = 5,
    kDate = 8,
    kText = 10,
    kMemo = 12,
};

struct FieldDef {
    QString name;
    int type = kText;
    int size = 0;             // characters for Text; handed over but not compared for other types
    bool autoIncrement = false;
};

struct TableLayout {
    QString name;
    std::vector<FieldDef> fields;

    // Position of a field (names compared without regard to case), -1 when absent.
    int indexOf(const QString& field) const;
    const FieldDef* field(const QString& name) const;
    QStringList fieldNames() const;
    // The auto-increment field, or nullptr (CVehicle has none).
    const FieldDef* autoIncrementField() const;
};

// "Company", "Employee", "Vehicle": the tables checked when the database is opened.
const QStringList& tableNames();
// "CVehicle": the combined-vehicle work table, same fields as Vehicle, no auto-increment.
inline const char* kWorkTable = "CVehicle";

// The layout of "Company", "Employee", "Vehicle" or "CVehicle" (any case);
// nullptr for any other name.
const TableLayout* layoutOf(const QString& table);

// The structure arrays: names, type codes and sizes of one table, filled by
// tblStruct and appended to by loadFldArray. At most kMaxFields fields.
struct FieldArrays {
    static constexpr int kMaxFields = 150;
    QStringList fieldNames;
    std::vector<int> fieldTypes;
    std::vector<int> fieldSizes;
    int fieldCount() const { return static_cast<int>(fieldNames.size()); }
};

// Empties the arrays and fills them with the layout of the table; for a name
// that is not one of the four tables they stay empty.
void tblStruct(FieldArrays& arrays, const QString& table);
// Appends one field. A 151st field is a fault of the program's layouts
// (std::logic_error "Maximum number of fields in a table is exceeded.").
void loadFldArray(FieldArrays& arrays, const QString& name, int type, int size);

// The declared SQL type of a field: "TEXT(40)", "LONG", "SHORT", "CURRENCY",
// "BOOLEAN", "DATETIME", "LONGTEXT"; an auto-increment field is
// "INTEGER PRIMARY KEY AUTOINCREMENT" (read back as Long).
QString declaredType(const FieldDef& f);

struct StoredType {
    int type = 0; // 0 when the declared type is none the program writes
    int size = 0;
};
// Reads a declared type back (as PRAGMA table_info lists it) into a type
// code and size: "TEXT(40)" -> 10/40, "LONG(9)" -> 4/9, "INTEGER" -> 4.
StoredType storedTypeOf(const QString& declared);

// CREATE TABLE text for the layout under the given table name on an engine;
// a temporary table lives in the connection's own temporary storage.
QString createTableSql(const TableLayout& layout, const QString& tableName, bool temporary = false,
                       Engine engine = Engine::SQLite);

// Double-quoted SQL identifier.
QString quoteName(const QString& name);

} // namespace kilvara::store
