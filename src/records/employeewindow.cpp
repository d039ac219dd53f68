/*
 * Builds and runs the employee window inside a RecordWindow. It has the employee's boxes, province
 * and language lists and check boxes, the "Taxable Benefit" and per-pay panels, and the employee's
 * vehicle list, all filled from the RecordService. loadFields copies the stored employee into the
 * widgets with m_loading set, so the change signals that check it do not recalculate or move
 * during the copy. showTB then recalculates the panels from what is typed, not from what is
 * stored, through benefitPanel. updateRecord applies the salesperson rule before saving. Moving in
 * the vehicle list, opening and deleting vehicles go through records(), and focus leaving a box
 * reaches leaveBox through eventFilter.
 */
#include "employeewindow.h"

#include "companyrules.h"
#include "employeerules.h"
#include "entry.h"
#include "records.h"
#include "windowboxes.h"

#include "core/session.h"
#include "core/taxyear.h"
#include "engine/provinces.h"
#include "engine/taxyear.h"
#include "settings/qtconvert.h"
#include "windows/captionfix.h"
#include "windows/mainwindow.h"
#include "workspace/recordservice.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace kilvara {

namespace {
using F = EmployeeField;

// A right-aligned framed label for one amount. Its minimum width is the width of kFigure's sample
// text, so an empty or short figure does not narrow its column.
QLabel* figure(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QLatin1String(boxrows::kFigure.sample)));
    return l;
}

QLabel* heading(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
} // namespace

// The boxes are made from the table before the layouts, because placeBoxes puts them into the top
// grid and the per-pay grid built below.
EmployeeWindow::EmployeeWindow(Records& records, QWidget* parent)
    : RecordWindow(records, "Employee", EmployeeLevel, parent)
{
    setWindowTitle(QStringLiteral("Employee Information[*]"));
    buildToolBar({"New", "Save", "Print", "", "Companies", "Vehicles", "", "Delete", "", "First", "Previous", "Next",
                  "Last"});
    makeBoxes(boxTraits(kEmployeeBoxes));
    // textEdited fires only for the user's typing, not for setText during a load, so each
    // keystroke in a non-text box redraws the panels.
    for (std::size_t i = 0; i < kEmployeeFieldCount; ++i) {
        // The panels follow the figures as they are typed.
        if (kindAt(i) != BoxKind::Text)
            connect(boxAt(i), &QLineEdit::textEdited, this, [this] { guarded("txt_Change", [this] { showTB(0); }); });
    }
    QGridLayout* top = buildTop();
    QGroupBox* tbFrame = buildBenefitPanel();
    auto* ppFrame = new QGroupBox(QStringLiteral("Taxable Benefit Per Pay Period"), body());
    ppFrame->setObjectName(QStringLiteral("fraPerPay"));
    auto* pg = new QGridLayout(ppFrame);
    // The table's boxes go into both grids first, and buildPerPayPanel then adds headings and
    // figures into the same per-pay grid around them.
    placeBoxes({top, pg});
    buildPerPayPanel(pg);
    buildVehicleList();

    auto* v = new QVBoxLayout(body());
    v->setContentsMargins(12, 8, 12, 12);
    v->addLayout(top);
    v->addWidget(tbFrame);
    v->addWidget(ppFrame);
    v->addWidget(m_vehiclesHeading);
    // The list takes the window's extra height.
    v->addWidget(m_vehicles, 1);

    setTabChain({box(F::FileNumber), box(F::Department), box(F::Name), m_prov, m_salesperson, m_language, m_optional,
                 m_combined, box(F::PayPeriods), box(F::PayPeriodsToDateCur), box(F::PayPeriodsToDatePlan),
                 box(F::TBIncludedCur), box(F::TBIncludedQCur), box(F::TBIncludedPlan), box(F::TBIncludedQPlan),
                 m_vehicles, m_refresh});
    // Each widget is built and placed before finishSetup is called.
    finishSetup();
}

