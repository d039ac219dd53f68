/*
 * The company record window. Its boxes come from the kCompanyBoxes table, and the province and
 * language combo boxes and the dealership check box are added by hand. loadFields fills the form
 * from the stored company, and editsOK checks it. updateRecord applies the dealership and
 * average-cost rules against the stored record before writing the merged record back. When focus
 * leaves a box by Tab or a click, the window updates the main window's caption, reformats the
 * average costs or checks the province again.
 */
#include "companywindow.h"

#include "companyrules.h"
#include "entry.h"
#include "records.h"
#include "windowboxes.h"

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

    makeBoxes(boxTraits(kCompanyBoxes));

    m_prov = new QComboBox(body());
    m_prov->setObjectName(QStringLiteral("comProv"));
    m_prov->setEditable(true);
    m_prov->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& code : provinceCodes())
        m_prov->addItem(QString::fromStdString(code));
    // A province code is two letters, typed in upper case, and NoInsert keeps typed codes out of
    // the list.
    m_prov->lineEdit()->setMaxLength(2);
    setUpperCase(m_prov);
    watch(m_prov);
    m_language = new QComboBox(body());
    m_language->setObjectName(QStringLiteral("comLanguage"));
    m_language->addItems(languageItems(m_session));
    // No language item shows until a record is loaded.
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
    auto* g = new QGridLayout(body());
    g->setContentsMargins(12, 12, 12, 12);
    g->setHorizontalSpacing(10);
    // The table's boxes go into this one grid, and the hand-made widgets take rows 6 to 8. The
    // stretch on row 11 and column 4 holds the form to the top-left.
    placeBoxes({g});
    g->addWidget(label(QStringLiteral("Province"), m_prov), 6, 0);
    g->addWidget(m_prov, 6, 1);
    g->addWidget(label(QStringLiteral("Language (E / F)"), m_language), 7, 0);
    g->addWidget(m_language, 7, 1);
    g->addWidget(m_dealership, 8, 2, 1, 2);
    g->setRowStretch(11, 1);
    g->setColumnStretch(4, 1);

    // The tab order mixes the table's boxes with the hand-made widgets, so it is given here in
    // full.
    setTabChain({box(F::FileNumber), box(F::Name1), box(F::Name2), box(F::Address1), box(F::Address2), box(F::City),
                 m_prov, box(F::Postal), m_language, box(F::PayPeriods), m_dealership, box(F::PayPeriodsToDateCur),
                 box(F::AveCostCurr), box(F::PayPeriodsToDatePlan), box(F::AveCostPlan)});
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
    // A stored null leaves its box empty instead of showing the member's default value.
    loadBoxes(m_session, kCompanyBoxes, c, boxes(), [&](const char* field) { return stored->isNull(field); });
    m_prov->setCurrentText(toQString(c.Prov));
    m_dealership->setChecked(c.Dealership);
    // A stored code that is empty or unknown selects no item.
    const auto item = languageItemOf(c.Language);
    m_language->setCurrentIndex(item.value_or(-1));
    m_loading = false;
    // The form is marked unchanged once it is loaded. An unknown language code is then replaced by
    // the working language and the record is marked changed, so the next save stores a code the
    // list knows.
    setChanged(false);
    if (!item) {
        m_language->setCurrentIndex(workingLanguageItem(m_session));
        setChanged(true);
    }
    if (box(F::Name1)->text().trimmed().isEmpty())
        box(F::Name1)->setText(unnamedCompany(m_session)); // marks the record changed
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
    // Both average-cost boxes and their captions follow the tick.
    for (F f : {F::AveCostCurr, F::AveCostPlan})
        box(f)->setEnabled(dealer);
    for (F f : {F::AveCostCurr, F::AveCostPlan})
        captionAt(boxIndex(f))->setEnabled(dealer);
}

void CompanyWindow::configureForm()
{
    enableAverageCosts();
    fixLanguageCaptions(m_session, this, workspace().currentEmployeeName());
}

bool CompanyWindow::editsOK()
{
    // An invalid province stops the save and sends focus back to the province box. payPeriodsFit
    // then checks the pay-period boxes against the tax year.
    if (!isProv(m_session, m_prov->currentText().toStdString())) {
        m_prov->setFocus();
        return false;
    }
    if (!payPeriodsFit(m_session, box(F::PayPeriods), box(F::PayPeriodsToDateCur), box(F::PayPeriodsToDatePlan),
                       workspace().taxYear()))
        return false;
    // A form with no language item chosen still saves, using the working language.
    if (m_language->currentIndex() < 0)
        m_language->setCurrentIndex(workingLanguageItem(m_session));
    return true;
}

void CompanyWindow::updateRecord()
{
    if (box(F::Name1)->text().trimmed().isEmpty())
        box(F::Name1)->setText(unnamedCompany(m_session));
    const auto current = service().storedCompany();
    if (!current)
        return;
    const Company& stored = current->record;
    // The rules run before the record is merged because they compare the form with the stored
    // values. Setting the tick from the dealership rule's result also refreshes the average-cost
    // boxes, through the toggled connection.
    m_dealership->setChecked(fixEmployeeRecords(service(), stored.Dealership, m_dealership->isChecked()));
    // A stored null is passed as none, which the vehicle rule never treats as a change.
    fixVehicleRecords(service(), current->isNull("AveCostCurr") ? std::nullopt : std::optional(stored.AveCostCurr),
                      readAmount(m_session, box(F::AveCostCurr)->text()));
    // A change of letter case alone is not counted as a rename.
    const bool renamed = box(F::Name1)->text().compare(toQString(stored.Name1), Qt::CaseInsensitive) != 0;

    // Starting from the stored record keeps the members the form does not show. saveBoxes then
    // overwrites the members that have boxes.
    Company c = stored;
    saveBoxes(m_session, kCompanyBoxes, c, boxes());
    c.Prov = m_prov->currentText().toStdString();
    c.Dealership = m_dealership->isChecked();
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
        // When mayLeave says no, no new company is made. The new company takes the working
        // language, and the tree is reloaded so that it lists the new company.
        service().addCompany(m_session.languageCode());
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
        } else if (const auto i = boxIndexOf(w); i && kindAt(*i) == BoxKind::Dollars) { // the average costs
            QLineEdit* b = boxAt(*i);
            const auto shown = formattedText(m_session, BoxKind::Dollars, b->text());
            // Text is replaced only when its formatted form differs, so leaving a box that is
            // already formatted does not mark the record changed.
            if (shown && *shown != b->text())
                b->setText(*shown); // marks the record changed
        } else if (w == m_prov || w == m_prov->lineEdit()) {
            // An invalid province pulls focus back into the province box.
            if (!isProv(m_session, m_prov->currentText().toStdString()))
                m_prov->setFocus();
        }
    });
}

bool CompanyWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only focus lost by Tab, Shift+Tab or a mouse click runs the checks, not focus lost to
        // another window. The event still goes on to RecordWindow.
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason)
            leaveBox(qobject_cast<QWidget*>(watched));
    }
    return RecordWindow::eventFilter(watched, event);
}

} // namespace kilvara
