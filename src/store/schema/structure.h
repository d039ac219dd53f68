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

#include "store/engines/connection.h"

namespace kilvara::store {

// Held: another user holds the file, so its structure could not change; the
// check went no further.
enum class TableCheck { Unchanged, Created, Rebuilt, Failed, Held };

// What the check tells and asks whoever runs it. The store says nothing to
// the user itself; the workspace words it (workspace/opentalk.h).
class StructureListener {
public:
    virtual ~StructureListener() = default;
    // Rows of `table` whose numbers were taken or unusable were kept under
    // new numbers; told once a table, at the first such row.
    virtual void rowsRenumbered(const QString& table) = 0;
    // A step failed: kErrorRetry runs it again, kErrorIgnore goes on with
    // the next step, anything else ends the table's check.
    virtual int structureFailed(const ErrorInfo& error) = 0;
    // Another user holds the file (another release of the program reading
    // the tables): the structure cannot be brought up to date. The check
    // stops there when this returns.
    virtual void heldByOtherUser() = 0;
};

// Checks one table ("Company", "Employee", "Vehicle" or "CVehicle") and
// rebuilds it when it differs or is missing, telling the listener what
// happened on the way.
TableCheck tblSetup(Connection& db, const QString& table, StructureListener& listener);
// tblSetup for "Company", "Employee" and "Vehicle" in that order; false when
// the file was held by another user (the tables after it were not checked).
bool tblSetupAll(Connection& db, StructureListener& listener);

// Whether the stored table matches its declared layout (false when absent).
bool tableMatchesLayout(Connection& db, const QString& table);

// Makes the combined-vehicle work table "CVehicle" empty, in the
// connection's temporary storage: each run has its own, and a user who may
// only read the file can still run reports and exports.
void createWorkTable(Connection& db);

} // namespace kilvara::store
