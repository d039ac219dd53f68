#pragma once
// The server connection under Qt's driver, for what the driver cannot do:
// bulk copies of rows (COPY), cursors declared with bound values (the
// driver prepares only queries) and large selections read without the
// driver's copy of every value. Run only while no result of the driver is
// being read.

#include "connection.h"

#include <QByteArray>
#include <QVariantList>

#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace kilvara::store {

// The connection's libpq connection; throws when it is not a server's.
pg_conn* serverHandle(Connection& db);

// Runs one statement with values bound through libpq (each "?" outside a
// literal is the next value); throws the connection's EngineError when the
// server refuses it.
void runOnServer(Connection& db, const QString& sql, const QVariantList& params);

// Copies rows into the table's columns (the statement's own text, e.g.
// "COPY Vehicle (...) FROM STDIN"), the values of each row in the columns'
// order, as the driver would bind them; throws the connection's EngineError
// when the server refuses any of them (then none is written).
void copyToServer(Connection& db, const QString& copyStatement, const std::vector<QVariantList>& rows);

// A selection read through a cursor of the connection's transaction (one
// must be open), a batch of rows at a time, each value as the server's text
// of it: the rows of a large fleet pass without the driver making a value
// of each field. While a batch is read the server is already asked for the
// next one; once settle() has it, the connection is free for other
// statements until the next batch.
class ServerRows {
public:
    // What a column holds, by its type on the server.
    enum class Kind { Integer, Date, Text, Other };

    // Declares the cursor ("?" are the values, as for runOnServer); throws
    // the connection's EngineError when the server refuses it.
    ServerRows(Connection& db, const QString& sql, const QVariantList& params);
    ~ServerRows();
    ServerRows(const ServerRows&) = delete;
    ServerRows& operator=(const ServerRows&) = delete;

    // Makes the next batch the current one, before its first row, and asks
    // for the one after it; false when no row is left. Throws EngineError.
    bool nextBatch();
    // The next row of the current batch; false after its last.
    bool nextRow();
    // Waits for the batch asked for: no statement runs on the connection
    // while one is asked for. Throws EngineError.
    void settle();
    // Once the batch after the current one has come: asks for the one after
    // that, so the server reads it while the current one is used. No
    // statement may then run on the connection until the next nextBatch.
    void askAhead();

    // The current row's values.
    bool isNull(int column) const;
    Kind kind(int column) const { return m_kinds[static_cast<std::size_t>(column)]; }
    // The server's text of the value (ISO dates, decimal whole numbers,
    // texts in UTF-8).
    std::string_view text(int column) const;
    // The value as Qt's driver reads the same column of the same row.
    QVariant driverValue(int column) const;
    // Closes the cursor (the destructor does, quietly, when not done).
    void close();

private:
    void ask();

    Connection& m_db;
    pg_conn* m_pg;
    QByteArray m_name;
    pg_result* m_batch = nullptr; // the current batch
    pg_result* m_next = nullptr;  // the batch after it, once settled
    bool m_asked = false;         // a batch is asked for, not yet settled
    bool m_last = false;          // no batch is left to ask for
    int m_row = -1;
    int m_rows = 0;
    bool m_open = false;
    std::vector<unsigned int> m_types;
    std::vector<Kind> m_kinds;
};

} // namespace kilvara::store
