// Opening a large database (with the structure check and the current
// company's cursors) and walking every vehicle through a cursor.

#include "settings/settings.h"
#include "core/session.h"
#include "store/schema/rowmapping.h"
#include "store/store.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace kilvara;
using namespace kilvara::store;

namespace {

// Employees and vehicles are spread over the companies with 1 + n % kCompanies. For example,
// employee 21 goes to company 2.
constexpr int kCompanies = 20;
constexpr int kEmployees = 10000;
constexpr int kVehicles = 30000;

// The members are declared in this order because settings and place are built from dir's path, so
// dir must exist first.
struct BigFile {
    QTemporaryDir dir;
    ScriptedInteraction user;
    SettingsStore settings{dir.path() + "/settings"};
    Place place{dir.path(), {}};
    BigFile()
    {
        // The session, its scope and the store live only while the data is written. The database
        // stays in the folder afterwards.
        Session session;
        SessionScope scope(session, user);
        Store s(settings, kDefaultTaxYear);
        s.openDatabase(place);
        Connection& db = s.db();
        // All the inserts go into one unit of work and are committed once at the end.
        UnitOfWork unit(db);
        for (int c = 1; c <= kCompanies; ++c)
            db.execute("INSERT INTO Company (Name1, Prov) VALUES (?, 'ON')", {QString("Company %1").arg(c)});
        for (int e = 1; e <= kEmployees; ++e)
            db.execute("INSERT INTO Employee (CompanyNumber, Name, Prov, TBIncludedCur) VALUES (?, ?, 'ON', ?)",
                       {1 + e % kCompanies, QString("Employee %1").arg(e), e * 100});
        for (int v = 1; v <= kVehicles; ++v) {
            // The vehicle's employee is 1 + v % kEmployees, and its company comes from the same
            // rule as that employee's. For example, v = 10000 gives employee 1 in company 2.
            const int e = 1 + v % kEmployees;
            db.execute("INSERT INTO Vehicle (CompanyNumber, EmployeeNumber, Description, DateAvailable, DateReturned, "
                       "CostType, Cost, GST, TotalKmCur, PersonalKmCur) VALUES (?, ?, ?, ?, '0100-01-01', 'C', ?, ?, ?, ?)",
                       {1 + e % kCompanies, e, QString("Vehicle %1").arg(v),
                        QString("2011-%1-%2").arg(1 + v % 12, 2, 10, QChar('0')).arg(1 + v % 28, 2, 10, QChar('0')),
                        qlonglong(250000000) + v, qlonglong(12500000), 20000 + v % 5000, 5000});
        }
        unit.commit();
    }
};

// The function-local static builds the file on first use only. Both benchmarks share it, and it is
// built before their timed loops start.
BigFile& bigFile()
{
    static BigFile f;
    return f;
}

void BM_OpenDatabase(benchmark::State& state)
{
    BigFile& f = bigFile();
    Session session;
    SessionScope scope(session, f.user);
    for (auto _ : state) {
        // A fresh store each iteration, so the time covers the full open plus counting the
        // employee cursor.
        Store s(f.settings, kDefaultTaxYear);
        benchmark::DoNotOptimize(s.openDatabase(f.place));
        benchmark::DoNotOptimize(s.employeeRs().recordCount());
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

void BM_WalkAllVehicles(benchmark::State& state)
{
    BigFile& f = bigFile();
    Session session;
    SessionScope scope(session, f.user);
    Store s(f.settings, kDefaultTaxYear);
    s.openDatabase(f.place);
    for (auto _ : state) {
        // The cursor is reopened every iteration. A count other than the 30,000 inserted vehicles
        // is reported as an error.
        Recordset rs = Recordset::openTable(s.db(), "Vehicle", {}, {}, kVehicleOrder);
        Money total;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            total += readVehicle(rs).Cost;
        benchmark::DoNotOptimize(total);
        if (rs.recordCount() != kVehicles)
            state.SkipWithError("wrong vehicle count");
    }
    // Items are iterations times the vehicles walked.
    state.SetItemsProcessed(state.iterations() * kVehicles);
}
BENCHMARK(BM_WalkAllVehicles)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
