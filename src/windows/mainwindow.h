#pragma once
// The main window (MainScrn): a multiple-document frame with the menus, the
// green tool strip, the left panel with the navigation tree and the child
// window area.

#include <QMainWindow>
#include <QPointer>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTreeWidgetItem;

namespace kilvara {

class HelpWindow;
struct NumberFormat;
class Workspace;
class LeftPanel;
class RightPanel;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and restores its remembered position and size
    // without showing it.
    explicit MainWindow(Workspace& workspace, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A menu item by its name ("mnuCompanyEdit"), a menu by its name
    // ("mnuCompany"). Items whose windows are not there yet are disabled; the
    // code that brings the window connects and enables its item.
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;

    QToolBar* mainToolBar() const { return m_tbMain; }
    QToolBar* previewToolBar() const { return m_tbPreview; }
    // While a preview is open its toolbar stands in the place of the
    // employee count.
    void showPreviewToolBar(bool show);
    QMdiArea* mdiArea() const;
    LeftPanel* leftPanel() const { return m_leftPanel; }
    QLabel* employeeLabel() const { return m_lblEmployee; }
    QLabel* employeeCountLabel() const { return m_lblNumEmployees; }

    // "Kilvara Auto (2011) - " + the company's name, or the title alone.
    void setCompanyCaption(const QString& name1, bool hasCompany = true);
    // The employee label and the employee count of the strip:
    // " 12 employees ", " 1 employee ", " (No employees) ".
    void showCurrentEmployee(const QString& name, int count);

    // The help file shown by Help (empty: no help).
    void setHelpFile(const QString& file) { m_helpFile = file; }
    const QString& helpFile() const { return m_helpFile; }

    // Places the active child window right of the left panel, filling the
    // child area (the preview window keeps its own place).
    void arrangeWindows();
    // Rebuilds the open-windows list from the child windows, last opened first.
    void loadOpenWindowsList();
    // Rebuilds the tree from the database, and selects the current record.
    void loadTreeView();
    // Selects the node of the current employee, or of the current company.
    void alignTreeView();
    // Makes the selected node's company and employee current.
    void moveToSelectedItem();

    void readSettings();
    void writeSettings();

    Workspace& workspace() const { return m_ws; }

    // Asks each open record window of `fromLevel` and below, innermost first
    // (vehicle, then employee, then company), to settle its unsaved changes
    // before the current record changes; false as soon as one keeps the
    // user where they are.
    bool mayLeaveRecords(int fromLevel = 0);
    // Shows a record window as a child window (once; later calls bring it
    // forward, making it visible and restoring it when minimized).
    QMdiSubWindow* showChild(QWidget* form);

signals:
    // A click on the employee label of the strip.
    void employeeLabelClicked();
    // The current company or employee changed through the tree.
    void currentCompanyChanged();
    void currentEmployeeChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createPanels();

    void switchLanguage();
    // After the switch to French: the menus, the tool tips, the left panel,
    // the strip and the open record windows take their French texts.
    void retranslate(const NumberFormat& typedWith);
    void showHelp(bool search);
    void showAbout();
    void setPerKmRates();
    void resetPerKmRates();
    void triggerIfEnabled(const char* item);
    void showTreeMenu(QTreeWidgetItem* node, const QPoint& globalPos);
    void activateNode(QTreeWidgetItem* node);
    void bringForward(const QString& caption);
    void watchSubWindow(QMdiSubWindow* sub);
    void growToShow(QMdiSubWindow* sub);

    Workspace& m_ws;
    QToolBar* m_strip = nullptr;
    QToolBar* m_tbMain = nullptr;
    QToolBar* m_tbPreview = nullptr;
    QAction* m_tbPreviewPlace = nullptr;
    QAction* m_lblNumEmployeesPlace = nullptr;
    QLabel* m_lblEmployee = nullptr;
    QLabel* m_lblNumEmployees = nullptr;
    LeftPanel* m_leftPanel = nullptr;
    RightPanel* m_area = nullptr;
    QPointer<HelpWindow> m_help;
    QString m_helpFile;
};

// The main window of this run (null before start-up made it).
MainWindow* mainScrn();

} // namespace kilvara
