/*
 * The report window. The constructor sets up three output providers: the printer canvas, the PDF
 * file-name prompt and the export file name. It builds the widgets from the option table and the
 * bottom-button table, then shows the remembered choices. configureForm reads the widgets into
 * Choices, lets reportform::configure correct and enable them, and shows them back; it runs on
 * option clicks and on activation of the window. runReports picks a canvas, builds the request and
 * runs the reports in the same call. For that call it sets m_running, m_flags and m_requestCancel,
 * so Stop, Print and closing can reach the run. Closing during a run cancels the run and closes
 * after it; a normal close writes the choices to the settings.
 */
#include "reportwindow.h"

#include "reportform.h"

#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "engine/provinces.h"
#include "enterastab.h"
#include "exportfile.h"
#include "mainwindow.h"
#include "previewwindow.h"
#include "printersetup.h"
#include "reports/papercanvas.h"
#include "settings/settings.h"
#include "workspace/workspace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <exception>

namespace kilvara {

namespace {

using reportform::Choices;
using reportform::OptionFrame;
using reportform::OptionRow;
using reportform::ReportOption;
using reports::QuebecPages;
using reports::RunOutput;
using reportmodel::ReportEntry;
using reportmodel::ReportMode;
using reportmodel::SortOrder;

// The reports with a box in the window: those of the company summaries.
std::vector<ReportEntry> companyReports()
{
    // Kept in registry order, which is the order of the boxes in the window and of the loops that
    // name them.
    std::vector<ReportEntry> boxes;
    for (const ReportEntry& r : reportmodel::kReports)
        if (r.mode == ReportMode::CompanySummaries)
            boxes.push_back(r);
    return boxes;
}

// Returns the English or French text as a QString, using the given language flag.
QString t(bool french, const char* en, const char* fr)
{
    return QString::fromUtf8(trIn(french, en, fr));
}

// The run's questions and messages go to the user as always; the preview
// adds its own cancel request (Stop, Print) to the status box's.
class RunInteraction : public Interaction {
public:
    // Every question and message is passed to the wrapped interaction. Only the cancel request is
    // extended, by m_cancel, which Stop and Print set through requestCancel.
    explicit RunInteraction(Interaction& inner) : m_inner(inner) {}
    void requestCancel() { m_cancel = true; }

    bool askYesNo(std::string_view p, std::string_view t, bool yes, Question q = Question::Unnamed) override
    {
        return m_inner.askYesNo(p, t, yes, q);
    }
    Reply askYesNoCancel(std::string_view p, std::string_view t, Icon i, Question q) override
    {
        return m_inner.askYesNoCancel(p, t, i, q);
    }
    bool askOkCancel(std::string_view p, std::string_view t, Icon i, Question q) override
    {
        return m_inner.askOkCancel(p, t, i, q);
    }
    Reply askAbortRetryIgnore(std::string_view p, std::string_view t, Question q) override
    {
        return m_inner.askAbortRetryIgnore(p, t, q);
    }
    void tell(std::string_view p, std::string_view t, Icon i) override { m_inner.tell(p, t, i); }
    std::optional<std::string> askText(std::string_view p, std::string_view t, std::string_view proposed,
                                       Question q) override
    {
        return m_inner.askText(p, t, proposed, q);
    }
    void statusShow(const StatusRequest& r) override
    {
        // Showing or hiding a status box clears m_cancel, so a cancel request made before a new
        // status box appears is dropped.
        m_cancel = false;
        m_inner.statusShow(r);
    }
    void statusHide() override
    {
        m_cancel = false;
        m_inner.statusHide();
    }
    void statusGauge(int percent) override { m_inner.statusGauge(percent); }
    bool cancelRequested() override
    {
        // The inner call comes before the m_cancel test, so it runs on every poll even when
        // cancellation is already requested.
        const bool inner = m_inner.cancelRequested(); // lets pending events run
        return m_cancel || inner;
    }
    void clearCancelRequest() override
    {
        m_cancel = false;
        m_inner.clearCancelRequest();
    }
    void beep() override { m_inner.beep(); }

private:
    Interaction& m_inner;
    bool m_cancel = false;
};

QGroupBox* frame(const char* name, QWidget* parent)
{
    // A titled frame with a vertical layout. Callers add their widgets through layout().
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    new QVBoxLayout(box);
    return box;
}

// Typed letters become capitals.
void capitals(QLineEdit* edit)
{
    // textEdited fires only for user typing, so setText from code does not come back here. The
    // cursor is put back because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text != text.toUpper()) {
            const int at = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(at);
        }
    });
}

} // namespace

