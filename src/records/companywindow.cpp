#include "companywindow.h"

#include "companyrules.h"
#include "entry.h"
#include "records.h"

#include "core/session.h"
#include "core/taxyear.h"
#include "engine/provinces.h"
#include "settings/qtconvert.h"
#include "windows/captionfix.h"
#include "windows/mainwindow.h"
#include "workspace/recordservice.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kilvara {

namespace {
using F = CompanyField;
} // namespace

CompanyWindow::CompanyWindow(Records& records, QWidget* parent)
    : RecordWindow(records, "Company", CompanyLevel, parent)
{
    setWindowTitle(QStringLiteral("Company Information[*]"));
    buildToolBar({"New", "Save", "Print", "", "Employees", "Vehicles", "", "Delete", "", "First", "Previous", "Next",
                  "Last"});

    const int maxLength[kCompanyFieldCount] = {15, 40, 40, 30, 30, 30, 10, 2, 12, 12, 2, 2};
    for (std::size_t i = 0; i < kCompanyFieldCount; ++i) {
        auto* t = new QLineEdit(body());
        t->setObjectName(QStringLiteral("txt%1").arg(i));
        t->setMaxLength(maxLength[i]);
        m_txt[i] = t;
        watch(t);
    }
    setUpperCase(box(F::Postal));
    setKeyFlags(session(), box(F::PayPeriods), "NZ+");
    setKeyFlags(session(), box(F::AveCostCurr), "N");
    setKeyFlags(session(), box(F::AveCostPlan), "N");
    for (F f : {F::PayPeriods, F::PayPeriodsToDateCur, F::PayPeriodsToDatePlan})
        box(f)->setAlignment(Qt::AlignCenter);
    for (F f : {F::AveCostCurr, F::AveCostPlan})
        box(f)->setAlignment(Qt::AlignRight);

    m_prov = new QComboBox(body());
    m_prov->setObjectName(QStringLiteral("comProv"));
    m_prov->setEditable(true);
    m_prov->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& code : provinceCodes())
        m_prov->addItem(QString::fromStdString(code));
    m_prov->lineEdit()->setMaxLength(2);
    setUpperCase(m_prov);
    watch(m_prov);
    m_language = new QComboBox(body());
    m_language->setObjectName(QStringLiteral("comLanguage"));
    m_language->addItems(languageItems(session()));
    m_language->setCurrentIndex(-1);
    watch(m_language);
    m_dealership = new QCheckBox(QStringLiteral("Auto dealership or leasing business"), body());
    m_dealership->setObjectName(QStringLiteral("chkDealership"));
    watch(m_dealership, [this] { configureForm(); });
    // The average costs can be typed exactly while the box is ticked, however
    // it came to be ticked (the user, a record loaded, a save that kept the
    // company a dealership).
    connect(m_dealership, &QCheckBox::toggled, this, &CompanyWindow::enableAverageCosts);

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, body());
        l->setBuddy(buddy);
        return l;
    };
    for (std::size_t i = 0; i < m_yearLabels.size(); ++i)
        m_yearLabels[i] = new QLabel(body());
    m_yearLabels[0]->setBuddy(box(F::PayPeriodsToDateCur));
    m_yearLabels[1]->setBuddy(box(F::PayPeriodsToDatePlan));
    m_yearLabels[2]->setBuddy(box(F::AveCostCurr));
    m_yearLabels[3]->setBuddy(box(F::AveCostPlan));

    auto* g = new QGridLayout(body());
    g->setContentsMargins(12, 12, 12, 12);
    g->setHorizontalSpacing(10);
    int row = 0;
    g->addWidget(label(QStringLiteral("File number"), box(F::FileNumber)), row, 0);
    g->addWidget(box(F::FileNumber), row++, 1);
    g->addWidget(label(QStringLiteral("Name"), box(F::Name1)), row, 0);
    g->addWidget(box(F::Name1), row++, 1, 1, 3);
    g->addWidget(box(F::Name2), row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Address"), box(F::Address1)), row, 0);
    g->addWidget(box(F::Address1), row++, 1, 1, 3);
    g->addWidget(box(F::Address2), row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("City"), box(F::City)), row, 0);
    g->addWidget(box(F::City), row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Province"), m_prov), row, 0);
    g->addWidget(m_prov, row, 1);
    g->addWidget(label(QStringLiteral("Postal code"), box(F::Postal)), row, 2);
    g->addWidget(box(F::Postal), row++, 3);
    g->addWidget(label(QStringLiteral("Language (E / F)"), m_language), row, 0);
    g->addWidget(m_language, row++, 1);
    g->addWidget(label(QStringLiteral("Pay periods per year"), box(F::PayPeriods)), row, 0);
    g->addWidget(box(F::PayPeriods), row, 1);
    g->addWidget(m_dealership, row++, 2, 1, 2);
    g->addWidget(m_yearLabels[0], row, 0);
    g->addWidget(box(F::PayPeriodsToDateCur), row, 1);
    g->addWidget(m_yearLabels[2], row, 2);
    g->addWidget(box(F::AveCostCurr), row++, 3);
    g->addWidget(m_yearLabels[1], row, 0);
    g->addWidget(box(F::PayPeriodsToDatePlan), row, 1);
    g->addWidget(m_yearLabels[3], row, 2);
    g->addWidget(box(F::AveCostPlan), row++, 3);
    g->setRowStretch(row, 1);
    g->setColumnStretch(4, 1);
    for (F f : {F::FileNumber, F::PayPeriods, F::PayPeriodsToDateCur, F::PayPeriodsToDatePlan})
        box(f)->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    box(F::Postal)->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * 8);
    for (F f : {F::AveCostCurr, F::AveCostPlan})
        box(f)->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    for (F f : {F::Name1, F::Name2, F::Address1, F::Address2, F::City})
        box(f)->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('n')) * 40);

    setTabOrder(box(F::FileNumber), box(F::Name1));
    setTabOrder(box(F::Name1), box(F::Name2));
    setTabOrder(box(F::Name2), box(F::Address1));
    setTabOrder(box(F::Address1), box(F::Address2));
    setTabOrder(box(F::Address2), box(F::City));
    setTabOrder(box(F::City), m_prov);
    setTabOrder(m_prov, box(F::Postal));
    setTabOrder(box(F::Postal), m_language);
    setTabOrder(m_language, box(F::PayPeriods));
    setTabOrder(box(F::PayPeriods), m_dealership);
    setTabOrder(m_dealership, box(F::PayPeriodsToDateCur));
    setTabOrder(box(F::PayPeriodsToDateCur), box(F::AveCostCurr));
    setTabOrder(box(F::AveCostCurr), box(F::PayPeriodsToDatePlan));
    setTabOrder(box(F::PayPeriodsToDatePlan), box(F::AveCostPlan));
    finishSetup();
}

