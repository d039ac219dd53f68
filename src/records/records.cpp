/*
 * Turns the main window's menu, label and database signals into record commands and keeps the
 * company, employee and vehicle windows in step with the workspace's cursors. Menu commands run
 * through guarded under a context name, and most first ask mayLeave to settle unsaved edits at the
 * levels they would disturb. Windows are made on first use and held in QPointers, which become
 * null if a window is destroyed, so the next open makes a new one. Changes flow downward:
 * companyChanged leads to employeeChanged, which reopens the employee's vehicles before the
 * employee and vehicle windows redraw; the tree is reloaded after a deletion or rename and
 * otherwise only aligned.
 */
#include "records.h"
#include "recordwindow.h"

#include "chooser.h"
#include "companyrules.h"
#include "companywindow.h"
#include "employeerules.h"
#include "employeewindow.h"
#include "vehiclewindow.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "settings/qtconvert.h"
#include "windows/filecommands.h"
#include "windows/mainwindow.h"
#include "workspace/recordservice.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>

#include <exception>

namespace kilvara {

namespace {
std::vector<ChooserItem> chooserItems(const std::vector<NamedRecord>& records)
{
    std::vector<ChooserItem> items;
    items.reserve(records.size());
    for (const NamedRecord& r : records)
        items.push_back({r.name, r.number});
    return items;
}
} // namespace

void Records::notFound(bool company)
{
    const Session& session = workspace().session();
    session.ui().tell(company ? session.tr("Cannot locate selected company. Exit Kilvara Auto and try again.",
                           "Incapable d'accéder à la compagnie choisie. Sortez Kilvara Auto et essayez encore.")
                      : session.tr("Cannot locate selected employee. Exit Kilvara Auto and try again.",
                           "Ne peut pas trouver l'employé choisi. Sortez Kilvara Auto et essayez encore."),
              session.tr("Error", "Erreur"), Icon::None);
}

// The main window becomes the QObject parent, so it deletes the object; callers keep only the
// pointer.
Records* Records::install(MainWindow& main)
{
    return new Records(main);
}

Records::Records(MainWindow& main) : QObject(&main), m_main(main), m_service(std::make_unique<RecordService>(main.workspace()))
{
    setObjectName(QStringLiteral("Records"));
    // The default chooser runner: a modal exec, giving the chosen number only when the dialog was
    // accepted, and nothing for Cancel or close.
    runChooser = [](Chooser& c) -> std::optional<long> {
        if (c.exec() != QDialog::Accepted)
            return std::nullopt;
        return c.chosen();
    };
    connectItem("mnuCompanyNew", &Records::companyNew);
    connectItem("mnuCompanyEdit", &Records::companyEdit);
    connectItem("mnuCompanySelect", &Records::companySelect);
    connectItem("mnuCompanyDelete", &Records::companyDelete);
    connectItem("mnuEmployeeNew", &Records::employeeNew);
    connectItem("mnuEmployeeEdit", &Records::employeeEdit);
    connectItem("mnuEmployeeSelect", &Records::employeeSelect);
    connectItem("mnuEmployeeDelete", &Records::employeeDelete);
    connectItem("mnuVehiclesNew", &Records::vehicleNew);
    connectItem("mnuVehiclesEdit", &Records::vehicleEdit);
    // Wired apart from connectItem because vehicleDelete takes an argument. The lambda calls it
    // with ask left true; connecting triggered directly would pass the action's checked state,
    // false, as ask and skip the confirmation.
    connect(main.menuItem(QStringLiteral("mnuVehiclesDelete")), &QAction::triggered, this, [this] { vehicleDelete(); });
    main.menuItem(QStringLiteral("mnuVehiclesDelete"))->setEnabled(true);
    connect(&main, &MainWindow::employeeLabelClicked, this, &Records::employeeSelect);
    connect(&main, &MainWindow::currentCompanyChanged, this, [this] {
        guarded("frmLeftPanel.MoveToSelectedItem", [this] { companyMoved(); });
    });
    connect(&main, &MainWindow::currentEmployeeChanged, this,
            [this] { guarded("frmLeftPanel.MoveToSelectedItem", [this] { employeeChanged(); }); });
    // The database signal is connected only when the main window has a FileCommands child at this
    // point.
    if (auto* files = main.findChild<FileCommands*>())
        connect(files, &FileCommands::databaseChanged, this,
                [this] { guarded("KlvW.OpenDatabase", [this] { databaseChanged(); }); });
}

Records::~Records() = default;

CompanyWindow* Records::companyWindow() const
{
    return m_company;
}

EmployeeWindow* Records::employeeWindow() const
{
    return m_employee;
}

VehicleWindow* Records::vehicleWindow() const
{
    return m_vehicle;
}

Workspace& Records::workspace() const
{
    return m_main.workspace();
}

void Records::connectItem(const char* item, void (Records::*command)())
{
    QAction* a = m_main.menuItem(QLatin1String(item));
    a->setEnabled(true);
    // For example mnuCompanyNew gives MainScrn.mnuCompanyNew_Click; the string is built once and
    // copied into the slot, and its UTF-8 bytes last for the guarded call.
    const QString context = QStringLiteral("MainScrn.") + QLatin1String(item) + QStringLiteral("_Click");
    connect(a, &QAction::triggered, this, [this, command, context] {
        guarded(context.toUtf8().constData(), [this, command] { (this->*command)(); });
    });
}

void Records::guarded(const char* context, const std::function<void()>& f)
{
    runReported(workspace().session(), context, f);
}

bool Records::mayLeave(int fromLevel)
{
    return m_main.mayLeaveRecords(fromLevel);
}

bool Records::hasEmployees() const
{
    return workspace().currentEmployeeCount() > 0;
}

CompanyWindow* Records::openCompanyWindow()
{
    if (!m_company)
        m_company = new CompanyWindow(*this);
    m_main.showChild(m_company);
    return m_company;
}

EmployeeWindow* Records::openEmployeeWindow()
{
    if (!m_employee)
        m_employee = new EmployeeWindow(*this);
    m_main.showChild(m_employee);
    return m_employee;
}

VehicleWindow* Records::openVehicleWindow()
{
    if (!m_vehicle)
        m_vehicle = new VehicleWindow(*this);
    m_main.showChild(m_vehicle);
    return m_vehicle;
}

// The changed flag is cleared first, so the hidden window's unsaved typing is dropped rather than
// kept. A window shown inside an MDI frame hides with its frame; the open windows list is rebuilt
// either way, and a null window does nothing.
void Records::hide(QWidget* window)
{
    if (!window)
        return;
    if (auto* r = dynamic_cast<RecordWindow*>(window))
        r->setChanged(false);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->hide();
    else
        window->hide();
    m_main.loadOpenWindowsList();
}

// Company menu.

void Records::companyNew()
{
    openCompanyWindow()->newRecord();
}

void Records::companyEdit()
{
    // Only the employee level and below are asked to settle. Typing left unsaved in the company
    // window is kept: the record is reloaded only when nothing changed, and with no current
    // company a blank record is started.
    if (!mayLeave(RecordChild::EmployeeLevel))
        return;
    CompanyWindow* w = openCompanyWindow();
    if (workspace().hasCurrentCompany()) {
        if (!w->isChanged())
            w->showRecord();
        alignTree();
    } else {
        w->newRecord();
    }
}

void Records::companySelect()
{
    if (!mayLeave(RecordChild::CompanyLevel))
        return;
    Chooser chooser(Chooser::Kind::Company, chooserItems(m_service->companyNames()), workspace().session().french,
                    &m_main);
    // Runs when the user selects: the workspace moves to the chosen company, and a number no
    // longer on file tells the user and returns false to the chooser.
    chooser.take = [this](long number) {
        if (workspace().moveToCompany(number))
            return true;
        notFound(true);
        return false;
    };
    if (!runChooser(chooser))
        return;
    companyMoved();
    alignTree();
}

void Records::companyDelete()
{
    // Nothing follows when no company was deleted. A company left the tree, so it is reloaded
    // rather than aligned.
    if (!deleteCurrentCompany(*m_service))
        return;
    companyMoved();
    loadTree();
}

// Employee menu.

void Records::noEmployeeMessage()
{
    const Session& session = workspace().session();
    session.ui().tell(session.tr("You must create a company before you can work with employees.",
                 "Vous devez créer une compagnie avant d'accéder aux employés."),
              session.ui().programTitle(), Icon::None);
}

void Records::employeeNew()
{
    if (!workspace().hasCurrentCompany()) {
        noEmployeeMessage();
        return;
    }
    openEmployeeWindow()->newRecord();
}

void Records::employeeEdit()
{
    if (!workspace().hasCurrentCompany()) {
        noEmployeeMessage();
        return;
    }
    // Only an open vehicle window is asked to settle; with no employees on file the window starts
    // a new record instead of showing one.
    if (!mayLeave(RecordChild::VehicleLevel))
        return;
    EmployeeWindow* w = openEmployeeWindow();
    if (hasEmployees()) {
        if (!w->isChanged())
            w->showRecord();
        alignTree();
    } else {
        w->newRecord();
    }
}

void Records::employeeSelect()
{
    if (!mayLeave(RecordChild::EmployeeLevel))
        return;
    Chooser chooser(Chooser::Kind::Employee, chooserItems(m_service->employeeNames()), workspace().session().french,
                    &m_main);
    chooser.take = [this](long number) {
        if (workspace().moveToEmployee(number))
            return true;
        notFound(false);
        return false;
    };
    if (!runChooser(chooser))
        return;
    employeeChanged();
    alignTree();
}

void Records::employeeDelete()
{
    if (!deleteCurrentEmployee(*m_service))
        return;
    employeeChanged();
    loadTree();
}

// Vehicles menu.

void Records::vehicleNew()
{
    const Session& session = workspace().session();
    if (!workspace().hasCurrentCompany() || !workspace().hasCurrentEmployee()) {
        session.ui().tell(session.tr("You must create an employee before you can work with vehicles.",
                     "Vous devez créer un employé avant d'accéder aux véhicules."),
                  session.ui().programTitle(), Icon::None);
        return;
    }
    openVehicleWindow()->newRecord();
}

void Records::vehicleEdit()
{
    if (!workspace().hasCurrentCompany() || !workspace().hasCurrentEmployee()) {
        vehicleNew(); // tells the user
        return;
    }
    VehicleWindow* w = openVehicleWindow();
    // With no vehicles for the employee a new one is started; otherwise the cursor's vehicle is
    // shown unless the window holds unsaved typing.
    if (m_service->count(RecordKind::Vehicle) == 0)
        w->newRecord();
    else if (!w->isChanged())
        w->showRecord();
}

void Records::vehicleDelete(bool ask)
{
    const Session& session = workspace().session();
    if (!workspace().hasCurrentCompany()) {
        session.ui().tell(session.tr("There are no vehicles on file.", "Il n'y a aucun véhicule."), session.ui().programTitle(), Icon::None);
        return;
    }
    // A negative position means the vehicle cursor is on no record.
    if (m_service->position(RecordKind::Vehicle) < 0) {
        session.ui().tell(session.tr("There are no vehicles on file for the current employee.",
                     "Il n'y a aucun véhicule pour l'employé courant."),
                  session.ui().programTitle(), Icon::None);
        return;
    }
    // With ask false the question is skipped. After the deletion the employee's vehicle list and
    // benefit panels are redrawn, then the vehicle window shows the record the cursor now holds or
    // hides.
    if (ask && !confirmNo(session, session.tr("OK to delete the current vehicle?", "Voulez-vous supprimer le véhicule courant?"), {},
                                  Question::DeleteVehicle))
        return;
    m_service->deleteVehicle();
    if (m_employee) {
        m_employee->showVehicleList();
        m_employee->configureForm();
    }
    refreshVehicleWindow();
}

void Records::print(int report)
{
    // Report 1 picks company summaries and any other number employee detail. Going through the
    // menu action means a disabled command does nothing here either.
    QAction* a = m_main.menuItem(report == 1 ? QStringLiteral("mnuReportsCompanySummaries")
                                             : QStringLiteral("mnuReportsEmployeeDetail"));
    if (a && a->isEnabled())
        a->trigger();
}

// Keeping in step.

void Records::companyMoved()
{
    // The company window reopens the company's employees as it loads.
    if (m_company && m_company->showRecord())
        return;
    // Reached when no company window is open or it could not show the company; hide ignores a null
    // window, and the rest still follows the new company.
    hide(m_company);
    companyChanged();
}

void Records::databaseChanged()
{
    // An import, a bring-forward, a repair or a copy to the planning year
    // wrote or reopened the database: the open windows read it again, except
    // a company window holding unsaved changes.
    if (m_company && m_company->isChanged())
        companyChanged();
    else
        companyMoved();
    loadTree();
}

void Records::companyChanged()
{
    showCurrentCompanyName();
    employeeChanged();
}

void Records::employeeChanged()
{
    // The vehicles are opened before the employee window redraws, so its vehicle list belongs to
    // the new employee. The employee window is hidden when the company has no employees or it
    // cannot show the current one.
    workspace().openEmployeeVehicles();
    showCurrentEmployeeName();
    if (m_employee) {
        if (!hasEmployees() || !m_employee->showRecord())
            hide(m_employee);
    }
    refreshVehicleWindow();
}

void Records::vehiclesChanged()
{
    workspace().openEmployeeVehicles();
    if (m_employee) {
        m_employee->showVehicleList();
        m_employee->configureForm();
    }
    refreshVehicleWindow();
}

void Records::refreshVehicleWindow()
{
    if (!m_vehicle)
        return;
    // A vehicle window that shows a record has its caption refreshed in the open windows list; one
    // with nothing to show is hidden.
    if (m_vehicle->showRecord())
        m_main.loadOpenWindowsList();
    else
        hide(m_vehicle);
}

void Records::companySaved(bool renamed)
{
    if (m_employee)
        m_employee->configureForm();
    // A new average cost was written into the salesperson's vehicles: the
    // vehicle window shows it, keeping what was typed there and not saved.
    if (m_vehicle && m_vehicle->isChanged())
        m_vehicle->takeStoredCosts();
    else
        refreshVehicleWindow();
    if (renamed) {
        // The new name takes its place in the name order.
        m_service->rereadCompanies();
        loadTree();
    }
}

void Records::employeeSaved(bool renamed)
{
    // The employees are read again before anything redraws, so a new name takes its place in the
    // name order; the tree reloads only then.
    if (renamed) {
        m_service->rereadEmployees();
    }
    if (m_employee) {
        m_employee->showVehicleList();
        m_employee->configureForm();
    }
    // A vehicle window with unsaved typing is only reconfigured, keeping what was typed; otherwise
    // it reloads from the cursor.
    if (m_vehicle && m_vehicle->isChanged())
        m_vehicle->configureForm();
    else
        refreshVehicleWindow();
    showCurrentEmployeeName();
    if (renamed)
        loadTree();
}

void Records::vehicleSaved()
{
    vehiclesChanged();
}

void Records::showCurrentCompanyName()
{
    m_main.setCompanyCaption(workspace().currentCompanyName(), workspace().hasCurrentCompany());
}

void Records::showCurrentEmployeeName()
{
    m_main.showCurrentEmployee(workspace().currentEmployeeName(), workspace().currentEmployeeCount());
    // The vehicle window's caption is the employee's name, and the open windows list is rebuilt to
    // show the new caption.
    if (m_vehicle) {
        m_vehicle->setCaption(workspace().currentEmployeeName());
        m_main.loadOpenWindowsList();
    }
}

void Records::loadTree()
{
    m_main.loadTreeView();
}

void Records::alignTree()
{
    m_main.alignTreeView();
}

} // namespace kilvara