ReportWindow* ReportWindow::openWindow(MainWindow& main)
{
    // Returns the first report window among the MDI children, or nullptr.
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<ReportWindow*>(sub->widget()))
            return w;
    return nullptr;
}

ReportWindow* ReportWindow::start(MainWindow& main, reportform::Mode mode)
{
    try {
        // Unsaved record changes are settled first. If the user chooses to stay, no window opens.
        if (!main.mayLeaveRecords())
            return nullptr;
        // Only one report window at a time. The open one is restored and activated, and no new one
        // is made.
        if (ReportWindow* open = openWindow(main)) {
            main.workspace().session().ui().tell(main.workspace().session().tr("Close current report selection window before starting another report.",
                                  "Fermer le rapport courant avant de commencer un autre rapport."),
                      {}, Icon::None);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget())) {
                sub->showNormal();
                main.mdiArea()->setActiveSubWindow(sub);
            }
            return nullptr;
        }
        Workspace& ws = main.workspace();
        const char* title = main.workspace().session().tr("Print Reports", "");
        // A run needs a current company with at least one employee; each missing case gets its own
        // message.
        if (!ws.hasCurrentCompany()) {
            main.workspace().session().ui().tell(main.workspace().session().tr("To print reports, first create a company with employees and vehicles.",
                                  "Pour imprimer des rapports, créez une compagnie avec des employés et des véhicules."),
                      title, Icon::Information);
            return nullptr;
        }
        if (ws.currentEmployeeCount() == 0) {
            main.workspace().session().ui().tell(main.workspace().session().tr("To print a report, add an employee to the current"
                                  " company or select a different company.",
                                  "Pour imprimer des rapports, ajoutez un employé à la "
                                  "compagnie courante ou choisissez une autre compagnie."),
                      title, Icon::Information);
            return nullptr;
        }
        auto* window = new ReportWindow(main, mode);
        QMdiSubWindow* sub = main.showChild(window);
        sub->setWindowTitle(window->windowTitle());
        // Activation re-reads the current company and employee, which may have changed in other
        // windows. During a run it is skipped, so the widgets the run reads stay as they are.
        connect(main.mdiArea(), &QMdiArea::subWindowActivated, window, [window, sub](QMdiSubWindow* active) {
            if (active == sub && !window->isRunning())
                window->configureForm();
        });
        window->configureForm();
        main.loadOpenWindowsList();
        // In the export window Print is hidden, so focus stays where it is.
        if (window->m_cmdPrint->isVisible())
            window->m_cmdPrint->setFocus();
        return window;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(main.workspace().session(), "PrintReports.Start", {}, ErrorInfo{5, e.what()});
        return nullptr;
    }
}