QGridLayout* EmployeeWindow::buildTop()
{
    QWidget* b = body();
    m_prov = new QComboBox(b);
    m_prov->setObjectName(QStringLiteral("comProv"));
    // The province can be typed, but NoInsert never adds a typed code to the list. A code that is
    // not a province is refused by editsOK and by leaveBox.
    m_prov->setEditable(true);
    m_prov->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& code : provinceCodes())
        m_prov->addItem(QString::fromStdString(code));
    m_prov->lineEdit()->setMaxLength(2);
    setUpperCase(m_prov);
    watch(m_prov);
    // currentTextChanged also fires for setCurrentText in loadFields, and the m_loading check
    // keeps that from recalculating.
    connect(m_prov, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            guarded("comProv_Change", [this] { showTB(0); });
    });
    m_language = new QComboBox(b);
    m_language->setObjectName(QStringLiteral("comLanguage"));
    m_language->addItems(languageItems(m_session));
    // No language is chosen until loadFields picks the employee's, company's or working language.
    m_language->setCurrentIndex(-1);
    watch(m_language);
    m_salesperson = new QCheckBox(QStringLiteral("Salesperson"), b);
    m_salesperson->setObjectName(QStringLiteral("chkSalesperson"));
    m_optional = new QCheckBox(QStringLiteral("Use optional calculation, if beneficial"), b);
    m_optional->setObjectName(QStringLiteral("chkUseOptionalCalc"));
    m_combined = new QCheckBox(QStringLiteral("Show combined vehicles"), b);
    m_combined->setObjectName(QStringLiteral("chkMultipleVehicle"));
    // Ticking any of the three boxes reconfigures with calcMode 0, which redraws every figure and
    // not just the selected vehicle's.
    for (QCheckBox* c : {m_salesperson, m_optional, m_combined})
        watch(c, [this] { configure(0); });
    m_refresh = new QPushButton(QStringLiteral("Refresh Calculations"), b);
    m_refresh->setObjectName(QStringLiteral("cmdRefreshCalcs"));
    connect(m_refresh, &QPushButton::clicked, this, &EmployeeWindow::refreshCalculations);

    auto label = [b](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, b);
        l->setBuddy(buddy);
        return l;
    };
    // The file number, department and name are placed from the table.
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(10);
    top->addWidget(m_refresh, 0, 5, Qt::AlignRight);
    top->addWidget(label(QStringLiteral("Province of employment"), m_prov), 2, 0);
    top->addWidget(m_prov, 2, 1);
    top->addWidget(m_salesperson, 2, 2, 1, 2);
    top->addWidget(label(QStringLiteral("Language (E / F)"), m_language), 3, 0);
    top->addWidget(m_language, 3, 1);
    top->addWidget(m_optional, 4, 0, 1, 2);
    top->addWidget(m_combined, 4, 2, 1, 3);
    // Column 4 takes the spare width, which keeps the Refresh button at the right edge in column
    // 5.
    top->setColumnStretch(4, 1);
    return top;
}

