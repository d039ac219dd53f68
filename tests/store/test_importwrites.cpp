#include "storefixture.h"

#include "store/importwrites.h"
#include "store/rowmapping.h"
#include "store/store.h"

#include <gtest/gtest.h>

using namespace kilvara;
using namespace kilvara::store;
using kilvara::store::testing::StoreFixture;

namespace {

// Every column of a row as the engine keeps it: its type and its value.
QStringList storedRow(Connection& db, const char* table, const char* numberField, qint64 number)
{
    QStringList columns;
    for (const Connection::Column& c : db.columns(QString::fromLatin1(table)))
        if (c.name.compare(QLatin1String(numberField), Qt::CaseInsensitive) != 0)
            columns << QStringLiteral("typeof(%1) || ':' || quote(%1)").arg(quoteName(c.name));
    QSqlQuery q = db.select(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                                QLatin1String(table) + QStringLiteral(" WHERE ") + QLatin1String(numberField) +
                                QStringLiteral(" = ?"),
                            {number});
    QStringList row;
    if (q.next())
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i).toString();
    return row;
}

} // namespace

// A new record is bound straight to the engine, field by field: each column
// must hold what the driver stores for the same record.
TEST(ImportWrites, ANewRecordIsStoredAsTheDriverStoresIt)
{
    if (test::onServer())
        GTEST_SKIP() << "the server's rows are written through the driver only";
    StoreFixture f;
    Store store;
    store.openDatabase();
    Connection& db = store.db();

    Employee e;
    e.CompanyNumber = 1;
    e.Name = "Zoë O'Brien";
    e.Salesperson = true;
    e.PayPeriods = 26;
    e.TBIncludedCur = Money::fromDecimalText("-1234.5678").value();
    Vehicle v;
    v.CompanyNumber = 1;
    v.EmployeeNumber = 7;
    v.Description = "Véhicule nº 5";
    v.DateAvailable = *Date::fromYmd(2011, 2, 28);
    v.Leased = true;
    v.CostType = "M";
    v.Cost = Money::fromDecimalText("30000.05").value();
    v.DaysAvailableCur = -3;
    v.TotalKmCur = 2147483647;

    ImportWriter writer(db);
    const qint64 engineEmployee = writer.insert(e);
    const qint64 engineVehicle = writer.insert(v);
    const auto insert = [&](const char* record, const QVariantList& values) {
        db.execute(QStringLiteral("INSERT INTO ") + QLatin1String(record) + QLatin1Char(' ') +
                       insertColumns(record, true) + QStringLiteral(" VALUES (?") +
                       QStringLiteral(", ?").repeated(values.size() - 1) + QLatin1Char(')'),
                   values);
        return db.lastInsertRowId();
    };
    const qint64 driverEmployee = insert("Employee", storedValues(e, true));
    const qint64 driverVehicle = insert("Vehicle", storedValues(v, true));

    const QStringList employeeRow = storedRow(db, "Employee", "EmployeeNumber", engineEmployee);
    ASSERT_FALSE(employeeRow.isEmpty());
    EXPECT_EQ(employeeRow, storedRow(db, "Employee", "EmployeeNumber", driverEmployee));
    const QStringList vehicleRow = storedRow(db, "Vehicle", "VehicleNumber", engineVehicle);
    ASSERT_FALSE(vehicleRow.isEmpty());
    EXPECT_EQ(vehicleRow, storedRow(db, "Vehicle", "VehicleNumber", driverVehicle));
    EXPECT_TRUE(vehicleRow.contains(QStringLiteral("text:'Véhicule nº 5'"))) << vehicleRow.join(' ').toStdString();
    EXPECT_TRUE(vehicleRow.contains(QStringLiteral("integer:-1"))) << "a true Boolean";
}
