// Speed of the data exchange on a large fleet: 10,000 employees and 100,000
// vehicle lines imported from generated files into an empty company, then
// every export table written for both years. Each step reports its lines
// per second.

#include "workspace/workspace.h"
#include "settings/settings.h"
#include "core/session.h"
#include "exchange/exportrun.h"
#include "exchange/importapply.h"
#include "store/rowmapping.h"
#include "store/store.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <memory>

using namespace kilvara;
using namespace kilvara::exchange;
using namespace kilvara::reportmodel;

namespace {

constexpr int kEmployees = 10000;
constexpr int kVehicles = 100000;

struct Fleet {
    QTemporaryDir dir;
    ScriptedInteraction user;
    std::unique_ptr<SessionScope> scope;
    std::unique_ptr<Workspace> workspace;
    QString employeesFile;
    QString vehiclesFile;

    Fleet()
    {
        installSettings(std::make_unique<SettingsStore>(dir.path() + "/settings"));
        setDataFolder(dir.path());
        user.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
        scope = std::make_unique<SessionScope>(user);
        workspace = std::make_unique<Workspace>(settings(), dir.path());
        workspace->installProvinceTables();
        workspace->openDatabase();
        store::Store& store = workspace->store();
        Company c;
        c.Name1 = "Large Fleet Inc";
        c.Prov = "ON";
        c.PayPeriods = 26;
        c.AveCostCurr = Money::fromInt(32000);
        c.Language = "E";
        store::Recordset& rs = store.companyRs();
        rs.addNew();
        store::writeRecord(rs, c);
        rs.setBookmark(rs.update());
        store.selectCompany(store.currentCompanyNumber());
        writeFiles();
    }

    void writeFiles()
    {
        static const char* provs[] = {"ON", "QC", "BC", "AB", "NS", "MB"};
        employeesFile = dir.path() + "/employees.csv";
        QFile e(employeesFile);
        e.open(QIODevice::WriteOnly);
        QTextStream es(&e);
        es << "FILENUMBER,NAME,PROV,SALESPERSON,PAYPERIODS,PAYPERIODSTODATECUR,DEPARTMENT,LANGUAGE\r\n";
        for (int i = 0; i < kEmployees; ++i)
            es << "E" << i << ",\"Employee " << i << ", Test\"," << provs[i % 6] << "," << (i % 17 == 0 ? "Yes" : "No")
               << ",26," << (i % 26) << ",D" << (i % 40) << "," << (i % 6 == 1 ? "F" : "E") << "\r\n";
        vehiclesFile = dir.path() + "/vehicles.csv";
        QFile v(vehiclesFile);
        v.open(QIODevice::WriteOnly);
        QTextStream vs(&v);
        vs << "FILENUMBER,SERIALNUMBER,DESCRIPTION,DATEAVAILABLE,DATERETURNED,LEASED,COSTTYPE,COST,"
              "TOTALKMCUR,PERSONALKMCUR,OPCOSTREIMBCUR,TOTALKMPLAN,PERSONALKMPLAN\r\n";
        for (int i = 0; i < kVehicles; ++i) {
            const bool leased = i % 3 == 0;
            vs << "E" << (i % kEmployees) << ",SN" << i << ",Vehicle " << i << ",2011-0" << (1 + i % 9) << "-01,"
               << (i % 10 == 0 ? "2011-11-30" : "") << "," << (leased ? "Yes,M," : "No,C,") << "\""
               << (leased ? 400 + i % 300 : 18000 + i % 30000) << "\"," << (10000 + i % 40000) << ","
               << (1000 + i % 9000) << "," << (i % 500) << ",20000,8000\r\n";
        }
    }
};

Fleet& fleet()
{
    static Fleet f;
    return f;
}

void importStep(benchmark::State& state, DataType type, KeyChoice key, const QString& path, int lines)
{
    Fleet& f = fleet();
    for (auto _ : state) {
        const auto plan = checkImportFile(f.workspace->store().db(), *f.workspace->store().currentCompany(), {type, key, MissingAction::Add, path});
        if (!plan) {
            state.SkipWithError("the generated file was refused");
            return;
        }
        CalcChoices calc;
        calc.daysCur = calc.daysPlan = calc.taxes = type == DataType::Vehicles;
        const ImportCounts counts = importFile(f.workspace->store(), *plan, calc);
        if (counts.imported != lines)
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
    const QString path = f.dir.path() + "/export.csv";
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
