/*
 * Wires four File menu items of the main window to commands. Each command runs through runReported
 * with the context "MainScrn.<item>_Click". The import, bring-forward and repair commands reuse
 * their tool window if it is open. Otherwise they first close every record window from company
 * level up, then create the window and connect its dataChanged signal to refreshShell.
 * refreshShell updates the main window's caption, current employee and tree, then emits
 * databaseChanged. Copy to planning closes only windows from employee level up and refreshes
 * directly.
 */
#include "filecommands.h"

#include "core/session.h"
#include "importwindow.h"
#include "mainwindow.h"
#include "recordchild.h"
#include "reported.h"
#include "repairwindow.h"
#include "rollfwdwindow.h"
#include "workspace/workspace.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

namespace kilvara {

// The object is parented to the main window, which owns and deletes it.
FileCommands* FileCommands::install(MainWindow& main)
{
    return new FileCommands(main);
}

FileCommands::FileCommands(MainWindow& main) : QObject(&main), m_main(main)
{
    setObjectName(QStringLiteral("FileCommands"));
    connectItem("mnuFileRollFwd", &FileCommands::bringForward);
    connectItem("mnuFileCurrentToPlanning", &FileCommands::copyToPlanning);
    connectItem("mnuFileImport", &FileCommands::importData);
    connectItem("mnuFileDatabaseRepair", &FileCommands::databaseRepair);
}

namespace {
// A closed window is deleted later; it counts as closed at once.
template <class W>
W* ifOpen(const QPointer<W>& w)
{
    // A QPointer becomes null once its window is deleted. A hidden window awaiting deletion also
    // counts as not open.
    return w && w->isVisible() ? w.data() : nullptr;
}
} // namespace

ImportWindow* FileCommands::importWindow() const
{
    return ifOpen(m_import);
}

RollFwdWindow* FileCommands::rollFwdWindow() const
{
    return ifOpen(m_rollFwd);
}

RepairWindow* FileCommands::repairWindow() const
{
    return ifOpen(m_repair);
}

void FileCommands::connectItem(const char* item, void (FileCommands::*command)())
{
    // The item must exist in the main window's menus, because the result is used without a check.
    // Each wired item is enabled.
    QAction* a = m_main.menuItem(QLatin1String(item));
    a->setEnabled(true);
    // For example, "mnuFileImport" gives the context "MainScrn.mnuFileImport_Click".
    const std::string context = std::string("MainScrn.") + item + "_Click";
    connect(a, &QAction::triggered, this,
            [this, command, context] { runReported(m_main.workspace().session(), context, [this, command] { (this->*command)(); }); });
}

bool FileCommands::closeRecordWindows(int fromLevel, const char* english, const char* french)
{
    // QPointer is used because closing one window may delete another one still in the list.
    std::vector<std::pair<int, QPointer<QMdiSubWindow>>> open;
    for (QMdiSubWindow* sub : m_main.mdiArea()->subWindowList()) {
        if (auto* child = dynamic_cast<RecordChild*>(sub->widget());
            child && child->recordLevel() >= fromLevel && sub->isVisible())
            open.emplace_back(child->recordLevel(), sub);
    }
    // Windows with the highest recordLevel close first. The stable sort keeps the MDI list order
    // within each level.
    std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    bool allClosed = true;
    for (auto& [level, sub] : open) {
        if (sub)
            sub->close();
        // A window that stays visible after close refused to close. Every later window is still
        // asked.
        if (sub && sub->isVisible())
            allClosed = false;
    }
    // The open-windows list is reloaded even when some windows stayed open.
    m_main.loadOpenWindowsList();
    if (!allClosed)
        m_main.workspace().session().ui().tell(m_main.workspace().session().french ? french : english, {}, Icon::None);
    return allClosed;
}

void FileCommands::show(FileWindow* window)
{
    // Each tool window is new, so it gets a single connection.
    connect(window, &FileWindow::dataChanged, this, &FileCommands::refreshShell);
    window->show();
    window->raise();
    window->activateWindow();
}

void FileCommands::refreshShell()
{
    Workspace& ws = m_main.workspace();
    // The shell is updated only while a workspace is open. databaseChanged is emitted in every
    // case.
    if (ws.isOpen()) {
        m_main.setCompanyCaption(ws.currentCompanyName(), ws.hasCurrentCompany());
        m_main.showCurrentEmployee(ws.currentEmployeeName(), ws.currentEmployeeCount());
        m_main.loadTreeView();
    }
    emit databaseChanged();
}

void FileCommands::importData()
{
    // An open import window is brought forward instead of opening a second one.
    if (importWindow()) {
        importWindow()->activateWindow();
        return;
    }
    if (!closeRecordWindows(RecordChild::CompanyLevel, "Please close Kilvara Auto windows before running importing data.",
                            "Svp fermer les fenêtres avant de continuer."))
        return;
    m_import = new ImportWindow(m_main, chooseImportFile);
    show(m_import);
}

void FileCommands::bringForward()
{
    if (rollFwdWindow()) {
        rollFwdWindow()->activateWindow();
        return;
    }
    // This year's file is replaced: no record window may keep its records.
    if (!closeRecordWindows(RecordChild::CompanyLevel, "Please close Kilvara Auto windows before proceeding.",
                            "Svp fermer les fenêtres avant de continuer."))
        return;
    m_rollFwd = new RollFwdWindow(m_main, chooseFolder);
    show(m_rollFwd);
}

void FileCommands::copyToPlanning()
{
    // Only windows from employee level up must close; company-level windows may stay open.
    if (!closeRecordWindows(RecordChild::EmployeeLevel, "Please close Kilvara Auto windows before proceeding.",
                            "Svp fermer les fenêtres avant de continuer."))
        return;
    Workspace& ws = m_main.workspace();
    if (!ws.isOpen())
        return;
    // The shell is refreshed only when copyToPlanning returns zero or more.
    if (ws.copyToPlanning() >= 0)
        refreshShell();
}

void FileCommands::databaseRepair()
{
    // As with import, an open repair window is reused.
    if (repairWindow()) {
        repairWindow()->activateWindow();
        return;
    }
    if (!closeRecordWindows(RecordChild::CompanyLevel, "Please close Kilvara Auto windows before running Database Repair.",
                            "Svp fermer les fenêtres avant de continuer."))
        return;
    m_repair = new RepairWindow(m_main);
    show(m_repair);
}

} // namespace kilvara
