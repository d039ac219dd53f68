#pragma once
// What a report run and an export run both work out before they draw or
// write anything: the chosen years, each year's selection, the notices the
// user reads first, the chosen reports in the registry's order and, for a
// report of the Quebec employees, its own selection. The printed run and
// the export then render the models it gives them, one report and year at
// a time.

#include "reportmodel.h"
#include "selection.h"

#include "core/session.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kilvara::reportmodel {

// The reports of `chosen` among the company reports that have a renderer
// of the kind `has` names (`&ReportEntry::printed` or
// `&ReportEntry::exported`), in the registry's order.
std::vector<const ReportEntry*> chosenReports(const std::vector<ReportId>& chosen, bool ReportEntry::*has);

// How a run keeps its rows: the company reports walk them from the
// database's cursor each time, the one-page documents hold them.
enum class RowsKept { Walked, Held };

class RunRows {
public:
    // The opening of a run: with no year chosen, no row selected or (for
    // the company reports, `chosen` given) no report chosen, the user is
    // told and nothing is returned; a selection the database refuses is
    // reported ("PrintReports.SelectRecords"). Otherwise the notice of the
    // cost sort, then `starting` (the run's own start), then the notice of
    // the vehicles that could not be combined.
    static std::optional<RunRows> open(const Session& session, store::Connection& db, const Company& company, const ReportChoices& choices,
                                       const YearTables& tables, const PerKmRates& rates, RowsKept kept,
                                       const std::vector<ReportId>* chosen,
                                       const std::function<void()>& starting = {});

    // The chosen years, the current year first.
    const std::vector<Year>& years() const { return m_years; }
    // Each year's rows (RowsKept::Held).
    const std::map<Year, Selection>& held() const { return m_held; }

    // Makes ready the rows of a report: a report of the Quebec employees
    // opens their own selection, whatever the province choice. False when
    // that selection fails or, unless `emptyAllowed`, has no row: the user
    // was told and the run stops.
    bool prepare(const ReportEntry& report, bool emptyAllowed = false);
    // The model of a prepared report for one of the years (RowsKept::Walked).
    ReportModel model(const ReportEntry& report, Year y) const;

private:
    RunRows(const Session& session, store::Connection& db, const Company& company, const ReportChoices& choices,
            const YearTables& tables, const PerKmRates& rates)
        : m_session(&session), m_db(&db), m_company(&company), m_choices(choices), m_tables(&tables), m_rates(&rates)
    {
    }

    const Session* m_session;
    store::Connection* m_db;
    const Company* m_company;
    ReportChoices m_choices;
    const YearTables* m_tables;
    const PerKmRates* m_rates;
    std::vector<Year> m_years;
    YearSelections m_walked;
    std::map<Year, Selection> m_held;
    std::optional<YearSelections> m_quebec; // the Quebec employees' rows, opened by their report
};

} // namespace kilvara::reportmodel
