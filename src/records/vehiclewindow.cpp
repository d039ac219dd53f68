#include "vehiclewindow.h"

#include "employeewindow.h"
#include "entry.h"
#include "records.h"
#include "vehiclerules.h"

#include "core/division.h"
#include "core/session.h"
#include "engine/days.h"
#include "engine/provinces.h"
#include "settings/functions.h"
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
constexpr int kDescription = 0;
constexpr int kSerial = 1;
constexpr int kAvailable = 2;
constexpr int kReturned = 3;
constexpr int kCost = 4;
constexpr int kPst = 5;
constexpr int kGst = 6;
constexpr int kDaysCur = 7;
constexpr int kOpReimbCur = 11;
constexpr int kActualCur = 12;
constexpr int kDaysPlan = 13;
constexpr int kOpReimbPlan = 17;
constexpr int kActualPlan = 18;
constexpr int kGstRate = 19;
constexpr int kPstPlan = 20;
constexpr int kGstPlan = 21;
constexpr int kCostPlan = 22;
constexpr int kPstRate = 23;

bool isMoneyBox(int i)
{
    return (i >= 4 && i <= 6) || (i >= 10 && i <= 12) || (i >= 16 && i <= 18) || i == 20 || i == 21 || i == 22;
}
bool isKmBox(int i)
{
    return i == 8 || i == 9 || i == 14 || i == 15;
}
bool isRateBox(int i)
{
    return i == kGstRate || i == kPstRate;
}

// A rate stored as a fraction (0.05), shown in percent (5.00).
QString ratePercent(Money fraction)
{
    return showCur(Money::fromUnits(fraction.units() * 100));
}
float typedRate(const QString& text)
{
    return static_cast<float>(readAmount(text).toDouble() / 100.0);
}
} // namespace

VehicleWindow::VehicleWindow(Records& records, QWidget* parent)
    : RecordWindow(records, "Vehicle", VehicleLevel, parent)
{
    setCaption(records.workspace().currentEmployeeName());
    buildToolBar({"New", "Save", "Print", "", "Companies", "Employees", "", "Delete", "", "First", "Previous", "Next",
                  "Last"});
    buildForm();
    finishSetup();
}

