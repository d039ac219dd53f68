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

// The calculation choices of one import.
struct CalcChoices {
    bool daysCur = false; // work out DaysAvailableCur from the dates
    bool daysPlan = false;
    bool taxes = false;   // work out GST and PST from the cost
};

// Which of the three calculation questions the file's headings raise.
CalcChoices calculationQuestions(const ImportPlan& plan);
// Asks those questions (Yes is the default) and gives the answers.
CalcChoices askAboutCalculations(const ImportPlan& plan);
// "This will update the current company: ..." OK to proceed?
bool confirmUpdateCompany(const Company& company);

struct ImportCounts {
    int imported = 0;   // lines processed (unlinked vehicle lines excepted)
    int added = 0;
    int notLinked = 0;
    std::string notLinkedList; // "Name: ... / FileNumber: ..." CR LF per line
    std::vector<int> notLinkedLines; // the unlinked lines' numbers in the file
    // The lines written that made an employee a salesperson in a company that
    // is not a dealership: written as not a salesperson.
    std::vector<int> notSalespersonLines;
    bool reachedEnd = false;   // false when an error stopped the import
    int failedLine = 0;        // the line whose writing failed and stopped the import
    bool unpublishedRates = false; // taxes worked out at the rates standing in for the planning year's
};

// Told after each line applied: the lines done and the lines of the file.
using ImportProgress = std::function<void(int done, int total)>;

// Applies the plan to the store's current company with the run's year
// tables, shows the closing messages and reopens the store's employee and
// vehicle cursors.
ImportCounts importFile(store::Store& store, const ImportPlan& plan, const CalcChoices& calc,
                        const YearTables& tables, const ImportProgress& progress = {});

} // namespace kilvara::exchange
