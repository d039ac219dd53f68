#include "store/queries/reportquery.h"

#include "store/schema/rowmapping.h"
#include "store/schema/schema.h"
#include "store/engines/serverhandle.h"
#include "store/schema/structure.h"

#include <QJsonDocument>
#include <QJsonObject>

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
    // A server's session may write nothing (read-only, a standby server):
    // there the rows are kept here and named in the statements that read them.
    if (m_db.engine() == Engine::PostgreSQL)
        return;
    createWorkTable(m_db);
    m_db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ChosenEmployee (EmployeeNumber INTEGER PRIMARY KEY)"));
    m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
}

void WorkTableWriter::copyVehiclesOf(qint32 employeeNumber)
{
    if (m_db.engine() == Engine::PostgreSQL) {
        m_work.copied.push_back(employeeNumber);
        return;
    }
    m_statements.run(QStringLiteral("INSERT OR IGNORE INTO temp.ChosenEmployee (EmployeeNumber) VALUES (?)"),
                     {employeeNumber});
}

void WorkTableWriter::add(const Vehicle& v)
{
    if (m_db.engine() == Engine::PostgreSQL) {
        static const QStringList names = [] {
            const QString columns = insertColumns("Vehicle", false);
            QStringList list = columns.mid(1, columns.size() - 2).remove(QLatin1Char('"')).toLower().split(
                QStringLiteral(", "));
            return list;
        }();
        const QVariantList values = storedValues(v, false);
        QJsonObject row;
        for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
            row.insert(names[i], QJsonValue::fromVariant(values[i]));
        m_rows.append(row);
        return;
    }
    static const QString sql = QStringLiteral("INSERT INTO CVehicle ") + insertColumns("Vehicle", false) +
                               QStringLiteral(" VALUES (?") +
                               QStringLiteral(", ?").repeated(columnCount("Vehicle") - 1) + QLatin1Char(')');
    m_statements.run(sql, storedValues(v, false));
}

void WorkTableWriter::finish(qint32 companyNumber, JoinedRowFilter& filter)
{
    if (m_db.engine() == Engine::PostgreSQL) {
        m_work.rows = QString::fromUtf8(QJsonDocument(m_rows).toJson(QJsonDocument::Compact));
        filter.work = std::move(m_work);
        return;
    }
    const QString columns = insertColumns("Vehicle", false);
    const QString names = columns.mid(1, columns.size() - 2);
    m_db.execute(QStringLiteral("INSERT INTO CVehicle ") + columns + QStringLiteral(" SELECT ") + names +
                     QStringLiteral(" FROM Vehicle WHERE CompanyNumber = ? AND EmployeeNumber IN "
                                    "(SELECT EmployeeNumber FROM temp.ChosenEmployee) ORDER BY VehicleNumber"),
                 {companyNumber});
    m_db.execute(QStringLiteral("DELETE FROM temp.ChosenEmployee"));
}

