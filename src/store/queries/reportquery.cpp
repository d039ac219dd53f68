#include "store/queries/reportquery.h"

#include "store/schema/rowmapping.h"
#include "store/schema/schema.h"
#include "store/engines/serverhandle.h"
#include "store/schema/structure.h"

namespace kilvara::store {

void forEachCompanyEmployee(Connection& db, qint32 companyNumber, const std::function<void(const Employee&)>& each)
{
    const QString sql = QStringLiteral("SELECT ") + columnList(QStringLiteral("Employee"), "Employee") +
                        QStringLiteral(" FROM Employee WHERE CompanyNumber = ? ORDER BY Name");
    // Straight from SQLite's cursor when the connection is SQLite's.
    if (const auto cursor = EngineStatement::open(db, sql); cursor && cursor->bind({companyNumber})) {
        while (cursor->next())
            each(readEmployeeFrom(*cursor));
        return;
    }
    QSqlQuery q = db.select(sql, {companyNumber});
    while (q.next())
        each(readEmployeeAt(q));
}

std::vector<Employee> readCompanyEmployees(Connection& db, qint32 companyNumber)
{
    std::vector<Employee> employees;
    forEachCompanyEmployee(db, companyNumber, [&](const Employee& e) { employees.push_back(e); });
    return employees;
}

std::map<qint32, std::vector<Vehicle>> readCompanyVehicles(Connection& db, qint32 companyNumber)
{
    std::map<qint32, std::vector<Vehicle>> vehicles;
    QSqlQuery q = db.select(QStringLiteral("SELECT ") + columnList(QStringLiteral("Vehicle"), "Vehicle") +
                                QStringLiteral(" FROM Vehicle WHERE CompanyNumber = ? ORDER BY EmployeeNumber, VehicleNumber"),
                            {companyNumber});
    while (q.next()) {
        Vehicle v = readVehicleAt(q);
        vehicles[v.EmployeeNumber].push_back(std::move(v));
    }
    return vehicles;
}

int countQuebecEmployees(Connection& db, qint32 companyNumber)
{
    QSqlQuery q = db.select(
        QStringLiteral("SELECT COUNT(*) AS QCCount FROM Employee WHERE CompanyNumber = ? AND Prov = 'QC'"),
        {companyNumber});
    return q.next() ? q.value(0).toInt() : 0;
}

WorkTableWriter::WorkTableWriter(Connection& db) : m_db(db), m_statements(db)
{
    createWorkTable(m_db);
    m_db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ChosenEmployee (EmployeeNumber INTEGER PRIMARY KEY)"));
    m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
}

void WorkTableWriter::copyVehiclesOf(qint32 employeeNumber)
{
    m_copies = true;
    chooseEmployee(employeeNumber);
}

void WorkTableWriter::chooseEmployee(qint32 employeeNumber)
{
    m_statements.run(QStringLiteral("INSERT OR IGNORE INTO temp.ChosenEmployee (EmployeeNumber) VALUES (?)"),
                     {employeeNumber});
}

void WorkTableWriter::add(const Vehicle& v)
{
    static const QString sql = QStringLiteral("INSERT INTO CVehicle ") + insertColumns("Vehicle", false) +
                               QStringLiteral(" VALUES (?") +
                               QStringLiteral(", ?").repeated(columnCount("Vehicle") - 1) + QLatin1Char(')');
    m_statements.run(sql, storedValues(v, false));
}

void WorkTableWriter::finish(qint32 companyNumber)
{
    if (!m_copies)
        return; // the chosen employees stay listed for the selection
    const QString columns = insertColumns("Vehicle", false);
    const QString names = columns.mid(1, columns.size() - 2);
    m_db.execute(QStringLiteral("INSERT INTO CVehicle ") + columns + QStringLiteral(" SELECT ") + names +
                     QStringLiteral(" FROM Vehicle WHERE CompanyNumber = ? AND EmployeeNumber IN "
                                    "(SELECT EmployeeNumber FROM temp.ChosenEmployee) ORDER BY VehicleNumber"),
                 {companyNumber});
    m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
}

namespace {

// The statement of a selection: its columns (or `what`), the join, the
// conditions and, when `ordered`, the order; `params` receives the values.
QString joinedRowsSql(const JoinedRowFilter& filter, const QString& what, bool ordered, QVariantList& params)
{
    const QString vehicles = filter.fromWorkTable ? QStringLiteral("CVehicle") : QStringLiteral("Vehicle");
    QString sql = QStringLiteral("SELECT ") + what + QStringLiteral(" FROM Employee INNER JOIN ") + vehicles +
                  QStringLiteral(" ON Employee.EmployeeNumber = ") + vehicles + QStringLiteral(".EmployeeNumber");
    if (ordered)
        sql += QStringLiteral(" INNER JOIN temp.EmployeeOrder ON EmployeeOrder.EmployeeNumber = Employee.EmployeeNumber");
    sql += QStringLiteral(" WHERE Employee.CompanyNumber = ?");
    params = {filter.companyNumber};
    if (!filter.fromWorkTable) {
        sql += QStringLiteral(" AND Vehicle.CompanyNumber = ?");
        params << filter.companyNumber;
    }
    if (filter.chosenOnly)
        sql += QStringLiteral(" AND Employee.EmployeeNumber IN (SELECT EmployeeNumber FROM temp.ChosenEmployee)");
    if (filter.employeeNumber) {
        sql += QStringLiteral(" AND Employee.EmployeeNumber = ?");
        params << *filter.employeeNumber;
    }
    sql += QStringLiteral(" AND ") + vehicles +
           (isCur(filter.year) ? QStringLiteral(".DaysAvailableCur > 0") : QStringLiteral(".DaysAvailablePlan > 0"));
    if (filter.province) {
        sql += QStringLiteral(" AND Employee.Prov = ? COLLATE NOCASE");
        params << *filter.province;
    }
    if (!ordered)
        return sql;
    // The employees' place in the order of their texts is worked out over
    // the company's employees (placeEmployees); the rows then sort on it.
    QString key = QStringLiteral("EmployeeOrder.Place");
    if (filter.sort == ReportSort::Cost)
        key = vehicles + QStringLiteral(".CostType, ") + vehicles + QStringLiteral(".Cost, ") + key;
    // The row order of the work table breaks the remaining ties, so a run
    // always lists an employee's vehicles in the same order.
    return sql + QStringLiteral(" ORDER BY ") + key + QStringLiteral(", Employee.EmployeeNumber, ") +
           (filter.fromWorkTable ? QStringLiteral("CVehicle.rowid") : QStringLiteral("Vehicle.VehicleNumber"));
}

// Each employee of the company gets his place in the sort order of his
// texts, employees that compare equal the same place: a selection of
// thousands of vehicle rows then sorts on whole numbers instead of
// comparing texts for every pair of rows.
void placeEmployees(Connection& db, const JoinedRowFilter& filter)
{
    QString key;
    switch (filter.sort) {
    case ReportSort::Name:
    case ReportSort::Cost:
        key = QStringLiteral("Name COLLATE NOCASE");
        break;
    case ReportSort::FileNumber:
        key = QStringLiteral("FileNumber COLLATE NOCASE");
        break;
    case ReportSort::ProvName:
        key = QStringLiteral("Prov COLLATE NOCASE, Name COLLATE NOCASE");
        break;
    case ReportSort::DeptName:
        key = QStringLiteral("Department COLLATE NOCASE, Name COLLATE NOCASE");
        break;
    }
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS EmployeeOrder (EmployeeNumber INTEGER PRIMARY KEY, "
                              "Place INTEGER)"));
    db.execute(QStringLiteral("DELETE FROM temp.EmployeeOrder"));
    db.execute(QStringLiteral("INSERT INTO temp.EmployeeOrder (EmployeeNumber, Place) SELECT EmployeeNumber, "
                              "dense_rank() OVER (ORDER BY ") +
                   key + QStringLiteral(") FROM Employee WHERE CompanyNumber = ?"),
               {filter.companyNumber});
}

// Whether a vehicle column (table."Name") is one the lists show for the year.
bool listed(const QString& column, Year year)
{
    static const QStringList shown{QStringLiteral("EmployeeNumber"), QStringLiteral("Description"),
                                   QStringLiteral("SerialNumber"),   QStringLiteral("DateAvailable"),
                                   QStringLiteral("DateReturned"),   QStringLiteral("Leased"),
                                   QStringLiteral("CostType"),       QStringLiteral("Cost"),
                                   QStringLiteral("PST"),            QStringLiteral("GST")};
    static const QStringList figures{QStringLiteral("DaysAvailable"), QStringLiteral("TotalKm"),
                                     QStringLiteral("PersonalKm"),    QStringLiteral("SBCReimb"),
                                     QStringLiteral("OpCostReimb"),   QStringLiteral("ActualCost")};
    QString name = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
    name.remove(QLatin1Char('"'));
    if (shown.contains(name))
        return true;
    const QLatin1String suffix = isCur(year) ? QLatin1String("Cur") : QLatin1String("Plan");
    return name.endsWith(suffix) && figures.contains(name.chopped(suffix.size()));
}

} // namespace

