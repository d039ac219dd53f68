#pragma once
// Database repair: remove rows without a record number, check the file and
// rebuild it when it is damaged, compact it, bring the table structures up to
// date, remove the employees of no company and the vehicles of no employee
// (rows no window, report or export can reach), and replace null values in
// yes/no and number fields by false or zero.
// Each step runs only when the one before succeeded; failures are handed to
// the repair's listener. The repair starts from the closed file, so a file
// too damaged to open is repaired too.

#include "store/engines/connection.h"
#include "store/store.h"
#include "store/schema/structure.h"

#include <optional>

namespace kilvara::store {

struct Recovery;

enum class RepairStep { LowLevel, Compacting, Structures, NullValues };

// Where a repair failed. The caller words the message: each place has its
// name in the messages and, for some, advice.
enum class RepairFailure {
    OpenExclusive,       // the file could not be had alone
    BadRecords,          // deleting the rows without a record number
    CompanyDamaged,      // ... the Company table has lost its number field
    Check,               // the integrity check
    NotADatabase,        // nothing of the file can be read
    CannotRepair,        // the rebuilding saved no row
    LeftoverCompactFile, // a compacted file of an earlier repair stays (Retry, Ignore)
    Compact,             // the compaction
    NullValues,          // the nulls of a table (Retry, Ignore), or the rows of no owner, removed in the same step
    OnServer,            // reading or vacuuming the tables on a server
};

// What a repair removed and replaced, told at its end.
struct RepairCounts {
    int employeesRemoved = 0; // of a company no longer on file
    int vehiclesRemoved = 0;  // of an employee no longer on file
    int nullsReplaced = 0;
};

// What the repair tells and asks whoever runs it, as it goes, its structure
// step included. The store says nothing to the user itself; the workspace's
// conversation (workspace/repairtalk.h) does.
class RepairListener : public StructureListener {
public:
    virtual ~RepairListener() = default;
    virtual void stepBegun(RepairStep) {}
    // The damaged file was rebuilt from the rows that could still be read.
    virtual void rebuilt(const Recovery&) {}
    // The null scan: shown at the first call, then its progress in percent;
    // hidden with nullopt.
    virtual void scanProgress(std::optional<int> /*percent*/) {}
    // Asked between rows of the null scan: true stops the repair there.
    virtual bool stopWanted() { return false; }
    // A failure: kErrorRetry and kErrorIgnore where the place allows them,
    // anything else gives the step up.
    virtual int failed(RepairFailure where, const ErrorInfo& error) = 0;
    // Every step ran.
    virtual void completed(const RepairCounts&) {}
};

// Opens the file exclusively as the repair's connection; false (after a
// failure told) when another user has it or it cannot be opened.
bool openDbExclusive(Connection& c, const QString& path, RepairListener& listener);
// Deletes the rows of Company, Employee and Vehicle that have no record
// number. A damaged file is passed on to the low-level repair untouched.
bool deleteBadRecords(const QString& path, RepairListener& listener);
// The low-level repair of a closed file: SQLite's integrity check, and when
// the file is damaged, its rebuilding from every row that can still be read
// (see recovery.h), told as rebuilt. Only a file of which nothing can be
// read ends the repair (NotADatabase, CannotRepair); in use by another
// user: Check with the in-use number.
bool repairDb(const QString& path, RepairListener& listener);
// Compacts a closed file into "_TEMP.MDB" in its folder, then puts the
// compacted file in its place in one step: a crash at any point leaves
// either the old file or the new one whole.
bool compactDb(const QString& path, RepairListener& listener);
// Replaces nulls in every table (yes/no -> false, numbers and amounts -> 0;
// text and dates stay null) in one transaction, with the scan's progress
// and its stop. Returns the number of values replaced, -1 when the step
// failed (after the failure was told).
int fixDbNullFlds(Connection& db, RepairListener& listener);

// Deletes the employees whose company is not on file, then the vehicles
// whose employee is not on file (those of the employees just deleted
// included), in one transaction; nullopt after a failure told.
std::optional<RepairCounts> removeOrphans(Connection& db, RepairListener& listener);

// The steps in order on a closed file. True when every step ran.
bool doRepairs(const QString& path, RepairListener& listener);

// The whole repair of the store's file (this year's in `place` when the
// store has not been opened): remembers the current company, closes the
// store, runs the steps and reopens the store.
bool repairDatabase(Store& store, const Place& place, RepairListener& listener);

} // namespace kilvara::store
