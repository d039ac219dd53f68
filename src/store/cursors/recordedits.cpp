#include "store/cursors/recordedits.h"

#include "store/schema/storedvalue.h"

namespace kilvara::store {

int salespersonCount(Connection& c, qint32 companyNumber)
{
    QSqlQuery q = c.select(QStringLiteral("SELECT COUNT(*) FROM Employee WHERE CompanyNumber = ? AND Salesperson <> 0"),
                           {companyNumber});
    return q.next() ? q.value(0).toInt() : 0;
}

int clearSalespersons(Connection& c, qint32 companyNumber)
{
    UnitOfWork work(c);
    const int n = c.execute(
        QStringLiteral("UPDATE Employee SET Salesperson = ? WHERE CompanyNumber = ? AND Salesperson <> 0"),
        {storedBool(false), companyNumber});
    work.commit();
    return n;
}

int setSalespersonVehicleCost(Connection& c, qint32 companyNumber, Money cost)
{
    UnitOfWork work(c);
    const int n = c.execute(QStringLiteral("UPDATE Vehicle SET Cost = ? WHERE CompanyNumber = ? AND EmployeeNumber IN "
                                           "(SELECT EmployeeNumber FROM Employee WHERE CompanyNumber = ? "
                                           "AND Salesperson <> 0)"),
                            {storedMoney(cost), companyNumber, companyNumber});
    work.commit();
    return n;
}

namespace {

// Whether the row of `table` whose `key` is `number` is on file, held as a
// foreign key would hold it until the transaction ends (see holdEmployee).
bool holdRow(Connection& c, const char* table, const char* key, qint32 number)
{
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key));
    QSqlQuery q = c.select(c.engine() == Engine::PostgreSQL ? sql + QStringLiteral(" FOR KEY SHARE") : sql, {number});
    return q.next();
}

} // namespace

bool holdCompany(Connection& c, qint32 companyNumber)
{
    return holdRow(c, "Company", "CompanyNumber", companyNumber);
}

bool holdEmployee(Connection& c, qint32 employeeNumber)
{
    return holdRow(c, "Employee", "EmployeeNumber", employeeNumber);
}

// The owner goes first: a vehicle added meanwhile by a writer that held the
// owner's row is in by then, and goes with the others.
void deleteCompanyRecords(Connection& c, qint32 companyNumber)
{
    UnitOfWork work(c);
    c.execute(QStringLiteral("DELETE FROM Company WHERE CompanyNumber = ?"), {companyNumber});
    c.execute(QStringLiteral("DELETE FROM Employee WHERE CompanyNumber = ?"), {companyNumber});
    c.execute(QStringLiteral("DELETE FROM Vehicle WHERE CompanyNumber = ?"), {companyNumber});
    work.commit();
}

void deleteEmployeeRecords(Connection& c, qint32 employeeNumber)
{
    UnitOfWork work(c);
    c.execute(QStringLiteral("DELETE FROM Employee WHERE EmployeeNumber = ?"), {employeeNumber});
    c.execute(QStringLiteral("DELETE FROM Vehicle WHERE EmployeeNumber = ?"), {employeeNumber});
    work.commit();
}

} // namespace kilvara::store
