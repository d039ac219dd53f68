#pragma once
// The record windows of a main window and the commands of its Company,
// Employee and Vehicles menus, its toolbar and its employee label. Keeps the
// windows, the main window's caption, employee label and tree in step with
// the current company, employee and vehicle.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace kilvara {

class Chooser;
class CompanyWindow;
class EmployeeWindow;
class MainWindow;
class RecordService;
class VehicleWindow;
class Workspace;

class Records : public QObject {
    Q_OBJECT
public:
    // Wires the menus, the toolbar, the employee label and the tree of the
    // main window; owned by it.
    static Records* install(MainWindow& main);

    ~Records() override;
    MainWindow& mainWindow() const { return m_main; }
    Workspace& workspace() const;
    // The current company, employee and vehicle.
    RecordService& service() const { return *m_service; }

    // The open windows (null when closed).
    CompanyWindow* companyWindow() const;
    EmployeeWindow* employeeWindow() const;
    VehicleWindow* vehicleWindow() const;

    void companyNew();
    void companyEdit();
    void companySelect();
    void companyDelete();
    void employeeNew();
    void employeeEdit();
    void employeeSelect();
    void employeeDelete();
    void vehicleNew();
    void vehicleEdit();
    void vehicleDelete(bool ask = true);
    // "Cannot locate selected company (employee)...": the chosen record, or
    // the one a record was being added to, is no longer on file.
    void notFound(bool company);
    // The report window for report 1 (company summaries) or 2 (employee detail).
    void print(int report);

    // Asks the open record windows of this level and below to settle their
    // unsaved changes, innermost first; false when the user chose to stay.
    bool mayLeave(int fromLevel);

    // After CompanyRs moved: an open company window shows the company, and
    // everything below follows.
    void companyMoved();
    // After a File command wrote or reopened the database.
    void databaseChanged();
    // After the current company changed (its employees were reopened): the
    // caption, the employee label, the open windows, the tree.
    void companyChanged();
    // After the employee cursor moved or was reopened, however it happened
    // (navigation, chooser, tree, new, delete, another company): opens the
    // employee's vehicles, then the label, the employee window and the
    // vehicle window follow.
    void employeeChanged();
    // After the employee's vehicles changed: they are read again on the
    // employee's current vehicle; the vehicle list and the vehicle window
    // follow.
    void vehiclesChanged();
    // After the company window saved its record: the employee window's rules
    // depend on the company; a new name changes the order and the tree.
    void companySaved(bool renamed);
    // After the employee window saved its record.
    void employeeSaved(bool renamed);
    // After the vehicle window saved or added a vehicle: the employee's
    // vehicle list and benefit panels.
    void vehicleSaved();
    // Brings an open vehicle window in step with the vehicle cursor (hidden
    // when the employee has no vehicle).
    void refreshVehicleWindow();
    // The main window's caption from the current company.
    void showCurrentCompanyName();
    // The employee label and count, and the vehicle window's caption.
    void showCurrentEmployeeName();
    void loadTree();
    void alignTree();

    // Shows a chooser and gives the chosen number (a modal dialog; tests
    // answer it themselves). The chooser's Select has already made the
    // chosen record current by then.
    std::function<std::optional<long>(Chooser&)> runChooser;

private:
    Records(MainWindow& main);
    CompanyWindow* openCompanyWindow();
    EmployeeWindow* openEmployeeWindow();
    VehicleWindow* openVehicleWindow();
    void hide(QWidget* window);
    bool hasEmployees() const;
    void noEmployeeMessage();
    void connectItem(const char* item, void (Records::*command)());
    void guarded(const char* context, const std::function<void()>& f);

    MainWindow& m_main;
    std::unique_ptr<RecordService> m_service;
    QPointer<CompanyWindow> m_company;
    QPointer<EmployeeWindow> m_employee;
    QPointer<VehicleWindow> m_vehicle;
};

} // namespace kilvara