ReportWindow::ReportWindow(MainWindow& main, reportform::Mode mode)
    : m_main(main), m_ws(main.workspace()), m_mode(mode)
{
    setObjectName(QStringLiteral("PrintReports"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(reportmodel::reportWindowTitle(mode.report, mode.isExport, m_ws.session().french));
    // Returns nullptr when there is no printer; canvasFor then offers a PDF file instead.
    m_outputs.printer = []() -> std::unique_ptr<reports::Canvas> {
        if (!printerAvailable())
            return nullptr;
        return std::make_unique<reports::PrinterCanvas>(currentPrinterName());
    };
    m_outputs.pdfFileName = [this] {
        // A function-local static, so the last PDF folder is shared by every report window for the
        // rest of the program's run. It is seeded from the export folder setting on first use and
        // falls back to the home folder when unset or missing.
        static QString folder;
        if (folder.isEmpty())
            folder = m_ws.settings().get(setting::ExportDir);
        if (folder.isEmpty() || !QDir(folder).exists())
            folder = QDir::homePath();
        QString path = QFileDialog::getSaveFileName(this, t(m_ws.session().french, "Save as PDF", "Enregistrer en PDF"),
                                                    QDir(folder).filePath(QStringLiteral("report.pdf")),
                                                    t(m_ws.session().french, "PDF Files (*.pdf)", "Fichiers PDF (*.pdf)"));
        if (path.isEmpty())
            return path;
        // Example: "summary" becomes "summary.pdf", while "a.PDF" is kept as is.
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        // The folder is remembered only when a file was chosen; Cancel returns before this.
        folder = QFileInfo(path).absolutePath();
        return path;
    };
    m_outputs.exportFileName = [this] { return getExportFileName(m_ws.session(), m_ws.settings(), exportFileDialog(this)); };
    build();
    // The remembered choices are shown before captions and visibility. Enabling is applied later,
    // by the configureForm call in start().
    showChoices(reportform::readChoices(m_ws.settings(), mode));
    applyCaptions();
    EnterAsTab::install(this);
}

ReportWindow::~ReportWindow() = default;

PreviewWindow* ReportWindow::preview() const
{
    return m_preview;
}

// A button of the window's bottom row.
struct ReportWindow::PushButton {
    const char* name;
    const char* captionEn;
    const char* captionFr;
    // Pointer to the member that receives the created button, so build() and applyCaptions() reach
    // it through the table.
    QPushButton* ReportWindow::*button;
    void (ReportWindow::*click)();
    bool printing; // a printer's button: hidden in the export window
};

std::span<const ReportWindow::PushButton> ReportWindow::pushButtons()
{
    static const PushButton buttons[] = {
        {"cmdExport", "&Export", "&Exporter", &ReportWindow::m_cmdExport, &ReportWindow::exportData, false},
        {"cmdPrint", "&Print", "&Imprimer", &ReportWindow::m_cmdPrint, &ReportWindow::print, true},
        {"cmdPreview", "P&review", "&Aperçu", &ReportWindow::m_cmdPreview, &ReportWindow::previewReports, true},
        {"cmdSavePdf", "Save as P&DF", "Enregistrer en &PDF", &ReportWindow::m_cmdSavePdf, &ReportWindow::savePdf,
         true},
        {"cmdPrinterSetup", "Printer &Setup", "&Configuration", &ReportWindow::m_cmdPrinterSetup,
         &ReportWindow::printerSetup, true},
        {"cmdClose", "&Close", "&Fermer", &ReportWindow::m_cmdClose, &ReportWindow::closeWindow, false},
    };
    // Table order is the left-to-right order of the button row and of the tab chain.
    return buttons;
}

void ReportWindow::closeWindow()
{
    // Closing the subwindow also takes its frame away; closeEvent still runs and may refuse.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void ReportWindow::makeOptions()
{
    // The option buttons from their table, the buttons of a frame in one
    // group.
    std::map<OptionFrame, QButtonGroup*> groups;
    // Buttons are created in enum order, so m_opt[i] is the button of ReportOption i and its
    // object name is "opt" followed by i.
    for (std::size_t i = 0; i < reportform::kReportOptionCount; ++i) {
        const OptionRow& row = reportform::optionRow(static_cast<ReportOption>(i));
        m_opt[i] = new QRadioButton(this);
        m_opt[i]->setObjectName(QStringLiteral("opt%1").arg(i));
        // clicked fires only for user clicks, so the setChecked calls of showChoices do not start
        // configureForm again.
        connect(m_opt[i], &QRadioButton::clicked, this, &ReportWindow::configureForm);
        // One exclusive group per frame, created the first time the frame appears.
        QButtonGroup*& group = groups[row.frame];
        if (!group)
            group = new QButtonGroup(this);
        group->addButton(m_opt[i]);
    }
}

// The province box and the department box beside their options.
void ReportWindow::makeFilterBoxes()
{
    m_comProv = new QComboBox(this);
    m_comProv->setObjectName(QStringLiteral("comProv"));
    m_comProv->setEditable(true);
    m_comProv->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& code : provinceCodes())
        m_comProv->addItem(QString::fromStdString(code));
    // Province codes are two letters; capitals() makes them upper case as typed.
    m_comProv->lineEdit()->setMaxLength(2);
    m_comProv->setMinimumContentsLength(3);
    m_comProv->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    capitals(m_comProv->lineEdit());
    // Lets eventFilter check the code when the box loses focus.
    m_comProv->installEventFilter(this);
    m_txtDept = new QLineEdit(this);
    m_txtDept->setObjectName(QStringLiteral("txt0"));
    m_txtDept->setMaxLength(6);
    // Wide enough for seven wide letters plus 12 pixels of margin, for the six-character
    // department.
    m_txtDept->setMaximumWidth(m_txtDept->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWW")) + 12);
    capitals(m_txtDept);
}

void ReportWindow::build()
{
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    makeOptions();
    // A frame's buttons one under the other; tab follows them.
    QList<QWidget*> order;
    const auto optionFrame = [this, &order](const char* name, OptionFrame f) {
        QGroupBox* box = frame(name, this);
        // Buttons come in table order, which is also the tab order.
        for (QRadioButton* b : buttons(f)) {
            box->layout()->addWidget(b);
            order << b;
        }
        return box;
    };

    m_fraEmployees = optionFrame("fraEmployees", OptionFrame::Employees);
    m_lblCompanyName = new QLabel(m_fraEmployees);
    m_lblCompanyName->setObjectName(QStringLiteral("lblCompanyName"));
    m_lblCompanyName->setWordWrap(true);
    m_fraEmployees->layout()->addWidget(m_lblCompanyName);
    left->addWidget(m_fraEmployees);

    m_fraYear = frame("fraYear", this);
    for (int i = 0; i < 2; ++i) {
        m_chkYear[i] = new QCheckBox(m_fraYear);
        m_chkYear[i]->setObjectName(QStringLiteral("chkYear%1").arg(i));
        m_fraYear->layout()->addWidget(m_chkYear[i]);
        order << m_chkYear[i];
        // Checking one year unchecks the other. Unchecking never checks the other, so both can be
        // off.
        connect(m_chkYear[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            if (checked)
                m_chkYear[1 - i]->setChecked(false);
            configureForm();
        });
    }
    left->addWidget(m_fraYear);

    m_fraQue = optionFrame("fraQue", OptionFrame::Quebec);
    left->addWidget(m_fraQue);

    m_fraReports = frame("fraReports", this);
    // A box for each company report, in the order of the registry; each mode
    // shows its own (applyCaptions).
    for (const ReportEntry& r : companyReports()) {
        // Stored by the report's registry index, which is where box() looks.
        QCheckBox*& box = m_chkReports[reportmodel::indexOf(r.id)];
        box = new QCheckBox(m_fraReports);
        box->setObjectName(QStringLiteral("chkReports%1").arg(reportmodel::indexOf(r.id)));
        m_fraReports->layout()->addWidget(box);
        order << box;
    }
    left->addWidget(m_fraReports);
    left->addStretch(1);

    m_fraSort = optionFrame("fraSort", OptionFrame::Sort);
    right->addWidget(m_fraSort);

    makeFilterBoxes();
    // "All ..." above, and the option that picks one beside its box.
    const auto filterFrame = [this, right, &order](const char* name, OptionFrame f, QWidget* box) {
        QGroupBox* g = frame(name, this);
        const std::vector<QRadioButton*> pair = buttons(f);
        // pair[0] is the "All" button and pair[1] the one beside the box; this follows the table's
        // order within the Provinces and Departments frames.
        g->layout()->addWidget(pair[0]);
        auto* row = new QHBoxLayout;
        row->addWidget(pair[1]);
        row->addWidget(box);
        row->addStretch(1);
        static_cast<QVBoxLayout*>(g->layout())->addLayout(row);
        right->addWidget(g);
        order << pair[0] << pair[1] << box;
        return g;
    };
    m_fraProv = filterFrame("fraProv", OptionFrame::Provinces, m_comProv);
    m_fraDept = filterFrame("fraDept", OptionFrame::Departments, m_txtDept);
    right->addStretch(1);

    m_chkCombined = new QCheckBox(this);
    m_chkCombined->setObjectName(QStringLiteral("chkCombined"));
    m_chkBlankForm = new QCheckBox(this);
    m_chkBlankForm->setObjectName(QStringLiteral("chkBlankForm"));

    auto* printerRow = new QHBoxLayout;
    m_lblPrinter = new QLabel(this);
    m_lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    m_txtCurrentPrinter = new QLineEdit(this);
    m_txtCurrentPrinter->setObjectName(QStringLiteral("txtCurrentPrinter"));
    m_txtCurrentPrinter->setReadOnly(true);
    m_txtCurrentPrinter->setFocusPolicy(Qt::NoFocus);
    m_lblPrinter->setBuddy(m_txtCurrentPrinter);
    printerRow->addWidget(m_lblPrinter);
    printerRow->addWidget(m_txtCurrentPrinter, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    for (const PushButton& row : pushButtons()) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(row.name));
        b->setAutoDefault(false);
        buttonRow->addWidget(b);
        // The row's member function becomes the click slot.
        connect(b, &QPushButton::clicked, this, row.click);
        this->*row.button = b;
    }

    // Tab goes down the left column, then down the right one, then below.
    order << m_chkCombined << m_chkBlankForm << m_cmdExport << m_cmdPrint << m_cmdPreview << m_cmdSavePdf
          << m_cmdPrinterSetup << m_cmdClose;
    // Chains each widget to the next one in the list.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(m_chkCombined);
    layout->addWidget(m_chkBlankForm);
    layout->addLayout(printerRow);
    layout->addLayout(buttonRow);
    layout->addStretch(1);
}

void ReportWindow::applyCaptions()
{
    const ReportMode report = m_mode.report;
    const bool company = report == ReportMode::CompanySummaries;
    const bool isExport = m_mode.isExport;
    m_fraEmployees->setTitle(company ? t(m_ws.session().french, "Selected Company", "Compagnie sélectionnée") : t(m_ws.session().french, "Employees", "Employés"));
    m_fraYear->setTitle(t(m_ws.session().french, "Taxation Year", "Année fiscale"));
    // The planning year is taxYear() + 1; for example 2024 gives 2025.
    m_chkYear[0]->setText(t(m_ws.session().french, "Current year (", "L'année courante (") + QString::number(m_ws.taxYear()) + QLatin1Char(')'));
    m_chkYear[1]->setText(t(m_ws.session().french, "Planning year (", "L'année prochaine (") + QString::number(m_ws.taxYear() + 1) + QLatin1Char(')'));
    m_fraSort->setTitle(t(m_ws.session().french, "Sort Employees By", "Trier les employés par :"));
    // The current employee's button has no caption in the table. configureForm gives it the
    // employee's name.
    for (const OptionRow& row : reportform::kReportOptions)
        if (row.captionEn)
            option(row.id)->setText(t(m_ws.session().french, row.captionEn, row.captionFr));
    m_fraProv->setTitle(t(m_ws.session().french, "Provinces", "Provinces"));
    m_fraDept->setTitle(t(m_ws.session().french, "Departments", "Départements"));
    m_fraQue->setTitle(t(m_ws.session().french, "Quebec Employees", "Employés du Québec"));
    m_fraReports->setTitle(isExport ? t(m_ws.session().french, "Data to Export", "Données à exporter")
                                    : t(m_ws.session().french, "Reports to Print", "Rapports à imprimer"));
    for (const ReportEntry& r : companyReports())
        box(r.id)->setText(reportmodel::reportTitle(r.id, m_ws.session().french));
    m_chkCombined->setText(t(m_ws.session().french, "Combine vehicles where possible", "Combiner les véhicules, si applicable"));
    m_chkBlankForm->setText(report == ReportMode::EmployeeDetail ? t(m_ws.session().french, "Print election forms", "Imprimer les formulaires choisis")
                                        : t(m_ws.session().french, "Print a single blank form", "Imprimer un formulaire blanc"));
    m_lblPrinter->setText(t(m_ws.session().french, "Printer:", "Imprimante :"));
    m_txtCurrentPrinter->setText(currentPrinterDescription(m_ws.session()));
    for (const PushButton& row : pushButtons())
        (this->*row.button)->setText(t(m_ws.session().french, row.captionEn, row.captionFr));

    // The company summaries hide the employee buttons and show the company name instead.
    for (QRadioButton* b : buttons(OptionFrame::Employees))
        b->setVisible(!company);
    m_lblCompanyName->setVisible(company);
    m_fraQue->setVisible(report == ReportMode::EmployeeDetail);
    m_fraReports->setVisible(company);
    m_chkBlankForm->setVisible(!company);
    m_cmdExport->setVisible(company);
    for (const ReportEntry& r : companyReports())
        box(r.id)->setVisible(reportform::boxShown(m_mode, r));
    m_lblPrinter->setVisible(!isExport);
    m_txtCurrentPrinter->setVisible(!isExport);
    // Only the printing buttons are hidden in the export window; Export and Close stay.
    for (const PushButton& row : pushButtons())
        if (row.printing)
            (this->*row.button)->setVisible(!isExport);
}

std::vector<QRadioButton*> ReportWindow::buttons(OptionFrame frame) const
{
    std::vector<QRadioButton*> list;
    for (const OptionRow* row : reportform::optionsOf(frame))
        list.push_back(option(row->id));
    return list;
}

void ReportWindow::checkOne(OptionFrame frame, const std::function<bool(const OptionRow&)>& on)
{
    const std::vector<const OptionRow*> rows = reportform::optionsOf(frame);
    // Exclusivity is switched off while the buttons are set. An exclusive group does not let its
    // checked button be unchecked, so a frame could not be shown with none on.
    QButtonGroup* group = option(rows.front()->id)->group();
    if (group)
        group->setExclusive(false);
    for (const OptionRow* row : rows)
        option(row->id)->setChecked(on(*row));
    if (group)
        group->setExclusive(true);
}

void ReportWindow::showChoices(const Choices& c)
{
    checkOne(OptionFrame::Employees,
             [&](const OptionRow& r) { return (r.id == ReportOption::EntireCompany) == c.entireCompany; });
    // A Quebec or sort choice of none leaves every button of its frame off.
    checkOne(OptionFrame::Quebec, [&](const OptionRow& r) { return c.quebec == r.quebec; });
    checkOne(OptionFrame::Sort, [&](const OptionRow& r) { return c.sort == r.sort; });
    checkOne(OptionFrame::Provinces,
             [&](const OptionRow& r) { return (r.id == ReportOption::AllProvinces) == c.provAll; });
    checkOne(OptionFrame::Departments,
             [&](const OptionRow& r) { return (r.id == ReportOption::AllDepartments) == c.deptAll; });
    for (const ReportEntry& r : companyReports())
        box(r.id)->setChecked(c.reports[r.id]);
    m_chkCombined->setChecked(c.combined);
    m_chkYear[0]->setChecked(c.yearCur);
    m_chkYear[1]->setChecked(c.yearPlan);
    m_comProv->setCurrentText(c.province);
    m_txtDept->setText(c.department);
    m_chkBlankForm->setChecked(c.blankForm);
}

Choices ReportWindow::choices() const
{
    Choices c;
    c.entireCompany = option(ReportOption::EntireCompany)->isChecked();
    // Stays none when no button of the frame is on.
    c.quebec.reset();
    for (const OptionRow* row : reportform::optionsOf(OptionFrame::Quebec))
        if (option(row->id)->isChecked())
            c.quebec = row->quebec;
    c.sort.reset();
    for (const OptionRow* row : reportform::optionsOf(OptionFrame::Sort))
        if (option(row->id)->isChecked())
            c.sort = row->sort;
    // Taken from the Select button, so with neither button on the province filter reads as all
    // provinces; the same holds for departments.
    c.provAll = !option(ReportOption::SelectProvince)->isChecked();
    c.deptAll = !option(ReportOption::EnterDepartment)->isChecked();
    for (const ReportEntry& r : companyReports())
        c.reports[r.id] = box(r.id)->isChecked();
    c.combined = m_chkCombined->isChecked();
    c.yearCur = m_chkYear[0]->isChecked();
    c.yearPlan = m_chkYear[1]->isChecked();
    // The province is normalized here; the department is trimmed only when the request is built.
    c.province = m_comProv->currentText().trimmed().toUpper();
    c.department = m_txtDept->text();
    c.blankForm = m_chkBlankForm->isChecked();
    return c;
}

void ReportWindow::configureForm()
{
    try {
        // Without a current company nothing is read or changed.
        if (!m_ws.hasCurrentCompany())
            return;
        reportform::Context context;
        if (const auto employee = m_ws.currentEmployee())
            context.currentEmployeeInQuebec = employee->Prov == "QC";
        context.quebecEmployees =
            m_ws.quebecEmployeeCount(m_ws.currentCompanyNumber());
        option(ReportOption::Employee)->setText(m_ws.currentEmployeeName());
        m_lblCompanyName->setText(m_ws.currentCompanyName());
        Choices c = choices();
        // configure may change the choices, so they are shown again before enabling is applied.
        const reportform::Enabling e = reportform::configure(m_mode, c, context);
        showChoices(c);
        for (QWidget* w : std::initializer_list<QWidget*>{m_fraSort, m_fraProv, m_fraDept})
            w->setEnabled(e.filters);
        m_fraQue->setEnabled(e.quebec);
        for (const ReportEntry& r : companyReports())
            if (r.quebecOnly)
                box(r.id)->setEnabled(e.qstReport);
        m_comProv->setEnabled(e.provinceBox);
        m_txtDept->setEnabled(e.departmentBox);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "PrintReports.ConfigureForm", {}, errorInfoOf(e));
    }
}

bool ReportWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A province box cannot be left with a text that is not a province code.
    if (watched == m_comProv && event->type() == QEvent::FocusOut) {
        const QString code = m_comProv->currentText().trimmed().toUpper();
        // An empty box is allowed. A text that is not a province code beeps and takes focus back.
        if (!code.isEmpty() && !isProvCode(code.toStdString())) {
            m_ws.session().ui().beep();
            // Deferred to the event loop, since focus is still moving away while FocusOut is
            // handled. The event itself still goes on to the base class.
            QTimer::singleShot(0, m_comProv, [box = m_comProv] {
                box->setFocus();
                box->lineEdit()->selectAll();
            });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReportWindow::setIdle(bool idle)
{
    m_cmdPrint->setEnabled(idle);
    m_cmdPreview->setEnabled(idle);
    m_cmdSavePdf->setEnabled(idle);
    m_cmdExport->setEnabled(idle);
    m_cmdPrinterSetup->setEnabled(idle);
    // Focus goes back to Print only when it is shown; the export window hides it.
    if (idle && m_cmdPrint->isVisible())
        m_cmdPrint->setFocus();
}

void ReportWindow::print()
{
    runReports(RunOutput::Printer);
}

void ReportWindow::previewReports()
{
    runReports(RunOutput::Preview);
}

void ReportWindow::savePdf()
{
    runReports(RunOutput::File);
}

void ReportWindow::printerSetup()
{
    try {
        if (kilvara::printerSetup(m_ws.session(), this))
            m_txtCurrentPrinter->setText(currentPrinterDescription(m_ws.session()));
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "PrintReports.cmdPrinterSetup_Click", {}, ErrorInfo{5, e.what()});
    }
}

std::unique_ptr<reports::Canvas> ReportWindow::canvasFor(RunOutput output, QString& fileName)
{
    if (output == RunOutput::Printer) {
        // The printer provider returns nullptr when there is no printer.
        if (auto printer = m_outputs.printer())
            return printer;
        // Never a silent failure: without a printer the pages can go to a file.
        if (!confirm(m_ws.session(), m_ws.session().tr("There is no printer on this computer. Save the report as a PDF file instead?",
                                 "Il n'y a aucune imprimante sur cet ordinateur. Voulez-vous enregistrer le rapport "
                                 "en fichier PDF?"),
                     {}, Question::SaveReportAsPdf))
            return nullptr;
    }
    // Reached by File output and by a Printer output whose PDF fallback was confirmed. An empty
    // name (dialog cancelled) means no canvas.
    fileName = m_outputs.pdfFileName();
    if (fileName.isEmpty())
        return nullptr;
    return std::make_unique<reports::PdfCanvas>(fileName);
}

void ReportWindow::openPreview(PreviewCanvas& canvas)
{
    m_preview = new PreviewWindow(m_main, canvas);
    // Stop cancels the run and marks it cancelled, so after the run the window closes too.
    connect(m_preview, &PreviewWindow::stopRequested, this, [this] {
        m_requestCancel();
        m_flags->printCancelled = true;
    });
    // Print only cancels. The flag makes runReports start a printer run once this run has ended.
    connect(m_preview, &PreviewWindow::printRequested, this, [this] {
        m_printAfterPreview = true;
        m_requestCancel();
    });
}

void ReportWindow::runReports(RunOutput output)
{
    // The run lets events run while it waits and polls, so a second click can arrive during a run
    // and is ignored.
    if (m_running)
        return;
    m_printAfterPreview = false;
    reports::RunFlags flags;
    // Lives only for this call. m_requestCancel refers to it and is cleared before the function
    // returns.
    RunInteraction runUi(m_ws.session().ui());
    PreviewCanvas previewCanvas;
    try {
        std::unique_ptr<reports::Canvas> paper;
        QString fileName;
        if (output != RunOutput::Preview) {
            paper = canvasFor(output, fileName);
            if (!paper)
                return;
            // A file name from a Printer request means the PDF fallback was chosen, so the run is
            // treated as File output.
            if (!fileName.isEmpty())
                output = RunOutput::File;
        }
        reports::Canvas& canvas = paper ? *paper : static_cast<reports::Canvas&>(previewCanvas);
        reports::ReportRequest request = reportform::reportRequest(
            m_mode, choices(), static_cast<qint32>(m_ws.hasCurrentEmployee() ? m_ws.currentEmployeeNumber() : 0));
        request.output = output;
        request.fileName = fileName;

        // The scope object lasts to the end of the try block and takes runUi, so Stop and Print
        // reach the run through it.
        SessionScope scope(m_ws.session(), runUi, m_ws.session().french);
        m_running = true;
        m_flags = &flags;
        m_requestCancel = [&runUi] { runUi.requestCancel(); };
        setIdle(false);
        if (output == RunOutput::Preview)
            previewCanvas.openOnFirstReport([this, &previewCanvas] { openPreview(previewCanvas); });
        reports::runReports(m_ws, request, canvas, flags);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "PrintReports.cmdPrint_Click", {}, ErrorInfo{5, e.what()});
    }
    // The preview is closed after the run whether it ended normally or by an error.
    if (m_preview) {
        m_preview->closePreview();
        m_preview = nullptr;
    }
    m_running = false;
    m_flags = nullptr;
    m_requestCancel = {};
    setIdle(true);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Activates this window again after the preview was on top.
    if (sub)
        m_main.mdiArea()->setActiveSubWindow(sub);
    emit runFinished();
    if (m_printAfterPreview) {
        // The preview has ended; the same choices now go to the printer.
        m_printAfterPreview = false;
        // Deferred so that this call returns first and m_running is already false when print()
        // starts.
        QTimer::singleShot(0, this, &ReportWindow::print);
        return;
    }
    // After Stop, or a close refused during the run, the Close button is clicked once the run has
    // unwound.
    if (flags.printCancelled || m_closeAfterRun)
        QTimer::singleShot(0, m_cmdClose, &QPushButton::click);
}

void ReportWindow::exportData()
{
    if (m_running)
        return;
    try {
        const QString path = m_outputs.exportFileName();
        if (path.isEmpty())
            return;
        const auto company = m_ws.currentCompany();
        // No current company means no export and no message.
        if (!company)
            return;
        m_running = true;
        setIdle(false);
        // m_flags and m_requestCancel are not set during an export, so cancelRun does nothing
        // during it.
        exchange::runExport(m_ws, *company, reportform::exportRequest(choices(), path));
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "PrintReports.cmdExport_Click", {}, errorInfoOf(e));
    }
    m_running = false;
    setIdle(true);
    emit runFinished();
}

void ReportWindow::cancelRun()
{
    // Without a running report nothing can be cancelled; during an export a close is ignored and
    // does not close afterwards.
    if (!m_flags)
        return;
    m_flags->printCancelled = true;
    m_closeAfterRun = true;
    // A preview waiting at a page end is released, so the report goes on and sees the cancelled
    // flag.
    if (m_preview)
        m_preview->release();
}

void ReportWindow::closeEvent(QCloseEvent* event)
{
    // During a run closing stops it instead: the report being drawn goes
    // to its end, and the window closes when the run has ended.
    if (m_running) {
        // The close is refused now. cancelRun sets m_closeAfterRun, and the window closes when the
        // run ends.
        event->ignore();
        cancelRun();
        return;
    }
    try {
        // A failed write is reported, but the window still closes.
        reportform::writeChoices(m_ws.settings(), m_mode, choices());
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "PrintReports.Form_Unload", {}, ErrorInfo{5, e.what()});
    }
    event->accept();
}

void ReportWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape takes the same path as the Close button.
        m_cmdClose->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kilvara
