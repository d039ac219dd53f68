/*
 * Tests the report form in two layers: the plain rule functions in reportform (what to enable,
 * which choices to keep, which request to build, how choices are read from and written to
 * settings) and the ReportWindow built on them. The window tests use ReportWindowFixture, which
 * opens the window for a mode, queues answers in a ScriptedInteraction and records the messages it
 * shows. Its preview() helper runs one step each time a preview page is drawn, and `printed`
 * counts the canvases and pages the printer received. Many checks rely on the order of queued
 * answers and on `ui.texts().back()` being the latest message.
 */
#include "reportwindowfixture.h"

#include "settings/settings.h"
#include "windows/exportfile.h"
#include "windows/reportoptions.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace kilvara;
using namespace kilvara::test;
using reportform::Choices;
using reportform::Mode;
using reportmodel::ReportId;
using reportmodel::reportId;
using reportmodel::ReportMode;
using reports::QuebecPages;

namespace {

// Looks a child up by its object name and records a non-fatal failure that names the missing
// object, then returns whatever was found, null included, so the report points at the wrong name.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Searches only the actions on the main window's preview toolbar. A null result is what
// PreviewPagesForwardAndBackThenNextEndsIt expects once the preview has ended and its actions are
// gone.
QAction* previewButton(MainWindow& main, const char* key)
{
    return main.previewToolBar()->findChild<QAction*>(QLatin1String(key));
}

// Substring match over every message recorded so far, in any position, so the caller may give just
// a stable part of a longer message.
bool shown(const ScriptedInteraction& ui, const std::string& text)
{
    for (const std::string& t : ui.texts())
        if (t.find(text) != std::string::npos)
            return true;
    return false;
}

// The rules.

TEST(ReportFormRules, EnablingRules)
{
    // Inputs first (mode, entireCompany, stored Quebec choice, context), then the expected
    // outcome. quebecAfter is checked because configure rewrites the choices it is given.
    struct Case {
        const char* what;
        Mode mode;
        bool entireCompany;
        std::optional<QuebecPages> quebec;
        reportform::Context context;
        bool filters, quebecFrame;
        std::optional<QuebecPages> quebecAfter;
    };
    // Worked cases: a lone employee outside Quebec has QuebecOnly turned into FederalOnly with the
    // Quebec frame disabled. A company whose context is {false, 2} with no stored choice gets
    // FederalOnly and an enabled frame. The data entry form forces FederalOnly even for a Quebec
    // employee.
    const Case cases[] = {
        {"single Quebec employee", {ReportMode::EmployeeDetail}, false, QuebecPages::QuebecOnly, {true, 1}, false, true, QuebecPages::QuebecOnly},
        {"single employee outside Quebec", {ReportMode::EmployeeDetail}, false, QuebecPages::QuebecOnly, {false, 3}, false, false,
         QuebecPages::FederalOnly},
        {"company without Quebec keeps Both", {ReportMode::EmployeeDetail}, true, QuebecPages::Both, {false, 0}, true, false, QuebecPages::Both},
        {"company with Quebec and no choice", {ReportMode::EmployeeDetail}, true, std::nullopt, {false, 2}, true, true, QuebecPages::FederalOnly},
        {"data entry form for one employee", {ReportMode::DataEntryForm}, false, QuebecPages::FederalOnly, {true, 1}, false, false,
         QuebecPages::FederalOnly},
    };
    for (const Case& c : cases) {
        Choices choices;
        choices.entireCompany = c.entireCompany;
        choices.quebec = c.quebec;
        // configure returns the Enabling and may also change `choices` in place, so both are
        // compared afterwards.
        const reportform::Enabling e = reportform::configure(c.mode, choices, c.context);
        EXPECT_EQ(e.filters, c.filters) << c.what;
        EXPECT_EQ(e.quebec, c.quebecFrame) << c.what;
        EXPECT_EQ(choices.quebec, c.quebecAfter) << c.what;
    }
    // Mode 1: the QST report needs someone in Quebec.
    Choices c;
    // provAll is cleared so the province-box check at the end has something to enable.
    c.reports[reportId("qst")] = true;
    c.provAll = false;
    // With a context whose second value is 1, the QST report stays enabled and its checked choice
    // is kept.
    EXPECT_TRUE(reportform::configure({ReportMode::CompanySummaries}, c, {false, 1}).qstReport);
    EXPECT_TRUE(c.reports[reportId("qst")]);
    // The same choices with a zero second value: the QST box is disabled and its stored check is
    // cleared too, not just greyed out.
    const reportform::Enabling e = reportform::configure({ReportMode::CompanySummaries}, c, {false, 0});
    EXPECT_FALSE(e.qstReport);
    EXPECT_FALSE(c.reports[reportId("qst")]);
    // Only provAll was cleared here, so the province box is enabled while the department box is
    // not.
    EXPECT_TRUE(e.provinceBox);
    EXPECT_FALSE(e.departmentBox);
}

TEST(ReportFormRules, YearBoxesExcludeEachOther)
{
    Choices c;
    // Setting the planning year clears the current year. The next call shows that both may end up
    // unchecked, a state the run later rejects with "Select either current year or planning
    // year.".
    reportform::checkYear(c, false, true);
    EXPECT_FALSE(c.yearCur);
    EXPECT_TRUE(c.yearPlan);
    reportform::checkYear(c, false, false);
    EXPECT_FALSE(c.yearCur || c.yearPlan);
}

TEST(ReportFormRules, RequestFollowsTheChoices)
{
    Choices c;
    c.sort.reset(); // none remembered: by name
    c.provAll = false;
    c.province = QStringLiteral("QC");
    c.deptAll = false;
    // The surrounding spaces are trimmed in the request, which carries "SALES".
    c.department = QStringLiteral(" SALES ");
    c.reports[reportId("summary")] = c.reports[reportId("qst")] = true;
    // The 7 is the employee used only in a single-employee mode; the company request ignores it
    // and leaves singleEmployee unset.
    const reports::ReportRequest company = reportform::reportRequest({ReportMode::CompanySummaries}, c, 7);
    // Only the checked reports are listed.
    EXPECT_EQ(company.reports, (std::vector{reportmodel::reportId("summary"), reportmodel::reportId("qst")}));
    EXPECT_EQ(company.choices.sort, reportmodel::SortOrder::Name);
    EXPECT_EQ(company.choices.province, QStringLiteral("QC"));
    EXPECT_EQ(company.choices.department, QStringLiteral("SALES"));
    EXPECT_FALSE(company.choices.singleEmployee);
    // In employee detail mode the employee number is carried and no report list is built.
    const reports::ReportRequest single = reportform::reportRequest({ReportMode::EmployeeDetail}, c, 7);
    EXPECT_EQ(single.choices.singleEmployee, 7);
    EXPECT_TRUE(single.reports.empty());
    // exportRequest takes every checked report as an export table, so the newly checked vehicles
    // table joins the two from before.
    c.reports[reportId("vehicles")] = true;
    EXPECT_EQ(reportform::exportRequest(c, QStringLiteral("x.csv")).tables,
              (std::vector{reportmodel::reportId("summary"), reportmodel::reportId("qst"),
                           reportmodel::reportId("vehicles")}));
}

// Each test gets a fresh temporary workspace; `s` is the settings store the form functions read
// and write.
class ReportChoicesTest : public ::testing::Test {
protected:
    TempWorkspace tmp;
    SettingsStore& s = settings();
};

TEST_F(ReportChoicesTest, DefaultsAndTheSettingsOfEachMode)
{
    // With nothing stored yet these are the defaults: one employee, both Quebec page sets, the
    // current year, sorted by name, all provinces and departments.
    const Choices d = reportform::readChoices(s, {ReportMode::EmployeeDetail});
    EXPECT_FALSE(d.entireCompany);
    EXPECT_EQ(d.quebec, QuebecPages::Both);
    EXPECT_TRUE(d.yearCur);
    EXPECT_FALSE(d.yearPlan);
    EXPECT_EQ(d.sort, reportmodel::SortOrder::Name);
    EXPECT_TRUE(d.provAll && d.deptAll);

    Choices c = d;
    c.entireCompany = true;
    c.quebec = QuebecPages::QuebecOnly;
    c.sort = reportmodel::SortOrder::Cost;
    c.provAll = false;
    c.province = QStringLiteral("NB");
    c.yearCur = false;
    c.yearPlan = true;
    // Values are written in the settings file's own forms: radio choices as "True"/"False" and the
    // year as "0"/"1". Choosing the cost sort also writes False under the name-sort key, so both
    // keys stay consistent.
    reportform::writeChoices(s, {ReportMode::EmployeeDetail}, c);
    EXPECT_EQ(s.get(setting::ReportQueQueOnly), QStringLiteral("True"));
    EXPECT_EQ(s.get(setting::ReportSortCost), QStringLiteral("True"));
    EXPECT_EQ(s.get(setting::ReportSortName), QStringLiteral("False"));
    EXPECT_EQ(s.get(setting::ReportYearPlan), QStringLiteral("1"));
    const Choices back = reportform::readChoices(s, {ReportMode::EmployeeDetail});
    EXPECT_EQ(back.quebec, QuebecPages::QuebecOnly);
    EXPECT_EQ(back.sort, reportmodel::SortOrder::Cost);
    EXPECT_EQ(back.province, QStringLiteral("NB"));
    EXPECT_TRUE(back.entireCompany && back.yearPlan && !back.yearCur && !back.provAll);
    // Modes 3 and 4 print federal pages only, and keep the Quebec settings.
    EXPECT_EQ(reportform::readChoices(s, {ReportMode::DataEntryForm}).quebec, QuebecPages::FederalOnly);
    // Writing FederalOnly from the data entry form leaves the QuebecOnly value stored by the
    // detail mode untouched.
    c.quebec = QuebecPages::FederalOnly;
    reportform::writeChoices(s, {ReportMode::DataEntryForm}, c);
    EXPECT_EQ(s.get(setting::ReportQueQueOnly), QStringLiteral("True"));

    // The export window hides and clears the remittable boxes.
    const SettingKey report3{SettingsApp::Title, "Settings", "Report3", "0"};
    const SettingKey report4{SettingsApp::Title, "Settings", "Report4", "0"};
    // Report3 and Report4 are set through raw keys; the next read shows the QST check comes from
    // one of them.
    s.set(report3, QStringLiteral("1"));
    s.set(report4, QStringLiteral("1"));
    EXPECT_TRUE(reportform::readChoices(s, {ReportMode::CompanySummaries}).reports[reportId("qst")]);
    // Export mode reads the same keys but drops the GST and QST reports, and writing its choices
    // back stores "0" under both.
    Choices e = reportform::readChoices(s, {ReportMode::CompanySummaries, true});
    EXPECT_FALSE(e.reports[reportId("gst")] || e.reports[reportId("qst")]);
    reportform::writeChoices(s, {ReportMode::CompanySummaries, true}, e);
    EXPECT_EQ(s.get(report3), QStringLiteral("0"));
    EXPECT_EQ(s.get(report4), QStringLiteral("0"));
}

TEST_F(ReportChoicesTest, ExportFileNameRemembersTheFolderAndAsksBeforeOverwriting)
{
    ScriptedInteraction ui;
    Session session;
    // The session and scripted UI are in effect for the rest of the test, so the overwrite
    // question is answered by `ui`.
    SessionScope scope{session, ui};
    const QString existing = tmp.file(QStringLiteral("old.csv"));
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    QStringList folders;
    std::vector<std::optional<QString>> answers;
    // A scripted file dialog: each call records the folder it was opened in and returns the next
    // queued answer; nullopt stands for a cancelled dialog.
    const ExportFileDialog dialog = [&](const QString& folder) {
        folders << folder;
        auto a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    answers = {std::nullopt};
    // A cancelled dialog yields an empty name and asks nothing.
    EXPECT_TRUE(getExportFileName(session, s, dialog).isEmpty());
    answers = {tmp.file(QStringLiteral("new.csv"))};
    EXPECT_EQ(getExportFileName(session, s, dialog), tmp.file(QStringLiteral("new.csv")));
    // The chosen file's folder is remembered as ExportDir, and the next dialog opens there, as the
    // folders check below shows.
    EXPECT_EQ(s.get(setting::ExportDir), tmp.path());
    // No to the overwrite question shows the dialog again; Yes deletes the file.
    answers = {existing, existing};
    ui.no().yes();
    EXPECT_EQ(getExportFileName(session, s, dialog), existing);
    EXPECT_FALSE(QFile::exists(existing));
    EXPECT_EQ(folders.back(), tmp.path());
    EXPECT_EQ(ui.texts().back(), "The selected file will be overwritten. OK?");
    EXPECT_TRUE(ui.allAnswersUsed());
}

// The window.

class ReportWindowTest : public ReportWindowFixture {};

TEST_F(ReportWindowTest, StartNeedsAnEmployeeAndOpensOneWindowAtATime)
{
    // With no employee in the company the window is not created and the user is told why.
    EXPECT_EQ(open(ReportMode::CompanySummaries), nullptr);
    EXPECT_TRUE(shown(ui, "To print a report, add an employee to the current company or select a different company."));
    addEmployee("Adams, Ann", "ON");
    ReportWindow* w = open(ReportMode::EmployeeDetail);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Print Employee Detail Report"));
    // While one report window is open another is refused, and openWindow still returns the first.
    EXPECT_EQ(open(ReportMode::CompanySummaries), nullptr);
    EXPECT_EQ(ui.texts().back(), "Close current report selection window before starting another report.");
    EXPECT_EQ(ReportWindow::openWindow(*main), w);
}

TEST_F(ReportWindowTest, ModesShowTheirChoices)
{
    addEmployee("Adams, Ann", "ON");
    struct Case {
        Mode mode;
        const char* title;
        bool employees, quebec, reports, blankForm, print, employeeLists;
    };
    // Each row fixes what a mode shows. The employee choices and the company name label exclude
    // each other, cmdExport shows exactly when the reports frame does, chkReports5 only in export
    // mode, and chkReports4 only when printing company summaries.
    const Case cases[] = {
        {{ReportMode::CompanySummaries}, "Print Company Summary Reports", false, false, true, false, true, false},
        {{ReportMode::CompanySummaries, true}, "Export Kilvara Auto Data", false, false, true, false, false, true},
        {{ReportMode::EmployeeDetail}, "Print Employee Detail Report", true, true, false, true, true, false},
        {{ReportMode::DataEntryForm}, "Print Data Entry Form", true, false, false, true, true, false},
        {{ReportMode::MileageLog}, "Print Mileage Log", true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        ReportWindow* w = open(c.mode.report, c.mode.isExport);
        ASSERT_NE(w, nullptr) << c.title;
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(child<QRadioButton>(w, "opt1")->isVisibleTo(w), c.employees) << c.title;
        EXPECT_EQ(child<QLabel>(w, "lblCompanyName")->isVisibleTo(w), !c.employees) << c.title;
        EXPECT_EQ(child<QGroupBox>(w, "fraQue")->isVisibleTo(w), c.quebec) << c.title;
        EXPECT_EQ(child<QGroupBox>(w, "fraReports")->isVisibleTo(w), c.reports) << c.title;
        EXPECT_EQ(child<QCheckBox>(w, "chkBlankForm")->isVisibleTo(w), c.blankForm) << c.title;
        EXPECT_EQ(child<QPushButton>(w, "cmdPrint")->isVisibleTo(w), c.print) << c.title;
        EXPECT_EQ(child<QPushButton>(w, "cmdExport")->isVisibleTo(w), c.reports) << c.title;
        EXPECT_EQ(child<QCheckBox>(w, "chkReports5")->isVisibleTo(w), c.employeeLists) << c.title;
        EXPECT_EQ(child<QCheckBox>(w, "chkReports4")->isVisibleTo(w), c.reports && !c.employeeLists) << c.title;
        // The window is closed through its parent and the events are flushed, so the next mode is
        // not refused as a second window.
        w->parentWidget()->close();
        settle();
    }
}

TEST_F(ReportWindowTest, EachOptionIsBuiltFromItsRowAndRememberedUnderItsSetting)
{
    addEmployee("Adams, Ann", "ON");
    addEmployee("Roy, Luc", "QC");
    using reportform::OptionRow;
    using reportform::ReportOption;
    // The keys the users' settings files hold, by button: the second of two
    // buttons clears the first's.
    const std::pair<const char*, const char*> stored[] = {
        {nullptr, nullptr},           {"ReportEmpAll", "True"},    {"ReportSortName", "True"},
        {"ReportSortFile", "True"},   {"ReportSortProv", "True"},  {"ReportSortDept", "True"},
        {"ReportProvAll", "True"},    {"ReportProvAll", "False"},  {"ReportDeptAll", "True"},
        {"ReportDeptAll", "False"},   {"ReportQueBoth", "True"},   {"ReportQueFedOnly", "True"},
        {"ReportQueQueOnly", "True"}, {"ReportSortCost", "True"},
    };
    // Each option gets a fresh window: click the whole company first so every frame is enabled,
    // click the option, close, then check the key the close wrote.
    for (const OptionRow& row : reportform::kReportOptions) {
        if (row.id == ReportOption::Employee)
            continue;
        const QString name = QStringLiteral("opt%1").arg(reportform::indexOf(row.id));
        SCOPED_TRACE(name.toStdString());
        ReportWindow* w = open(ReportMode::EmployeeDetail);
        ASSERT_NE(w, nullptr);
        auto* button = child<QRadioButton>(w, name.toLatin1().constData());
        EXPECT_EQ(button->text(), QString::fromUtf8(row.captionEn));
        // A frame's buttons exclude one another, and no other.
        const std::vector<const OptionRow*> frame = reportform::optionsOf(row.frame);
        // The button's group holds exactly the options of its own frame.
        EXPECT_EQ(button->group()->buttons().size(), static_cast<qsizetype>(frame.size()));
        QTest::mouseClick(child<QRadioButton>(w, "opt1"), Qt::LeftButton); // the whole company: every frame open
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(button->isChecked());
        child<QPushButton>(w, "cmdClose")->click();
        settle();
        const auto& [key, value] = stored[reportform::indexOf(row.id)];
        // The key is looked up with a null default, so a missing write does not match the expected
        // value.
        EXPECT_EQ(ws.settings().get(SettingKey{SettingsApp::Title, "Settings", key, nullptr}), QLatin1String(value));
    }
}

TEST_F(ReportWindowTest, EnablingFollowsTheClicksAndChoicesAreRemembered)
{
    addEmployee("Adams, Ann", "ON");
    ReportWindow* w = open(ReportMode::EmployeeDetail);
    ASSERT_NE(w, nullptr);
    // One employee: no sort or filters, and no Quebec pages outside Quebec.
    EXPECT_FALSE(child<QGroupBox>(w, "fraSort")->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(w, "fraQue")->isEnabled());
    // opt0 carries the current employee's name as its caption.
    EXPECT_EQ(child<QRadioButton>(w, "opt0")->text(), QStringLiteral("Adams, Ann"));
    // Tab goes down the columns as they are seen.
    EXPECT_EQ(child<QRadioButton>(w, "opt1")->nextInFocusChain(), child<QCheckBox>(w, "chkYear0"));
    // opt7 is followed by the province combo, so Tab reaches the combo right after the button that
    // enables it.
    EXPECT_EQ(child<QRadioButton>(w, "opt7")->nextInFocusChain(), child<QComboBox>(w, "comProv"));
    QTest::mouseClick(child<QRadioButton>(w, "opt1"), Qt::LeftButton);
    EXPECT_TRUE(child<QGroupBox>(w, "fraSort")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(w, "comProv")->isEnabled());
    // opt7 is the single-province choice; picking it enables comProv, which the whole-company
    // click alone did not.
    QTest::mouseClick(child<QRadioButton>(w, "opt7"), Qt::LeftButton);
    EXPECT_TRUE(child<QComboBox>(w, "comProv")->isEnabled());
    // Checking the planning year unchecks the current year, as checkYear does.
    child<QCheckBox>(w, "chkYear1")->click();
    EXPECT_FALSE(child<QCheckBox>(w, "chkYear0")->isChecked());
    child<QPushButton>(w, "cmdClose")->click();
    settle();
    // Closing removes the window and writes the choices, which the reopened window reads back.
    EXPECT_EQ(ReportWindow::openWindow(*main), nullptr);
    EXPECT_EQ(ws.settings().get(setting::ReportEmpAll), QStringLiteral("True"));
    EXPECT_EQ(ws.settings().get(setting::ReportProvAll), QStringLiteral("False"));
    EXPECT_EQ(ws.settings().get(setting::ReportYearCurr), QStringLiteral("0"));
    w = open(ReportMode::EmployeeDetail);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->choices().entireCompany);
    EXPECT_TRUE(w->choices().yearPlan);
}

TEST_F(ReportWindowTest, RunMessages)
{
    addEmployee("Adams, Ann", "ON");
    ReportWindow* w = open(ReportMode::CompanySummaries);
    ASSERT_NE(w, nullptr);
    // The year is checked before the reports: with no year the year message comes first, and
    // nothing reaches the printer before a report is chosen.
    child<QCheckBox>(w, "chkYear0")->setChecked(false);
    w->print();
    EXPECT_EQ(ui.texts().back(), "Select either current year or planning year.");
    child<QCheckBox>(w, "chkYear0")->setChecked(true);
    w->print();
    EXPECT_EQ(ui.texts().back(), "At least one report must be selected.");
    EXPECT_EQ(printed.pageEnds, 0);
    child<QCheckBox>(w, "chkReports0")->setChecked(true);
    w->print();
    EXPECT_EQ(ui.texts().back(), "Report(s) sent to printer.");
    EXPECT_EQ(printed.pageEnds, 1);
    EXPECT_TRUE(printed.texts.contains(QStringLiteral("Adams, Ann")));
    EXPECT_TRUE(child<QPushButton>(w, "cmdPrint")->isEnabled());

    // Without a printer the user is told, and may save a PDF file instead.
    w->outputs().printer = [] { return nullptr; };
    ui.no();
    w->print();
    EXPECT_EQ(ui.texts().back(), "There is no printer on this computer. Save the report as a PDF file instead?");
    pdfPath = data.ws.file(QStringLiteral("instead.pdf"));
    ui.yes();
    w->print();
    EXPECT_TRUE(QFile::exists(pdfPath));
    EXPECT_TRUE(ui.allAnswersUsed());
}

// The run's checks and messages come first: the preview opens only when the
// first page is drawn.
TEST_F(ReportWindowTest, PreviewOpensOnlyWhenTheFirstPageIsDrawn)
{
    addEmployee("Adams, Ann", "ON");
    main->show();
    ReportWindow* w = open(ReportMode::CompanySummaries);
    ASSERT_NE(w, nullptr);
    // How many messages had been shown each time a preview came to the front.
    std::vector<std::size_t> shownBeforePreview;
    // Records how many messages had been shown each time a subwindow named Preview became active.
    // An empty list means no preview appeared.
    QObject::connect(main->mdiArea(), &QMdiArea::subWindowActivated, main.get(), [&](QMdiSubWindow* sub) {
        if (sub && sub->widget() && sub->widget()->objectName() == QLatin1String("Preview"))
            shownBeforePreview.push_back(ui.texts().size());
    });
    QTest::mouseClick(child<QPushButton>(w, "cmdPreview"), Qt::LeftButton);
    settle();
    EXPECT_EQ(ui.texts().back(), "At least one report must be selected.");
    EXPECT_TRUE(shownBeforePreview.empty());

    child<QCheckBox>(w, "chkReports0")->setChecked(true);
    // Sorting by cost adds a message, which must come before the preview appears.
    child<QRadioButton>(w, "opt13")->setChecked(true); // sorted by cost: the user is told first
    preview(w, {[&](PreviewWindow& p) { p.nextPage(); }});
    EXPECT_EQ(stepsTaken, 1u);
    ASSERT_FALSE(shownBeforePreview.empty());
    // The count at activation equals the final count, so every message, the sort notice last,
    // preceded the preview.
    EXPECT_EQ(shownBeforePreview.front(), ui.texts().size());
    EXPECT_EQ(ui.texts().back().rfind("The report will be sorted by vehicle cost.", 0), 0u);
}

TEST_F(ReportWindowTest, CancelFromTheStatusBoxStopsALongRun)
{
    // The third argument gives twelve rows, enough for a run long enough to cancel.
    addEmployee("Adams, Ann", "ON", 12);
    ReportWindow* w = open(ReportMode::DataEntryForm);
    ASSERT_NE(w, nullptr);
    // Answers are used in order: continue, cancel from the status box after three rows, then
    // confirm the cancel.
    ui.yes();                  // " 12 vehicles match the criteria you have selected. Continue?"
    ui.requestCancelAfter(3);  // Cancel in the status box after three rows
    ui.yes();                  // "Click Yes to cancel printing"
    w->print();
    EXPECT_TRUE(ui.allAnswersUsed());
    EXPECT_TRUE(shown(ui, "Printing "));
    EXPECT_FALSE(ui.statusVisible());
    // Some pages were finished but fewer than twelve, so the run stopped part way; the status box
    // is hidden again.
    EXPECT_GT(printed.pageEnds, 0);
    EXPECT_LT(printed.pageEnds, 12);
    EXPECT_EQ(ReportWindow::openWindow(*main), w); // the window stays, ready
    EXPECT_TRUE(child<QPushButton>(w, "cmdPreview")->isEnabled());
}

TEST_F(ReportWindowTest, PreviewPagesForwardAndBackThenNextEndsIt)
{
    addEmployee("Adams, Ann", "ON");
    addEmployee("Brown, Bob", "QC");
    main->show();
    ReportWindow* w = open(ReportMode::CompanySummaries);
    ASSERT_NE(w, nullptr);
    child<QCheckBox>(w, "chkReports0")->setChecked(true);
    child<QCheckBox>(w, "chkReports1")->setChecked(true);
    QStringList seen;
    bool toolBarShown = false;
    // The first step runs on page 1 and triggers Next, which draws page 2 and runs the second
    // step.
    preview(w, {
                   [&](PreviewWindow& p) {
                       seen << p.pageText();
                       toolBarShown = main->previewToolBar()->isVisible();
                       EXPECT_FALSE(previewButton(*main, "PrintPage")->isEnabled());
                       previewButton(*main, "Next")->trigger();
                   },
                   [&](PreviewWindow& p) {
                       seen << p.pageText();
                       // Stepping back shows the earlier page with its page count, "Page 1 of 2".
                       // The next step forward returns to the newest page, and one more Next past
                       // it lets the run finish.
                       p.previousPage();
                       seen << p.pageText();
                       p.zoomBy(1);
                       EXPECT_GT(p.zoom(), 1.0);
                       p.nextPage(); // back to the newest page
                       seen << p.pageText();
                       p.nextPage(); // the run goes on, and ends
                   },
               });
    EXPECT_EQ(seen, (QStringList{"Page 1", "Page 2", "Page 1 of 2", "Page 2"}));
    EXPECT_TRUE(toolBarShown);
    // After the run the preview is gone, its toolbar hidden and its actions removed, the employee
    // count label is back, and nothing reached the printer.
    EXPECT_EQ(w->preview(), nullptr);
    EXPECT_EQ(ReportWindow::openWindow(*main), w);
    EXPECT_TRUE(child<QPushButton>(w, "cmdPreview")->isEnabled());
    EXPECT_EQ(previewButton(*main, "Next"), nullptr);
    EXPECT_FALSE(main->previewToolBar()->isVisible());
    EXPECT_TRUE(main->employeeCountLabel()->isVisible());
    EXPECT_EQ(printed.canvases, 0);
}

TEST_F(ReportWindowTest, StopOrEscapeEndsThePreviewAndTheWindow)
{
    addEmployee("Adams, Ann", "ON");
    addEmployee("Brown, Bob", "ON");
    // Both Escape and the toolbar's Close end the preview after its first page and also close the
    // report window.
    for (bool escape : {false, true}) {
        ReportWindow* w = open(ReportMode::MileageLog);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(child<QRadioButton>(w, "opt1"), Qt::LeftButton);
        preview(w, {[&](PreviewWindow& p) {
                    if (escape)
                        QTest::keyClick(&p, Qt::Key_Escape);
                    else
                        previewButton(*main, "Close")->trigger();
                }});
        settle();
        EXPECT_EQ(stepsTaken, 1u);
        EXPECT_EQ(ReportWindow::openWindow(*main), nullptr) << escape;
    }
}

TEST_F(ReportWindowTest, PrintFromThePreviewPrintsTheSameChoices)
{
    addEmployee("Adams, Ann", "ON");
    ReportWindow* w = open(ReportMode::CompanySummaries);
    ASSERT_NE(w, nullptr);
    child<QCheckBox>(w, "chkReports0")->setChecked(true);
    child<QCheckBox>(w, "chkReports2")->setChecked(true);
    // Print from the preview starts a printer run with the same choices once the preview has
    // ended: one canvas with a page for each of the two reports.
    preview(w, {[&](PreviewWindow&) { previewButton(*main, "Print")->trigger(); }});
    settle(); // the printer run starts once the preview has ended
    EXPECT_EQ(printed.canvases, 1);
    EXPECT_EQ(printed.pageEnds, 2);
    EXPECT_TRUE(printed.texts.contains(QStringLiteral("Automobile Taxable Benefits Per Pay Period")));
    EXPECT_EQ(ui.texts().back(), "Report(s) sent to printer.");
    EXPECT_EQ(ReportWindow::openWindow(*main), w);
}

TEST_F(ReportWindowTest, ClosingTheWindowDuringAPreviewStopsAfterThePage)
{
    addEmployee("Adams, Ann", "ON");
    addEmployee("Brown, Bob", "ON");
    ReportWindow* w = open(ReportMode::DataEntryForm);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(child<QRadioButton>(w, "opt1"), Qt::LeftButton);
    // Closing the report window while a page is shown stops the run after that page's step, and
    // the window is gone.
    preview(w, {[&](PreviewWindow&) { child<QPushButton>(w, "cmdClose")->click(); }});
    settle();
    EXPECT_EQ(stepsTaken, 1u);
    EXPECT_EQ(ReportWindow::openWindow(*main), nullptr);
}

TEST_F(ReportWindowTest, SaveAsPdfWritesTheReports)
{
    addEmployee("Adams, Ann", "ON");
    ReportWindow* w = open(ReportMode::CompanySummaries);
    ASSERT_NE(w, nullptr);
    child<QCheckBox>(w, "chkReports0")->setChecked(true);
    pdfPath = data.ws.file(QStringLiteral("summary.pdf"));
    child<QPushButton>(w, "cmdSavePdf")->click();
    EXPECT_EQ(ui.texts().back(), "Report(s) saved in " + pdfPath.toStdString());
    QProcess p;
    // Reads the PDF back with the external pdftotext tool; "-layout" keeps line order and "-"
    // sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfPath, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished()) << "pdftotext (poppler-utils) is needed";
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Automobile Taxable Benefits Summary"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Adams, Ann")));
}