void VehicleWindow::buildForm()
{
    QWidget* b = body();
    const int maxLength[24] = {40, 20, 20, 20, 10, 10, 10, 3, 9, 9, 10, 10, 10, 3, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10};
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < 24; ++i) {
        auto* t = new QLineEdit(b);
        t->setObjectName(QStringLiteral("txt%1").arg(i));
        t->setMaxLength(maxLength[i]);
        m_txt[static_cast<std::size_t>(i)] = t;
        watch(t);
        if (i >= kCost && i != kAvailable && i != kReturned) {
            setKeyFlags(t, isRateBox(i) ? "N+" : "NZ+");
            t->setAlignment(Qt::AlignRight);
            t->setFixedWidth(digit * 14);
        }
        connect(t, &QLineEdit::textChanged, this, [this, i] {
            if (m_loading || m_formatting)
                return;
            if (i == kAvailable || i == kReturned)
                m_needDateCalc = true;
            if (i == kOpReimbCur || i == kOpReimbPlan)
                configureForm();
        });
    }
    box(kCostPlan)->setEnabled(false);
    box(kAvailable)->setFixedWidth(digit * 14);
    box(kReturned)->setFixedWidth(digit * 14);
    box(kDescription)->setMinimumWidth(digit * 36);

    auto label = [](const QString& text, QWidget* buddy, QWidget* parent) {
        auto* l = new QLabel(text, parent);
        l->setBuddy(buddy);
        return l;
    };
    auto* top = new QGridLayout;
    top->addWidget(label(QStringLiteral("Description"), box(kDescription), b), 0, 0);
    top->addWidget(box(kDescription), 0, 1);
    m_lblSerial = label(QStringLiteral("Serial # or Unit #"), box(kSerial), b);
    top->addWidget(m_lblSerial, 1, 0);
    top->addWidget(box(kSerial), 1, 1);
    top->setColumnStretch(2, 1);

    // "Vehicle Cost": cost, taxes and rates of both years.
    auto* cost = new QGroupBox(QStringLiteral("Vehicle Cost"), b);
    cost->setObjectName(QStringLiteral("Frame2"));
    m_leased = new QCheckBox(QStringLiteral("Vehicle is leased"), cost);
    m_leased->setObjectName(QStringLiteral("chkLeased"));
    m_costType[0] = new QRadioButton(QStringLiteral("Monthly payment"), cost);
    m_costType[1] = new QRadioButton(QStringLiteral("Period payment"), cost);
    auto* group = new QButtonGroup(cost);
    for (int i = 0; i < 2; ++i) {
        m_costType[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("optCostType%1").arg(i));
        group->addButton(m_costType[static_cast<std::size_t>(i)], i);
    }
    watch(m_leased, [this] {
        configureForm();
        calculateTax();
    });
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
    m_lblCost = label(QString(), box(kCost), cost);
    m_lblCost->setObjectName(QStringLiteral("lblCost"));
    m_lblGst = label(QString(), box(kGst), cost);
    m_lblGst->setObjectName(QStringLiteral("lblGSTHST"));
    m_lblPst = label(QStringLiteral("PST"), box(kPst), cost);
    for (auto*& p : m_percent)
        p = new QLabel(QStringLiteral("%"), cost);
    auto* cg = new QGridLayout(cost);
    cg->addWidget(m_leased, 0, 0);
    cg->addWidget(m_costType[0], 0, 1, 1, 2);
    cg->addWidget(m_costType[1], 0, 3, 1, 3);
    cg->addWidget(m_yearHeads[0], 1, 1, Qt::AlignCenter);
    cg->addWidget(m_yearHeads[1], 1, 2, Qt::AlignCenter);
    cg->addWidget(m_lblCost, 2, 0);
    cg->addWidget(box(kCost), 2, 1);
    cg->addWidget(box(kCostPlan), 2, 2);
    cg->addWidget(m_calcTax, 2, 3, 1, 3, Qt::AlignLeft);
    cg->addWidget(m_lblGst, 3, 0);
    cg->addWidget(box(kGst), 3, 1);
    cg->addWidget(box(kGstPlan), 3, 2);
    cg->addWidget(box(kGstRate), 3, 3);
    cg->addWidget(m_percent[0], 3, 4);
    cg->addWidget(m_lblPst, 4, 0);
    cg->addWidget(box(kPst), 4, 1);
    cg->addWidget(box(kPstPlan), 4, 2);
    cg->addWidget(box(kPstRate), 4, 3);
    cg->addWidget(m_percent[1], 4, 4);
    cg->setColumnStretch(5, 1);
    for (int i : {kGstRate, kPstRate})
        box(i)->setFixedWidth(digit * 8);

    // "Usage and Reimbursements".
    auto* usage = new QGroupBox(QStringLiteral("Usage and Reimbursements"), b);
    usage->setObjectName(QStringLiteral("Frame1"));
    auto* ug = new QGridLayout(usage);
    ug->addWidget(label(QStringLiteral("Date available"), box(kAvailable), usage), 0, 0);
    ug->addWidget(box(kAvailable), 0, 1);
    ug->addWidget(label(QStringLiteral("Date returned"), box(kReturned), usage), 1, 0);
    ug->addWidget(box(kReturned), 1, 1);
    m_yearHeads[2] = new QLabel(QString::fromStdString(yearCurText()), usage);
    m_yearHeads[3] = new QLabel(QString::fromStdString(yearPlanText()), usage);
    ug->addWidget(m_yearHeads[2], 2, 1, Qt::AlignCenter);
    ug->addWidget(m_yearHeads[3], 2, 2, Qt::AlignCenter);
    struct Row {
        const char* caption;
        int cur;
        int plan;
    };
    const Row rows[] = {
        {"Number of days available", 7, 13},        {"Total kilometres driven", 8, 14},
        {"Personal kilometres driven", 9, 15},      {"Reimbursements re. standby charge", 10, 16},
        {"Reimbursements re. operating cost", 11, 17}, {"Actual operating cost", 12, 18},
    };
    int r = 3;
    for (const Row& row : rows) {
        QLabel* l = label(QLatin1String(row.caption), box(row.cur), usage);
        if (row.cur == kActualCur)
            m_lblActual = l;
        ug->addWidget(l, r, 0);
        ug->addWidget(box(row.cur), r, 1);
        ug->addWidget(box(row.plan), r, 2);
        ++r;
    }
    ug->setColumnStretch(3, 1);

    auto* v = new QVBoxLayout(b);
    v->setContentsMargins(12, 8, 12, 12);
    v->addLayout(top);
    v->addWidget(cost);
    v->addWidget(usage);
    v->addStretch(1);

    QWidget* order[] = {box(0), box(1), m_leased, m_costType[0], m_costType[1], box(kCost), m_calcTax,
                        box(kGst), box(kGstPlan), box(kGstRate), box(kPst), box(kPstPlan), box(kPstRate),
                        box(kAvailable), box(kReturned), box(7), box(13), box(8), box(14), box(9), box(15),
                        box(10), box(16), box(11), box(17), box(12), box(18)};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void VehicleWindow::setCaption(const QString& employeeName)
{
    setWindowTitle(u8(kilvara::tr("Vehicle Information - ", "Véhicules - ")) + employeeName);
}

