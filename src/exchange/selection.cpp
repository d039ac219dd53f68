/*
 * Builds the CVehicle work table for one report run and reads the rows a report lists. createCV
 * drops and recreates that table inside one unit of work, then walks the company's employees by
 * name and keeps those the choices select. For each kept employee it writes either one combined
 * row or, through the temporary ChosenEmployee table, a mark that its vehicles are copied
 * unchanged; finish then copies every marked employee's vehicles with a single statement.
 * selectRecords first rebuilds the work table, then joins Employee to CVehicle with the year's
 * availability, the province and the chosen sort order.
 */
#include "selection.h"

#include "rowio.h"
#include "statements.h"

#include "settings/functions.h"
#include "engine/combined.h"
#include "store/schema.h"
#include "store/structure.h"

#include <map>

namespace kilvara::exchange {

namespace {

// In mode 1 a chosen single employee is disregarded, even when one is set.
bool singleEmployeeChosen(const ReportChoices& c)
{
    return c.mode != 1 && c.singleEmployee.has_value();
}

// Whether the employee is one the choices select (the employee walk of the
// work table).
bool employeeChosen(const Employee& e, const ReportChoices& c)
{
    // A single employee wins over the province and department filters, which are then not looked
    // at.
    if (singleEmployeeChosen(c))
        return e.EmployeeNumber == *c.singleEmployee;
    if (c.province && toQString(e.Prov).compare(*c.province, Qt::CaseInsensitive) != 0)
        return false;
    // Both sides are trimmed and compared by QString, so accented letters match whatever their
    // case.
    if (c.department && toQString(e.Department).trimmed().compare(c.department->trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

// Copies vehicles into CVehicle: the chosen employees' rows in one
// statement, combined rows one by one, each statement prepared once.
class WorkTableWriter {
public:
    // The temporary table lasts as long as the connection, so it is emptied here, and a previous
    // run's marks cannot add vehicles to this one.
    explicit WorkTableWriter(store::Connection& db) : m_db(db), m_statements(db)
    {
        m_db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ChosenEmployee (EmployeeNumber INTEGER PRIMARY KEY)"));
        m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
    }

    // Every vehicle of the employee, unchanged.
    void copyVehiclesOf(qint32 employeeNumber)
    {
        // A number that is already marked is ignored, so that employee's vehicles are still copied
        // only once.
        m_statements.run(QStringLiteral("INSERT OR IGNORE INTO temp.ChosenEmployee (EmployeeNumber) VALUES (?)"),
                         {employeeNumber});
    }

    void add(const Vehicle& v)
    {
        // Built once: one placeholder per Vehicle column, so a table of 40 columns gives "(?"
        // followed by 39 ", ?" and ")".
        static const QString sql = QStringLiteral("INSERT INTO CVehicle ") + insertColumns("Vehicle", false) +
                                   QStringLiteral(" VALUES (?") +
                                   QStringLiteral(", ?").repeated(columnCount("Vehicle") - 1) + QLatin1Char(')');
        m_statements.run(sql, storedValues(v, false));
    }

    void finish(qint32 companyNumber)
    {
        const QString columns = insertColumns("Vehicle", false);
        // The column list comes in parentheses, "(A, B)", and cutting its first and last
        // characters leaves "A, B" for the SELECT.
        const QString names = columns.mid(1, columns.size() - 2);
        // Runs after every combined row has been added, so in rowid order the copied vehicles
        // follow the combined rows, ordered by VehicleNumber.
        m_db.execute(QStringLiteral("INSERT INTO CVehicle ") + columns + QStringLiteral(" SELECT ") + names +
                         QStringLiteral(" FROM Vehicle WHERE CompanyNumber = ? AND EmployeeNumber IN "
                                        "(SELECT EmployeeNumber FROM temp.ChosenEmployee) ORDER BY VehicleNumber"),
                     {companyNumber});
        m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
    }

private:
    store::Connection& m_db;
    StatementCache m_statements;
};

} // namespace

std::optional<Year> reportedYear(const ReportChoices& choices)
{
    // When both years are chosen, the current year is the one reported.
    if (choices.yearCur)
        return Year::Cur;
    if (choices.yearPlan)
        return Year::Plan;
    return std::nullopt;
}

int createCV(store::Connection& db, const Company& company, const ReportChoices& choices, Year year)
{
    // isCombinedForReport adds to this count through the pointer it is given.
    int unCombinable = 0;
    // The drop, the new table and every row are committed together by the commit near the end.
    store::UnitOfWork work(db);
    db.execute(QStringLiteral("DROP TABLE IF EXISTS CVehicle"));
    store::tblSetup(db, QString::fromLatin1(store::kWorkTable));

    const QVariantList companyParam{company.CompanyNumber};
    std::vector<Employee> employees;
    {
        QSqlQuery q = db.select(QStringLiteral("SELECT ") + columnList(QStringLiteral("Employee"), "Employee") +
                                    QStringLiteral(" FROM Employee WHERE CompanyNumber = ? ORDER BY Name"),
                                companyParam);
        while (q.next())
            employees.push_back(readEmployeeAt(q));
    }
    // When combining, every vehicle of the company at once, grouped by
    // employee in the order the file keeps them.
    std::map<qint32, std::vector<Vehicle>> vehicles;
    // Without combining, the map stays empty, so each chosen employee's vehicles are copied
    // unchanged.
    if (choices.combine) {
        QSqlQuery q = db.select(QStringLiteral("SELECT ") + columnList(QStringLiteral("Vehicle"), "Vehicle") +
                                    QStringLiteral(" FROM Vehicle WHERE CompanyNumber = ? ORDER BY EmployeeNumber, VehicleNumber"),
                                companyParam);
        while (q.next()) {
            Vehicle v = readVehicleAt(q);
            vehicles[v.EmployeeNumber].push_back(std::move(v));
        }
    }

    WorkTableWriter writer(db);
    static const std::vector<Vehicle> none;
    for (const Employee& e : employees) {
        if (!employeeChosen(e, choices))
            continue;
        const auto found = vehicles.find(e.EmployeeNumber);
        const std::vector<Vehicle>& own = found == vehicles.end() ? none : found->second;
        // An employee with no vehicles, or whose vehicles cannot be combined for that year, has
        // its vehicles copied unchanged.
        if (choices.combine && !own.empty() && isCombinedForReport(own, year, &unCombinable))
            writer.add(createCVRow(e, own, company, year));
        else
            writer.copyVehiclesOf(e.EmployeeNumber);
    }
    // Must follow the loop: the vehicles of the marked employees reach CVehicle only here.
    writer.finish(company.CompanyNumber);
    work.commit();
    return unCombinable;
}

Selection selectRecords(store::Connection& db, const Company& company, const ReportChoices& choices, Year year,
                        bool quebecOnly)
{
    Selection s;
    store::UnitOfWork work(db);
    ReportChoices built = choices;
    // The Quebec filter is also applied while the work table is built, unless a single employee
    // was chosen.
    if (quebecOnly && !singleEmployeeChosen(choices))
        built.province = QStringLiteral("QC");
    s.unCombinableCount = createCV(db, company, built, year);

    QString sql = QStringLiteral("SELECT ") + columnList(QStringLiteral("Employee"), "Employee") + QStringLiteral(", ") +
                  columnList(QStringLiteral("CVehicle"), "Vehicle") +
                  QStringLiteral(" FROM Employee INNER JOIN CVehicle ON Employee.EmployeeNumber = CVehicle.EmployeeNumber"
                                 " WHERE Employee.CompanyNumber = ?");
    QVariantList params{company.CompanyNumber};
    const bool single = singleEmployeeChosen(choices);
    if (single) {
        sql += QStringLiteral(" AND Employee.EmployeeNumber = ?");
        params << *choices.singleEmployee;
    }
    // Only vehicles that have days available in the reported year are listed.
    sql += isCur(year) ? QStringLiteral(" AND CVehicle.DaysAvailableCur > 0")
                       : QStringLiteral(" AND CVehicle.DaysAvailablePlan > 0");
    // The Quebec filter applies even to a single employee; a chosen province applies only when no
    // single employee is chosen, as in the work table.
    if (quebecOnly) {
        sql += QStringLiteral(" AND Employee.Prov = 'QC' COLLATE NOCASE");
    } else if (choices.province && !single) {
        sql += QStringLiteral(" AND Employee.Prov = ? COLLATE NOCASE");
        params << *choices.province;
    }
    // The department was compared while the work table was built, without
    // regard to case for accented letters too ("Dév" is "DÉV"), which the
    // database's own comparison would miss; the work table holds the chosen
    // employees' vehicles only.
    QString key;
    switch (choices.sort) {
    case SortOrder::Name:
        key = QStringLiteral("Employee.Name COLLATE NOCASE");
        break;
    case SortOrder::FileNumber:
        key = QStringLiteral("Employee.FileNumber COLLATE NOCASE");
        break;
    case SortOrder::ProvName:
        key = QStringLiteral("Employee.Prov COLLATE NOCASE, Employee.Name COLLATE NOCASE");
        break;
    case SortOrder::DeptName:
        key = QStringLiteral("Employee.Department COLLATE NOCASE, Employee.Name COLLATE NOCASE");
        break;
    case SortOrder::Cost:
        // The cost sort groups rows by cost type first, and only then orders them by cost.
        key = QStringLiteral("CVehicle.CostType, CVehicle.Cost, Employee.Name COLLATE NOCASE");
        break;
    }
    // The row order of the work table breaks the remaining ties, so a run
    // always lists an employee's vehicles in the same order.
    sql += QStringLiteral(" ORDER BY ") + key + QStringLiteral(", Employee.EmployeeNumber, CVehicle.rowid");

    QSqlQuery q = db.select(sql, params);
    // The Vehicle columns start right after the Employee columns, matching the order of the SELECT
    // list.
    const int vehicleAt = columnCount("Employee");
    while (q.next())
        s.rows.push_back({readEmployeeAt(q), readVehicleAt(q, vehicleAt)});
    // The query is finished first, so no statement is still reading when the unit of work commits.
    q.finish();
    work.commit();
    return s;
}

} // namespace kilvara::exchange
