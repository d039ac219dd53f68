// kilvara-auto report: the printed reports of a company drawn into a PDF
// file, by the same run as the report window's.

#include "exchangecommandsupport.h"
#include "workcommand.h"

#include "core/session.h"
#include "reportmodel/registry.h"
#include "reports/papercanvas.h"
#include "reports/reportrun.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace kilvara::cli {

namespace {

using reportmodel::ReportEntry;
using reportmodel::ReportMode;

// Ctrl-C during a run asks it to stop, as the Cancel button of the status
// box does; a second Ctrl-C ends the program.
std::atomic<bool> g_interrupted{false};
// The first Ctrl-C only sets the flag, which cancelRequested reads. A second one finds the flag
// already set and ends the process at once with status 130, without running any cleanup.
extern "C" void onInterrupt(int)
{
    if (g_interrupted.exchange(true))
        std::_Exit(130);
}

// Shows the run's messages, its status box as a progress line on a
// terminal, and takes Ctrl-C as its Cancel button.
class ReportAnswers : public ExchangeAnswers {
public:
    // The progress line uses carriage returns, so it is drawn only when stderr is a terminal.
    // Otherwise only the base class's handling takes place.
    explicit ReportAnswers(Context& ctx) : ExchangeAnswers(ctx), m_ctx(ctx), m_terminal(isatty(STDERR_FILENO) != 0) {}
    // Each new status box restarts the progress line at 0%.
    void statusShow(const StatusRequest& request) override
    {
        ExchangeAnswers::statusShow(request);
        m_status = QString::fromStdString(request.text);
        progress(0);
    }
    void statusGauge(int percent) override
    {
        ExchangeAnswers::statusGauge(percent);
        progress(percent);
    }
    void statusHide() override
    {
        // Overwrites the progress line with spaces: the status text plus six columns for its
        // percentage, such as "100%". The cursor is then returned to the start of the line.
        if (m_terminal && !m_status.isEmpty())
            m_ctx.err << "\r" << QString(m_status.size() + 6, QLatin1Char(' ')) << "\r" << Qt::flush;
        m_status.clear();
        ExchangeAnswers::statusHide();
    }
    // Either Ctrl-C or the base class's own request stops the run.
    bool cancelRequested() override { return g_interrupted.load() || ExchangeAnswers::cancelRequested(); }
    void clearCancelRequest() override
    {
        // Resetting the flag means the next Ctrl-C counts as a first one again, and does not end
        // the program.
        g_interrupted = false;
        ExchangeAnswers::clearCancelRequest();
    }

private:
    void progress(int percent)
    {
        if (m_terminal)
            m_ctx.err << "\r" << m_status << percent << "%" << Qt::flush;
    }
    Context& m_ctx;
    bool m_terminal;
    QString m_status;
};

// The report request ready for the run, plus the --employee text. That text can only be resolved
// once the company is open.
struct ParsedRequest {
    reports::ReportRequest request;
    QString employee; // --employee: number or name
};

// The words of --report: the printed reports by their names, and
// "election", the detail pages followed by the election forms.
constexpr const char* kElection = "election";

// The printed reports' command names, with "election" placed right after "detail". Used to list
// the accepted words when --report names an unknown one.
QStringList reportWords()
{
    QStringList words;
    for (const ReportEntry& r : reportmodel::kReports) {
        if (!r.printed)
            continue;
        words << QLatin1String(r.commandName);
        if (r.id == reportmodel::reportId("detail"))
            words << QLatin1String(kElection);
    }
    return words;
}

// The company reports' names: "summary, list, ...".
QString companyReportNames()
{
    QStringList names;
    for (const ReportEntry& r : reportmodel::kReports)
        if (r.printed && r.mode == ReportMode::CompanySummaries)
            names << QLatin1String(r.commandName);
    return names.join(QStringLiteral(", "));
}

// Throws BadValue with the message to print. The four required options are checked before any
// value is read.
ParsedRequest readRequest(const StoreArgs& a)
{
    for (const char* required : {"--company", "--report", "--year", "--pdf"})
        if (!a.has(required))
            throw BadValue{QStringLiteral("%1 is required").arg(QLatin1String(required))};
    ParsedRequest p;
    reports::ReportRequest& r = p.request;
    reportmodel::ReportChoices& c = r.choices;
    r.output = reports::RunOutput::File;
    r.fileName = a.value("--pdf");
    std::optional<ReportMode> mode;
    // Empty items are skipped, so "summary,,list" reads as summary and list. Names are trimmed and
    // matched in lower case.
    for (const QString& word : a.value("--report").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString w = word.trimmed().toLower();
        const bool election = w == QLatin1String(kElection);
        // "election" stands for the detail entry; below, it also sets blankForm.
        const ReportEntry* found = election ? &reportmodel::reportEntry(reportmodel::reportId("detail"))
                                            : reportmodel::reportNamed(w);
        if (!found || !found->printed)
            throw BadValue{QStringLiteral("--report: \"%1\" is not %2").arg(word, orList(reportWords()))};
        // Every named report must share one mode, which becomes the run's mode. For example,
        // "summary,detail" is refused because those belong to separate runs.
        if (mode && *mode != found->mode)
            throw BadValue{QStringLiteral("--report: the company reports (%1), the "
                                          "detail pages (detail, election), dataentry and mileage are separate runs")
                               .arg(companyReportNames())};
        mode = found->mode;
        // Only company reports are listed by id. A per-vehicle run is chosen by its mode alone.
        if (found->mode == ReportMode::CompanySummaries)
            r.reports.push_back(found->id);
        if (election)
            r.blankForm = true; // election forms after the detail pages
    }
    // Reached when --report holds only commas, for example ",".
    if (!mode)
        throw BadValue{QStringLiteral("--report: name at least one report")};
    c.mode = *mode;

    readRowChoices(a, c);
    if (a.has("--quebec")) {
        const QString q = a.value("--quebec").trimmed().toLower();
        if (q == u"both")
            r.quebec = reports::QuebecPages::Both;
        else if (q == u"federal")
            r.quebec = reports::QuebecPages::FederalOnly;
        else if (q == u"quebec")
            r.quebec = reports::QuebecPages::QuebecOnly;
        else
            throw BadValue{QStringLiteral("--quebec: both, federal or quebec")};
    }
    // mode is set at this point; comparing the optional with a ReportMode checks its value.
    if (a.flag("--election-forms")) {
        if (mode != ReportMode::EmployeeDetail)
            throw BadValue{QStringLiteral("--election-forms goes with --report detail")};
        r.blankForm = true;
    }
    if (a.flag("--blank")) {
        if (mode != ReportMode::DataEntryForm && mode != ReportMode::MileageLog)
            throw BadValue{QStringLiteral("--blank goes with --report dataentry or mileage")};
        r.blankForm = true;
    }
    if (a.has("--employee")) {
        if (mode == ReportMode::CompanySummaries)
            throw BadValue{QStringLiteral("--employee goes with detail, election, dataentry or mileage")};
        p.employee = a.value("--employee").trimmed();
    }
    return p;
}

// The employee of the current company named by number or name.
std::optional<long> findEmployee(Workspace& ws, const QString& numberOrName)
{
    // Text that parses as a number, such as "12", is matched only against employee numbers. Any
    // other text is matched against trimmed names, ignoring case. Only the current company is
    // searched, and the first match wins.
    bool isNumber = false;
    const long wanted = numberOrName.toLong(&isNumber);
    for (const CompanyNames& company : ws.companyTree()) {
        if (company.number != ws.currentCompanyNumber())
            continue;
        for (const EmployeeName& e : company.employees)
            if (isNumber ? e.number == wanted : e.name.trimmed().compare(numberOrName, Qt::CaseInsensitive) == 0)
                return e.number;
    }
    return std::nullopt;
}

class ReportCommand : public WorkCommand {
public:
    QString name() const override { return QStringLiteral("report"); }
    QString summary() const override { return QStringLiteral("draw a company's printed reports into a PDF file"); }
    std::vector<Option> options() const override
    {
        return {
            {"--company", "NUMBER|NAME", "the company whose reports are drawn", Option::Need::Required},
            {"--report", "NAME[,NAME...]", "the reports, as listed above", Option::Need::Required},
            {"--year", "cur|plan|both", "the current year, the planning year or both", Option::Need::Required},
            {"--pdf", "FILE", "the PDF file written", Option::Need::Required},
            {"--employee", "NUMBER|NAME", "only this employee of the company (one-page reports)"},
            {"--combine", "", "combine each employee's vehicles where possible"},
            {"--sort", "name|file|prov|dept|cost", "order of the employees (default name); cost lists vehicles by cost"},
            {"--prov", "P", "only employees of province P"},
            {"--dept", "D", "only employees of department D"},
            {"--quebec", "both|federal|quebec", "detail pages of Quebec employees: both (default), federal or quebec"},
            {"--election-forms", "", "with detail: the election forms too (as --report election)"},
            {"--blank", "", "with dataentry or mileage: one blank form"},
            {"--yes", "", "answer Yes to \"... vehicles match the criteria you have selected. Continue?\""},
            {"--overwrite", "",
             "replace FILE when it exists (once the new document is whole; a run that\n"
             "fails leaves the old one as it was)"},
        };
    }
    QString description() const override
    {
        QString company, perVehicle;
        for (const reportmodel::ReportEntry& r : reportmodel::kReports) {
            if (!r.printed)
                continue;
            QString& lines = r.mode == reportmodel::ReportMode::CompanySummaries ? company : perVehicle;
            lines += reportmodel::reportHelpLine(r, false);
            if (r.id == reportmodel::reportId("detail"))
                lines += QStringLiteral("  election   detailed computation followed by the election form where the optional\n"
                                        "             method gives the lower benefit\n");
        }
        return QStringLiteral("Draws the reports into one PDF on Letter paper, as the report window prints them.\n"
                              "Company reports, drawn in this order, each once per year (the current year first):\n") +
               company + QStringLiteral("One page per vehicle and year (a run of its own each):\n") + perVehicle +
               QStringLiteral("Texts follow the company's language (company reports) or the employee's.");
    }
    QString notes() const override
    {
        return QStringLiteral("Ctrl-C stops the run at the next vehicle or page; the pages drawn so far are kept.");
    }

