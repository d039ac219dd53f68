#pragma once
// What an import reads and writes: the key of every record of the company
// (to match the file's lines), whole new records, the file's values set on
// matching records, and the fields worked out for a vehicle (taxes, days,
// description). Every value is bound; the statements are prepared once.

#include "connection.h"
#include "layouts.h"
#include "schema.h"
#include "statements.h"

#include "engine/records.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace kilvara::store {

struct KeyedRecord {
    qint32 number = 0;         // the record number
    qint32 employeeNumber = 0; // its employee (the employee itself in Employee)
    QVariant key;              // the key field as stored (null when empty)
};

// The key field of every record of the company in `table`, by record number.
std::vector<KeyedRecord> readCompanyKeys(Connection& db, const TableLayout& table, const QString& keyField,
                                         qint32 companyNumber);

struct FieldValue {
    QString field; // a field name of the layout
    QVariant value; // as stored
};

class ImportWriter {
public:
    explicit ImportWriter(Connection& db) : m_statements(db) {}

    // Writes a new record whole; returns the number the engine gave it.
    qint32 insert(const Employee& e);
    qint32 insert(const Vehicle& v);
    // Sets the values on every record of `table` whose number is given, in one statement.
    void update(const TableLayout& table, const std::vector<FieldValue>& values, const std::vector<qint32>& numbers);
    // The key field and employee of the record of that number in `table`.
    std::optional<KeyedRecord> readKey(const TableLayout& table, const QString& keyField, qint32 number);
    std::optional<Vehicle> readVehicle(qint32 vehicleNumber);
    void setVehicleDescription(qint32 vehicleNumber, const QString& description);
    // The fields an import works out for a vehicle: the current year's tax
    // rate and taxes, the days of both years, the planning-year taxes and the
    // description.
    void writeWorkedOutFields(const Vehicle& v);

private:
    template <class R>
    qint32 insertRecord(const QString& sql, const R& r, const std::vector<Column<R>>& columns);

    StatementCache m_statements;
};

} // namespace kilvara::store
