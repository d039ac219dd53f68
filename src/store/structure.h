#pragma once
// The structure check run each time the database is opened: a table whose
// stored layout differs from the declared one (field count, names compared
// without regard to case, type codes, sizes of Text fields) is rebuilt and
// its rows copied over, so a file written by an older release is brought up
// to date without the user's help.
//
// A rebuild makes a table "TEMP" with the declared layout, copies the rows
// field by field matched by name, drops the old table and renames "TEMP",
// all in one transaction: an interruption leaves the old table as it was.
// A "TEMP" table found at the start of a check (left by an interrupted
// rebuild of an older release) is deleted.

#include "connection.h"

namespace kilvara::store {

enum class TableCheck { Unchanged, Created, Rebuilt, Failed };

// Checks one table ("Company", "Employee", "Vehicle" or "CVehicle") and
// rebuilds it when it differs or is missing. Errors are reported to the user
// (a table locked by another release of the program ends the program).
TableCheck tblSetup(Connection& db, const QString& table);
// tblSetup for "Company", "Employee" and "Vehicle" in that order.
void tblSetupAll(Connection& db);

// Whether the stored table matches its declared layout (false when absent).
bool tableMatchesLayout(Connection& db, const QString& table);

// Makes the combined-vehicle work table "CVehicle" empty, in the
// connection's temporary storage: each run has its own, and a user who may
// only read the file can still run reports and exports.
void createWorkTable(Connection& db);

} // namespace kilvara::store
