#pragma once
// What an import reads and writes: the key of every record of the company
// (to match the file's lines), whole new records, the file's values set on
// matching records, and the fields worked out for a vehicle (taxes, days,
// description). Every value is bound; the statements are prepared once.

#include "store/engines/connection.h"
#include "store/schema/layouts.h"
#include "store/schema/schema.h"
#include "store/engines/statements.h"

#include "engine/records.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kilvara::store {

class ServerCopy;

struct KeyedRecord {
    qint32 number = 0;         // the record number
    qint32 employeeNumber = 0; // its employee (the employee itself in Employee)
    QVariant key;              // the key field as stored (null when empty)
};

// The key field of every record of the company in `table`, by record
// number, told to `each` one at a time (none is kept).
void forEachCompanyKey(Connection& db, const TableLayout& table, const QString& keyField, qint32 companyNumber,
                       const std::function<void(const KeyedRecord&)>& each);

// How many records of the company `table` holds.
qint64 countCompanyRecords(Connection& db, const TableLayout& table, qint32 companyNumber);


struct FieldValue {
    QString field; // a field name of the layout
    QVariant value; // as stored
};

// A new record that waited and that the server refused: the `written`
// records that waited before it are in the database, it and those after it
// are not.
struct WaitingRecordRefused {
    std::size_t written;
    EngineError error;
};

class ImportWriter {
public:
    explicit ImportWriter(Connection& db);
    ~ImportWriter();
    ImportWriter(const ImportWriter&) = delete;
    ImportWriter& operator=(const ImportWriter&) = delete;

    // Writes a new record whole; returns the number the engine gave it. On
    // a server the record waits with others and they go in together, by one
    // COPY (a round trip to the server for each record would take most of
    // an import's time): its number is one the table's sequence gave
    // beforehand, as it would have given it to the record. A record that
    // waits is written before anything else is read or written here, and at
    // the latest by finish(); each write of them may throw
    // WaitingRecordRefused.
    qint32 insert(const Employee& e);
    qint32 insert(const Vehicle& v);
    // How many new records wait (none on SQLite): those since they were
    // last written together, the first of them perhaps already copied in.
    std::size_t waiting() const { return m_waiting.rows.size(); }
    // How many times the records that waited have been written together.
    std::size_t writtenTogether() const { return m_flushes; }
    // Writes the records that wait; the table's sequence then goes on from
    // the last number given, as if each record had taken its own.
    void finish();
    // Writes the records that wait (the sequence stays as it is).
    void flush();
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
    qint32 insertRecord(const char* record, const QString& sql, const R& r, const std::vector<Column<R>>& columns);
    using WaitingRecord = std::variant<Employee, Vehicle>;
    qint32 addWaiting(const char* record, WaitingRecord r);
    qint32 nextNumber(const QString& table);
    void sendWaiting(std::size_t upTo);
    void endCopy();

    struct Waiting {
        const char* record = nullptr;    // its table
        std::vector<WaitingRecord> rows; // numbered
        std::size_t written = 0;        // rows [0, written) are in the database
        std::size_t sent = 0;           // rows [written, sent) are in the copy under way
        bool refused = false;           // the server refused the copy of rows [written, sent)
    };
    struct Numbers {
        QString sequence;
        std::vector<qint64> given; // taken from the sequence, not all used yet
        std::size_t used = 0;
    };

    Connection& m_db;
    StatementCache m_statements;
    Waiting m_waiting;
    std::unique_ptr<ServerCopy> m_copy; // the copy of the waiting rows under way
    std::size_t m_flushes = 0;
    QByteArray m_line; // the copy's line being made
    std::map<QString, Numbers> m_numbers; // by table
};

} // namespace kilvara::store
