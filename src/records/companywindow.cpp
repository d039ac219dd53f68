#include "companywindow.h"

#include "companyrules.h"
#include "entry.h"
#include "records.h"

#include "core/session.h"
#include "engine/provinces.h"
#include "settings/functions.h"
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
constexpr int kNameBox = 1;
constexpr int kAveCostCur = 8;
constexpr int kAveCostPlan = 9;

// A field as its box shows it: empty when the file holds no value.
QString shown(const StoredRecord<Company>& c, const char* field, const Value& value)
{
    return c.isNull(field) ? QString() : toQString(cStrX(value));
}
} // namespace

CompanyWindow::CompanyWindow(Records& records, QWidget* parent)
    : RecordWindow(records, "Company", CompanyLevel, parent)
{
    setWindowTitle(QStringLiteral("Company Information"));
    buildToolBar({"New", "Save", "Print", "", "Employees", "Vehicles", "", "Delete", "", "First", "Previous", "Next",
                  "Last"});

    const int maxLength[12] = {15, 40, 40, 30, 30, 30, 10, 2, 12, 12, 2, 2};
    for (int i = 0; i < 12; ++i) {
        auto* t = new QLineEdit(body());
        t->setObjectName(QStringLiteral("txt%1").arg(i));
        t->setMaxLength(maxLength[i]);
        m_txt[static_cast<std::size_t>(i)] = t;
        watch(t);
    }
    setUpperCase(box(6));
    setKeyFlags(box(7), "NZ+");
    setKeyFlags(box(kAveCostCur), "N");
    setKeyFlags(box(kAveCostPlan), "N");
    for (int i : {7, 10, 11})
        box(i)->setAlignment(Qt::AlignCenter);
    for (int i : {kAveCostCur, kAveCostPlan})
        box(i)->setAlignment(Qt::AlignRight);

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
    m_language->addItems(languageItems());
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
    m_yearLabels[0]->setBuddy(box(10));
    m_yearLabels[1]->setBuddy(box(11));
    m_yearLabels[2]->setBuddy(box(kAveCostCur));
    m_yearLabels[3]->setBuddy(box(kAveCostPlan));

    auto* g = new QGridLayout(body());
    g->setContentsMargins(12, 12, 12, 12);
    g->setHorizontalSpacing(10);
    int row = 0;
    g->addWidget(label(QStringLiteral("File number"), box(0)), row, 0);
    g->addWidget(box(0), row++, 1);
    g->addWidget(label(QStringLiteral("Name"), box(1)), row, 0);
    g->addWidget(box(1), row++, 1, 1, 3);
    g->addWidget(box(2), row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Address"), box(3)), row, 0);
    g->addWidget(box(3), row++, 1, 1, 3);
    g->addWidget(box(4), row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("City"), box(5)), row, 0);
    g->addWidget(box(5), row++, 1, 1, 3);
    g->addWidget(label(QStringLiteral("Province"), m_prov), row, 0);
    g->addWidget(m_prov, row, 1);
    g->addWidget(label(QStringLiteral("Postal code"), box(6)), row, 2);
    g->addWidget(box(6), row++, 3);
    g->addWidget(label(QStringLiteral("Language (E / F)"), m_language), row, 0);
    g->addWidget(m_language, row++, 1);
    g->addWidget(label(QStringLiteral("Pay periods per year"), box(7)), row, 0);
    g->addWidget(box(7), row, 1);
    g->addWidget(m_dealership, row++, 2, 1, 2);
    g->addWidget(m_yearLabels[0], row, 0);
    g->addWidget(box(10), row, 1);
    g->addWidget(m_yearLabels[2], row, 2);
    g->addWidget(box(kAveCostCur), row++, 3);
    g->addWidget(m_yearLabels[1], row, 0);
    g->addWidget(box(11), row, 1);
    g->addWidget(m_yearLabels[3], row, 2);
    g->addWidget(box(kAveCostPlan), row++, 3);
    g->setRowStretch(row, 1);
    g->setColumnStretch(4, 1);
    for (int i : {0, 7, 10, 11})
        box(i)->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    box(6)->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * 8);
    for (int i : {kAveCostCur, kAveCostPlan})
        box(i)->setFixedWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    for (int i : {1, 2, 3, 4, 5})
        box(i)->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('n')) * 40);

    setTabOrder(box(0), box(1));
    setTabOrder(box(1), box(2));
    setTabOrder(box(2), box(3));
    setTabOrder(box(3), box(4));
    setTabOrder(box(4), box(5));
    setTabOrder(box(5), m_prov);
    setTabOrder(m_prov, box(6));
    setTabOrder(box(6), m_language);
    setTabOrder(m_language, box(7));
    setTabOrder(box(7), m_dealership);
    setTabOrder(m_dealership, box(10));
    setTabOrder(box(10), box(kAveCostCur));
    setTabOrder(box(kAveCostCur), box(11));
    setTabOrder(box(11), box(kAveCostPlan));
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
    const std::pair<const char*, Value> fields[12] = {
        {"FileNumber", c.FileNumber},
        {"Name1", c.Name1},
        {"Name2", c.Name2},
        {"Address1", c.Address1},
        {"Address2", c.Address2},
        {"City", c.City},
        {"Postal", c.Postal},
        {"PayPeriods", whole(c.PayPeriods)},
        {"AveCostCurr", c.AveCostCurr},
        {"AveCostPlan", c.AveCostPlan},
        {"PayPeriodsToDateCur", whole(c.PayPeriodsToDateCur)},
        {"PayPeriodsToDatePlan", whole(c.PayPeriodsToDatePlan)}};
    for (int i = 0; i < 12; ++i)
        box(i)->setText(shown(*stored, fields[i].first, fields[i].second));
    m_prov->setCurrentText(toQString(c.Prov));
    m_dealership->setChecked(c.Dealership);
    const auto item = languageItemOf(c.Language);
    m_language->setCurrentIndex(item.value_or(-1));
    m_loading = false;
    setChanged(false);
    if (!item) {
        m_language->setCurrentIndex(workingLanguageItem());
        setChanged(true);
    }
    if (box(kNameBox)->text().trimmed().isEmpty())
        box(kNameBox)->setText(unnamedCompany()); // marks the record changed
    records().mainWindow().setCompanyCaption(box(kNameBox)->text());
    // The company's first employee by name becomes current.
    service().reopenEmployees();
    records().employeeChanged();
    return true;
}

