// The report run over a database: its messages and questions, the status
// box, the order of the company reports, and where a cancel stops it, on a
// recording canvas with scripted answers.

#include "reportsfixture.h"

#include "exchange/exchangefixture.h"
#include "reports/reportrun.h"

#include <algorithm>
#include <functional>

namespace kilvara::reports::testing {
namespace {

using exchange::testing::ExchangeFixture;
using reportmodel::ReportMode;
using reportmodel::SortOrder;

// A company in the fixture's database with the run's own answers.
struct RunFixture : ExchangeFixture {
    // An owned car (a monthly lease when `leased`) available in both years.
    Vehicle car(qint32 employee, int cost, bool leased = false)
    {
        // Keeps only the vehicle part of a fixture row for this employee in Ontario. The serial,
        // lease flag and cost type below are then set on that copy.
        Vehicle v = row(employee, "", "ON", cost, 20000, 8000).vehicle;
        // A per-fixture counter gives each car its own serial (SN1, SN2, ...), so two cars of one
        // employee never share one.
        v.SerialNumber = "SN" + std::to_string(++m_serial);
        v.Leased = leased;
        // The cost type follows the lease flag: M for a leased car and C for an owned one. The
        // mixed-fleet case uses one of each.
        v.CostType = leased ? "M" : "C";
        return v;
    }
    // Adds an employee with 26 pay periods and English as the language, and returns the id from
    // addEmployee.
    qint32 employee(const std::string& name, const char* prov = "ON")
    {
        Employee e;
        e.Name = name;
        // For "Emp 01" this gives "F-Emp 01". The two-character prefix plus at most 13 make up the
        // 15.
        e.FileNumber = "F-" + name.substr(0, 13); // within the field's 15 characters
        e.Prov = prov;
        e.PayPeriods = 26;
        e.Language = "E";
        return addEmployee(e);
    }
    // `count` employees of Ontario with one owned car each.
    void employees(int count)
    {
        // Names are zero-padded to two digits (Emp 01 to Emp 11), so they sort as their numbers
        // do. Costs rise by 1000 per employee: the first car costs 21000 and the eleventh 31000.
        for (int i = 1; i <= count; ++i)
            addVehicle(car(employee(QStringLiteral("Emp %1").arg(i, 2, 10, QLatin1Char('0')).toStdString()),
                           20000 + i * 1000));
    }

