#pragma once
// Database repair: remove rows without a record number, check the file and
// rebuild it when it is damaged, compact it, bring the table structures up to
// date, and replace null values in yes/no and number fields by false or zero.
// Each step runs only when the one before succeeded; failures are reported
// to the user. The repair starts from the closed file, so a file too damaged
// to open is repaired too.

#include "connection.h"
#include "store.h"

#include <functional>
#include <string>

namespace kilvara::store {

// Opens the file exclusively as the repair's connection; false (after a
// message) when another user has it or it cannot be opened.
bool openDbExclusive(Connection& c, const QString& path);
// Deletes the rows of Company, Employee and Vehicle that have no record
// number. A damaged file is passed on to the low-level repair untouched.
bool deleteBadRecords(const QString& path);
// The low-level repair of a closed file: SQLite's integrity check, and when
// the file is damaged, its rebuilding from every row that can still be read
// (see recovery.h), telling the rows saved per table. Only a file of which
// nothing can be read ends the repair with the advice to restore a backup
// (3049 not a database, 3056 cannot be repaired); 3196: in use by another user.
bool repairDb(const QString& path);
// Compacts a closed file into "_TEMP.MDB" in its folder, then puts the
// compacted file in its place in one step: a crash at any point leaves
// either the old file or the new one whole.
bool compactDb(const QString& path);
// Replaces nulls in every table (yes/no -> false, numbers and amounts -> 0;
// text and dates stay null) in one transaction, with the status box and
// its Cancel button. Returns the number of values replaced, -1 when the step
// failed (after its message).
int fixDbNullFlds(Connection& db);

// The steps in order on a closed file. `stepBegun` receives each step's
// line ("Low-level repair", ...). True when every step ran.
bool doRepairs(const QString& path, const std::function<void(const std::string&)>& stepBegun = {});

// The whole repair of the store's file: remembers the current company,
// closes the store, runs the steps and reopens the store.
bool repairDatabase(Store& store, const std::function<void(const std::string&)>& stepBegun = {});

} // namespace kilvara::store