RecordKind VehicleWindow::recordKind() const
{
    return RecordKind::Vehicle;
}

std::pair<const char*, const char*> VehicleWindow::saveQuestion() const
{
    return {"Do you want to save changes to Vehicle record?",
            "Voulez-vous enregistrer les modifications apportées au véhicle?"};
}

bool VehicleWindow::salesperson() const
{
    const auto e = service().employee();
    return e && e->Salesperson;
}

std::string VehicleWindow::province() const
{
    const auto e = service().employee();
    return e ? e->Prov : std::string();
}

bool VehicleWindow::loadFields()
{
    setChanged(false);
    const auto current = service().vehicle();
    if (!current)
        return false;
    m_loading = true;
    const Vehicle& v = *current;
    const std::string prov = province();
    const auto plain = [](Money m) { return QString::fromStdString(m.toPlainString()); };
    box(kDescription)->setText(toQString(v.Description));
    box(kSerial)->setText(toQString(v.SerialNumber));
    box(kAvailable)->setText(toQString(formatDateDMY(v.DateAvailable)));
    box(kReturned)->setText(toQString(formatDateDMY(v.DateReturned)));
    m_leased->setChecked(v.Leased);
    box(kCost)->setText(plain(v.Cost));
    const auto company = service().company();
    box(kCostPlan)->setText(salesperson() && company ? plain(company->AveCostPlan) : plain(v.Cost));
    {
        const QSignalBlocker q0(m_costType[0]);
        const QSignalBlocker q1(m_costType[1]);
        auto* group = m_costType[0]->group();
        group->setExclusive(false);
        m_costType[0]->setChecked(v.Leased && v.CostType == "M");
        m_costType[1]->setChecked(v.Leased && v.CostType == "P");
        group->setExclusive(true);
    }
    box(kPst)->setText(plain(v.PST));
    box(kGst)->setText(plain(v.GST));
    box(kPstPlan)->setText(plain(v.PSTPlan));
    box(kGstPlan)->setText(plain(v.GSTPlan));
    box(kGstRate)->setText(v.GSTRate.isZero() ? ratePercent(Money::fromDouble(gstRate(prov, v.DateAvailable)))
                                              : ratePercent(v.GSTRate));
    box(kPstRate)->setText(v.PSTRate.isZero() ? ratePercent(Money::fromDouble(pstRate(prov, v.DateAvailable)))
                                              : ratePercent(v.PSTRate));
    const auto number = [](std::int64_t n) { return QString::number(n); };
    box(kDaysCur)->setText(number(v.DaysAvailableCur));
    box(8)->setText(number(v.TotalKmCur));
    box(9)->setText(number(v.PersonalKmCur));
    box(10)->setText(plain(v.SBCReimbCur));
    box(kOpReimbCur)->setText(plain(v.OpCostReimbCur));
    box(kActualCur)->setText(plain(v.ActualCostCur));
    box(kDaysPlan)->setText(number(v.DaysAvailablePlan));
    box(14)->setText(number(v.TotalKmPlan));
    box(15)->setText(number(v.PersonalKmPlan));
    box(16)->setText(plain(v.SBCReimbPlan));
    box(kOpReimbPlan)->setText(plain(v.OpCostReimbPlan));
    box(kActualPlan)->setText(plain(v.ActualCostPlan));
    if (v.Description.empty())
        box(kDescription)->setText(unnamedVehicle());
    m_loading = false;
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
        const auto plain = [](Money m) { return QString::fromStdString(m.toPlainString()); };
        const bool changed = isChanged();
        m_formatting = true;
        box(kCost)->setText(plain(v.Cost));
        box(kCostPlan)->setText(salesperson() && company ? plain(company->AveCostPlan) : plain(v.Cost));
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
        const Date available = parseDate(box(kAvailable)->text().trimmed().toStdString()).value_or(Date{});
        const bool hst = isHSTProv(prov, available);
        m_costType[0]->setEnabled(leased);
        m_costType[1]->setEnabled(leased);
        if (leased && !m_costType[0]->isChecked() && !m_costType[1]->isChecked())
            m_costType[0]->setChecked(true);
        m_lblCost->setText(leased ? QStringLiteral("Lease cost")
                                  : sales ? QStringLiteral("Average cost") : QStringLiteral("Acquisition cost"));
        for (int i : {kGstRate, kPstRate})
            box(i)->setVisible(!leased);
        for (QLabel* p : m_percent)
            p->setVisible(!leased);
        for (QWidget* w : std::initializer_list<QWidget*>{m_leased, m_calcTax, box(kSerial), box(kCost), box(kPst),
                                                          box(kGst), m_lblSerial, m_lblCost, m_lblGst, m_lblPst})
            w->setEnabled(!sales);
        box(kCostPlan)->setEnabled(false);
        box(kGstPlan)->setEnabled(!leased && !sales);
        box(kPstPlan)->setEnabled(!leased && !sales);
        m_yearHeads[0]->setText(QStringLiteral("Current year\n%1").arg(QString::fromStdString(yearCurText())));
        m_yearHeads[1]->setText(QStringLiteral("Planning year\n%1").arg(QString::fromStdString(yearPlanText())));
        m_calcTax->setToolTip(QString::fromStdString(
            std::string(kilvara::tr("Calculate PST at ", "Calculez TVP à ")) + pstStr(prov, available)
            + kilvara::tr(" and ", " et ") + (hst ? kilvara::tr("HST at ", "TVH à ") : kilvara::tr("GST at ", "TPS à "))
            + gstStr(prov, available)));
        m_lblGst->setText(hst ? QStringLiteral("HST") : QStringLiteral("GST"));
        const bool saving = m_loading || m_formatting;
        const bool wasChanged = isChanged();
        for (auto [reimb, actual] : {std::pair{kOpReimbCur, kActualCur}, std::pair{kOpReimbPlan, kActualPlan}}) {
            const bool on = readAmount(box(reimb)->text()) > Money();
            box(actual)->setEnabled(on);
            if (!on && box(actual)->text() != QLatin1String("0")) {
                m_formatting = true;
                box(actual)->setText(QStringLiteral("0"));
                m_formatting = false;
            }
        }
        if (saving)
            setChanged(wasChanged);
        m_lblActual->setEnabled(box(kActualCur)->isEnabled() || box(kActualPlan)->isEnabled());
        fixLanguageCaptions(this, workspace().currentEmployeeName());
    });
}

