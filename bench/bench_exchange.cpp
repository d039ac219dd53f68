// Speed of the data exchange on a large fleet: 10,000 employees and 100,000
// vehicle lines imported from generated files into an empty company, then
// every export table written for both years. Each step reports its lines
// per second.

#include "fleet.h"

#include "exchange/exportrun.h"

#include <QFile>

#include <benchmark/benchmark.h>

using namespace kilvara;
using namespace kilvara::bench;
using namespace kilvara::exchange;
using namespace kilvara::reportmodel;

namespace {

void importStep(benchmark::State& state, DataType type, KeyChoice key, const QString& path, int lines)
{
    Fleet& f = fleet();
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

void BM_ImportEmployees(benchmark::State& state)
{
    importStep(state, DataType::Employees, KeyChoice::EmployeeFileNumber, fleet().employeesFile, kEmployees);
}
BENCHMARK(BM_ImportEmployees)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportVehicles(benchmark::State& state)
{
    importStep(state, DataType::Vehicles, KeyChoice::SerialNumber, fleet().vehiclesFile, kVehicles);
}
BENCHMARK(BM_ImportVehicles)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportTable(benchmark::State& state)
{
    Fleet& f = fleet();
    const auto table = static_cast<ExportTable>(state.range(0));
    ReportChoices both;
    both.yearPlan = true;
    const QString path = f.path + "/export.csv";
    int lines = 0;
    for (auto _ : state) {
        QFile::remove(path);
        const ExportResult r = runExport(f.workspace->store().db(), *f.workspace->store().currentCompany(), {both, {table}, path}, PerKmRates());
        if (!r.completed)
            state.SkipWithError("the export did not complete");
        lines = r.linesWritten;
    }
    state.counters["lines_per_second"] = benchmark::Counter(lines, benchmark::Counter::kIsRate);
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ExportTable)
    ->DenseRange(0, 6)
    ->ArgName("table")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
