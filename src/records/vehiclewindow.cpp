/*
 * Runs the vehicle window, which shows one stored vehicle at a time in boxes built from the
 * kVehicleBoxes table. loadFields fills the boxes, and configureForm then enables, hides and
 * re-captions them for the lease, the salesperson and the province. leaveBox reformats and checks
 * each box as the user tabs or clicks out of it, and it proposes day counts and rates from the
 * dates. editsOK runs the rules of vehiclerules.h before updateRecord writes the boxes back
 * through the record service. The flags m_loading and m_formatting mark text set by the code
 * itself, so the changed mark and the text-changed hooks ignore it.
 */
#include "vehiclewindow.h"

#include "employeewindow.h"
#include "entry.h"
#include "records.h"
#include "windowboxes.h"
#include "vehiclerules.h"

#include "core/division.h"
#include "core/dialogue.h"
#include "core/keychecks.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "engine/days.h"
#include "engine/provinces.h"
#include "settings/qtconvert.h"
#include "windows/captionfix.h"
#include "workspace/recordservice.h"
#include "workspace/workspace.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kilvara {

namespace {
using F = VehicleField;

// A rate stored as a fraction (0.05), shown in percent (5.00).
QString ratePercent(const Session& session, Money fraction)
{
    return shownValue(session, BoxKind::Percent, fraction);
}
// Turns typed percent text into the fraction the tax engine takes: "5.00" reads as 5.00 and
// becomes 0.05.
float typedRate(const Session& session, const QString& text)
{
    return static_cast<float>(readAmount(session, text).toDouble() / 100.0);
}

// An amount as its box holds it before it is formatted.
QString plain(const Session& session, Money m)
{
    return shownValue(session, BoxKind::Dollars, m);
}
} // namespace

VehicleWindow::VehicleWindow(Records& records, QWidget* parent)
    : RecordWindow(records, "Vehicle", VehicleLevel, parent)
{
    setCaption(records.workspace().currentEmployeeName());
    buildToolBar({"New", "Save", "Print", "", "Companies", "Employees", "", "Delete", "", "First", "Previous", "Next",
                  "Last"});
    makeBoxes(boxTraits(kVehicleBoxes));
    // Each box's text-changed hook skips text set while loading or formatting, so only what the
    // user types starts the day count or the reimbursement reconfiguration.
    for (std::size_t i = 0; i < kVehicleFieldCount; ++i) {
        const F f = static_cast<F>(i);
        connect(boxAt(i), &QLineEdit::textChanged, this, [this, f] {
            if (m_loading || m_formatting)
                return;
            // Marks the day counts for recalculation; leaveBox performs it when the date box is
            // left.
            if (f == F::DateAvailable || f == F::DateReturned)
                m_needDateCalc = true;
            // A reimbursement amount decides whether its actual operating cost box is enabled, so
            // the form is reconfigured as it is typed.
            if (f == F::OpCostReimbCur || f == F::OpCostReimbPlan)
                configureForm();
        });
    }
    // The planning-year cost stores nothing and is only ever written by the code (see loadFields,
    // takeStoredCosts and leaveBox).
    box(F::CostPlan)->setEnabled(false);

    auto* top = new QGridLayout;
    top->setColumnStretch(2, 1);
    QGroupBox* cost = buildCostPanel();
    auto* usage = new QGroupBox(QStringLiteral("Usage and Reimbursements"), body());
    usage->setObjectName(QStringLiteral("Frame1"));
    auto* ug = new QGridLayout(usage);
    // The three grids are handed over in the grid numbers the box table uses: 0 is the top, 1 is
    // Vehicle Cost and 2 is Usage and Reimbursements.
    placeBoxes({top, qobject_cast<QGridLayout*>(cost->layout()), ug});
    // Year headings 2 and 3 sit over the usage columns; 0 and 1 belong to the cost panel and get
    // their text in configureForm.
    m_yearHeads[2] = new QLabel(QString::number(workspace().taxYear()), usage);
    m_yearHeads[3] = new QLabel(QString::number(workspace().taxYear() + 1), usage);
    ug->addWidget(m_yearHeads[2], 2, 1, Qt::AlignCenter);
    ug->addWidget(m_yearHeads[3], 2, 2, Qt::AlignCenter);
    ug->setColumnStretch(3, 1);

    auto* v = new QVBoxLayout(body());
    v->setContentsMargins(12, 8, 12, 12);
    v->addLayout(top);
    v->addWidget(cost);
    v->addWidget(usage);
    v->addStretch(1);

    // Tab order runs the lease controls and Calculate Tax between the cost boxes, and then follows
    // each row's current and planning boxes in turn.
    setTabChain({box(F::Description), box(F::SerialNumber), m_leased, m_costType[0], m_costType[1], box(F::Cost),
                 m_calcTax, box(F::GST), box(F::GSTPlan), box(F::GSTRate), box(F::PST), box(F::PSTPlan),
                 box(F::PSTRate), box(F::DateAvailable), box(F::DateReturned), box(F::DaysAvailableCur),
                 box(F::DaysAvailablePlan), box(F::TotalKmCur), box(F::TotalKmPlan), box(F::PersonalKmCur),
                 box(F::PersonalKmPlan), box(F::SBCReimbCur), box(F::SBCReimbPlan), box(F::OpCostReimbCur),
                 box(F::OpCostReimbPlan), box(F::ActualCostCur), box(F::ActualCostPlan)});
    finishSetup();
}