// The "Taxable Benefit" panel.
QGroupBox* EmployeeWindow::buildBenefitPanel()
{
    auto* tbFrame = new QGroupBox(QStringLiteral("Taxable Benefit"), body());
    tbFrame->setObjectName(QStringLiteral("fraTB"));
    auto* tg = new QGridLayout(tbFrame);
    // lblTB1 to lblTB8 are made in order here and placed by tbLabel below.
    for (int i = 0; i < 8; ++i)
        m_tb[static_cast<std::size_t>(i)] = figure(tbFrame, QStringLiteral("lblTB%1").arg(i + 1));
    // Heads 0 to 3 are the Federal and Quebec pairs under the single and combined groups, and
    // heads 4 and 5 each span two of those columns.
    const char* heads[6] = {"Federal", "Quebec", "Federal", "Quebec", "Single Vehicle", "Combined Vehicles"};
    for (int i = 0; i < 6; ++i) {
        m_tbHead[static_cast<std::size_t>(i)] = heading(tbFrame, QLatin1String(heads[i]));
        m_tbHead[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("lblTBHead%1").arg(i + 1));
    }
    // The current year is the workspace's tax year, and the planning year is the next one.
    m_yearRows[0] = new QLabel(QStringLiteral("Current year (%1)").arg(QString::number(workspace().taxYear())), tbFrame);
    m_yearRows[1] = new QLabel(QStringLiteral("Planning year (%1)").arg(QString::number(workspace().taxYear() + 1)), tbFrame);
    tg->addWidget(m_tbHead[4], 0, 1, 1, 2);
    tg->addWidget(m_tbHead[5], 0, 3, 1, 2);
    for (int i = 0; i < 4; ++i)
        tg->addWidget(m_tbHead[static_cast<std::size_t>(i)], 1, 1 + i);
    // Label 1 + col*2 + y puts odd labels on the current-year row and even labels on the planning
    // row. For example, combined Quebec for the planning year is col 3 and y 1, which gives
    // lblTB8.
    for (int y = 0; y < 2; ++y) {
        tg->addWidget(m_yearRows[static_cast<std::size_t>(y)], 2 + y, 0);
        // lblTB(1)/(2) single federal, (3)/(4) single Quebec, (5)/(6) combined federal, (7)/(8) combined Quebec.
        for (int col = 0; col < 4; ++col)
            tg->addWidget(tbLabel(1 + col * 2 + y), 2 + y, 1 + col);
    }
    // A planning year without published rates says whose rates it uses.
    if (const std::string notice = planRatesNotice(workspace().tables(), m_session.languageCode()); !notice.empty()) {
        // The notice is added only when planRatesNotice gives text, and it spans all six columns
        // of row 4.
        auto* planRates = new QLabel(QString::fromStdString(notice), tbFrame);
        planRates->setObjectName(QStringLiteral("lblPlanRates"));
        tg->addWidget(planRates, 4, 0, 1, 6);
    }
    tg->setColumnStretch(5, 1);
    return tbFrame;
}

// The "Taxable Benefit Per Pay Period" panel around its boxes: the year
// headings and the rows of figures.
void EmployeeWindow::buildPerPayPanel(QGridLayout* pg)
{
    // pg was made on the per-pay group box, so its parent widget is that frame.
    QWidget* ppFrame = pg->parentWidget();
    m_perPayYears[0] = heading(ppFrame, QString::number(workspace().taxYear()));
    m_perPayYears[1] = heading(ppFrame, QString::number(workspace().taxYear() + 1));
    pg->addWidget(m_perPayYears[0], 1, 1);
    pg->addWidget(m_perPayYears[1], 1, 3);
    m_amountYears[0] = heading(ppFrame, QString::number(workspace().taxYear()));
    m_amountYears[1] = heading(ppFrame, QString::number(workspace().taxYear() + 1));
    // Each year heading spans that year's Federal and Quebec columns: 1 and 2 for the current
    // year, 3 and 4 for the planning year.
    pg->addWidget(m_amountYears[0], 3, 1, 1, 2);
    pg->addWidget(m_amountYears[1], 3, 3, 1, 2);
    const char* est[4] = {"lblEstFederalCur", "lblEstQuebecCur", "lblEstFederalPlan", "lblEstQuebecPlan"};
    for (int i = 0; i < 4; ++i) {
        // Even i is Federal and odd i is Quebec, which matches the est names in order.
        m_estHead[static_cast<std::size_t>(i)] = heading(ppFrame, QLatin1String(i % 2 ? "Quebec" : "Federal"));
        m_estHead[static_cast<std::size_t>(i)]->setObjectName(QLatin1String(est[i]));
        pg->addWidget(m_estHead[static_cast<std::size_t>(i)], 4, 1 + i);
    }
    const char* totals[4] = {"lblTBTotalCur", "lblTBTotalQCur", "lblTBTotalPlan", "lblTBTotalQPlan"};
    const char* perPay[4] = {"lblTBPerPdCur", "lblTBPerPdQCur", "lblTBPerPdPlan", "lblTBPerPdQPlan"};
    pg->addWidget(new QLabel(QStringLiteral("Amount for the year (all vehicles)"), ppFrame), 5, 0);
    pg->addWidget(new QLabel(QStringLiteral("Amount per remaining pay period"), ppFrame), 7, 0);
    // Totals go on row 5 and amounts per pay on row 7, each in column 1 + i under the matching
    // Federal or Quebec heading.
    for (int i = 0; i < 4; ++i) {
        m_total[static_cast<std::size_t>(i)] = figure(ppFrame, QLatin1String(totals[i]));
        m_perPay[static_cast<std::size_t>(i)] = figure(ppFrame, QLatin1String(perPay[i]));
        pg->addWidget(m_total[static_cast<std::size_t>(i)], 5, 1 + i);
        pg->addWidget(m_perPay[static_cast<std::size_t>(i)], 7, 1 + i);
    }
    pg->setColumnStretch(5, 1);
}