    // What the user was shown, in order, as "kind: text".
    std::vector<std::string> shown() const
    {
        // Each transcript entry becomes its kind, a colon and a blank, then its text. This is the
        // form the expected lists and the k-constants below use.
        std::vector<std::string> out;
        for (const auto& s : user.transcript())
            out.push_back(s.kind + ": " + s.text);
        return out;
    }

private:
    // Counts the cars made by car(). It starts at 0, so the first serial is SN1.
    int m_serial = 0;
};

// A request for company summaries of the given reports, written to out.pdf. The printing time is
// fixed, so what is drawn is the same at each run.
ReportRequest companyReports(std::vector<reportmodel::ReportId> reports)
{
    ReportRequest r;
    r.choices.mode = ReportMode::CompanySummaries;
    r.reports = std::move(reports);
    r.output = RunOutput::File;
    r.fileName = QStringLiteral("out.pdf");
    r.printedAt = QDateTime(QDate(2011, 7, 5), QTime(14, 3));
    return r;
}

// Employee detail pages with no company report, otherwise as in companyReports. The Quebec pages
// are set to federal only. The row-count and cancel cases all start from this.
ReportRequest detailPages()
{
    ReportRequest r = companyReports({});
    r.choices.mode = ReportMode::EmployeeDetail;
    r.quebec = QuebecPages::FederalOnly;
    return r;
}

// Stands for the report window closed (or the preview stopped) while a
// page is drawn: the outside flag is set at the first page end.
class ClosingCanvas : public RecordingCanvas {
public:
    // Null leaves the canvas a plain recorder. The test points it at the run's flags only for
    // cases that close the window at the first page.
    RunFlags* flags = nullptr;
    void printerNewPage() override
    {
        // The base records the page end first, so the page on which the window closed still counts
        // in pageEnds.
        RecordingCanvas::printerNewPage();
        if (flags)
            flags->printCancelled = true;
    }
};

// Transcript lines, in the "kind: text" form, that several cases expect.
const std::string kSaved = "tell: Report(s) saved in out.pdf";
const std::string kNoMatch = "tell: No employees with vehicles match the criteria you have selected.";
const std::string kCancelQuestion = "yesno: Click Yes to cancel printing";

// One scenario of a run: what it adds to the fixture, the request, the scripted answers, and what
// the run must show, draw and return.
struct Case {
    const char* name;
    int employees;
    std::function<void(RunFixture&)> more; // further rows
    ReportRequest request;
    std::function<void(ScriptedInteraction&)> script;
    bool closeAtFirstPage; // the window is closed during the first page
    std::vector<std::string> shown;
    int documents; // reports and one-page documents started on the canvas
    // Pages ended on the canvas. In every case listed below it equals documents.
    int pageEnds;
    // Documents ended: 1 in each case that draws anything, 0 where the run stops before any page.
    int endDocs;
    bool finished;
    // Only the four cases where a confirmed cancel or a closed window stops the run expect
    // cancelled.
    bool cancelled;
};

std::vector<Case> cases()
{
    // Hooks that do nothing, for cases with no further rows or no scripted answers. No case with
    // noAnswers expects a question.
    const auto none = [](RunFixture&) {};
    const auto noAnswers = [](ScriptedInteraction&) {};
    std::vector<Case> c;
    {
        ReportRequest r = companyReports({reportmodel::reportId("summary")});
        // With neither year chosen, the run is expected to stop at its first message, drawing
        // nothing and returning neither finished nor cancelled.
        r.choices.yearCur = r.choices.yearPlan = false;
        c.push_back({"NoYearDrawsNothing", 2, none, r, noAnswers, false,
                     {"tell: Select either current year or planning year."}, 0, 0, 0, false, false});
    }
    {
        ReportRequest r = companyReports({reportmodel::reportId("summary")});
        // employees(2) puts every employee in Ontario, so choosing BC leaves no row and the
        // no-match message is expected.
        r.choices.province = QStringLiteral("BC");
        c.push_back({"NoRowDrawsNothing", 2, none, r, noAnswers, false, {kNoMatch}, 0, 0, 0, false, false});
    }
    {
        ReportRequest r = companyReports({reportmodel::reportId("summary")});
        // Sorting by cost expects its warning before the save message. Two employees still fit on
        // one page of one document.
        r.choices.sort = SortOrder::Cost;
        c.push_back({"CostSortIsToldFirst", 2, none, r, noAnswers, false,
                     {"tell: The report will be sorted by vehicle cost. Employees with multiple vehicles during the "
                      "period may appear more than once.",
                      kSaved},
                     1, 1, 1, true, false});
    }
    {
        ReportRequest r = companyReports({reportmodel::reportId("summary")});
        r.choices.combine = true;
        // One employee with an owned car at 25000 and a leased one at 500, added to the one plain
        // employee. Combining is asked for, so the pair is expected to be told as not combinable,
        // and the report is still saved.
        const auto mixed = [](RunFixture& f) {
            const qint32 e = f.employee("Mixed Fleet");
            f.addVehicle(f.car(e, 25000));
            f.addVehicle(f.car(e, 500, true));
        };
        c.push_back({"UnCombinableVehiclesAreTold", 1, mixed, r, noAnswers, false,
                     {"tell: Not all employees with multiple vehicles qualify for combined vehicle reporting.  One "
                      "employee has both purchased and leased vehicles which cannot be combined.",
                      kSaved},
                     1, 1, 1, true, false});
    }
    {
        // An empty report list is expected to be refused before anything is drawn.
        ReportRequest r = companyReports({});
        c.push_back({"NoReportChosen", 2, none, r, noAnswers, false, {"tell: At least one report must be selected."}, 0,
                     0, 0, false, false});
    }
    // The two blanks after the colon come from the join in shown() plus a blank that opens the
    // message itself.
    const std::string continue2 = "yesno:  2 vehicles match the criteria you have selected. Continue?";
    c.push_back({"OneRowAsksNothing", 1, none, detailPages(), noAnswers, false, {kSaved}, 1, 1, 1, true, false});
    // No to the continue question ends the run with nothing drawn, and finished stays false.
    c.push_back({"TwoRowsAskAndNoDrawsNothing", 2, none, detailPages(),
                 [](ScriptedInteraction& u) { u.no(); }, false, {continue2}, 0, 0, 0, false, false});
    // Yes expects two setups and two page ends, but only one end of document, so both rows go into
    // one ended document.
    c.push_back({"TwoRowsAskAndYesDrawsBoth", 2, none, detailPages(),
                 [](ScriptedInteraction& u) { u.yes(); }, false, {continue2, kSaved}, 2, 2, 1, true, false});
    {
        ReportRequest r = detailPages();
        // A preview of 11 rows is expected to ask no continue question and give no closing
        // message, yet still draws all 11 pages.
        r.output = RunOutput::Preview;
        c.push_back({"APreviewAsksNothingAndSaysNothingAtTheEnd", 11, none, r, noAnswers, false, {}, 11, 11, 1, true,
                     false});
    }
    {
        ReportRequest r = detailPages();
        r.output = RunOutput::Printer;
        // Printing ten rows expects the printer message in place of the save message, and no
        // status line in the transcript.
        c.push_back({"TenRowsPrintWithoutTheStatusBox", 10, none, r, [](ScriptedInteraction& u) { u.yes(); }, false,
                     {"yesno:  10 vehicles match the criteria you have selected. Continue?",
                      "tell: Report(s) sent to printer."},
                     10, 10, 1, true, false});
    }
    // At eleven rows the status box is expected to appear once, as its text, between the question
    // and the save message. The test later checks that it is hidden again.
    c.push_back({"ElevenRowsShowTheStatusBox", 11, none, detailPages(), [](ScriptedInteraction& u) { u.yes(); },
                 false, {"yesno:  11 vehicles match the criteria you have selected. Continue?", "status: Printing ", kSaved},
                 11, 11, 1, true, false});
    // Cancel clicked while the first row's page is drawn: asked before the
    // next row, Yes stops there; what was drawn is ended with the closing
    // message.
    c.push_back({"CancelBetweenRowsConfirmedStops", 3, none, detailPages(),
                 [](ScriptedInteraction& u) {
                     // The answers are used in order: the first Yes continues, and the second Yes
                     // confirms the cancel question. One page is expected, so the run stops after
                     // the first row.
                     u.yes().yes();
                     u.requestCancelAfter(2);
                 },
                 false,
                 {"yesno:  3 vehicles match the criteria you have selected. Continue?", kCancelQuestion, kSaved}, 1, 1,
                 1, true, true});
    c.push_back({"CancelBetweenRowsRefusedGoesOn", 3, none, detailPages(),
                 [](ScriptedInteraction& u) {
                     // No to the cancel question lets all three rows draw. cancelled stays false
                     // even though a cancel was requested.
                     u.yes().no();
                     u.requestCancelAfter(2);
                 },
                 false,
                 {"yesno:  3 vehicles match the criteria you have selected. Continue?", kCancelQuestion, kSaved}, 3, 3,
                 1, true, false});
    // The window closes at the end of the first page: printCancelled is set there, no cancel
    // question is asked, and only that page is expected.
    c.push_back({"WindowClosedDuringARowStopsAfterItsPage", 3, none, detailPages(),
                 [](ScriptedInteraction& u) { u.yes(); }, true,
                 {"yesno:  3 vehicles match the criteria you have selected. Continue?", kSaved}, 1, 1, 1, true, true});
    // A company report stops at the end of the page on which Cancel was
    // clicked, and no further report starts.
    {
        // Two reports over two employees. With a cancel requested at once, one page in one
        // document is expected, so payperiod never starts.
        ReportRequest r = companyReports({reportmodel::reportId("summary"), reportmodel::reportId("payperiod")});
        c.push_back({"CancelInACompanyReportStopsAtItsPageEnd", 2, none, r,
                     [](ScriptedInteraction& u) { u.requestCancelAfter(0); }, false, {kSaved}, 1, 1, 1, true, true});
    }
    {
        ReportRequest r = companyReports({reportmodel::reportId("summary"), reportmodel::reportId("payperiod")});
        // With the planning year chosen as well, the closed window is still expected to stop the
        // run after a single page.
        r.choices.yearPlan = true;
        c.push_back({"WindowClosedDuringACompanyReportStartsNoOther", 2, none, r, noAnswers, true, {kSaved}, 1, 1, 1,
                     true, true});
    }
    {
        // Both employees are in Ontario, so the summary draws but the QST report finds no row. The
        // no-match message replaces the save message, and finished is false although one document
        // was drawn and ended.
        ReportRequest r = companyReports({reportmodel::reportId("summary"), reportmodel::reportId("qst")});
        c.push_back({"NoQuebecEmployeeForTheQstReportStopsAfterTheOthers", 2, none, r, noAnswers, false, {kNoMatch}, 1,
                     1, 1, false, false});
    }
    {
        // A name with a character no installed font has (a private-use one)
        // is told with what to install; names the fonts draw are not.
        const auto names = [](RunFixture& f) {
            // One name in Chinese characters, one with a private-use character, and one in Greek.
            // Only the private-use name, and the file number built from it, are expected in the
            // message.
            for (const char* name : {"王, 小明", "Roy, \uE000", "Παπαδόπουλος, Ελένη"})
                f.addVehicle(f.car(f.employee(name), 25000));
        };
        c.push_back({"NamesNoFontDrawsAreToldWithTheFontsToInstall", 0, names,
                     companyReports({reportmodel::reportId("summary")}), noAnswers, false,
                     {"tell: These texts have characters that no installed font can draw; they show as empty boxes (a "
                      "PDF file still holds them as they are, to search and copy):\nRoy, \uE000\nF-Roy, \uE000\nInstall "
                      "fonts that have them, such as the packages fonts-noto-core and fonts-noto-cjk.",
                      kSaved},
                     1, 1, 1, true, false});
    }
    return c;
}

// gtest calls this to print a failing parameter, so a failure names the case instead of dumping
// its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ReportRunCase : public ::testing::TestWithParam<Case> {};

TEST_P(ReportRunCase, MessagesDrawingAndResult)
{
    const Case& c = GetParam();
    RunFixture f;
    f.employees(c.employees);
    c.more(f);
    // The script is loaded before runReports, so every question the run asks finds its answer
    // waiting.
    c.script(f.user);
    ClosingCanvas canvas;
    RunFlags flags;
    // Only the closing cases tie the canvas to flags, the same RunFlags object that runReports
    // receives.
    if (c.closeAtFirstPage)
        canvas.flags = &flags;
    const RunResult result = runReports(f.workspace, c.request, canvas, flags);
    EXPECT_EQ(f.shown(), c.shown);
    // Every scripted answer must be used, so a case whose run asks fewer questions than it scripts
    // fails here.
    EXPECT_TRUE(f.user.allAnswersUsed());
    // Whatever the case, the status box must be hidden by the time the run returns.
    EXPECT_FALSE(f.user.statusVisible());
    EXPECT_EQ(canvas.setups().size(), static_cast<std::size_t>(c.documents));
    EXPECT_EQ(canvas.pageEnds(), c.pageEnds);
    EXPECT_EQ(canvas.endDocs(), c.endDocs);
    EXPECT_EQ(result.finished, c.finished);
    EXPECT_EQ(result.cancelled, c.cancelled);
    // No case in this suite expects a failure; the refused-file test below is the one that sets
    // failed.
    EXPECT_FALSE(result.failed);
}

INSTANTIATE_TEST_SUITE_P(ReportRun, ReportRunCase, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that is refused when its document ends (a full disk).
class RefusedAtEndCanvas : public RecordingCanvas {
public:
    // The end of the document is recorded before ok() turns false, so endDocs counts it, and any
    // check of ok() after it sees the refusal.
    void printerEndDoc() override
    {
        RecordingCanvas::printerEndDoc();
        m_refused = true;
    }
    bool ok() const override { return !m_refused; }

private:
    bool m_refused = false;
};

TEST(ReportRun, AFileRefusedWhenItsDocumentEndsIsNotToldSaved)
{
    RunFixture f;
    f.employees(1);
    RefusedAtEndCanvas canvas;
    const RunResult result = runReports(f.workspace, companyReports({reportmodel::reportId("summary")}), canvas);
    // Only the refusal is expected. The save message must not follow, and the result reports
    // failed rather than finished.
    EXPECT_EQ(f.shown(), std::vector<std::string>{"tell: The report could not be saved in out.pdf"});
    EXPECT_TRUE(result.failed);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(canvas.endDocs(), 1);
}

// The titles and years of the company reports as drawn, page by page.
std::vector<QString> titlesDrawn(const RecordingCanvas& canvas)
{
    // Keeps only the three report titles and the Taxation Year lines, in drawing order, so the
    // sequence shows which report drew which year.
    static const QStringList titles{QStringLiteral("Automobile Taxable Benefits Summary"),
                                    QStringLiteral("Net Remittable GST/HST Re. Automobile Taxable Benefits"),
                                    QStringLiteral("Net Remittable QST Re. Automobile Taxable Benefits")};
    std::vector<QString> out;
    for (const auto& t : canvas.texts())
        if (titles.contains(t.text) || t.text.startsWith(QStringLiteral("Taxation Year ")))
            out.push_back(t.text);
    return out;
}

TEST(ReportRun, CompanyReportsComeInTheirOrderEachYearAndTheQstReportReselectsQuebec)
{
    RunFixture f;
    f.addVehicle(f.car(f.employee("Ontario Person", "ON"), 30000));
    f.addVehicle(f.car(f.employee("Quebec Person", "QC"), 30000));
    // The reports are requested as qst, summary, gst, yet are expected to be drawn as summary,
    // gst, qst, each over both years.
    ReportRequest r = companyReports({reportmodel::reportId("qst"), reportmodel::reportId("summary"), reportmodel::reportId("gst")});
    r.choices.yearPlan = true;
    // The ON province choice must not keep the Quebec employee out of the QST report.
    r.choices.province = QStringLiteral("ON");
    RecordingCanvas canvas;
    const RunResult result = runReports(f.workspace, r, canvas);
    ASSERT_TRUE(result.finished);
    const QString summary = QStringLiteral("Automobile Taxable Benefits Summary");
    const QString gst = QStringLiteral("Net Remittable GST/HST Re. Automobile Taxable Benefits");
    const QString qst = QStringLiteral("Net Remittable QST Re. Automobile Taxable Benefits");
    const QString y2011 = QStringLiteral("Taxation Year 2011"), y2012 = QStringLiteral("Taxation Year 2012");
    EXPECT_EQ(titlesDrawn(canvas),
              (std::vector<QString>{summary, y2011, summary, y2012, gst, y2011, gst, y2012, qst, y2011, qst, y2012}));
    // The province choice holds for the others; the QST report lists Quebec.
    for (const auto& t : canvas.find(QStringLiteral("Ontario Person")))
        EXPECT_LT(t.page, 4);
    const auto quebec = canvas.find(QStringLiteral("Quebec Person"));
    ASSERT_EQ(quebec.size(), 2u);
    EXPECT_EQ(quebec[0].page, 4);
    EXPECT_EQ(quebec[1].page, 5);
    EXPECT_EQ(canvas.endDocs(), 1);
}

// Each page of a run as the texts drawn on it, in order; the pages sorted.
std::vector<std::vector<QString>> pagesDrawn(const RecordingCanvas& canvas)
{
    // One slot for each page end. at() throws if a text carries a page beyond those ended.
    std::vector<std::vector<QString>> pages(static_cast<std::size_t>(canvas.pageEnds()));
    for (const auto& t : canvas.texts())
        pages.at(static_cast<std::size_t>(t.page)).push_back(t.text);
    // Sorting makes the comparison independent of the order in which the pages came.
    std::sort(pages.begin(), pages.end());
    return pages;
}

struct BothYearsCase {
    const char* name;
    ReportMode mode;
    bool combine;
};

class BothYearsRun : public ::testing::TestWithParam<BothYearsCase> {};

// A run over both years draws the pages of a run over the current year and
// those of a run over the planning year, each from its own year's figures:
// an employee's two cars driven differently in 2012, and a car of 2012 only.
TEST_P(BothYearsRun, EachYearsPagesAreThoseOfItsOwnRun)
{
    const BothYearsCase& c = GetParam();
    RunFixture f;
    // A standing Yes answers every continue question, whatever the row count of each run.
    f.user.setStandingAnswer(ScriptedInteraction::Kind::YesNo, Reply::Yes);
    const qint32 twoCars = f.employee("Two Cars");
    // Two cars of one employee with different planning-year distances: 41240 and 41360 total km,
    // each with 17000 personal km.
    for (int cost : {24000, 36000}) {
        Vehicle v = f.car(twoCars, cost);
        v.TotalKmPlan = 41000 + cost / 100;
        v.PersonalKmPlan = 17000;
        f.addVehicle(v);
    }
    Vehicle late = f.car(f.employee("Late Starter"), 28000);
    late.DateAvailable = *Date::fromYmd(2012, 3, 1);
    // No days in the current year, so this car has a page only in the planning year.
    late.DaysAvailableCur = 0;
    late.DaysAvailablePlan = 306;
    f.addVehicle(late);

    // Runs the same request on a fresh canvas with the chosen years, and returns its pages sorted.
    const auto drawn = [&](bool cur, bool plan) {
        ReportRequest r = detailPages();
        r.choices.mode = c.mode;
        r.choices.combine = c.combine;
        r.choices.yearCur = cur;
        r.choices.yearPlan = plan;
        RecordingCanvas canvas;
        EXPECT_TRUE(runReports(f.workspace, r, canvas).finished);
        return pagesDrawn(canvas);
    };
    const auto cur = drawn(true, false);
    const auto plan = drawn(false, true);
    // The run over both years must draw exactly the pages of the two single-year runs together,
    // compared after sorting.
    auto expected = cur;
    expected.insert(expected.end(), plan.begin(), plan.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn(true, true), expected);
    // The car of 2012 only has its page in the planning year.
    const auto named = [](const std::vector<std::vector<QString>>& pages, const QString& text) {
        return std::count_if(pages.begin(), pages.end(),
                             [&](const auto& page) { return std::find(page.begin(), page.end(), text) != page.end(); });
    };
    EXPECT_EQ(named(cur, QStringLiteral("Late Starter")), 0);
    EXPECT_EQ(named(plan, QStringLiteral("Late Starter")), 1);
    // The two years must differ, so the union check cannot pass by both runs drawing the same
    // pages.
    EXPECT_NE(cur, plan);
}

// Combined and vehicle-by-vehicle detail, and the data entry form and mileage log modes combined.
INSTANTIATE_TEST_SUITE_P(ReportRun, BothYearsRun,
                         ::testing::Values(BothYearsCase{"DetailCombined", ReportMode::EmployeeDetail, true},
                                           BothYearsCase{"DetailVehicleByVehicle", ReportMode::EmployeeDetail, false},
                                           BothYearsCase{"DataEntryFormCombined", ReportMode::DataEntryForm, true},
                                           BothYearsCase{"MileageLogCombined", ReportMode::MileageLog, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kilvara::reports::testing
