#include "reportrun.h"

#include "pagerenderers.h"
#include "reports.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "reportmodel/runmessages.h"
#include "reportmodel/runrows.h"
#include "engine/days.h"
#include "store/engines/engineerror.h"
#include "store/store.h"
#include "workspace/workspace.h"

#include <algorithm>
#include <map>
#include <optional>

namespace kilvara::reports {

namespace {

using reportmodel::ReportEntry;
using reportmodel::ReportMode;
using reportmodel::RunRows;
using reportmodel::Selection;

// One vehicle of a one-page run (or an employee's combined row) with its
// row of each year drawn: each year's pages come from that year's own
// selection, whose combined rows and day counts are that year's.
struct RowOfEachYear {
    const Row* cur = nullptr;
    const Row* plan = nullptr;
};

// The rows of the chosen years, each vehicle once, in the current year's
// order; a vehicle with days in the planning year only follows the vehicle
// the planning year's order puts before it.
// The selection of the current or the planning year; none when that year
// was not chosen.
const Selection* selectionOf(const std::map<Year, Selection>& selections, Year::Slot slot)
{
    for (const auto& [year, selection] : selections)
        if (year == slot)
            return &selection;
    return nullptr;
}

std::vector<RowOfEachYear> rowsOfEachYear(const std::map<Year, Selection>& selections)
{
    // A combined row has no vehicle number of its own: 0 stands for it.
    const auto key = [](const Row& r) { return std::pair(r.employee.EmployeeNumber, r.vehicle.VehicleNumber); };
    std::vector<RowOfEachYear> both;
    std::map<std::pair<qint32, qint32>, std::size_t> place;
    if (const Selection* cur = selectionOf(selections, Year::Cur))
        for (const Row& r : cur->rows) {
            place[key(r)] = both.size();
            both.push_back({&r, nullptr});
        }
    const Selection* plan = selectionOf(selections, Year::Plan);
    if (!plan)
        return both;
    // before[i]: the planning year's own rows that go before both[i].
    std::vector<std::vector<const Row*>> before(both.size() + 1);
    std::size_t next = 0;
    for (const Row& r : plan->rows) {
        if (const auto found = place.find(key(r)); found != place.end()) {
            both[found->second].plan = &r;
            next = found->second + 1;
        } else {
            before[next].push_back(&r);
        }
    }
    std::vector<RowOfEachYear> ordered;
    for (std::size_t i = 0; i <= both.size(); ++i) {
        for (const Row* r : before[i])
            ordered.push_back({nullptr, r});
        if (i < both.size())
            ordered.push_back(both[i]);
    }
    return ordered;
}

// The texts a run drew with characters that no installed font has: the
// user sees empty boxes and learns why and what to install.
void tellUndrawn(const Session& session, const QStringList& texts)
{
    constexpr qsizetype kListed = 10;
    std::string text = session.tr("These texts have characters that no installed font can draw; they show as empty boxes "
                          "(a PDF file still holds them as they are, to search and copy):",
                          "Ces textes ont des caractères qu'aucune police installée ne peut dessiner; ils paraissent "
                          "en cases vides (un fichier PDF les garde tels quels, pour la recherche et la copie) :");
    for (qsizetype i = 0; i < texts.size() && i < kListed; ++i)
        text += "\n" + texts[i].toStdString();
    if (texts.size() > kListed)
        text += "\n" + std::string(session.tr("and ", "et ")) + std::to_string(texts.size() - kListed) + session.tr(" more", " autres");
    text += session.tr("\nInstall fonts that have them, such as the packages fonts-noto-core and fonts-noto-cjk.",
               "\nInstallez des polices qui les ont, comme les paquets fonts-noto-core et fonts-noto-cjk.");
    session.ui().tell(text, session.tr("Characters Not Drawn", "Caractères non dessinés"), Icon::Warning);
}

class Run {
public:
    Run(Workspace& ws, const ReportRequest& request, Canvas& canvas, RunFlags& flags, const Company& company)
        : m_request(request), m_flags(flags), m_ws(ws), m_company(company),
          m_ctx{ws.session(), canvas, company, ws.rates(), ws.tables(), request.printedAt,
                request.blankForm && request.choices.mode == ReportMode::EmployeeDetail,
                request.blankForm && request.choices.mode != ReportMode::EmployeeDetail}
    {
        canvas.setNumbers(ws.session().numbers);
        if (request.choices.mode != ReportMode::CompanySummaries)
            m_rowPages = pageRenderer(reportmodel::rowReportOf(request.choices.mode))->row;
    }