// The vehicle list.
void EmployeeWindow::buildVehicleList()
{
    // A fixed-pitch font is used so the padded rows from vehicleListRow line up under the heading.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_vehiclesHeading = new QLabel(body());
    m_vehiclesHeading->setObjectName(QStringLiteral("lblVehicles"));
    m_vehiclesHeading->setFont(fixed);
    m_vehicles = new QListWidget(body());
    m_vehicles->setObjectName(QStringLiteral("lstVehicles"));
    m_vehicles->setFont(fixed);
    m_vehicles->setToolTip(u8(m_session.tr("Click to select vehicle", "Cliquez pour choisir un véhicule")));
    m_vehicles->setMinimumHeight(QFontMetrics(fixed).height() * 5);
    m_vehicles->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QLatin1Char('M')) * 62);
    m_vehiclesHeading->setBuddy(m_vehicles);
    // A single selection change goes to chooseVehicle. A double-click moves to that vehicle and
    // opens the vehicle window.
    connect(m_vehicles, &QListWidget::currentRowChanged, this, &EmployeeWindow::chooseVehicle);
    connect(m_vehicles, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        guarded("lstVehicles_DblClick", [&] {
            service().moveTo(RecordKind::Vehicle, m_vehicles->row(item));
            records().vehicleEdit();
        });
    });
}

RecordKind EmployeeWindow::recordKind() const
{
    return RecordKind::Employee;
}

std::pair<const char*, const char*> EmployeeWindow::saveQuestion() const
{
    return {"Do you want to save changes to Employee record?",
            "Voulez-vous enregistrer les modifications apportées à l'employé?"};
}

bool EmployeeWindow::loadFields()
{
    // The change flag is cleared even when there is no stored employee to load, and then false is
    // returned with the widgets untouched.
    setChanged(false);
    const auto stored = service().storedEmployee();
    if (!stored)
        return false;
    m_loading = true;
    const Employee& e = stored->record;
    // loadBoxes is given whether each stored field is null.
    loadBoxes(m_session, kEmployeeBoxes, e, boxes(), [&](const char* field) { return stored->isNull(field); });
    m_prov->setCurrentText(toQString(e.Prov));
    m_salesperson->setChecked(e.Salesperson);
    m_optional->setChecked(e.UseOptionalCalc);
    m_combined->setChecked(e.MultipleVehicle);
    const auto item = languageItemOf(e.Language);
    m_language->setCurrentIndex(item.value_or(-1));
    // A blank stored name shows as the unnamed-employee caption.
    if (box(F::Name)->text().trimmed().isEmpty())
        box(F::Name)->setText(unnamedEmployee(m_session));
    records().showCurrentEmployeeName();
    // showVehicleList keeps m_loading set, since it restores the value it found.
    showVehicleList();
    m_loading = false;
    // When the stored language has no item, the company's language is chosen, and the working
    // language when that has none too. This runs after m_loading is cleared.
    if (!item) {
        const auto company = service().company();
        m_language->setCurrentIndex(
            languageItemOf(company ? company->Language : std::string()).value_or(workingLanguageItem(m_session)));
    }
    return true;
}

