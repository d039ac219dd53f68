#include "runrows.h"

#include "runmessages.h"

#include "core/dialogue.h"
#include "store/engines/engineerror.h"

#include <algorithm>

namespace kilvara::reportmodel {

namespace {

bool isEmpty(const Selection& s)
{
    return s.rows.empty();
}
bool isEmpty(const SelectionSource& s)
{
    return s.rows.empty;
}
std::size_t rowsUpToTwo(const Selection& s)
{
    return std::min<std::size_t>(s.rows.size(), 2);
}
std::size_t rowsUpToTwo(const SelectionSource& s)
{
    return s.rowsUpToTwo;
}

void reportSelectionFailure(const Session& session, const store::EngineError& e)
{
    errorMsg(session, "PrintReports.SelectRecords", {}, e.info());
}

// Each chosen year's selection; false when the database refused one (reported).
template <class Chosen, class Select>
bool selectEach(const Session& session, std::map<Year, Chosen>& selections, const std::vector<Year>& years, const Select& select)
{
    try {
        for (Year y : years)
            selections[y] = select(y);
    } catch (const store::EngineError& e) {
        reportSelectionFailure(session, e);
        return false;
    }
    return true;
}

// The notices of a run that has rows: the cost sort, the run's start, the
// employees whose vehicles could not be combined. False when nothing was
// selected (told).
template <class Chosen>
bool tellOpening(const Session& session, const std::map<Year, Chosen>& selections, const ReportChoices& choices, Year first,
                 const std::function<void()>& starting)
{
    if (std::all_of(selections.begin(), selections.end(), [](const auto& s) { return isEmpty(s.second); })) {
        tellNoMatch(session);
        return false;
    }
    if (choices.sort == SortOrder::Cost)
        tellCostSort(session);
    if (starting)
        starting();
    const Chosen& s = selections.at(first);
    if (choices.combine && s.unCombinableCount > 0)
        tellUnCombinable(session, s.unCombinableCount, rowsUpToTwo(s));
    return true;
}

} // namespace

std::vector<const ReportEntry*> chosenReports(const std::vector<ReportId>& chosen, bool ReportEntry::*has)
{
    std::vector<const ReportEntry*> reports;
    for (const ReportEntry& r : kReports)
        if (r.mode == ReportMode::CompanySummaries && r.*has &&
            std::find(chosen.begin(), chosen.end(), r.id) != chosen.end())
            reports.push_back(&r);
    return reports;
}

std::optional<RunRows> RunRows::open(const Session& session, store::Connection& db, const Company& company, const ReportChoices& choices,
                                     const YearTables& tables, const PerKmRates& rates, RowsKept kept,
                                     const std::vector<ReportId>* chosen, const std::function<void()>& starting)
{
    if (!choices.yearCur && !choices.yearPlan) {
        tellNoYear(session);
        return std::nullopt;
    }
    RunRows run(session, db, company, choices, tables, rates);
    // Each year is drawn from its own selection: its rows are the vehicles
    // with days in that year, combined by that year's figures.
    if (choices.yearCur)
        run.m_years.push_back(tables.year(Year::Cur));
    if (choices.yearPlan)
        run.m_years.push_back(tables.year(Year::Plan));
    const Year first = run.m_years.front();
    bool go = false;
    if (kept == RowsKept::Held) {
        go = selectEach(session, run.m_held, run.m_years, [&](Year y) { return selectRecords(db, company, choices, y); }) &&
             tellOpening(session, run.m_held, choices, first, starting);
    } else {
        // What each year's selection holds; its rows are read when a
        // report walks them, so that nothing of the fleet is held.
        go = selectEach(session, run.m_walked, run.m_years, [&](Year y) { return openSelection(db, company, choices, y); }) &&
             tellOpening(session, run.m_walked, choices, first, starting);
    }
    if (!go)
        return std::nullopt;
    if (chosen && chosen->empty()) {
        tellNoReport(session);
        return std::nullopt;
    }
    return run;
}

bool RunRows::prepare(const ReportEntry& report, bool emptyAllowed)
{
    if (!report.quebecOnly)
        return true;
    try {
        m_quebec = openSelections(*m_db, *m_company, m_choices, m_years, true);
    } catch (const store::EngineError& e) {
        reportSelectionFailure(*m_session, e);
        return false;
    }
    if (!emptyAllowed && noRows(*m_quebec)) {
        tellNoMatch(*m_session);
        return false;
    }
    return true;
}

ReportModel RunRows::model(const ReportEntry& report, Year y) const
{
    const YearSelections& rows = report.quebecOnly && m_quebec ? *m_quebec : m_walked;
    ReportModel model(*m_company, y, *m_tables, *m_rates, rows.at(y).rows);
    model.setNumbers(m_session->numbers);
    return model;
}

} // namespace kilvara::reportmodel
