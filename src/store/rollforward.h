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

#include "store.h"

namespace kilvara::store {

// Copies `source` (last year's file) to `target` and rolls the copy forward;
// `target` is replaced only when all of it succeeded, keeping its
// permissions, owner and group. No other user may hold `target` meanwhile
// (refused with the in-use message). `bringPlanning` is called once, when
// the copy is made and this year's place held: whether last year's planning
// figures become this year's current ones (else zeros). The copy's tables
// are brought up to date first, told to `structure`. False after an error
// (reported to the user); `target` is then unchanged.
bool bringFileForward(const QString& source, const QString& target, const PlanningQuestion& bringPlanning,
                      StructureListener& structure);

// Copy current year data to the planning year, on the vehicles of every
// company still available at the end of the current year: the kilometres,
// and with `reimbursements` the reimbursements and actual costs. One
// transaction; the number of vehicles copied. Throws EngineError.
int copyToPlanning(Connection& db, bool reimbursements);
// The vehicles the copy would take that have reimbursements: when there
// are none, the user is not asked whether to copy them.
int vehiclesWithReimbursementsToCopy(Connection& db);

} // namespace kilvara::store