void VehicleWindow::formatData()
{
    const bool changed = isChanged();
    m_formatting = true;
    for (int i = 0; i < 24; ++i) {
        QLineEdit* b = box(i);
        if (isMoneyBox(i))
            b->setText(showCur0(readAmount(b->text())));
        else if (isKmBox(i))
            b->setText(showLong(readLong(b->text())));
        else if (isRateBox(i))
            b->setText(showCur(readAmount(b->text())));
    }
    for (int i : {kAvailable, kReturned}) {
        if (const auto d = parseDate(box(i)->text().trimmed().toStdString()))
            box(i)->setText(toQString(formatDateDMY(*d)));
    }
    m_formatting = false;
    setChanged(changed);
}

void VehicleWindow::calculateTax()
{
    const Money cost = readAmount(box(kCost)->text());
    const VehicleTaxes t = kilvara::calculateTax(
        cost, m_leased->isChecked(), province(), typedRate(box(kGstRate)->text()), typedRate(box(kPstRate)->text()),
        parseDate(box(kAvailable)->text().trimmed().toStdString()).value_or(Date{}));
    const bool quiet = m_loading || m_formatting;
    const bool wasChanged = isChanged();
    box(kGst)->setText(showCur0(t.gstCur));
    box(kPst)->setText(showCur0(t.pstCur));
    box(kGstPlan)->setText(showCur0(t.gstPlan));
    box(kPstPlan)->setText(showCur0(t.pstPlan));
    setChanged(quiet ? wasChanged : true);
}