void walkJoinedRows(Connection& db, const JoinedRowFilter& filter, const JoinedRowVisitor& visit)
{
    placeEmployees(db, filter);
    QVariantList params;
    // The fields a walk does not need are read as nothing (empty, zero).
    QStringList vehicle =
        columnList(filter.fromWorkTable ? QStringLiteral("CVehicle") : QStringLiteral("Vehicle"), "Vehicle")
            .split(QStringLiteral(", "));
    for (QString& column : vehicle) {
        const bool text = column.endsWith(QLatin1String(".\"Description\"")) ||
                          column.endsWith(QLatin1String(".\"SerialNumber\""));
        if ((filter.detail == RowDetail::Figures && text) ||
            (filter.detail == RowDetail::Employee && !column.endsWith(QLatin1String(".\"EmployeeNumber\""))) ||
            (filter.detail == RowDetail::Listed && !listed(column, filter.year)))
            column = QStringLiteral("NULL");
    }
    const QString columns =
        columnList(QStringLiteral("Employee"), "Employee") + QStringLiteral(", ") + vehicle.join(QStringLiteral(", "));
    const QString sql = joinedRowsSql(filter, columns, true, params);
    const int vehicleAt = columnCount("Employee");
    JoinedRow row;
    bool first = true;
    // An employee's rows follow one another: his fields are read once.
    const auto take = [&](auto readEmployee, Vehicle vehicle) {
        row.vehicle = std::move(vehicle);
        if (first || row.vehicle.EmployeeNumber != row.employee.EmployeeNumber)
            row.employee = readEmployee();
        first = false;
        return visit(row);
    };
    // Straight from SQLite's cursor when the connection is SQLite's: the rows
    // of a large fleet pass without the driver's copy of each of them.
    if (const auto cursor = EngineStatement::open(db, sql); cursor && cursor->bind(params)) {
        while (cursor->next())
            if (!take([&] { return readEmployeeFrom(*cursor, 0); }, readVehicleFrom(*cursor, vehicleAt)))
                break;
        return;
    }
    // On a server, a visitor that runs no statement of its own takes the
    // rows as the server sends them, in one stream, each read from libpq's
    // result without the driver's copy of each value.
    if (db.engine() == Engine::PostgreSQL && filter.quietVisitor) {
        ServerRows rows(db, sql, params, ServerRows::Reading::Streamed);
        while (rows.nextRow())
            if (!take([&] { return readEmployeeFrom(rows, 0); }, readVehicleFrom(rows, vehicleAt)))
                break;
        rows.close();
        return;
    }
    // Otherwise the rows come through a cursor, a batch at a time (the
    // driver would otherwise hold the whole result). Each batch is made
    // into records while the server reads the next one; the rows are
    // visited once it has, so the visitor may run statements of its own.
    if (db.engine() == Engine::PostgreSQL) {
        std::optional<UnitOfWork> work;
        if (db.transactionDepth() == 0)
            work.emplace(db, Connection::Intent::Read);
        ServerRows rows(db, sql, params);
        struct Read {
            Vehicle vehicle;
            std::optional<Employee> employee; // when the row starts another employee's
        };
        std::vector<Read> batch;
        std::optional<qint32> employee;
        bool more = true;
        while (more && rows.nextBatch()) {
            batch.clear();
            while (rows.nextRow()) {
                Read r{readVehicleFrom(rows, vehicleAt), std::nullopt};
                if (!employee || r.vehicle.EmployeeNumber != *employee) {
                    r.employee = readEmployeeFrom(rows, 0);
                    employee = r.employee->EmployeeNumber;
                }
                batch.push_back(std::move(r));
            }
            rows.settle();
            for (Read& r : batch) {
                if (r.employee)
                    row.employee = std::move(*r.employee);
                row.vehicle = std::move(r.vehicle);
                if (!(more = visit(row)))
                    break;
            }
        }
        rows.close();
        if (work)
            work->commit();
        return;
    }
    QSqlQuery q = db.select(sql, params);
    while (q.next())
        if (!take([&] { return readEmployeeAt(q); }, readVehicleAt(q, vehicleAt)))
            break;
    q.finish();
}

int countJoinedRows(Connection& db, const JoinedRowFilter& filter, int limit, bool quebecOnly)
{
    QVariantList params;
    QString sql = joinedRowsSql(filter, QStringLiteral("1"), false, params);
    if (quebecOnly)
        sql += QStringLiteral(" AND upper(Employee.Prov) = 'QC'");
    QSqlQuery q = db.select(QStringLiteral("SELECT count(*) FROM (") + sql + QStringLiteral(" LIMIT ") +
                                QString::number(limit) + QStringLiteral(") AS Selected"),
                            params);
    return q.next() ? q.value(0).toInt() : 0;
}

std::vector<JoinedRow> selectJoinedRows(Connection& db, const JoinedRowFilter& filter)
{
    std::vector<JoinedRow> rows;
    walkJoinedRows(db, filter, [&](const JoinedRow& r) {
        rows.push_back(r);
        return true;
    });
    return rows;
}

} // namespace kilvara::store
