#pragma once
// The server connection under Qt's driver, for what the driver cannot do:
// bulk copies of rows (COPY), cursors declared with bound values (the
// driver prepares only queries) and large selections read without the
// driver's copy of every value. Run only while no result of the driver is
// being read.

#include "store/engines/connection.h"

#include <QByteArray>
#include <QVariantList>

#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace kilvara::store {

// The connection's libpq connection; throws when it is not a server's.
pg_conn* serverHandle(Connection& db);

// Appends a text as a value of COPY's text form: backslash, tab, newline
// and carriage return written as escapes.
void appendCopyText(QByteArray& out, std::string_view text);

// A copy of rows under way: the server takes in each row while the program
// makes the next. No statement may run on the connection until it ends.
class ServerCopy {
public:
    // Starts the copy (the statement's own text, e.g. "COPY Vehicle (...)
    // FROM STDIN"); throws the connection's EngineError when the server
    // refuses it.
    ServerCopy(Connection& db, const QString& copyStatement);
    // Abandons the copy when it was not ended: none of its rows is written.
    ~ServerCopy();
    ServerCopy(const ServerCopy&) = delete;
    ServerCopy& operator=(const ServerCopy&) = delete;

    // One more row as a line of COPY's text form (tab between values, \N
    // for a null, texts as appendCopyText writes them), its end of line
    // included. Throws EngineError when the connection cannot take it.
    void addLine(const QByteArray& line);
    // Ends the copy: empty when every row is written, else the server's
    // words for why none is.
    QString end();

private:
    void send();

    Connection& m_db;
    pg_conn* m_pg;
    QByteArray m_data;
    bool m_open = false;
};

// A large selection read without the driver making a value of each field:
// each value is the server's text of it.
//
// Batches: through a cursor of the connection's transaction (one must be
// open), a batch of rows at a time. While a batch is read the server is
// already asked for the next one; once settle() has it, the connection is
// free for other statements until the next batch.
//
// Streamed: the selection runs once and its rows arrive one after another
// as the server sends them, with no round trip between them; the connection
// runs nothing else until the last row has been read (or close()). Rows are
// read with nextRow() alone.
class ServerRows {
public:
    // What a column holds, by its type on the server.
    enum class Kind { Integer, Date, Text, Other };
    enum class Reading { Batches, Streamed };

    // Declares the cursor or sends the selection (each "?" outside a
    // literal is the next value, bound through libpq); throws the
    // connection's EngineError when the server refuses it.
    ServerRows(Connection& db, const QString& sql, const QVariantList& params, Reading reading = Reading::Batches);
    ~ServerRows();
    ServerRows(const ServerRows&) = delete;
    ServerRows& operator=(const ServerRows&) = delete;

    // Makes the next batch the current one, before its first row, and asks
    // for the one after it; false when no row is left. Throws EngineError.
    bool nextBatch();
    // The next row of the current batch (streamed: of the selection); false
    // after its last. Throws EngineError when a streamed selection fails.
    bool nextRow();
    // Waits for the batch asked for: no statement runs on the connection
    // while one is asked for. Throws EngineError.
    void settle();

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
    bool nextStreamed();
    void learnColumns(const pg_result* result);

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
    bool m_streamed = false;
    std::vector<unsigned int> m_types;
    std::vector<Kind> m_kinds;
};

} // namespace kilvara::store
