// Speed of the data exchange on a large fleet: 10,000 employees and 100,000
// vehicle lines imported from generated files into an empty company, then
// every export table written for both years. Each step reports its lines
// per second. With KILVARA_BENCH_PG naming an empty PostgreSQL database the
// same steps run on it too, each after its run on a file, for a side-by-side
// reading ("file" and "server" in the names).

#include "fleet.h"

#include "exchange/exportrun.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace kilvara;
using namespace kilvara::bench;
using namespace kilvara::exchange;
using namespace kilvara::reportmodel;

namespace {

// The fleet of an engine; false (the benchmark skipped) without a server.
Fleet* fleetOn(benchmark::State& state, bool onServer)
{
    if (onServer && !haveServer()) {
        state.SkipWithError("KILVARA_BENCH_PG names no PostgreSQL database");
        return nullptr;
    }
    return &fleet(onServer);
}

void importStep(benchmark::State& state, bool onServer, DataType type, KeyChoice key, int lines)
{
    Fleet* fleet = fleetOn(state, onServer);
    if (!fleet)
        return;
    Fleet& f = *fleet;
    const QString& path = type == DataType::Employees ? f.employeesFile : f.vehiclesFile;
    for (auto _ : state) {
        const auto counts = f.import(type, key, path);
        if (!counts) {
            state.SkipWithError("the generated file was refused");
            return;
        }
        if (counts->imported != lines)
            state.SkipWithError("not every line was imported");
    }
    state.counters["lines_per_second"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
}

void BM_ImportEmployees(benchmark::State& state, bool onServer)
{
    importStep(state, onServer, DataType::Employees, KeyChoice::EmployeeFileNumber, kEmployees);
}
BENCHMARK_CAPTURE(BM_ImportEmployees, file, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportEmployees, server, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportVehicles(benchmark::State& state, bool onServer)
{
    importStep(state, onServer, DataType::Vehicles, KeyChoice::SerialNumber, kVehicles);
}
BENCHMARK_CAPTURE(BM_ImportVehicles, file, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportVehicles, server, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportTable(benchmark::State& state, bool onServer)
{
    Fleet* fleet = fleetOn(state, onServer);
    if (!fleet)
        return;
    Fleet& f = *fleet;
    const auto table = static_cast<ReportId>(state.range(0));
    ReportChoices both;
    both.yearPlan = true;
    const QString path = f.path + "/export.csv";
    int lines = 0;
    for (auto _ : state) {
        QFile::remove(path);
        const ExportResult r = runExport(f.workspace->session(), f.workspace->store().db(), *f.workspace->store().currentCompany(), {both, {table}, path}, f.workspace->tables(), f.workspace->rates());
        if (!r.completed)
            state.SkipWithError("the export did not complete");
        lines = r.linesWritten;
    }
    state.counters["lines_per_second"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
    state.counters["lines"] = lines;
}
BENCHMARK_CAPTURE(BM_ExportTable, file, false)
    ->DenseRange(0, 6)
    ->ArgName("table")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportTable, server, true)
    ->DenseRange(0, 6)
    ->ArgName("table")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