bool VehicleWindow::leaveBox(QLineEdit* b)
{
    const int i = static_cast<int>(std::find(m_txt.begin(), m_txt.end(), b) - m_txt.begin());
    if (i >= 24)
        return true;
    bool accepted = true;
    guarded("txt_LostFocus", [&] {
        // Range checks: the box keeps the focus while its text is refused.
        if (isMoneyBox(i) || isRateBox(i)) {
            if (!isValidCur(Value(readAmount(b->text())))) {
                accepted = false;
                return;
            }
        } else if (isKmBox(i) && !kmInRange(readLong(b->text()))) {
            errorSound();
            ui().tell(kilvara::tr("Kilometres must be from 0 to 999,999", "Les kilomètres doivent être de 0 à 999.999"),
                      kilvara::tr("Invalid Entry", ""), Icon::Warning);
            accepted = false;
            return;
        }
        const bool changed = isChanged();
        m_formatting = true;
        if (i == kAvailable || i == kReturned) {
            if (const auto d = parseDate(b->text().trimmed().toStdString()))
                b->setText(toQString(formatDateDMY(*d)));
            const auto available = parseDate(box(kAvailable)->text().trimmed().toStdString());
            const bool noReturn = box(kReturned)->text().trimmed().isEmpty();
            const auto returned = noReturn ? std::optional(Date::noDate())
                                           : parseDate(box(kReturned)->text().trimmed().toStdString());
            if (m_needDateCalc && available && returned) {
                box(kDaysCur)->setText(QString::number(daysAvail(Year::Cur, *available, *returned)));
                box(kDaysPlan)->setText(QString::number(daysAvail(Year::Plan, *available, *returned)));
                m_needDateCalc = false;
            }
        } else if (isMoneyBox(i)) {
            b->setText(showCur0(readAmount(b->text())));
            if (i == kCost)
                box(kCostPlan)->setText(b->text());
        } else if (isKmBox(i)) {
            b->setText(showLong(readLong(b->text())));
        } else if (isRateBox(i)) {
            b->setText(showCur(readAmount(b->text())));
        }
        m_formatting = false;
        setChanged(changed);
    });
    m_formatting = false;
    if (!accepted)
        b->setFocus();
    return accepted;
}

