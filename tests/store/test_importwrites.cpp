#include "storefixture.h"

#include "store/queries/importwrites.h"
#include "store/queries/reportquery.h"
#include "store/schema/rowmapping.h"
#include "store/store.h"

#include <gtest/gtest.h>

#include <optional>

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
            columns << (test::onServer() ? QStringLiteral("COALESCE(CAST(%1 AS TEXT), 'null')")
                                         : QStringLiteral("typeof(%1) || ':' || quote(%1)"))
                           .arg(quoteName(c.name));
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

// A new record is bound straight to the engine, field by field (on a
// server, copied in as text): each column must hold what the driver stores
// for the same record.
TEST(ImportWrites, ANewRecordIsStoredAsTheDriverStoresIt)
{
    StoreFixture f;
    RunStore store;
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
    v.SerialNumber = "a\\b\tc\r\nd";
    v.DateAvailable = *Date::fromYmd(2011, 2, 28);
    v.Leased = true;
    v.CostType = "M";
    v.Cost = Money::fromDecimalText("30000.05").value();
    v.DaysAvailableCur = -3;
    v.TotalKmCur = 2147483647;

    ImportWriter writer(db);
    const qint64 engineEmployee = writer.insert(e);
    const qint64 engineVehicle = writer.insert(v);
    writer.finish();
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
    const bool server = test::onServer();
    EXPECT_TRUE(vehicleRow.contains(server ? QStringLiteral("Véhicule nº 5") : QStringLiteral("text:'Véhicule nº 5'")))
        << vehicleRow.join(' ').toStdString();
    EXPECT_TRUE(vehicleRow.contains(server ? QStringLiteral("a\\b\tc\r\nd") : QStringLiteral("integer:-1")))
        << vehicleRow.join(' ').toStdString();
}

// New records go in many at a time on a server, numbered beforehand from the
// table's sequence, and a selection is read there a batch at a time: every
// record keeps the number it was given, the engine numbers the next record
// after the last, and a walk sees every row once, in order, even while other
// statements run between its rows.
TEST(ImportWrites, ManyNewRecordsKeepTheirNumbersAndAreWalkedInOrder)
{
    StoreFixture f;
    RunStore store;
    store.openDatabase();
    Connection& db = store.db();
    constexpr int kCount = 8500; // more than two batches of the writer and of a server's walk
    std::vector<qint32> numbers;
    qint32 employee = 0;
    {
        UnitOfWork work(db);
        ImportWriter writer(db);
        Employee e;
        e.CompanyNumber = 1;
        e.Name = "Many, Cars";
        employee = writer.insert(e);
        for (int i = 0; i < kCount; ++i) {
            Vehicle v;
            v.CompanyNumber = 1;
            v.EmployeeNumber = employee;
            v.SerialNumber = "S" + std::to_string(i);
            v.Description = i == 7 ? "" : "Car\t\\ " + std::to_string(i);
            v.DaysAvailableCur = 365;
            numbers.push_back(writer.insert(v));
            if (i == 7)
                writer.setVehicleDescription(numbers.back(), QStringLiteral("Vehicle %1").arg(numbers.back()));
        }
        writer.finish();
        work.commit();
    }
    for (std::size_t i = 1; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], numbers[i - 1] + 1) << i;
    db.execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, SerialNumber) VALUES (1, ?, 'next')", {employee});
    EXPECT_EQ(db.lastInsertRowId(), numbers.back() + 1);

    JoinedRowFilter filter;
    filter.fromWorkTable = false;
    filter.companyNumber = 1;
    int at = 0;
    UnitOfWork reading(db, Connection::Intent::Read);
    walkJoinedRows(db, filter, [&](const JoinedRow& r) {
        if (at < kCount) {
            EXPECT_EQ(r.vehicle.VehicleNumber, numbers[static_cast<std::size_t>(at)]) << at;
            EXPECT_EQ(r.vehicle.SerialNumber, "S" + std::to_string(at));
            EXPECT_EQ(r.vehicle.Description,
                      at == 7 ? "Vehicle " + std::to_string(numbers[7]) : "Car\t\\ " + std::to_string(at));
        }
        EXPECT_EQ(r.employee.Name, "Many, Cars");
        if (at % 1000 == 999) {
            QSqlQuery q = db.select("SELECT count(*) FROM Vehicle");
            EXPECT_TRUE(q.next());
        }
        ++at;
        return true;
    });
    EXPECT_EQ(at, kCount); // the record added last has no days in the year

    // A visitor that asks nothing of the database: on a server the rows
    // come in one stream. The same rows, in order.
    filter.quietVisitor = true;
    at = 0;
    walkJoinedRows(db, filter, [&](const JoinedRow& r) {
        if (at < kCount) {
            EXPECT_EQ(r.vehicle.VehicleNumber, numbers[static_cast<std::size_t>(at)]) << at;
        }
        ++at;
        return true;
    });
    EXPECT_EQ(at, kCount);
}

// On a server the waiting records are copied in while the next lines are
// read. A statement run meanwhile first brings the copy to its end; a record
// the server refuses is named by its place among those that waited, those
// before it stay written and those from it on are not.
TEST(ImportWrites, ARecordTheServerRefusesIsNamedAndTheRecordsBeforeItStay)
{
    if (!test::onServer())
        GTEST_SKIP() << "on a file each record is written as it comes";
    StoreFixture f;
    RunStore store;
    store.openDatabase();
    Connection& db = store.db();
    const auto vehicles = [&db] {
        QSqlQuery q = db.select("SELECT count(*) FROM Vehicle");
        return q.next() ? q.value(0).toInt() : -1;
    };
    UnitOfWork work(db);
    ImportWriter writer(db);
    Employee e;
    e.CompanyNumber = 1;
    e.Name = "Refused, One";
    const qint32 employee = writer.insert(e);
    std::optional<WaitingRecordRefused> refused;
    try {
        for (int i = 0; i < 10; ++i) {
            Vehicle v;
            v.CompanyNumber = 1;
            v.EmployeeNumber = employee;
            v.SerialNumber = i == 6 ? std::string(300, 'x') : "S" + std::to_string(i);
            writer.insert(v);
            if (i == 3) {
                EXPECT_EQ(vehicles(), 3); // the last of them still waits
            }
        }
        writer.finish();
    } catch (const WaitingRecordRefused& r) {
        refused = r;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->written, 6u);
    EXPECT_EQ(vehicles(), 6);
    work.commit();
    EXPECT_EQ(vehicles(), 6);
    EXPECT_EQ(writer.waiting(), 0u);
}