void EmployeeWindow::configure(int calcMode)
{
    guarded("ConfigureForm", [&] {
        // Only an employee of a dealership can be a salesperson: elsewhere the
        // box shows what the figures count (not a salesperson) and cannot be
        // ticked. What is stored is left alone until the user saves.
        const auto company = service().company();
        // A missing company counts as not a dealership.
        const bool dealer = company && company->Dealership;
        m_salesperson->setEnabled(dealer);
        if (!dealer)
            m_salesperson->setChecked(false);
        showTB(calcMode);
        fixLanguageCaptions(m_session, this, workspace().currentEmployeeName());
    });
}

Employee EmployeeWindow::typedEmployee() const
{
    // It starts from the stored employee, so fields with no widget keep their stored values. The
    // language is not taken from the widget here; updateRecord sets it.
    Employee e = service().employee().value_or(Employee{});
    saveBoxes(m_session, kEmployeeBoxes, e, boxes());
    e.Prov = m_prov->currentText().toStdString();
    e.Salesperson = m_salesperson->isChecked();
    e.UseOptionalCalc = m_optional->isChecked();
    e.MultipleVehicle = m_combined->isChecked();
    return e;
}

void EmployeeWindow::showTB(int calcMode)
{
    // Without a current employee nothing changes, not even visibility.
    if (service().position(RecordKind::Employee) < 0)
        return;
    const auto company = service().company();
    const std::vector<Vehicle> vehicles = service().employeeVehicles();
    const BenefitPanel p = benefitPanel(company.value_or(Company{}), typedEmployee(), vehicles,
                                        service().position(RecordKind::Vehicle), m_combined->isChecked(),
                                        workspace().rates(), workspace().taxYear());
    // With fewer than two compatible vehicles the combined box is disabled and unticked, so ticked
    // below reads false.
    m_combined->setEnabled(p.combinedAllowed);
    if (!p.combinedAllowed)
        m_combined->setChecked(false);
    const bool ticked = m_combined->isChecked();
    const bool qc = p.quebec;
    // Single figures show whenever there is a vehicle, Quebec columns only for Quebec, and
    // combined columns only while ticked.
    for (int y = 0; y < 2; ++y) {
        tbLabel(1 + y)->setVisible(p.hasVehicle);
        tbLabel(3 + y)->setVisible(p.hasVehicle && qc);
        tbLabel(5 + y)->setVisible(ticked);
        tbLabel(7 + y)->setVisible(ticked && qc);
    }
    m_tbHead[0]->setVisible(p.hasVehicle && qc);
    m_tbHead[1]->setVisible(p.hasVehicle && qc);
    m_tbHead[2]->setVisible(ticked && qc);
    m_tbHead[3]->setVisible(ticked && qc);
    m_tbHead[4]->setVisible(ticked);
    m_tbHead[5]->setVisible(ticked);
    for (int y = 0; y < 2; ++y) {
        totalLabel(y, 0)->setVisible(p.hasVehicle);
        totalLabel(y, 1)->setVisible(p.hasVehicle && qc);
        perPayLabel(y, 0)->setVisible(p.hasVehicle);
        perPayLabel(y, 1)->setVisible(p.hasVehicle && qc);
    }
    for (QLabel* h : m_estHead)
        h->setVisible(p.hasVehicle && qc);
    box(F::TBIncludedQCur)->setVisible(p.hasVehicle && qc);
    box(F::TBIncludedQPlan)->setVisible(p.hasVehicle && qc);
    // Without a vehicle the figures are hidden but keep their old text.
    if (!p.hasVehicle)
        return;
    for (int y = 0; y < 2; ++y) {
        tbLabel(1 + y)->setText(showCur0(m_session, p.single[y]));
        tbLabel(3 + y)->setText(showCur0(m_session, p.single[y]));
    }
    // A nonzero calcMode, as chooseVehicle passes, redraws only the selected vehicle's figures.
    // The combined figures, totals and amounts per pay cover all vehicles, so changing the
    // selection does not alter them.
    if (calcMode != 0)
        return;
    for (int y = 0; y < 2; ++y) {
        if (p.showCombined) {
            tbLabel(5 + y)->setText(showCur0(m_session, p.combined[y]));
            tbLabel(7 + y)->setText(showCur0(m_session, p.combined[y]));
        }
        totalLabel(y, 0)->setText(showCur0(m_session, p.total[y]));
        totalLabel(y, 1)->setText(showCur0(m_session, p.total[y]));
        perPayLabel(y, 0)->setText(showCur0(m_session, p.perPay[y]));
        perPayLabel(y, 1)->setText(showCur0(m_session, p.perPayQ[y]));
    }
}

