#pragma once
// Statements prepared once and run many times with new bound values, for
// the long loops of an import: the engine parses each text once.

#include "store/engines/connection.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kilvara::store {

// SQLite's own handle of a connection; null when the connection is not
// SQLite's.
sqlite3* sqliteHandle(Connection& db);

// A statement run on SQLite's own handle of the connection, for the loops
// over a large fleet: no copy of each row by the driver, no name made for
// each bound value. Values go in and come out as the Qt driver passes them
// (whole numbers as 64-bit integers, reals as doubles, texts as UTF-16, a
// null as a null text), and a failure is the driver's error, so what is
// read, written and reported is the same either way.
class EngineStatement {
public:
    // Null when the connection is not SQLite's or the statement cannot be
    // made this way: the caller then runs it through the driver, which
    // reports its failures.
    static std::unique_ptr<EngineStatement> open(Connection& db, const QString& sql);
    ~EngineStatement();
    EngineStatement(const EngineStatement&) = delete;
    EngineStatement& operator=(const EngineStatement&) = delete;

    // Binds the values in order, from the start; false for a value the
    // driver would bind otherwise (the statement is then not to be run).
    bool bind(const QVariantList& params);
    // Binds values one at a time, after reset() (which forgets the values
    // bound before), at their position (from 1): a whole number, or a text
    // in UTF-8 (stored as the driver stores the same text), which is not
    // copied and must stay where it is until the statement has run. False
    // when SQLite refuses it.
    void reset();
    bool bind(int at, qint64 value);
    bool bind(int at, std::string_view text);
    // The next row; false after the last. Throws EngineError. The row's
    // values are made when asked for.
    bool next();
    const QVariant* values(int first, int count);
    // One column of the current row as it is held: its SQLite type
    // (SQLITE_INTEGER, SQLITE_TEXT, ...), and its value read as a whole
    // number or as the stored UTF-8 bytes.
    int columnType(int column) const;
    qint64 integer(int column) const;
    std::string_view utf8(int column) const;
    // Runs the bound action statement; returns the id SQLite gave the row
    // it added.
    qint64 insert();

private:
    EngineStatement(Connection& db, sqlite3* engine, sqlite3_stmt* statement);
    [[noreturn]] void fail(int rc);

    Connection& m_db;
    sqlite3* m_engine;
    sqlite3_stmt* m_statement;
    std::vector<QVariant> m_values;
};

class StatementCache {
public:
    explicit StatementCache(store::Connection& db) : m_db(db) {}

    // Runs the statement with the values bound in order; the query is
    // positioned before its first row. Throws store::EngineError.
    QSqlQuery& run(const QString& sql, const QVariantList& params);
    // Runs an INSERT; returns the id the engine gave the new row.
    qint64 insert(const QString& sql, const QVariantList& params);
    // The statement on SQLite's own handle, made once; null when it runs
    // through the driver.
    EngineStatement* engine(const QString& sql);

private:
    store::Connection& m_db;
    QHash<QString, QSqlQuery> m_queries;
    QHash<QString, std::shared_ptr<EngineStatement>> m_engine; // null: through the driver
};

} // namespace kilvara::store