RecordKind CompanyWindow::recordKind() const
{
    return RecordKind::Company;
}

std::pair<const char*, const char*> CompanyWindow::saveQuestion() const
{
    return {"Do you want to save changes to Company record?",
            "Voulez-vous enregistrer les modifications apportées à la compagnie?"};
}

bool CompanyWindow::loadFields()
{
    const auto stored = service().storedCompany();
    if (!stored)
        return false;
    m_loading = true;
    const Company& c = stored->record;
    const auto whole = [](std::int64_t n) { return Value(n); };
    struct Shown {
        F box;
        const char* field;
        Value value;
    };
    const Shown fields[] = {{F::FileNumber, "FileNumber", c.FileNumber},
                            {F::Name1, "Name1", c.Name1},
                            {F::Name2, "Name2", c.Name2},
                            {F::Address1, "Address1", c.Address1},
                            {F::Address2, "Address2", c.Address2},
                            {F::City, "City", c.City},
                            {F::Postal, "Postal", c.Postal},
                            {F::PayPeriods, "PayPeriods", whole(c.PayPeriods)},
                            {F::AveCostCurr, "AveCostCurr", c.AveCostCurr},
                            {F::AveCostPlan, "AveCostPlan", c.AveCostPlan},
                            {F::PayPeriodsToDateCur, "PayPeriodsToDateCur", whole(c.PayPeriodsToDateCur)},
                            {F::PayPeriodsToDatePlan, "PayPeriodsToDatePlan", whole(c.PayPeriodsToDatePlan)}};
    for (const Shown& f : fields)
        box(f.box)->setText(shownField(*stored, f.field, f.value));
    m_prov->setCurrentText(toQString(c.Prov));
    m_dealership->setChecked(c.Dealership);
    const auto item = languageItemOf(c.Language);
    m_language->setCurrentIndex(item.value_or(-1));
    m_loading = false;
    setChanged(false);
    if (!item) {
        m_language->setCurrentIndex(workingLanguageItem(session()));
        setChanged(true);
    }
    if (box(F::Name1)->text().trimmed().isEmpty())
        box(F::Name1)->setText(unnamedCompany(session())); // marks the record changed
    records().mainWindow().setCompanyCaption(box(F::Name1)->text());
    // The company's first employee by name becomes current (not when the
    // company is shown again over discarded changes: it stays the current one).
    if (!m_discarding) {
        service().reopenEmployees();
        records().employeeChanged();
    }
    return true;
}

void CompanyWindow::enableAverageCosts()
{
    const bool dealer = m_dealership->isChecked();
    for (F f : {F::AveCostCurr, F::AveCostPlan})
        box(f)->setEnabled(dealer);
    m_yearLabels[2]->setEnabled(dealer);
    m_yearLabels[3]->setEnabled(dealer);
}