bool EmployeeWindow::editsOK()
{
    // A province code that is not valid puts focus back on the province and refuses the edits
    // before the pay periods are checked.
    if (!isProv(m_session, m_prov->currentText().toStdString())) {
        m_prov->setFocus();
        return false;
    }
    return payPeriodsFit(m_session, box(F::PayPeriods), box(F::PayPeriodsToDateCur), box(F::PayPeriodsToDatePlan),
                         workspace().taxYear());
}

void EmployeeWindow::updateRecord()
{
    // A blank name is filled in first, so it is compared and saved as the unnamed caption.
    if (box(F::Name)->text().trimmed().isEmpty())
        box(F::Name)->setText(unnamedEmployee(m_session));
    const auto current = service().employee();
    if (!current)
        return;
    const Employee& stored = *current;
    // The comparison ignores case, so "smith" saved as "Smith" does not count as renamed.
    const bool renamed = box(F::Name)->text().compare(toQString(stored.Name), Qt::CaseInsensitive) != 0;
    const auto company = service().company();
    // The rule runs before typedEmployee, so a No that unticks the box carries into e. With no
    // company the average cost passed is a default Money.
    m_salesperson->setChecked(fixSalespersonVehicles(service(), stored.Salesperson, m_salesperson->isChecked(),
                                                     company ? company->AveCostCurr : Money()));
    Employee e = typedEmployee();
    // The salesperson box of an employee of a company that is not a
    // dealership is not the user's to change: the stored flag stays as it
    // was (and counts for nothing while the company is not a dealership).
    if (!company || !company->Dealership)
        e.Salesperson = stored.Salesperson;
    // The language is stored as the code of the list's text, not as its index.
    e.Language = languageCodeOf(m_language->currentText()).toStdString();
    service().saveEmployee(e);
    setChanged(false);
    records().employeeSaved(renamed);
}

void EmployeeWindow::newRecord()
{
    guarded("NewEmployee", [&] {
        // When records() refuses to leave at the company level, the parent window is closed, if
        // there is one, and no employee is added.
        if (!records().mayLeave(CompanyLevel)) {
            if (parentWidget())
                parentWidget()->close();
            return;
        }
        const auto company = service().company();
        if (!company)
            return;
        if (!service().addEmployee(newEmployeeDefaults(*company))) {
            // Another user deleted the company: nothing was added, and the
            // companies are read again.
            records().notFound(true);
            records().databaseChanged();
            return;
        }
        // Once added, other windows and the tree follow. The name is selected, so typing replaces
        // the default.
        records().employeeChanged();
        records().loadTree();
        box(F::Name)->setFocus();
        box(F::Name)->selectAll();
    });
}

void EmployeeWindow::afterMove()
{
    // Another employee: that employee's vehicles, and every window in step.
    records().employeeChanged();
    records().alignTree();
}

void EmployeeWindow::deleteRecord()
{
    records().employeeDelete();
}

void EmployeeWindow::retranslate(const NumberFormat& typedWith)
{
    RecordWindow::retranslate(typedWith);
    // The vehicle rows and their heading depend on the language through the date format and column
    // width, so they are rebuilt.
    guarded("FixLanguageCaptions", [this] { showVehicleList(); });
}