    RunResult run();

private:
    const reportmodel::ReportChoices& choices() const { return m_request.choices; }
    bool previewing() const { return m_request.output == RunOutput::Preview; }
    // Draws one report; false when the run stops after it.
    bool draw(ReportEnd end);
    bool perRow(const std::map<Year, Selection>& selections);
    bool onePageDocuments(const Row& row, Year y);
    bool companyReports(RunRows& rows);
    void finish();

    const ReportRequest& m_request;
    RunFlags& m_flags;
    Workspace& m_ws;
    const Company& m_company;
    ReportContext m_ctx;
    RunResult m_result;
    // The one-page document of the mode, drawn for each row and year.
    ReportEnd (*m_rowPages)(ReportContext&, const Row&, bool, Year) = nullptr;
};

bool Run::draw(ReportEnd end)
{
    ++m_result.documents;
    if (end == ReportEnd::Failed) {
        // The report ended the document: nothing more can be drawn on it.
        m_result.failed = true;
        return false;
    }
    if (end == ReportEnd::CancelRequested && choices().mode == ReportMode::CompanySummaries)
        m_flags.printCancelled = true;
    return !m_flags.printCancelled;
}

// The pages of one row and one year: false when the run stops.
bool Run::onePageDocuments(const Row& row, Year y)
{
    return draw(m_rowPages(m_ctx, row, true, y)) && !m_ctx.blankForm; // one blank form is enough
}

bool Run::perRow(const std::map<Year, Selection>& selections)
{
    const std::vector<RowOfEachYear> rows = rowsOfEachYear(selections);
    const std::size_t count = rows.size();
    if (!previewing() && count >= 2) {
        const std::string question =
            " " + std::to_string(count) +
            m_ws.session().tr(" vehicles match the criteria you have selected. Continue?",
               " véhicules ont les critères que vous avez choisis. Vous voulez continuer?");
        if (!m_ws.session().ui().askYesNo(question, "", true, Question::ContinueWithManyVehicles))
            return false;
    }
    const bool status = !previewing() && count >= 11;
    if (status)
        statusBox(m_ws.session(), true, m_ws.session().tr("Printing ", "Impression "), true);
    const bool detail = choices().mode == ReportMode::EmployeeDetail;
    const bool federal = !detail || m_request.quebec != QuebecPages::QuebecOnly;
    const bool quebec = detail && m_request.quebec != QuebecPages::FederalOnly;
    const Year curYear = m_ws.year(Year::Cur);
    const Year planYear = m_ws.year(Year::Plan);
    for (std::size_t i = 0; i < count; ++i) {
        if (askCancelPrint(m_ws.session(), previewing())) {
            m_result.cancelled = true;
            break;
        }
        if (status)
            statusBoxGaugeUpdate(m_ws.session(), static_cast<int>(i * 100 / count));
        const Row* cur = rows[i].cur;
        const Row* plan = rows[i].plan;
        if (cur && daysAvail(curYear, cur->vehicle) <= 0)
            cur = nullptr;
        if (plan && daysAvail(planYear, plan->vehicle) <= 0)
            plan = nullptr;
        if (federal) {
            if (cur && !onePageDocuments(*cur, curYear))
                break;
            if (plan && !onePageDocuments(*plan, planYear))
                break;
        }
        const Row& any = rows[i].cur ? *rows[i].cur : *rows[i].plan;
        if (quebec && isQuebec(any.employee)) {
            if (cur && !draw(m_rowPages(m_ctx, *cur, false, curYear)))
                break;
            if (plan && !draw(m_rowPages(m_ctx, *plan, false, planYear)))
                break;
        }
    }
    return !m_result.failed;
}

bool Run::companyReports(RunRows& rows)
{
    for (const ReportEntry* report : reportmodel::chosenReports(m_request.reports, &ReportEntry::printed)) {
        if (!rows.prepare(*report))
            return false;
        const auto draws = pageRenderer(report->id)->company;
        for (Year y : rows.years())
            if (!draw(draws(m_ctx, rows.model(*report, y))))
                return !m_result.failed;
    }
    return true;
}

void Run::finish()
{
    // A file is whole, or refused (a full disk), only once it is closed.
    m_ctx.canvas.printerEndDoc();
    if (!m_ctx.canvas.ok()) {
        // The printer or the file refused the pages: never told as sent.
        const std::string where = m_request.output == RunOutput::File
                                      ? m_ws.session().tr("The report could not be saved in ", "Le rapport n'a pas pu être enregistré dans ")
                                            + m_request.fileName.toStdString()
                                      : m_ws.session().tr("The report could not be sent to the printer.",
                                           "Le rapport n'a pas pu être envoyé à l'imprimante.");
        m_ws.session().ui().tell(where, "", Icon::Warning);
        m_result.failed = true;
        return;
    }
    if (!m_ctx.canvas.undrawnTexts().isEmpty())
        tellUndrawn(m_ws.session(), m_ctx.canvas.undrawnTexts());
    switch (m_request.output) {
    case RunOutput::Preview:
        break;
    case RunOutput::Printer:
        reportmodel::inform(m_ws.session(), "Report(s) sent to printer.", "Le rapport a été envoyé à l'imprimeur.");
        break;
    case RunOutput::File:
        m_ws.session().ui().tell(m_ws.session().tr("Report(s) saved in ", "Le rapport a été enregistré dans ") + m_request.fileName.toStdString(), "",
                  Icon::Information);
        break;
    }
    m_result.finished = true;
}

RunResult Run::run()
{
    const bool company = choices().mode == ReportMode::CompanySummaries;
    std::optional<RunRows> rows = RunRows::open(
        m_ws.session(), m_ws.store().db(), m_company, choices(), m_ws.tables(), m_ws.rates(),
        company ? reportmodel::RowsKept::Walked : reportmodel::RowsKept::Held, company ? &m_request.reports : nullptr,
        [this] {
            m_ws.session().ui().clearCancelRequest();
            m_flags.printCancelled = false;
        });
    if (!rows)
        return m_result;
    const bool go = company ? companyReports(*rows) : perRow(rows->held());
    if (go || (m_flags.printCancelled && !m_result.failed))
        finish();
    else if (m_result.documents > 0 && !m_result.failed)
        m_ctx.canvas.printerEndDoc(); // what was drawn before the run stopped
    statusBox(m_ws.session(), false);
    m_result.cancelled = m_result.cancelled || m_flags.printCancelled;
    return m_result;
}

} // namespace

RunResult runReports(Workspace& ws, const ReportRequest& request, Canvas& canvas, RunFlags& flags)
{
    const std::optional<Company> company = ws.store().currentCompany();
    if (!company)
        return {};
    try {
        Run run(ws, request, canvas, flags, *company);
        return run.run();
    } catch (const store::EngineError& e) {
        statusBox(ws.session(), false);
        errorMsg(ws.session(), "PrintReports.cmdPrint_Click", {}, e.info());
        // What was drawn before the failure is not a whole document.
        canvas.printerKillDoc();
        RunResult failed;
        failed.failed = true;
        return failed;
    }
}

RunResult runReports(Workspace& ws, const ReportRequest& request, Canvas& canvas)
{
    RunFlags flags;
    return runReports(ws, request, canvas, flags);
}

} // namespace kilvara::reports