TEST_F(ReportWindowTest, ExportWritesTheChosenTables)
{
    addEmployee("Adams, Ann", "ON");
    ReportWindow* w = open(ReportMode::CompanySummaries, true);
    ASSERT_NE(w, nullptr);
    child<QCheckBox>(w, "chkReports5")->setChecked(true);
    // exportPath is not set yet, so the file dialog is cancelled and no message at all is shown.
    w->exportData(); // cancelled file dialog: nothing at all
    EXPECT_TRUE(ui.texts().empty());
    exportPath = data.ws.file(QStringLiteral("out.csv"));
    child<QPushButton>(w, "cmdExport")->click();
    EXPECT_EQ(ui.texts().back(), "Export of data is complete.");
    QFile f(exportPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(f.readAll()).contains(QStringLiteral("Adams, Ann")));
}

TEST_F(ReportWindowTest, FrenchCaptionsAndPreviewToolTips)
{
    // Setting French before the window opens makes its captions and the preview tool tips French.
    ws.session().french = true;
    addEmployee("Adams, Ann", "ON");
    ReportWindow* w = open(ReportMode::CompanySummaries);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Imprimer les rapports"));
    EXPECT_EQ(child<QPushButton>(w, "cmdPreview")->text(), QString::fromUtf8("&Aperçu"));
    child<QCheckBox>(w, "chkReports0")->setChecked(true);
    QStringList tips;
    QString caption = QStringLiteral("?");
    preview(w, {[&](PreviewWindow& p) {
                caption = p.windowTitle();
                for (const char* key : {"Next", "Close", "Print", "PrintPage"})
                    tips << previewButton(*main, key)->toolTip();
                tips << previewButton(*main, "PrintPage")->text();
                p.nextPage();
            }});
    // The preview has an empty window title. PrintPage is read twice, for its tool tip and its
    // text, which are the same.
    EXPECT_TRUE(caption.isEmpty());
    EXPECT_EQ(tips, (QStringList{"Page suivante", "Annuler", "Imprimer le rapport", "Imprimer la page",
                                 "Imprimer la page"}));
}

} // namespace