void EmployeeWindow::showVehicleList()
{
    // The old m_loading is put back afterwards, so a call from loadFields leaves it set. Clearing
    // and refilling the list fires currentRowChanged, which chooseVehicle ignores while loading.
    const bool loading = m_loading;
    m_loading = true;
    m_vehicles->clear();
    for (const Vehicle& v : service().employeeVehicles()) {
        auto* item = new QListWidgetItem(vehicleListRow(m_session, v), m_vehicles);
        // Each row keeps its vehicle's number under Qt::UserRole.
        item->setData(Qt::UserRole, v.VehicleNumber);
    }
    moveInVehicleList();
    m_vehiclesHeading->setText(vehicleListHeading(m_session));
    m_loading = loading;
}

void EmployeeWindow::moveInVehicleList()
{
    // The blocker keeps chooseVehicle from running when the row is set to the service's position.
    // A position of -1 leaves no current row.
    const QSignalBlocker quiet(m_vehicles);
    m_vehicles->setCurrentRow(service().position(RecordKind::Vehicle));
}

void EmployeeWindow::chooseVehicle(int row)
{
    if (m_loading)
        return;
    guarded("lstVehicles_Click", [&] {
        // Negative rows and the vehicle already current are ignored.
        if (row < 0 || row == service().position(RecordKind::Vehicle))
            return;
        // If leaving the current vehicle is refused, the list is put back on it.
        if (!records().mayLeave(VehicleLevel)) {
            moveInVehicleList();
            return;
        }
        if (row >= 0 && row < service().count(RecordKind::Vehicle))
            service().moveTo(RecordKind::Vehicle, row);
        records().refreshVehicleWindow();
        moveInVehicleList();
        // The move is followed by refreshing the vehicle window, selecting the row again, and
        // redrawing only the single-vehicle figures.
        configure(1);
    });
}

void EmployeeWindow::refreshCalculations()
{
    guarded("cmdRefresh_Click", [&] {
        // Unsaved changes are saved when the employee has vehicles. Otherwise only the figures are
        // recalculated.
        if (isChanged() && !m_loading && service().count(RecordKind::Vehicle) > 0)
            save();
        else
            configure(0);
    });
}

void EmployeeWindow::leaveBox(QWidget* w)
{
    guarded("txt_LostFocus", [&] {
        if (w == box(F::Name)) {
            // The main window's employee caption follows the name at once, before any save.
            records().mainWindow().employeeLabel()->setText(box(F::Name)->text());
        } else if (w == m_prov || w == m_prov->lineEdit()) {
            if (!isProv(m_session, m_prov->currentText().toStdString()))
                m_prov->setFocus();
        } else if (const auto i = boxIndexOf(w); i && kindAt(*i) != BoxKind::Text) {
            // The pay periods, and the amounts included to date, rewritten.
            if (kindAt(*i) == BoxKind::Dollars) {
                // A dollar box is rewritten only when formattedText gives a value that differs
                // from the typed text; a box it cannot read is left as typed.
                const auto shown = formattedText(m_session, BoxKind::Dollars, boxAt(*i)->text());
                if (shown && *shown != boxAt(*i)->text())
                    boxAt(*i)->setText(*shown);
            }
            // A text box other than the name does nothing here.
            configure(0);
        }
    });
}

bool EmployeeWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only Tab, Backtab and mouse clicks count as leaving a box. Focus lost to another
        // application or to a popup does not call leaveBox.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            leaveBox(qobject_cast<QWidget*>(watched));
    }
    // Delete removes the selected vehicle, and Space opens it. Returning true keeps the list from
    // also handling the key.
    if (watched == m_vehicles && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            records().vehicleDelete();
            return true;
        }
        if (key == Qt::Key_Space) {
            // Opens the selected vehicle from the keyboard.
            records().vehicleEdit();
            return true;
        }
    }
    // Every other event goes on to the base window's filter.
    return RecordWindow::eventFilter(watched, event);
}

} // namespace kilvara