// "Vehicle Cost" around its boxes: the lease and its kind, Calculate Tax, the
// year headings, the cost and GST captions and the percent signs.
QGroupBox* VehicleWindow::buildCostPanel()
{
    auto* cost = new QGroupBox(QStringLiteral("Vehicle Cost"), body());
    cost->setObjectName(QStringLiteral("Frame2"));
    m_leased = new QCheckBox(QStringLiteral("Vehicle is leased"), cost);
    m_leased->setObjectName(QStringLiteral("chkLeased"));
    m_costType[0] = new QRadioButton(QStringLiteral("Monthly payment"), cost);
    m_costType[1] = new QRadioButton(QStringLiteral("Period payment"), cost);
    // The group gives the buttons ids 0 (monthly) and 1 (period); loadFields turns its exclusivity
    // off for a moment so that both buttons can be left unchecked.
    auto* group = new QButtonGroup(cost);
    for (int i = 0; i < 2; ++i) {
        m_costType[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optCostType%1").arg(i));
        group->addButton(m_costType[static_cast<std::size_t>(i)], i);
    }
    // A change of lease re-enables the controls first and then recomputes the taxes, because the
    // rates used differ for a lease.
    watch(m_leased, [this] {
        configureForm();
        calculateTax();
    });
    // A click during a load is ignored; otherwise choosing a payment kind counts as a change.
    connect(group, &QButtonGroup::idClicked, this, [this] {
        if (m_loading)
            return;
        setChanged(true);
        configureForm();
    });
    m_calcTax = new QPushButton(QStringLiteral("Calculate &Tax"), cost);
    m_calcTax->setObjectName(QStringLiteral("cmdCalcTax"));
    connect(m_calcTax, &QPushButton::clicked, this, [this] { guarded("cmdCalcTax_Click", [this] { calculateTax(); }); });
    m_yearHeads[0] = new QLabel(cost);
    m_yearHeads[1] = new QLabel(cost);
    m_lblCost = new QLabel(cost);
    m_lblCost->setBuddy(box(F::Cost));
    m_lblCost->setObjectName(QStringLiteral("lblCost"));
    m_lblGst = new QLabel(cost);
    m_lblGst->setBuddy(box(F::GST));
    m_lblGst->setObjectName(QStringLiteral("lblGSTHST"));
    for (auto*& p : m_percent)
        p = new QLabel(QStringLiteral("%"), cost);
    auto* cg = new QGridLayout(cost);
    cg->addWidget(m_leased, 0, 0);
    cg->addWidget(m_costType[0], 0, 1, 1, 2);
    cg->addWidget(m_costType[1], 0, 3, 1, 3);
    cg->addWidget(m_yearHeads[0], 1, 1, Qt::AlignCenter);
    cg->addWidget(m_yearHeads[1], 1, 2, Qt::AlignCenter);
    cg->addWidget(m_lblCost, 2, 0);
    cg->addWidget(m_calcTax, 2, 3, 1, 3, Qt::AlignLeft);
    cg->addWidget(m_lblGst, 3, 0);
    cg->addWidget(m_percent[0], 3, 4);
    cg->addWidget(m_percent[1], 4, 4);
    cg->setColumnStretch(5, 1);
    return cost;
}

void VehicleWindow::setCaption(const QString& employeeName)
{
    setWindowTitle(u8(m_session.tr("Vehicle Information - ", "Véhicules - ")) + employeeName
                   + QStringLiteral("[*]"));
}

RecordKind VehicleWindow::recordKind() const
{
    return RecordKind::Vehicle;
}

std::pair<const char*, const char*> VehicleWindow::saveQuestion() const
{
    return {"Do you want to save changes to Vehicle record?",
            "Voulez-vous enregistrer les modifications apportées au véhicule?"};
}

bool VehicleWindow::salesperson() const
{
    const auto e = service().employee();
    const auto c = service().company();
    return e && c && countsAsSalesperson(*e, *c);
}

std::string VehicleWindow::province() const
{
    const auto e = service().employee();
    return e ? e->Prov : std::string();
}

bool VehicleWindow::loadFields()
{
    // The changed mark is cleared before the lookup, so it is cleared even when there is no
    // vehicle and false is returned.
    setChanged(false);
    const auto current = service().vehicle();
    if (!current)
        return false;
    m_loading = true;
    const Vehicle& v = *current;
    const std::string prov = province();
    loadBoxes(m_session, kVehicleBoxes, v, boxes(), neverNull);
    m_leased->setChecked(v.Leased);
    const auto company = service().company();
    // A salesperson's planning cost shows the company's planning average cost when the company is
    // known; otherwise it shows the vehicle's own cost.
    box(F::CostPlan)->setText(salesperson() && company ? plain(m_session, company->AveCostPlan) : plain(m_session, v.Cost));
    {
        const QSignalBlocker q0(m_costType[0]);
        const QSignalBlocker q1(m_costType[1]);
        auto* group = m_costType[0]->group();
        // With exclusivity off and the signals blocked, both buttons can be set unchecked for a
        // purchased vehicle or an unknown CostType, without the click hook marking a change.
        group->setExclusive(false);
        m_costType[0]->setChecked(v.Leased && v.CostType == "M");
        m_costType[1]->setChecked(v.Leased && v.CostType == "P");
        group->setExclusive(true);
    }
    // A purchased vehicle without rates of its own shows those of its date available.
    const Year cur = workspace().year(Year::Cur);
    if (v.GSTRate.isZero())
        box(F::GSTRate)->setText(ratePercent(m_session, Money::fromDouble(gstRate(workspace().tables(), cur, prov, v.DateAvailable))));
    if (v.PSTRate.isZero())
        box(F::PSTRate)->setText(ratePercent(m_session, Money::fromDouble(pstRate(workspace().tables(), cur, prov, v.DateAvailable))));
    // Records which date the rate boxes reflect, so followRatesOfDate can tell whether a later
    // date differs.
    m_ratesDay = v.DateAvailable.serial();
    if (v.Description.empty())
        box(F::Description)->setText(unnamedVehicle(m_session));
    m_loading = false;
    // Dates written by the load are not the user's, so no day recount is pending.
    m_needDateCalc = false;
    setCaption(workspace().currentEmployeeName());
    return true;
}

void VehicleWindow::takeStoredCosts()
{
    guarded("RefreshCosts", [&] {
        const auto current = service().vehicle();
        if (!current)
            return;
        const Vehicle& v = *current;
        const auto company = service().company();
            // Keeps the changed mark from before the rewrite, so refreshing costs alone never
            // marks the record as changed.
            const bool changed = isChanged();
        m_formatting = true;
        box(F::Cost)->setText(plain(m_session, v.Cost));
        box(F::CostPlan)->setText(salesperson() && company ? plain(m_session, company->AveCostPlan) : plain(m_session, v.Cost));
        m_formatting = false;
        setChanged(changed);
        configureForm();
        formatData();
    });
}

void VehicleWindow::configureForm()
{
    guarded("ConfigureForm", [&] {
        const bool leased = m_leased->isChecked();
        const bool sales = salesperson();
        const std::string prov = province();
        // A date available that does not parse falls back to a default Date for the HST test and
        // the tooltip rates.
        const Date available = parseDate(box(F::DateAvailable)->text().trimmed().toStdString()).value_or(Date{});
        const YearTables& tables = workspace().tables();
        const bool hst = isHSTProv(tables, prov, available);
        m_costType[0]->setEnabled(leased);
        m_costType[1]->setEnabled(leased);
        // A lease with no payment kind chosen defaults to monthly.
        if (leased && !m_costType[0]->isChecked() && !m_costType[1]->isChecked())
            m_costType[0]->setChecked(true);
        m_lblCost->setText(leased ? QStringLiteral("Lease cost")
                                  : sales ? QStringLiteral("Average cost") : QStringLiteral("Acquisition cost"));
        for (F f : {F::GSTRate, F::PSTRate})
            box(f)->setVisible(!leased);
        for (QLabel* p : m_percent)
            p->setVisible(!leased);
        // For a salesperson, the cost, taxes, serial number and lease controls are disabled, since
        // the cost comes from the company's average.
        for (QWidget* w : std::initializer_list<QWidget*>{m_leased, m_calcTax, box(F::SerialNumber), box(F::Cost), box(F::PST),
                                                          box(F::GST), captionAt(boxIndex(F::SerialNumber)), m_lblCost,
                                                          m_lblGst, captionAt(boxIndex(F::PST))})
            w->setEnabled(!sales);
        box(F::CostPlan)->setEnabled(false);
        box(F::GSTPlan)->setEnabled(!leased && !sales);
        box(F::PSTPlan)->setEnabled(!leased && !sales);
        m_yearHeads[0]->setText(QStringLiteral("Current year\n%1").arg(QString::number(workspace().taxYear())));
        m_yearHeads[1]->setText(QStringLiteral("Planning year\n%1").arg(QString::number(workspace().taxYear() + 1)));
        m_calcTax->setToolTip(QString::fromStdString(
            std::string(m_session.tr("Calculate PST at ", "Calculez TVP à ")) + pstStr(tables, prov, available, m_session.numbers.decimal)
            + m_session.tr(" and ", " et ") + (hst ? m_session.tr("HST at ", "TVH à ") : m_session.tr("GST at ", "TPS à "))
            + gstStr(tables, prov, available, m_session.numbers.decimal)
            + (tables.salesTaxRatesUnpublished(tables.year(Year::Cur), available)
                   ? "\n" + planRatesNotice(tables, m_session.languageCode())
                   : std::string())));
        m_lblGst->setText(hst ? QStringLiteral("HST") : QStringLiteral("GST"));
        // The changed mark is restored only when this runs within a load or a format; otherwise
        // zeroing an actual cost may mark the record changed.
        const bool saving = m_loading || m_formatting;
        const bool wasChanged = isChanged();
        // An actual operating cost is open only while its reimbursement is above zero; otherwise
        // it is disabled and set to "0". For example, a reimbursement of 0 with an actual cost of
        // 1,200 sets the actual cost to 0.
        for (auto [reimb, actual] : {std::pair{F::OpCostReimbCur, F::ActualCostCur}, std::pair{F::OpCostReimbPlan, F::ActualCostPlan}}) {
            const bool on = readAmount(m_session, box(reimb)->text()) > Money();
            box(actual)->setEnabled(on);
            if (!on && box(actual)->text() != QLatin1String("0")) {
                m_formatting = true;
                box(actual)->setText(QStringLiteral("0"));
                m_formatting = false;
            }
        }
        if (saving)
            setChanged(wasChanged);
        // The shared caption stays enabled while either year's actual cost box is enabled.
        captionAt(boxIndex(F::ActualCostCur))->setEnabled(box(F::ActualCostCur)->isEnabled() || box(F::ActualCostPlan)->isEnabled());
        fixLanguageCaptions(m_session, this, workspace().currentEmployeeName());
    });
}

// A purchased vehicle pays the rates in force on its date available: a rate
// box that still shows the rate of the former date (the one it was given, or
// typed the same) takes the new date's; a rate the user typed otherwise stays.
void VehicleWindow::followRatesOfDate(Date available)
{
    const Date before = Date::fromSerial(m_ratesDay);
    if (available == before)
        return;
    const std::string prov = province();
    const auto follow = [&](F f, float before, float after) {
        // Both sides are compared as read amounts, so "5" and "5.00" match the former rate. A box
        // showing 5 when the former rate was 0.05 takes the new date's rate; a box showing 7 keeps
        // it.
        if (readAmount(m_session, box(f)->text()) == readAmount(m_session, ratePercent(m_session, Money::fromDouble(before))))
            box(f)->setText(ratePercent(m_session, Money::fromDouble(after)));
    };
    const YearTables& tables = workspace().tables();
    const Year cur = tables.year(Year::Cur);
    follow(F::GSTRate, gstRate(tables, cur, prov, before), gstRate(tables, cur, prov, available));
    follow(F::PSTRate, pstRate(tables, cur, prov, before), pstRate(tables, cur, prov, available));
    m_ratesDay = available.serial();
    // The tooltip and the GST or HST caption depend on the date available, so they are rebuilt for
    // the new date.
    configureForm(); // the captions of the date's rates
}

void VehicleWindow::calculateTax()
{
    const Money cost = readAmount(m_session, box(F::Cost)->text());
    const VehicleTaxes t = kilvara::calculateTax(
        workspace().tables(), cost, m_leased->isChecked(), province(), typedRate(m_session, box(F::GSTRate)->text()), typedRate(m_session, box(F::PSTRate)->text()),
        parseDate(box(F::DateAvailable)->text().trimmed().toStdString()).value_or(Date{}));
    const bool quiet = m_loading || m_formatting;
    const bool wasChanged = isChanged();
    box(F::GST)->setText(showCur0(m_session, t.gstCur));
    box(F::PST)->setText(showCur0(m_session, t.pstCur));
    box(F::GSTPlan)->setText(showCur0(m_session, t.gstPlan));
    box(F::PSTPlan)->setText(showCur0(m_session, t.pstPlan));
    // Results written during a load or a format keep the prior mark; a user's Calculate Tax always
    // marks the record changed.
    setChanged(quiet ? wasChanged : true);
}

bool VehicleWindow::leaveBox(QLineEdit* b)
{
    const auto at = boxIndexOf(b);
    // A line edit that is not one of the table's boxes is let go unchecked.
    if (!at)
        return true;
    const F i = static_cast<F>(*at);
    const BoxKind kind = kindAt(*at);
    bool accepted = true;
    guarded("txt_LostFocus", [&] {
        // Range checks: the box keeps the focus while its text is refused.
        if (kind == BoxKind::Dollars || kind == BoxKind::Percent) {
            if (!isValidCur(m_session, Value(readAmount(m_session, b->text())))) {
                accepted = false;
                return;
            }
        } else if (kind == BoxKind::Grouped && !kmInRange(readLong(m_session, b->text()))) {
            errorSound(m_session);
            m_session.ui().tell(m_session.tr("Kilometres must be from 0 to 999,999", "Les kilomètres doivent être de 0 à 999.999"),
                      m_session.tr("Invalid Entry", ""), Icon::Warning);
            accepted = false;
            return;
        }
        const bool changed = isChanged();
        m_formatting = true;
        if (const auto shown = formattedText(m_session, kind, b->text()))
            b->setText(*shown);
        // The planning cost mirrors the typed cost as soon as the cost box is left.
        if (i == F::Cost)
            box(F::CostPlan)->setText(b->text());
        if (i == F::DateAvailable || i == F::DateReturned) {
            const auto available = parseDate(box(F::DateAvailable)->text().trimmed().toStdString());
            // An empty date returned stands for a vehicle still available (Date::noDate()), so day
            // counts can be proposed from the date available alone.
            const bool noReturn = box(F::DateReturned)->text().trimmed().isEmpty();
            const auto returned = noReturn ? std::optional(Date::noDate())
                                           : parseDate(box(F::DateReturned)->text().trimmed().toStdString());
            // Day counts are proposed only after a date was typed since the last load and both
            // dates read. Typed counts therefore survive leaving a date box unchanged.
            if (m_needDateCalc && available && returned) {
                box(F::DaysAvailableCur)->setText(QString::number(daysAvail(workspace().year(Year::Cur), *available, *returned)));
                box(F::DaysAvailablePlan)->setText(QString::number(daysAvail(workspace().year(Year::Plan), *available, *returned)));
                m_needDateCalc = false;
            }
            if (i == F::DateAvailable && available)
                followRatesOfDate(*available);
        }
        m_formatting = false;
        setChanged(changed);
    });
    // Cleared again in case the guarded steps stopped between setting and clearing it.
    m_formatting = false;
    if (!accepted)
        b->setFocus();
    return accepted;
}

bool VehicleWindow::editsOK()
{
    VehicleEntries e;
    // Box texts are taken in field order, which is the order VehicleEntries indexes.
    for (std::size_t i = 0; i < kVehicleFieldCount; ++i)
        e.typed[i] = boxAt(i)->text();
    const auto problem = checkVehicleEntries(m_session, e, workspace().taxYear());
    if (!problem)
        return true;
    m_session.ui().tell(problem->text, problem->title, Icon::Warning);
    // A day count above what the dates allow is replaced by the count the check proposes before
    // the box takes the focus.
    if (problem->resetTo)
        box(problem->field)->setText(QString::number(*problem->resetTo));
    box(problem->field)->setFocus();
    return false;
}

void VehicleWindow::updateRecord()
{
    // An empty description is saved as the unnamed-vehicle text, never as blank.
    if (box(F::Description)->text().trimmed().isEmpty())
        box(F::Description)->setText(unnamedVehicle(m_session));
    const auto current = service().vehicle();
    if (!current)
        return;
    Vehicle v = *current;
    saveBoxes(m_session, kVehicleBoxes, v, boxes());
    v.Leased = m_leased->isChecked();
    // CostType is "C" for a purchase; for a lease it is "P" when period payment is checked and "M"
    // otherwise, including when neither is checked.
    v.CostType = !v.Leased ? "C" : m_costType[1]->isChecked() ? "P" : "M";
    // The employee's current vehicle is the one saved last.
    service().saveVehicle(v);
    setChanged(false);
    records().vehicleSaved();
}

void VehicleWindow::newRecord()
{
    guarded("NewVehicle", [&] {
        // Pending employee changes must be resolved first; refusing that step adds nothing.
        if (!records().mayLeave(EmployeeLevel))
            return;
        const auto company = service().company();
        const auto employee = service().employee();
        if (!company || !employee)
            return;
        Vehicle v = newVehicleDefaults(*company, *employee, workspace().taxYear());
        if (countsAsSalesperson(*employee, *company))
            v.Description = averageCostDescription(*employee);
        if (!service().addVehicle(v)) {
            // Another user deleted the employee: nothing was added, and the
            // employee's vehicles are read again (none: the window closes).
            records().notFound(false);
            records().vehiclesChanged();
            return;
        }
        // The new vehicle is loaded and saved at once, so it is stored with its placeholder
        // description before the user edits it.
        loadFields();
        updateRecord();
        configureForm();
        formatData();
        box(F::Description)->setFocus();
        box(F::Description)->selectAll();
    });
}

void VehicleWindow::discardChanges()
{
    const auto current = service().vehicle();
    // A stored vehicle with no description is deleted rather than restored.
    if (current && current->Description.empty()) {
        setChanged(false);
        records().vehicleDelete(false);
    } else {
        RecordWindow::discardChanges();
    }
}

void VehicleWindow::afterMove()
{
    RecordWindow::afterMove();
    // The employee window's vehicle list follows the move, and that window reconfigures itself.
    if (EmployeeWindow* e = records().employeeWindow()) {
        e->moveInVehicleList();
        e->configure(1);
    }
}

void VehicleWindow::deleteRecord()
{
    records().vehicleDelete();
}

bool VehicleWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Checks run only when the focus leaves by Tab, Shift+Tab or a mouse click; the result is
        // not used here, since leaveBox itself returns the focus to a refused box.
        if (auto* b = qobject_cast<QLineEdit*>(watched);
            b && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason))
            leaveBox(b);
    }
    return RecordWindow::eventFilter(watched, event);
}

} // namespace kilvara
