// Speed of the company reports on a large fleet: every company report for
// 10,000 employees and 100,000 vehicle lines, both years, drawn into a PDF
// file, next to the CSV export of the same table. Each benchmark's time is
// the PDF's; its counters give the export's time, the ratio between them on
// the clock and in processor time (the goal: at most 3), and the pages.

#include "fleet.h"

#include "exchange/exportrun.h"
#include "reports/papercanvas.h"
#include "reports/reportrun.h"

#include <QFile>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

using namespace kilvara;
using namespace kilvara::bench;

namespace {

using reportmodel::ReportId;
using Clock = std::chrono::steady_clock;

// The company reports, each printed and exported.
constexpr ReportId kCompanyReports[] = {reportmodel::reportId("summary"), reportmodel::reportId("list"), reportmodel::reportId("payperiod"),
                                        reportmodel::reportId("gst"), reportmodel::reportId("qst")};

Fleet& importedFleet()
{
    static Fleet& f = [] () -> Fleet& {
        Fleet& imported = fleet();
        if (!imported.importAll())
            std::abort();
        return imported;
    }();
    return f;
}

double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor time of this thread: on a busy machine it compares the two
// better than the time on the clock.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void BM_CompanyReport(benchmark::State& state)
{
    Fleet& f = importedFleet();
    const ReportId report = kCompanyReports[state.range(0)];
    reportmodel::ReportChoices both;
    both.yearCur = both.yearPlan = true;
    const QString csv = f.path + "/export.csv";
    const QString pdf = f.path + "/report.pdf";
    double csvSeconds = 0.0;
    double pdfSeconds = 0.0;
    double csvCpu = 0.0;
    double pdfCpu = 0.0;
    int pages = 0;
    int lines = 0;
    for (auto _ : state) {
        QFile::remove(csv);
        Clock::time_point start = Clock::now();
        double cpuStart = cpuSeconds();
        const exchange::ExportResult exported =
            exchange::runExport(f.workspace->session(), f.workspace->store().db(), *f.workspace->store().currentCompany(),
                                {both, {report}, csv}, f.workspace->tables(), f.workspace->rates());
        csvSeconds = seconds(start);
        csvCpu = cpuSeconds() - cpuStart;
        lines = exported.linesWritten;

        reports::ReportRequest request;
        request.choices = both;
        request.reports = {report};
        request.output = reports::RunOutput::File;
        request.fileName = pdf;
        start = Clock::now();
        cpuStart = cpuSeconds();
        reports::PdfCanvas canvas(pdf);
        const reports::RunResult drawn = reports::runReports(*f.workspace, request, canvas);
        canvas.printerEndDoc();
        pdfSeconds = seconds(start);
        pdfCpu = cpuSeconds() - cpuStart;
        pages = canvas.pagesStarted();
        state.SetIterationTime(pdfSeconds);
        if (!exported.completed || !drawn.finished || !canvas.ok())
            state.SkipWithError("the export or the report did not complete");
    }
    state.counters["csv_ms"] = csvSeconds * 1000.0;
    state.counters["pdf_over_csv"] = pdfSeconds / csvSeconds;
    state.counters["cpu_pdf_over_csv"] = pdfCpu / csvCpu;
    state.counters["pages"] = pages;
    state.counters["csv_lines"] = lines;
}
BENCHMARK(BM_CompanyReport)
    ->DenseRange(0, 4)
    ->ArgName("report")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // Text measurement needs the fonts of a GUI application (off screen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
