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

// Asks "Bring Planning Information Forward?" and rolls the file forward,
// opening it exclusively. False after an error (reported to the user); the
// file is then unchanged.
bool rollForward(const QString& path);

// Copies `source` (last year's file) to `target` and rolls the copy forward;
// `target` is replaced only when all of it succeeded, keeping its
// permissions, owner and group. No other user may hold `target` meanwhile
// (refused with the in-use message).
bool bringFileForward(const QString& source, const QString& target);

// Bring forward from a folder chosen by the user: checks that the folder
// holds "Klv2010.mdb", asks the "WARNING!!" question, closes the store,
// replaces this year's file with the rolled-forward copy, says so and
// reopens the store. False when nothing was brought forward.
bool bringForwardFrom(Store& store, const QString& folder);

// Copy current year data to the planning year, with its questions (the
// reimbursements question only when a vehicle of the selection has
// reimbursements). Acts on the vehicles of every company. Returns the
// number of vehicles copied, -1 when the user stopped or it failed.
int copyToPlanning(Connection& db);

} // namespace kilvara::store
