#pragma once
// Applying a checked import file: each line updates the company's records
// with the same key value (without regard to case) or adds one with the
// defaults of a new record, then sets every field the line gives. Vehicle
// lines are linked to their employee by file number, then by name, and can
// have their days available and taxes worked out.
//
// The file was checked whole before (importcheck.h); lines are applied in
// order, and when the database refuses one (a full disk, a rule of the
// database) the import stops there: what was written before the failing
// line stays written, and the failure is told in the engine's words. The file is read again as it is applied, line by line: when its
// bytes are no longer those that were checked (it was changed, cut or
// removed meanwhile), nothing of it is kept and the user is told. The
// company's keys are looked up in memory and the writes are grouped in one
// transaction, so large files import quickly.

#include "importcheck.h"

#include "store/store.h"

#include "engine/taxyear.h"

#include <functional>
#include <string>
#include <vector>

namespace kilvara::exchange {

// Which of the three calculation questions the file's headings raise.
CalcChoices calculationQuestions(const ImportPlan& plan);
// Asks those questions (Yes is the default) and gives the answers.
CalcChoices askAboutCalculations(const Session& session, const ImportPlan& plan);
// "This will update the current company: ..." OK to proceed?
bool confirmUpdateCompany(const Session& session, const Company& company);

// Applies the plan to the store's current company with the run's year
// tables, shows the closing messages and reopens the store's employee and
// vehicle cursors.
ImportCounts importFile(const Session& session, store::Store& store, const ImportPlan& plan, const CalcChoices& calc,
                        const YearTables& tables, const ImportProgress& progress = {});

} // namespace kilvara::exchange