void CompanyWindow::configureForm()
{
    enableAverageCosts();
    m_yearLabels[0]->setText(QStringLiteral("Pay periods to date (%1)").arg(QString::number(workspace().taxYear())));
    m_yearLabels[1]->setText(QStringLiteral("Pay periods to date (%1)").arg(QString::number(workspace().taxYear() + 1)));
    m_yearLabels[2]->setText(QStringLiteral("Average cost (%1)").arg(QString::number(workspace().taxYear())));
    m_yearLabels[3]->setText(QStringLiteral("Average cost (%1)").arg(QString::number(workspace().taxYear() + 1)));
    fixLanguageCaptions(session(), this, workspace().currentEmployeeName());
}

void CompanyWindow::formatData()
{
    const bool changed = isChanged();
    m_formatting = true;
    for (F f : {F::AveCostCurr, F::AveCostPlan})
        box(f)->setText(showCur0(session(), readAmount(session(), box(f)->text())));
    m_formatting = false;
    setChanged(changed);
}

bool CompanyWindow::editsOK()
{
    if (!isProv(session(), m_prov->currentText().toStdString())) {
        m_prov->setFocus();
        return false;
    }
    if (!payPeriodsFit(session(), box(F::PayPeriods), box(F::PayPeriodsToDateCur), box(F::PayPeriodsToDatePlan),
                       workspace().taxYear()))
        return false;
    if (m_language->currentIndex() < 0)
        m_language->setCurrentIndex(workingLanguageItem(session()));
    return true;
}

void CompanyWindow::updateRecord()
{
    if (box(F::Name1)->text().trimmed().isEmpty())
        box(F::Name1)->setText(unnamedCompany(session()));
    const auto current = service().storedCompany();
    if (!current)
        return;
    const Company& stored = current->record;
    m_dealership->setChecked(fixEmployeeRecords(service(), stored.Dealership, m_dealership->isChecked()));
    fixVehicleRecords(service(), current->isNull("AveCostCurr") ? std::nullopt : std::optional(stored.AveCostCurr),
                      readAmount(session(), box(F::AveCostCurr)->text()));
    const bool renamed = box(F::Name1)->text().compare(toQString(stored.Name1), Qt::CaseInsensitive) != 0;

    Company c = stored;
    c.FileNumber = box(F::FileNumber)->text().toStdString();
    c.Name1 = box(F::Name1)->text().toStdString();
    c.Name2 = box(F::Name2)->text().toStdString();
    c.Address1 = box(F::Address1)->text().toStdString();
    c.Address2 = box(F::Address2)->text().toStdString();
    c.City = box(F::City)->text().toStdString();
    c.Prov = m_prov->currentText().toStdString();
    c.Postal = box(F::Postal)->text().toStdString();
    c.Dealership = m_dealership->isChecked();
    c.PayPeriods = readShort(session(), box(F::PayPeriods)->text());
    c.AveCostCurr = readAmount(session(), box(F::AveCostCurr)->text());
    c.AveCostPlan = readAmount(session(), box(F::AveCostPlan)->text());
    c.PayPeriodsToDateCur = readShort(session(), box(F::PayPeriodsToDateCur)->text());
    c.PayPeriodsToDatePlan = readShort(session(), box(F::PayPeriodsToDatePlan)->text());
    c.Language = languageCodeOf(m_language->currentText()).toStdString();
    service().saveCompany(c);
    setChanged(false);
    records().showCurrentCompanyName();
    records().companySaved(renamed);
}

void CompanyWindow::newRecord()
{
    guarded("NewCompany", [&] {
        if (!records().mayLeave(CompanyLevel))
            return;
        service().addCompany(session().languageCode());
        showRecord();
        records().loadTree();
        box(F::FileNumber)->setFocus();
        box(F::FileNumber)->selectAll();
    });
}

void CompanyWindow::deleteRecord()
{
    records().companyDelete();
}

void CompanyWindow::leaveBox(QWidget* w)
{
    guarded("txt_LostFocus", [&] {
        if (w == box(F::Name1)) {
            records().mainWindow().setCompanyCaption(box(F::Name1)->text());
        } else if (w == box(F::AveCostCurr) || w == box(F::AveCostPlan)) {
            auto* b = static_cast<QLineEdit*>(w);
            const QString shown = showCur0(session(), readAmount(session(), b->text()));
            if (shown != b->text())
                b->setText(shown); // marks the record changed
        } else if (w == m_prov || w == m_prov->lineEdit()) {
            if (!isProv(session(), m_prov->currentText().toStdString()))
                m_prov->setFocus();
        }
    });
}

bool CompanyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            leaveBox(qobject_cast<QWidget*>(watched));
    }
    return RecordWindow::eventFilter(watched, event);
}

} // namespace kilvara
