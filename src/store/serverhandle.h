#pragma once
// The server connection under Qt's driver, for what the driver cannot do:
// bulk copies of rows (COPY) and cursors declared with bound values (the
// driver prepares only queries). Run only while no result of the driver is
// being read.

#include "connection.h"

#include <QByteArray>
#include <QVariantList>

#include <vector>

struct pg_conn;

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

} // namespace kilvara::store
