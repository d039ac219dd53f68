// Speed of the benefit engine: the report variables over a million rows, and
// a storm of province-table queries (each reads its file from the start).

#include "engine/benefit.h"
#include "engine/provinces.h"
#include "engine/salestax.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "settings/provincefiles.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace kilvara;

namespace {

// Builds n vehicle rows from a fixed seed (2011), so every run times the same data. The type draw
// picks "C", "M" or "P" from the three-letter string; "M" and "P" rows are leased. "M" rows take a
// fiftieth of the drawn cost, so 40000 becomes 800.
std::vector<Vehicle> syntheticRows(std::size_t n)
{
    std::mt19937 rng(2011);
    std::uniform_int_distribution<int> cost(15000, 80000);
    std::uniform_int_distribution<int> days(0, 366);
    std::uniform_int_distribution<int> km(0, 60000);
    std::uniform_int_distribution<int> type(0, 2);
    std::vector<Vehicle> rows(n);
    for (auto& v : rows) {
        const int t = type(rng);
        v.CostType = std::string(1, "CMP"[t]);
        v.Leased = t != 0;
        v.Cost = Money::fromInt(t == 1 ? cost(rng) / 50 : cost(rng));
        // The sales taxes are 5% and 8% of the cost, rounded to cents and shared by both years. A
        // cost of 40000 gives 2000.00 and 3200.00.
        v.GST = v.GSTPlan = Money::fromDouble(v.Cost.toDouble() * 0.05).roundToCents();
        v.PST = v.PSTPlan = Money::fromDouble(v.Cost.toDouble() * 0.08).roundToCents();
        // The days draw runs to 366. The current year is capped at 365, while the plan year can
        // still reach 366.
        v.DaysAvailableCur = static_cast<std::int16_t>(std::min(days(rng), 365));
        v.DaysAvailablePlan = static_cast<std::int16_t>(days(rng));
        v.TotalKmCur = v.TotalKmPlan = km(rng);
        // The modulo keeps personal km below total km. A zero total short-cuts to zero, because a
        // modulo by zero is undefined.
        v.PersonalKmCur = v.PersonalKmPlan = v.TotalKmCur > 0 ? km(rng) % v.TotalKmCur : 0;
        v.OpCostReimbCur = v.OpCostReimbPlan = Money::fromInt(km(rng) % 2000);
        v.ActualCostCur = v.ActualCostPlan = Money::fromInt(km(rng) % 6000);
    }
    return rows;
}

void BM_CalcTBVarsMillionRows(benchmark::State& state)
{
    // The million rows are built once, before the timed loop, so their generation is not measured.
    const std::vector<Vehicle> rows = syntheticRows(1000000);
    Employee plain;
    Employee elected;
    elected.UseOptionalCalc = true;
    Company company;
    company.AveCostCurr = Money::fromInt(30000);
    const PerKmRates rates(readYearTables(QStringLiteral(KILVARA_SOURCE_DIR "/data"), kDefaultTaxYear));
    for (auto _ : state) {
        Money total;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Every third row uses the employee with the optional calculation. Odd rows use the
            // plan year and even rows the current year. For example, row 3 is elected and plan,
            // and row 4 is plain and current.
            const Employee& e = (i % 3 == 0) ? elected : plain;
            total += calcTBVars(rows[i], e, company, (i & 1) ? Year::plan(kDefaultTaxYear) : Year::cur(kDefaultTaxYear), rates).TBTotal;
        }
        // Keeps the summed benefit alive so the compiler cannot drop the loop.
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * rows.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CalcTBVarsMillionRows)->Unit(benchmark::kMillisecond);

// One vehicle's taxes as the vehicle window works them out: rates, flags
// and texts from the installed year tables.
void BM_ProvinceLookupStorm(benchmark::State& state)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    const YearTables tables = readYearTables(QStringLiteral(KILVARA_SOURCE_DIR "/data"), kDefaultTaxYear);
    const auto& codes = provinceCodes();
    std::size_t i = 0;
    std::int64_t queries = 0;
    for (auto _ : state) {
        // The index persists across iterations, so the province codes are visited in turn and wrap
        // around at the end of the list.
        const std::string& p = codes[i++ % codes.size()];
        benchmark::DoNotOptimize(provinceSalesTaxes(tables, Money::fromInt(30000), false, p, Year::cur(kDefaultTaxYear)));
        benchmark::DoNotOptimize(provinceSalesTaxes(tables, Money::fromInt(30000), true, p, Year::plan(kDefaultTaxYear)));
        benchmark::DoNotOptimize(isHSTProv(tables, p));
        benchmark::DoNotOptimize(gstStr(tables, p, {}, '.'));
        queries += 6; // the rates of two years, the flag, the text
    }
    state.counters["queries_per_second"] = benchmark::Counter(static_cast<double>(queries), benchmark::Counter::kIsRate);
    // Each iteration stands for one vehicle's set of lookups, so the iteration rate is the vehicle
    // rate.
    state.counters["vehicles_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProvinceLookupStorm);

} // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