namespace {

// Numbers as one bound value: an array of the server's, a JSON list for a
// file (json_each), however many there are.
QString numberArray(const std::vector<qint32>& numbers, Engine engine)
{
    QStringList text;
    for (const qint32 n : numbers)
        text << QString::number(n);
    const QString joined = text.join(QLatin1Char(','));
    return engine == Engine::PostgreSQL ? QLatin1Char('{') + joined + QLatin1Char('}')
                                        : QLatin1Char('[') + joined + QLatin1Char(']');
}

// The texts an employee's place in a sort comes from.
QString placeKey(ReportSort sort)
{
    switch (sort) {
    case ReportSort::FileNumber:
        return QStringLiteral("FileNumber COLLATE NOCASE");
    case ReportSort::ProvName:
        return QStringLiteral("Prov COLLATE NOCASE, Name COLLATE NOCASE");
    case ReportSort::DeptName:
        return QStringLiteral("Department COLLATE NOCASE, Name COLLATE NOCASE");
    case ReportSort::Name:
    case ReportSort::Cost:
        break;
    }
    return QStringLiteral("Name COLLATE NOCASE");
}

// The statement of a selection: its columns (or `what`), the join, the
// conditions and, when `ordered`, the order; `params` receives the values.
QString joinedRowsSql(const JoinedRowFilter& filter, Engine engine, const QString& what, bool ordered,
                      QVariantList& params)
{
    const QString vehicles = filter.fromWorkTable ? QStringLiteral("CVehicle") : QStringLiteral("Vehicle");
    const bool server = engine == Engine::PostgreSQL;
    params.clear();
    QString source = vehicles;
    if (filter.fromWorkTable && server) {
        // The work table's rows within the statement: the combined rows
        // given as they are, in their order, then the copied employees'
        // vehicles from Vehicle itself.
        source = QStringLiteral(
            "(SELECT * FROM json_populate_recordset(NULL::Vehicle, CAST(? AS json)) WITH ORDINALITY "
            "UNION ALL SELECT *, CAST(VehicleNumber AS bigint) FROM Vehicle WHERE CompanyNumber = ? "
            "AND EmployeeNumber = ANY (CAST(? AS integer[]))) AS CVehicle");
        params << filter.work.rows << filter.companyNumber << numberArray(filter.work.copied, engine);
    }
    QString sql = QStringLiteral("SELECT ") + what + QStringLiteral(" FROM Employee INNER JOIN ") + source +
                  QStringLiteral(" ON Employee.EmployeeNumber = ") + vehicles + QStringLiteral(".EmployeeNumber");
    if (ordered && engine == Engine::PostgreSQL) {
        sql += QStringLiteral(" INNER JOIN (SELECT EmployeeNumber, dense_rank() OVER (ORDER BY ") +
               placeKey(filter.sort) +
               QStringLiteral(") AS Place FROM Employee WHERE CompanyNumber = ?) AS EmployeeOrder "
                              "ON EmployeeOrder.EmployeeNumber = Employee.EmployeeNumber");
        params << filter.companyNumber;
    } else if (ordered) {
        sql += QStringLiteral(" INNER JOIN temp.EmployeeOrder ON EmployeeOrder.EmployeeNumber = Employee.EmployeeNumber");
    }
    sql += QStringLiteral(" WHERE Employee.CompanyNumber = ?");
    params << filter.companyNumber;
    if (!filter.fromWorkTable) {
        sql += QStringLiteral(" AND Vehicle.CompanyNumber = ?");
        params << filter.companyNumber;
    }
    if (filter.chosen) {
        sql += server ? QStringLiteral(" AND Employee.EmployeeNumber = ANY (CAST(? AS integer[]))")
                      : QStringLiteral(" AND Employee.EmployeeNumber IN (SELECT value FROM json_each(?))");
        params << numberArray(*filter.chosen, engine);
    }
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
           (!filter.fromWorkTable ? QStringLiteral("Vehicle.VehicleNumber")
                                  : server ? QStringLiteral("CVehicle.ordinality") : QStringLiteral("CVehicle.rowid"));
}

// Each employee of the company gets his place in the sort order of his
// texts, employees that compare equal the same place: a selection of
// thousands of vehicle rows then sorts on whole numbers instead of
// comparing texts for every pair of rows. On a file the places are kept in
// a temporary table; on a server, whose session may take no table at all
// (a read-only session, a standby server), the statement works them out
// itself (joinedRowsSql).
void placeEmployees(Connection& db, const JoinedRowFilter& filter)
{
    if (db.engine() == Engine::PostgreSQL)
        return;
    db.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS EmployeeOrder (EmployeeNumber INTEGER PRIMARY KEY, "
                              "Place INTEGER)"));
    db.execute(QStringLiteral("DELETE FROM temp.EmployeeOrder"));
    db.execute(QStringLiteral("INSERT INTO temp.EmployeeOrder (EmployeeNumber, Place) SELECT EmployeeNumber, "
                              "dense_rank() OVER (ORDER BY ") +
                   placeKey(filter.sort) + QStringLiteral(") FROM Employee WHERE CompanyNumber = ?"),
               {filter.companyNumber});
}

// Whether a vehicle column (table."Name") is one the lists show for the year.
bool listed(const QString& column, Year::Slot year)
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
    const QString sql = joinedRowsSql(filter, db.engine(), columns, true, params);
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
    QString sql = joinedRowsSql(filter, db.engine(), QStringLiteral("1"), false, params);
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
