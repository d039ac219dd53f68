#pragma once
// Moving data between the taxation years.
//
// Roll-forward: a copy of last year's file becomes this year's. Companies,
// employees and vehicles stay; last year's planning figures become this
// year's current figures (or zeros, at the user's choice); the planning
// figures start at zero except the planning days available, worked out from
// the vehicle dates. All of it happens in one transaction.
//
// Copy to planning: within this year's file, the kilometres (and on request
// the reimbursements and actual costs) of the vehicles still available at
// the end of the current year become their planning figures.

#include "store/engines/connection.h"
#include "store/schema/structure.h"

namespace kilvara::store {

// Where bringing forward failed: holding, copying or replacing the files
// (this year's file in use by another user among them), or rolling the copy
// forward.
enum class BringForwardStep { Files, RollForward };

// What bringing last year forward tells and asks whoever runs it; the
// structure check of the copy tells its part through StructureListener.
class BringForwardListener : public StructureListener {
public:
    // Asked once, when the copy is made and this year's place held: whether
    // last year's planning figures become this year's current ones (else
    // zeros).
    virtual bool bringPlanningForward() = 0;
    // `source` holds none of the program's tables (an empty file among
    // them): there is nothing to bring, and nothing was changed.
    virtual void nothingToBringForward(const QString& source) = 0;
    // Any other failure; nothing was changed.
    virtual void bringForwardFailed(BringForwardStep step, const ErrorInfo& error) = 0;
};

// Copies `source` (last year's file) to `target` and rolls the copy forward;
// `target` is replaced only when all of it succeeded, keeping its
// permissions, owner and group. No other user may hold `target` meanwhile
// (refused as in use). The copy's tables are brought up to date first.
// False after a failure (the listener heard it); `target` is then
// unchanged. `runYear` is the year `target` holds: the copy's current year.
bool bringFileForward(const QString& source, const QString& target, BringForwardListener& listener, int runYear);

// What bringing last year forward at a first start of the year came to.
enum class FirstStart { Brought, MadeByAnotherUser, Failed };

// As bringFileForward, at a first start of the year: `target` was missing
// when the run looked, but another user starting the year at the same
// moment may have made it since (and others written into it). Once this
// run holds this year's place, or when it cannot because another user has
// this year's file open, a `target` found made is left as it is and used
// (MadeByAnotherUser; nothing asked or told); only a missing one is made.
FirstStart bringYearForward(const QString& source, const QString& target, BringForwardListener& listener, int runYear);

// Copy current year data to the planning year, on the vehicles of every
// company still available at the end of the current year: the kilometres,
// and with `reimbursements` the reimbursements and actual costs. One
// transaction; the number of vehicles copied. Throws EngineError.
int copyToPlanning(Connection& db, bool reimbursements, int runYear);
// The vehicles the copy would take that have reimbursements: when there
// are none, the user is not asked whether to copy them.
int vehiclesWithReimbursementsToCopy(Connection& db, int runYear);

} // namespace kilvara::store