    // Bad arguments exit with the usage code before the workspace is started. The output file is
    // checked next, then the answers to the run's questions are set. Only then are the company
    // opened and the reports run.
    int execute(const QStringList& args, Context& ctx) override
    {
        const StoreArgs a = parseStoreArgs(args, options());
        // Words left over after the options are as much a usage error as a bad option.
        if (!a.error.isEmpty() || !a.words.isEmpty()) {
            ctx.err << "report: " << (a.error.isEmpty() ? QStringLiteral("unexpected ") + a.words.join(u' ') : a.error)
                    << "\n" << usage() << Qt::endl;
            return kExitUsage;
        }
        ParsedRequest parsed;
        try {
            parsed = readRequest(a);
        } catch (const BadValue& bad) {
            ctx.err << "report: " << bad.message << Qt::endl;
            return kExitUsage;
        }
        const QString path = parsed.request.fileName;
        const bool overwrite = a.flag("--overwrite");
        // The document is written beside the file and takes its name when
        // whole: a run that fails or writes nothing leaves a file of that
        // name as it was.
        if (!outputFileAllowed(path, overwrite, ctx, name()))
            return kExitFailure;
        ReportAnswers answers(ctx);
        stopOnRollForwardQuestion(answers);
        // With --yes the many-vehicles question is answered Yes. Without it, the question stops
        // the run and prints the hint to add --yes.
        answers.answer(Question::ContinueWithManyVehicles, a.flag("--yes") ? std::optional<bool>(true) : std::nullopt,
                       "add --yes to draw them all");
        // A cancel, whether from Ctrl-C or elsewhere, is always confirmed without asking.
        answers.answer(Question::CancelPrinting, true, "");
        const QString company = a.value("--company");
        return startAndRun(ctx, answers, StartUp::onCompany(company), [&] {
            if (!parsed.employee.isEmpty()) {
                const auto employee = findEmployee(ctx.ws, parsed.employee);
                if (!employee) {
                    ctx.err << "report: the company has no employee \"" << parsed.employee << "\"" << Qt::endl;
                    return kExitFailure;
                }
                // The employee can only be looked up here, once startAndRun has made the company
                // current.
                parsed.request.choices.singleEmployee = static_cast<qint32>(*employee);
            }
            reports::PdfCanvas canvas(path, overwrite);
            // The Ctrl-C handler is in place only while runReports runs; the previous handler is
            // restored afterwards.
            const auto previous = std::signal(SIGINT, onInterrupt);
            const reports::RunResult result = reports::runReports(ctx.ws, parsed.request, canvas);
            std::signal(SIGINT, previous);
            // A document the run left open did not come to its end.
            canvas.printerKillDoc();
            // The page count is taken before the checks below, so a failed run can still tell
            // whether any page was started.
            const int pages = canvas.pagesStarted();
            // A file error is reported first. A run that is not saved but started no pages fails
            // without a message of its own.
            if (!canvas.ok()) {
                ctx.err << "report: " << path << " could not be written: " << canvas.fileError() << Qt::endl;
                return kExitFailure;
            }
            if (!canvas.saved()) {
                if (pages > 0)
                    ctx.err << "report: the run failed; nothing was written to " << path << Qt::endl;
                return kExitFailure;
            }
            ctx.out << pages << (pages == 1 ? " page" : " pages") << " written to " << path << Qt::endl;
            // Even with pages written and saved, a run that was cancelled, failed or did not
            // finish exits with the failure code.
            return result.finished && !result.cancelled && !result.failed ? kExitOk : kExitFailure;
        });
    }
};

} // namespace

std::unique_ptr<Command> makeReportCommand()
{
    return std::make_unique<ReportCommand>();
}

} // namespace kilvara::cli