bool VehicleWindow::editsOK()
{
    VehicleEntries e;
    e.dateAvailable = box(kAvailable)->text();
    e.dateReturned = box(kReturned)->text();
    e.daysCur = box(kDaysCur)->text();
    e.daysPlan = box(kDaysPlan)->text();
    e.totalKmCur = box(8)->text();
    e.personalKmCur = box(9)->text();
    e.totalKmPlan = box(14)->text();
    e.personalKmPlan = box(15)->text();
    const auto problem = checkVehicleEntries(e);
    if (!problem)
        return true;
    ui().tell(problem->text, problem->title, Icon::Warning);
    if (problem->resetTo)
        box(problem->box)->setText(QString::number(*problem->resetTo));
    box(problem->box)->setFocus();
    return false;
}

void VehicleWindow::updateRecord()
{
    if (box(kDescription)->text().trimmed().isEmpty())
        box(kDescription)->setText(unnamedVehicle());
    const auto current = service().vehicle();
    if (!current)
        return;
    Vehicle v = *current;
    const auto date = [](const QString& text) { return parseDate(text.trimmed().toStdString()).value_or(Date::noDate()); };
    v.Description = box(kDescription)->text().toStdString();
    v.SerialNumber = box(kSerial)->text().toStdString();
    v.DateAvailable = date(box(kAvailable)->text());
    v.DateReturned = date(box(kReturned)->text());
    v.Leased = m_leased->isChecked();
    v.Cost = readAmount(box(kCost)->text());
    v.CostType = !v.Leased ? "C" : m_costType[1]->isChecked() ? "P" : "M";
    v.PST = readAmount(box(kPst)->text());
    v.GST = readAmount(box(kGst)->text());
    v.DaysAvailableCur = readShort(box(kDaysCur)->text());
    v.TotalKmCur = readLong(box(8)->text());
    v.PersonalKmCur = readLong(box(9)->text());
    v.SBCReimbCur = readAmount(box(10)->text());
    v.OpCostReimbCur = readAmount(box(kOpReimbCur)->text());
    v.ActualCostCur = readAmount(box(kActualCur)->text());
    v.DaysAvailablePlan = readShort(box(kDaysPlan)->text());
    v.TotalKmPlan = readLong(box(14)->text());
    v.PersonalKmPlan = readLong(box(15)->text());
    v.SBCReimbPlan = readAmount(box(16)->text());
    v.OpCostReimbPlan = readAmount(box(kOpReimbPlan)->text());
    v.ActualCostPlan = readAmount(box(kActualPlan)->text());
    v.GSTRate = divideRounded(readAmount(box(kGstRate)->text()), 100, 4);
    v.PSTRate = divideRounded(readAmount(box(kPstRate)->text()), 100, 4);
    v.PSTPlan = readAmount(box(kPstPlan)->text());
    v.GSTPlan = readAmount(box(kGstPlan)->text());
    // The employee's current vehicle is the one saved last.
    service().saveVehicle(v);
    setChanged(false);
    records().vehicleSaved();
}

void VehicleWindow::newRecord()
{
    guarded("NewVehicle", [&] {
        if (!records().mayLeave(EmployeeLevel))
            return;
        const auto company = service().company();
        const auto employee = service().employee();
        if (!company || !employee)
            return;
        Vehicle v = newVehicleDefaults(*company, *employee);
        if (employee->Salesperson)
            v.Description = averageCostVehicle().toStdString();
        service().addVehicle(v);
        loadFields();
        updateRecord();
        configureForm();
        formatData();
        box(kDescription)->setFocus();
        box(kDescription)->selectAll();
    });
}

void VehicleWindow::discardChanges()
{
    setChanged(false);
    const auto current = service().vehicle();
    if (current && current->Description.empty())
        records().vehicleDelete(false);
}

void VehicleWindow::afterMove()
{
    RecordWindow::afterMove();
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
        if (auto* b = qobject_cast<QLineEdit*>(watched);
            b && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason))
            leaveBox(b);
    }
    return RecordWindow::eventFilter(watched, event);
}

} // namespace kilvara
