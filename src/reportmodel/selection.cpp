/*
 * Builds the rows a report run reads, one selection per chosen year. prepareSelection turns the
 * report choices into a JoinedRowFilter; when combining, it first rebuilds the work table through
 * createCV, and when a department is chosen it lists the chosen employee numbers. selectRecords
 * reads every row at once inside one reading unit of work. openSelection only counts rows when
 * opened, then stores a walk that prepares the selection again and walks its rows in a reading
 * unit of its own each time. openSelections opens one source per year, and noRows checks them
 * together.
 */
#include "selection.h"

#include <algorithm>

#include "engine/combined.h"
#include "settings/qtconvert.h"


namespace kilvara::reportmodel {

namespace {

// Maps each sort order one to one; a value outside the enum falls back to sorting by name.
store::ReportSort storeOrder(SortOrder sort)
{
    switch (sort) {
    case SortOrder::Name: return store::ReportSort::Name;
    case SortOrder::FileNumber: return store::ReportSort::FileNumber;
    case SortOrder::ProvName: return store::ReportSort::ProvName;
    case SortOrder::DeptName: return store::ReportSort::DeptName;
    case SortOrder::Cost: return store::ReportSort::Cost;
    }
    return store::ReportSort::Name;
}

// A chosen single employee counts only outside the company summaries, so those summaries ignore
// it.
bool singleEmployeeChosen(const ReportChoices& c)
{
    return c.mode != ReportMode::CompanySummaries && c.singleEmployee.has_value();
}

// Whether the employee is one the choices select (the employee walk of the
// work table). The department is compared here, without regard to case for
// accented letters too ("Dév" is "DÉV"), which the database's own comparison
// would miss; the work table then holds the chosen employees' vehicles only.
bool employeeChosen(const Employee& e, const ReportChoices& c)
{
    // A chosen single employee overrides both the province and the department tests.
    if (singleEmployeeChosen(c))
        return e.EmployeeNumber == *c.singleEmployee;
    if (c.province && toQString(e.Prov).compare(*c.province, Qt::CaseInsensitive) != 0)
        return false;
    // Both sides are trimmed, so " Dév " matches "DÉV".
    if (c.department && toQString(e.Department).trimmed().compare(c.department->trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

} // namespace

std::optional<Year::Slot> reportedYear(const ReportChoices& choices)
{
    if (choices.yearCur)
        return Year::Cur;
    if (choices.yearPlan)
        return Year::Plan;
    return std::nullopt;
}

int createCV(store::Connection& db, const Company& company, const ReportChoices& choices, Year year,
             store::JoinedRowFilter& filter)
{
    int unCombinable = 0;
    store::UnitOfWork work(db, store::Connection::Intent::Read);
    const std::vector<Employee> employees = store::readCompanyEmployees(db, company.CompanyNumber);
    // When combining, every vehicle of the company at once.
    std::map<qint32, std::vector<Vehicle>> vehicles;
    if (choices.combine)
        vehicles = store::readCompanyVehicles(db, company.CompanyNumber);

    store::WorkTableWriter writer(db);
    // A static empty vector gives `own` something to bind to for employees with no vehicles.
    static const std::vector<Vehicle> none;
    for (const Employee& e : employees) {
        if (!employeeChosen(e, choices))
            continue;
        const auto found = vehicles.find(e.EmployeeNumber);
        const std::vector<Vehicle>& own = found == vehicles.end() ? none : found->second;
        // An employee with no vehicles, or whose vehicles do not qualify for `year`, has its
        // vehicles copied unchanged; `unCombinable` is handed to isCombinedForReport for the count
        // this function returns.
        if (choices.combine && !own.empty() && isCombinedForReport(own, year, &unCombinable))
            writer.add(createCVRow(e, own, company, year));
        else
            writer.copyVehiclesOf(e.EmployeeNumber);
    }
    // Runs after every employee has been written and fills `filter` for reading the work table.
    writer.finish(company.CompanyNumber, filter);
    work.commit();
    return unCombinable;
}

namespace {

// The temporary tables of a selection, made anew, and the filter that reads
// it. Combined rows need the work table; the department, compared here,
// gives the list of the chosen employees; otherwise the vehicles are read
// from their own table.
store::JoinedRowFilter prepareSelection(store::Connection& db, const Company& company, const ReportChoices& choices,
                                        Year year, bool quebecOnly, int* unCombinable)
{
    // A copy, so the Quebec province does not leak into the caller's choices.
    ReportChoices built = choices;
    const bool single = singleEmployeeChosen(choices);
    // A single employee keeps its own choice even for a Quebec-only selection.
    if (quebecOnly && !single)
        built.province = QStringLiteral("QC");
    store::JoinedRowFilter filter;
    // The work table already holds only the chosen employees, with department and province
    // applied.
    if (choices.combine) {
        *unCombinable = createCV(db, company, built, year, filter);
    } else if (built.department && !single) {
        // Department without combining: the vehicles table is read, restricted to the employee
        // numbers listed here.
        filter.fromWorkTable = false;
        filter.chosen.emplace();
        store::forEachCompanyEmployee(db, company.CompanyNumber, [&](const Employee& e) {
            if (employeeChosen(e, built))
                filter.chosen->push_back(e.EmployeeNumber);
        });
    } else {
        filter.fromWorkTable = false;
    }
    filter.companyNumber = company.CompanyNumber;
    if (single)
        filter.employeeNumber = *choices.singleEmployee;
    filter.year = year.slot();
    if (quebecOnly)
        filter.province = QStringLiteral("QC");
    else if (choices.province && !single)
        filter.province = *choices.province;
    filter.sort = storeOrder(choices.sort);
    return filter;
}

} // namespace

Selection selectRecords(store::Connection& db, const Company& company, const ReportChoices& choices, Year year)
{
    Selection s;
    store::UnitOfWork work(db, store::Connection::Intent::Read);
    const store::JoinedRowFilter filter = prepareSelection(db, company, choices, year, false, &s.unCombinableCount);
    s.rows = store::selectJoinedRows(db, filter);
    work.commit();
    return s;
}

SelectionSource openSelection(store::Connection& db, const Company& company, const ReportChoices& choices, Year year,
                              bool quebecOnly)
{
    SelectionSource s;
    {
        store::UnitOfWork work(db, store::Connection::Intent::Read);
        const store::JoinedRowFilter filter =
            prepareSelection(db, company, choices, year, quebecOnly, &s.unCombinableCount);
        // Counting stops at 2, which is enough for the emptiness test and for rowsUpToTwo.
        s.rowsUpToTwo = static_cast<std::size_t>(store::countJoinedRows(db, filter, 2));
        s.rows.empty = s.rowsUpToTwo == 0;
        // The second count is skipped when there are no rows, so anyQuebec stays false.
        s.rows.anyQuebec = !s.rows.empty && store::countJoinedRows(db, filter, 1, true) > 0;
        work.commit();
    }
    // `db` is captured by reference, so the connection must outlive the source; each walk rebuilds
    // the temporary tables, and the count written to its own `unCombinable` is discarded in favour
    // of the one taken at opening.
    s.rows.walk = [&db, company, choices, year, quebecOnly](const store::JoinedRowVisitor& visit,
                                                            store::RowDetail detail) {
        store::UnitOfWork work(db, store::Connection::Intent::Read);
        int unCombinable = 0;
        store::JoinedRowFilter filter = prepareSelection(db, company, choices, year, quebecOnly, &unCombinable);
        filter.detail = detail;
        // Reports and exports draw and write the rows, asking the database nothing meanwhile.
        filter.quietVisitor = true;
        store::walkJoinedRows(db, filter, visit);
        work.commit();
    };
    return s;
}

YearSelections openSelections(store::Connection& db, const Company& company, const ReportChoices& choices,
                              const std::vector<Year>& years, bool quebecOnly)
{
    YearSelections selections;
    for (Year y : years)
        selections[y] = openSelection(db, company, choices, y, quebecOnly);
    return selections;
}

// True for an empty map too, since all_of holds over no elements.
bool noRows(const YearSelections& selections)
{
    return std::all_of(selections.begin(), selections.end(), [](const auto& s) { return s.second.rows.empty; });
}

} // namespace kilvara::reportmodel