void CompanyWindow::enableAverageCosts()
{
    const bool dealer = m_dealership->isChecked();
    for (int i : {kAveCostCur, kAveCostPlan})
        box(i)->setEnabled(dealer);
    m_yearLabels[2]->setEnabled(dealer);
    m_yearLabels[3]->setEnabled(dealer);
}

void CompanyWindow::configureForm()
{
    enableAverageCosts();
    m_yearLabels[0]->setText(QStringLiteral("Pay periods to date (%1)").arg(QString::fromStdString(yearCurText())));
    m_yearLabels[1]->setText(QStringLiteral("Pay periods to date (%1)").arg(QString::fromStdString(yearPlanText())));
    m_yearLabels[2]->setText(QStringLiteral("Average cost (%1)").arg(QString::fromStdString(yearCurText())));
    m_yearLabels[3]->setText(QStringLiteral("Average cost (%1)").arg(QString::fromStdString(yearPlanText())));
    fixLanguageCaptions(this, workspace().currentEmployeeName());
}

void CompanyWindow::formatData()
{
    const bool changed = isChanged();
    m_formatting = true;
    for (int i : {kAveCostCur, kAveCostPlan})
        box(i)->setText(showCur0(readAmount(box(i)->text())));
    m_formatting = false;
    setChanged(changed);
}

bool CompanyWindow::editsOK()
{
    if (!isProv(m_prov->currentText().toStdString())) {
        m_prov->setFocus();
        return false;
    }
    if (m_language->currentIndex() < 0)
        m_language->setCurrentIndex(workingLanguageItem());
    return true;
}

void CompanyWindow::updateRecord()
{
    if (box(kNameBox)->text().trimmed().isEmpty())
        box(kNameBox)->setText(unnamedCompany());
    const auto current = service().storedCompany();
    if (!current)
        return;
    const Company& stored = current->record;
    m_dealership->setChecked(fixEmployeeRecords(service(), stored.Dealership, m_dealership->isChecked()));
    fixVehicleRecords(service(), current->isNull("AveCostCurr") ? std::nullopt : std::optional(stored.AveCostCurr),
                      readAmount(box(kAveCostCur)->text()));
    const bool renamed = box(kNameBox)->text().compare(toQString(stored.Name1), Qt::CaseInsensitive) != 0;

    Company c = stored;
    c.FileNumber = box(0)->text().toStdString();
    c.Name1 = box(1)->text().toStdString();
    c.Name2 = box(2)->text().toStdString();
    c.Address1 = box(3)->text().toStdString();
    c.Address2 = box(4)->text().toStdString();
    c.City = box(5)->text().toStdString();
    c.Prov = m_prov->currentText().toStdString();
    c.Postal = box(6)->text().toStdString();
    c.Dealership = m_dealership->isChecked();
    c.PayPeriods = readShort(box(7)->text());
    c.AveCostCurr = readAmount(box(kAveCostCur)->text());
    c.AveCostPlan = readAmount(box(kAveCostPlan)->text());
    c.PayPeriodsToDateCur = readShort(box(10)->text());
    c.PayPeriodsToDatePlan = readShort(box(11)->text());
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
        service().addCompany(session().french ? "F" : "E");
        showRecord();
        records().loadTree();
        box(0)->setFocus();
        box(0)->selectAll();
    });
}

void CompanyWindow::deleteRecord()
{
    records().companyDelete();
}

void CompanyWindow::leaveBox(QWidget* w)
{
    guarded("txt_LostFocus", [&] {
        if (w == box(kNameBox)) {
            records().mainWindow().setCompanyCaption(box(kNameBox)->text());
        } else if (w == box(kAveCostCur) || w == box(kAveCostPlan)) {
            auto* b = static_cast<QLineEdit*>(w);
            const QString shown = showCur0(readAmount(b->text()));
            if (shown != b->text())
                b->setText(shown); // marks the record changed
        } else if (w == m_prov || w == m_prov->lineEdit()) {
            if (!isProv(m_prov->currentText().toStdString()))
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
