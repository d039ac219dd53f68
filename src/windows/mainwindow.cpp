/*
 * Builds the main window and runs its commands. Menu items are QActions made from the captions
 * table and found again by object name, so actions must exist before menus and toolbar buttons
 * refer to them. The central area puts the LeftPanel tree beside the RightPanel MDI area. Tree
 * signals move the Workspace's current company and employee, but only after every open RecordChild
 * agrees to leave its record. An event filter on subwindows and on the employee label keeps the
 * open-windows list and the active window's geometry up to date. Closing saves the frame position
 * in twips and the current company, but only once every child window has closed.
 */
#include "mainwindow.h"

#include "aboutbox.h"
#include "settings/captions.h"
#include "settings/perkmrates.h"
#include "settings/qtconvert.h"
#include "settings/settings.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "captionfix.h"
#include "filecommands.h"
#include "helpwindow.h"
#include "leftpanel.h"
#include "workspace/workspace.h"
#include "placement.h"
#include "printersetup.h"
#include "recordchild.h"
#include "reportwindow.h"
#include "rightpanel.h"
#include "theme.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScreen>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <exception>
#include <vector>

namespace kilvara {

namespace {
// A function-local static holding the one live main window; the constructor sets it and the
// destructor clears it.
MainWindow*& instance()
{
    static MainWindow* window = nullptr;
    return window;
}

// The default size and the least size of the main window, in twips.
constexpr double kMinHeight = 4000;
constexpr double kMinWidth = 6300;
// The width of the left panel, in twips.
constexpr double kLeftPanelWidth = 3300;

// Used for every literal shown to the user, since the French texts carry accented letters that
// need UTF-8 decoding.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Follows the session's language; retranslate calls it again so the tooltip changes with the
// language.
QString employeeLabelTip(const Session& session)
{
    return u(session.tr("Click here to select employee", "Cliquez ici pour choisir un employé"));
}

// A stored value that does not parse after trimming (empty, letters) falls back to the key's
// default text. For example, " 1200 " gives 1200, while "abc" gives the parsed default; a default
// that does not parse gives 0.
double settingTwips(const SettingsStore& settings, const SettingKey& key)
{
    bool ok = false;
    const double v = settings.get(key).trimmed().toDouble(&ok);
    return ok ? v : QString::fromLatin1(key.defaultValue).toDouble();
}

// Items that work in this window; every other item waits for its window.
bool worksHere(const QString& item)
{
    // Built once. createActions enables only these names; every other action starts disabled and
    // stays so until some other code enables it.
    static const QStringList items = {
        QStringLiteral("mnuFileLanguage"), QStringLiteral("mnuFileGetConstants"),
        QStringLiteral("mnuFileResetConstants"), QStringLiteral("mnuFileExit"),
        QStringLiteral("mnuHelpContents"), QStringLiteral("mnuHelpSearchForHelpOn"),
        QStringLiteral("mnuHelpAbout"), QStringLiteral("mnuFilePrinterSetup"), QStringLiteral("mnuFileExport"),
        QStringLiteral("mnuReportsCompanySummaries"), QStringLiteral("mnuReportsEmployeeDetail"),
        QStringLiteral("mnuReportsDataEntryForm"), QStringLiteral("mnuReportsMileageLog"),
    };
    return items.contains(item);
}
} // namespace

// Null before a MainWindow has finished its constructor and after it is destroyed.
MainWindow* mainScrn()
{
    return instance();
}

MainWindow::MainWindow(Workspace& workspace, QWidget* parent) : QMainWindow(parent), m_ws(workspace)
{
    setObjectName(QStringLiteral("MainScrn"));
    setWindowTitle(QString::fromStdString(applicationTitle(m_ws.taxYear())));
    setWindowIcon(theme::appIcon());
    // Must come before createMenus and createToolBars, which look actions up by object name.
    createActions();
    createMenus();
    createToolBars();
    createPanels();
    readSettings();
    menuItem(QStringLiteral("mnuFileImport"))->setVisible(true);
    menuItem(QStringLiteral("mnuFileExport"))->setVisible(true);
    FileCommands::install(*this);
    // Set last, so mainScrn() only returns a window that is fully built.
    instance() = this;
}

MainWindow::~MainWindow()
{
    // Cleared only when it still names this window, so a newer instance is not forgotten.
    if (instance() == this)
        instance() = nullptr;
    // The help window is created without a parent in showHelp, so this window deletes it.
    delete m_help;
}

void MainWindow::createActions()
{
    // Each caption entry becomes a QAction child of this window, with its English text and the
    // item name as object name; menuItem finds it later with findChild.
    for (const captions::MenuCaption& m : captions::menuCaptions()) {
        const QString name = QLatin1String(m.item);
        // A menu's own entry is made with the menu (createMenus).
        if (name == QLatin1String("mnuFile") || name == QLatin1String("mnuCompany")
            || name == QLatin1String("mnuEmployee") || name == QLatin1String("mnuVehicles")
            || name == QLatin1String("mnuReports") || name == QLatin1String("mnuHelp"))
            continue;
        auto* action = new QAction(u(m.english), this);
        action->setObjectName(name);
        action->setEnabled(worksHere(name));
    }
    connect(menuItem(QStringLiteral("mnuFileLanguage")), &QAction::triggered, this, &MainWindow::switchLanguage);
    connect(menuItem(QStringLiteral("mnuFileGetConstants")), &QAction::triggered, this,
            &MainWindow::setPerKmRates);
    connect(menuItem(QStringLiteral("mnuFileResetConstants")), &QAction::triggered, this,
            &MainWindow::resetPerKmRates);
    connect(menuItem(QStringLiteral("mnuFileExit")), &QAction::triggered, this, &QWidget::close);
    connect(menuItem(QStringLiteral("mnuHelpContents")), &QAction::triggered, this, [this] { showHelp(false); });
    connect(menuItem(QStringLiteral("mnuHelpSearchForHelpOn")), &QAction::triggered, this,
            [this] { showHelp(true); });
    connect(menuItem(QStringLiteral("mnuHelpAbout")), &QAction::triggered, this, &MainWindow::showAbout);
    // ProgramEnded is let through unchanged; any other std::exception becomes an error message
    // under this handler's name.
    connect(menuItem(QStringLiteral("mnuFilePrinterSetup")), &QAction::triggered, this, [this] {
        try {
            printerSetup(m_ws.session(), this);
        } catch (const ProgramEnded&) {
            throw;
        } catch (const std::exception& e) {
            errorMsg(m_ws.session(), "MainScrn.mnuFilePrinterSetup_Click", {}, ErrorInfo{5, e.what()});
        }
    });
    using reportmodel::ReportMode;
    // The export item opens the same CompanySummaries report as the Reports menu, with the mode's
    // second flag set.
    const std::pair<const char*, reportform::Mode> reportItems[] = {
        {"mnuReportsCompanySummaries", {ReportMode::CompanySummaries, false}},
        {"mnuReportsEmployeeDetail", {ReportMode::EmployeeDetail, false}},
        {"mnuReportsDataEntryForm", {ReportMode::DataEntryForm, false}},
        {"mnuReportsMileageLog", {ReportMode::MileageLog, false}},
        {"mnuFileExport", {ReportMode::CompanySummaries, true}},
    };
    for (const auto& [item, mode] : reportItems)
        connect(menuItem(QLatin1String(item)), &QAction::triggered, this,
                [this, mode] { ReportWindow::start(*this, mode); });
}

void MainWindow::createMenus()
{
    // The items of each menu; an empty name is a separator line.
    struct MenuLayout {
        const char* name;
        std::vector<const char*> items;
    };
    const MenuLayout menus[] = {
        {"mnuFile",
         {"mnuFilePrinterSetup", "", "mnuFileLanguage", "", "mnuFileRollFwd", "mnuFileCurrentToPlanning",
          "mnuFileImport", "mnuFileExport", "mnuFileDatabaseRepair", "", "mnuFileGetConstants",
          "mnuFileResetConstants", "", "mnuFileExit"}},
        {"mnuCompany", {"mnuCompanyNew", "mnuCompanyEdit", "mnuCompanySelect", "mnuCompanyDelete"}},
        {"mnuEmployee", {"mnuEmployeeNew", "mnuEmployeeEdit", "mnuEmployeeSelect", "mnuEmployeeDelete"}},
        {"mnuVehicles", {"mnuVehiclesNew", "mnuVehiclesEdit", "mnuVehiclesDelete"}},
        {"mnuReports",
         {"mnuReportsCompanySummaries", "mnuReportsEmployeeDetail", "mnuReportsDataEntryForm",
          "mnuReportsMileageLog"}},
        {"mnuHelp", {"mnuHelpContents", "mnuHelpSearchForHelpOn", "", "mnuHelpAbout"}},
    };
    for (const MenuLayout& menu : menus) {
        const QString name = QLatin1String(menu.name);
        QMenu* m = menuBar()->addMenu(captions::menuEnglish(name));
        // The QMenu gets the suffix "Menu" so that menu() can find it. Its menuAction takes the
        // bare name, which is why createActions skips these names: that keeps one action per name.
        m->setObjectName(name + QStringLiteral("Menu"));
        m->menuAction()->setObjectName(name);
        for (const char* item : menu.items) {
            // An empty literal starts with the terminating zero, so it adds a separator.
            if (*item)
                m->addAction(menuItem(QLatin1String(item)));
            else
                m->addSeparator();
        }
    }
}

void MainWindow::createToolBars()
{
    // The strip is the single top toolbar; it holds the nested main toolbar, a gap, the employee
    // labels and the preview toolbar.
    m_strip = new QToolBar(this);
    m_strip->setObjectName(QStringLiteral("picStrip"));
    m_strip->setMovable(false);
    m_strip->setFloatable(false);
    // No context menu and a hidden toggle action, so the user cannot hide the strip.
    m_strip->setContextMenuPolicy(Qt::PreventContextMenu);
    m_strip->toggleViewAction()->setVisible(false);
    m_strip->setStyleSheet(QStringLiteral("QToolBar { background: %1; border: 0px; spacing: 4px; padding: 2px; }"
                                          "QLabel { color: %2; }")
                               .arg(theme::stripColor().name(), theme::stripTextColor().name()));
    addToolBar(Qt::TopToolBarArea, m_strip);

    m_tbMain = new QToolBar(m_strip);
    m_tbMain->setObjectName(QStringLiteral("tbMain"));
    m_tbMain->setIconSize(QSize(24, 24));
    m_tbMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    struct Button {
        const char* key;
        const char* icon;
        const char* item;
    };
    const Button buttons[] = {
        {"Companies", "company", "mnuCompanyEdit"},
        {"Employees", "employee", "mnuEmployeeEdit"},
        {"Vehicles", "vehicle", "mnuVehiclesEdit"},
    };
    for (const Button& b : buttons) {
        QAction* item = menuItem(QLatin1String(b.item));
        QAction* button = m_tbMain->addAction(theme::icon(b.icon), QLatin1String(b.key));
        button->setObjectName(QLatin1String(b.key));
        button->setToolTip(QLatin1String(b.key));
        // A button does what its menu item does, and is usable when it is.
        button->setEnabled(item->isEnabled());
        // Keeps the button's enabled state equal to its menu item's from now on.
        connect(item, &QAction::enabledChanged, button, &QAction::setEnabled);
        // Points at a string literal, so the pointer stays valid inside the lambda for the life of
        // the program.
        const char* itemName = b.item;
        // Goes through triggerIfEnabled, so the item's enabled state is checked again at click
        // time.
        connect(button, &QAction::triggered, this, [this, itemName] { triggerIfEnabled(itemName); });
    }
    m_strip->addWidget(m_tbMain);

    auto* gap = new QWidget(m_strip);
    // The gap is 300 twips wide, converted to pixels once here.
    gap->setFixedWidth(twipsToPixels(300));
    m_strip->addWidget(gap);

    m_lblEmployee = new QLabel(m_strip);
    m_lblEmployee->setObjectName(QStringLiteral("lblEmployee"));
    m_lblEmployee->setToolTip(employeeLabelTip(m_ws.session()));
    m_lblEmployee->setCursor(Qt::PointingHandCursor);
    QFont bold = m_lblEmployee->font();
    bold.setBold(true);
    m_lblEmployee->setFont(bold);
    // Clicks on the label are caught in eventFilter and turned into employeeLabelClicked.
    m_lblEmployee->installEventFilter(this);
    m_strip->addWidget(m_lblEmployee);

    m_lblNumEmployees = new QLabel(m_strip);
    m_lblNumEmployees->setObjectName(QStringLiteral("lblNumEmployees"));
    // The QAction returned by addWidget controls whether the widget shows inside the toolbar;
    // showPreviewToolBar uses it.
    m_lblNumEmployeesPlace = m_strip->addWidget(m_lblNumEmployees);

    m_tbPreview = new QToolBar(m_strip);
    m_tbPreview->setObjectName(QStringLiteral("tbPreview"));
    m_tbPreview->setIconSize(QSize(24, 24));
    m_tbPreviewPlace = m_strip->addWidget(m_tbPreview);
    // The preview toolbar starts hidden, so the employee count shows in its place.
    m_tbPreviewPlace->setVisible(false);
}

// The employee-count label and the preview toolbar share one slot in the strip; exactly one of
// them is visible.
void MainWindow::showPreviewToolBar(bool show)
{
    m_lblNumEmployeesPlace->setVisible(!show);
    m_tbPreviewPlace->setVisible(show);
}

void MainWindow::createPanels()
{
    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_leftPanel = new LeftPanel(m_ws.session(), central);
    // The panel's width is fixed, and the MDI area takes all the rest through stretch factor 1.
    m_leftPanel->setFixedWidth(twipsToPixels(kLeftPanelWidth));
    m_area = new RightPanel(central);
    layout->addWidget(m_leftPanel);
    layout->addWidget(m_area, 1);
    setCentralWidget(central);

    // Qt passes null when no subwindow is active; the list and geometry are still refreshed then.
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (sub)
            watchSubWindow(sub);
        loadOpenWindowsList();
        arrangeWindows();
    });
    // The node argument is dropped; moveToSelectedItem reads the tree's current item itself.
    connect(m_leftPanel, &LeftPanel::nodeChosen, this, [this] { moveToSelectedItem(); });
    connect(m_leftPanel, &LeftPanel::contextMenuWanted, this, &MainWindow::showTreeMenu);
    connect(m_leftPanel, &LeftPanel::nodeActivated, this, &MainWindow::activateNode);
    // Enter acts like choosing Employee Edit, but only when that item is enabled.
    connect(m_leftPanel, &LeftPanel::enterPressed, this, [this] { triggerIfEnabled("mnuEmployeeEdit"); });
    connect(m_leftPanel, &LeftPanel::openWindowClicked, this, &MainWindow::bringForward);
}

// findChild searches all descendants by object name and returns null when none matches.
QAction* MainWindow::menuItem(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Menus carry the "Menu" suffix given in createMenus.
QMenu* MainWindow::menu(const QString& name) const
{
    return findChild<QMenu*>(name + QStringLiteral("Menu"));
}

QMdiArea* MainWindow::mdiArea() const
{
    return m_area;
}

void MainWindow::setCompanyCaption(const QString& name1, bool hasCompany)
{
    const QString title = QString::fromStdString(applicationTitle(m_ws.taxYear()));
    // Without a company the title is the plain application title; with one, " - " and name1 are
    // appended.
    setWindowTitle(hasCompany ? title + QStringLiteral(" - ") + name1 : title);
}

void MainWindow::showCurrentEmployee(const QString& name, int count)
{
    // A count of zero or less clears the name and shows the "No employees" text instead of a
    // count.
    if (count <= 0) {
        m_lblEmployee->clear();
        m_lblNumEmployees->setText(u(m_ws.session().tr(" (No employees) ", " (Aucun employé) ")));
        return;
    }
    m_lblEmployee->setText(name.isEmpty() ? captions::unnamedEmployee(m_ws.session().french) : name);
    // A count of 1 gives " 1 employee " and 3 gives " 3 employees "; the French base word also
    // takes the final "s".
    m_lblNumEmployees->setText(QStringLiteral(" ") + QString::number(count) + u(m_ws.session().tr(" employee", " employé"))
                               + (count > 1 ? QStringLiteral("s ") : QStringLiteral(" ")));
}

void MainWindow::readSettings()
{
    const SettingsStore& s = m_ws.settings();
    TwipRect r{settingTwips(s, setting::MainLeft), settingTwips(s, setting::MainTop),
               settingTwips(s, setting::MainWidth), settingTwips(s, setting::MainHeight)};
    // The minimum size is set before the stored rectangle is applied, so Qt raises a stored size
    // below it to the minimum.
    setMinimumSize(twipsToPixels(kMinWidth), twipsToPixels(kMinHeight));
    setWindowTwips(this, r);
    fixPosition(this, kMinHeight, kMinWidth);
}

void MainWindow::writeSettings()
{
    // A minimized window would record its minimized frame, so the last normal frame is kept
    // instead.
    if (isMinimized())
        return;
    const TwipRect r = windowTwips(this);
    // Values are rounded to whole twips; for example, 4012.6 is stored as "4013".
    auto text = [](double v) { return QString::number(qRound(v)); };
    m_ws.settings().set(setting::MainLeft, text(r.left));
    m_ws.settings().set(setting::MainTop, text(r.top));
    m_ws.settings().set(setting::MainWidth, text(r.width));
    m_ws.settings().set(setting::MainHeight, text(r.height));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Each child window first closes on its own terms (it may ask to save,
    // and may refuse).
    m_area->closeAllSubWindows();
    // A subwindow still visible after closeAllSubWindows refused to close, so the main window
    // stays open.
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    // A failure while saving is reported but does not stop the close.
    try {
        writeSettings();
        m_ws.saveCurrentCompany();
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "MainScrn.Form_Unload", {}, ErrorInfo{5, e.what()});
    }
    if (m_help)
        m_help->close();
    event->accept();
    // Ends the event loop even if other top-level windows, such as help, are still open.
    QCoreApplication::quit();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The active child window is fitted again to the new viewport.
    arrangeWindows();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A left release on the employee label is consumed here and never reaches the label.
    if (watched == m_lblEmployee && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit employeeLabelClicked();
        return true;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
        // A window leaves the list when it is really gone: a close that
        // waits on the save question, and may be cancelled, keeps it there.
        if (event->type() == QEvent::Hide && sub->isHidden())
            m_leftPanel->removeWindowFromList(plainTitle(sub));
    }
    return QMainWindow::eventFilter(watched, event);
}

// Called both on activation and from showChild; the dynamic property makes sure the filter is
// installed once per subwindow.
void MainWindow::watchSubWindow(QMdiSubWindow* sub)
{
    if (sub->property("kilvaraWatched").toBool())
        return;
    sub->setProperty("kilvaraWatched", true);
    sub->installEventFilter(this);
}

void MainWindow::arrangeWindows()
{
    // Placing windows is never worth an error message.
    QMdiSubWindow* active = m_area ? m_area->activeSubWindow() : nullptr;
    // Only a normal active window in a non-minimized main window is fitted; minimized and
    // maximized ones keep their state.
    if (!active || isMinimized() || active->isMinimized() || active->isMaximized())
        return;
    // The report preview keeps its own geometry.
    if (active->widget() && active->widget()->objectName() == QLatin1String("Preview"))
        return;
    // Fills the whole viewport from its top-left corner.
    active->setGeometry(QRect(QPoint(0, 0), m_area->viewport()->size()));
}

void MainWindow::loadOpenWindowsList()
{
    QStringList captions;
    const auto windows = m_area->subWindowList(QMdiArea::CreationOrder);
    // Walks the creation order backwards, so the newest window comes first; hidden and untitled
    // windows are skipped.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (sub->isVisible() && !plainTitle(sub).isEmpty())
            captions << plainTitle(sub);
    }
    m_leftPanel->setOpenWindows(captions);
}

void MainWindow::bringForward(const QString& caption)
{
    // Every subwindow whose caption matches is raised; if two share a caption, the last one in the
    // list ends up active.
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (plainTitle(sub) != caption)
            continue;
        if (sub->isMinimized())
            sub->showNormal();
        m_area->setActiveSubWindow(sub);
        sub->setFocus();
    }
}

void MainWindow::loadTreeView()
{
    try {
        // The tree is rebuilt from the workspace, then the current record is selected again.
        m_leftPanel->setTree(m_ws.companyTree());
        m_leftPanel->show();
        alignTreeView();
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "KlvW.LoadTreeView", {}, ErrorInfo{5, e.what()});
    }
}

void MainWindow::alignTreeView()
{
    // With no current company, the tree's selection is left as it is.
    if (!m_ws.hasCurrentCompany())
        return;
    QMdiSubWindow* active = m_area->activeSubWindow();
    const bool companyWindowActive =
        active && active->widget() && active->widget()->objectName() == QLatin1String("Company");
    // The company node is chosen when there is no current employee (0 is passed) or when the
    // Company window is active.
    m_leftPanel->alignTo(m_ws.currentCompanyNumber(), m_ws.hasCurrentEmployee() ? m_ws.currentEmployeeNumber() : 0,
                         companyWindowActive);
}

void MainWindow::moveToSelectedItem()
{
    try {
        // When a window refuses to leave its record, the tree is put back on the current record.
        if (!mayLeaveRecords()) {
            alignTreeView();
            return;
        }
        long company = 0;
        long employee = 0;
        // The root or no node gives false, and nothing moves.
        if (!LeftPanel::nodeNumbers(m_leftPanel->tree()->currentItem(), company, employee))
            return;
        // The company moves only when it differs from the current one; the caption and employee
        // label then follow the new company.
        if (!m_ws.hasCurrentCompany() || company != m_ws.currentCompanyNumber()) {
            if (!m_ws.moveToCompany(company)) {
                m_ws.session().ui().tell(m_ws.session().tr("Cannot locate selected company. Exit Kilvara Auto and try again.",
                             "Incapable d'accéder à la compagnie choisie. Sortez Kilvara Auto et essayez encore."),
                          m_ws.session().tr("Error", "Erreur"), Icon::None);
                return;
            }
            setCompanyCaption(m_ws.currentCompanyName());
            showCurrentEmployee(m_ws.currentEmployeeName(), m_ws.currentEmployeeCount());
            emit currentCompanyChanged();
        }
        // A company node has employee 0 and stops here. An employee node emits
        // currentEmployeeChanged even when the employee was already current.
        if (employee != 0) {
            if (!m_ws.hasCurrentEmployee() || employee != m_ws.currentEmployeeNumber()) {
                if (!m_ws.moveToEmployee(employee)) {
                    m_ws.session().ui().tell(m_ws.session().tr("Cannot locate selected employee. Exit Kilvara Auto and try again.",
                                 "Ne peut pas trouver l'employé choisi. Sortez Kilvara Auto et essayez encore."),
                              m_ws.session().tr("Error", "Erreur"), Icon::None);
                    return;
                }
                showCurrentEmployee(m_ws.currentEmployeeName(), m_ws.currentEmployeeCount());
            }
            emit currentEmployeeChanged();
        }
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "frmLeftPanel.MoveToSelectedItem", {}, ErrorInfo{5, e.what()});
    }
}

// fromLevel limits the question to windows at that record level or deeper.
bool MainWindow::mayLeaveRecords(int fromLevel)
{
    std::vector<RecordChild*> children;
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (auto* child = dynamic_cast<RecordChild*>(sub->widget()); child && child->recordLevel() >= fromLevel)
            children.push_back(child);
    }
    // Deepest level first; stable_sort keeps list order among equal levels. For example, levels 1,
    // 3 and 2 are asked in the order 3, 2, 1.
    std::stable_sort(children.begin(), children.end(),
                     [](RecordChild* a, RecordChild* b) { return a->recordLevel() > b->recordLevel(); });
    // The first refusal returns false, and later windows are not asked. With no such windows the
    // answer is true.
    for (RecordChild* child : children) {
        if (!child->mayLeaveRecord())
            return false;
    }
    return true;
}

QMdiSubWindow* MainWindow::showChild(QWidget* form)
{
    QMdiSubWindow* sub = nullptr;
    // A form already in the area reuses its subwindow instead of getting a second one.
    for (QMdiSubWindow* s : m_area->subWindowList()) {
        if (s->widget() == form)
            sub = s;
    }
    if (!sub) {
        // CustomizeWindowHint limits the frame to a title, system menu and close button.
        sub = m_area->addSubWindow(form, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                             | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        // Closing the subwindow deletes it together with its form.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        watchSubWindow(sub);
    }
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    form->show();
    m_area->setActiveSubWindow(sub);
    // Grow the frame before arranging, so the active window is fitted to the larger viewport.
    growToShow(sub);
    loadOpenWindowsList();
    arrangeWindows();
    return sub;
}

void MainWindow::growToShow(QMdiSubWindow* sub)
{
    // A first start remembers only the smallest frame; a record window
    // opened in it would show a few boxes between scroll bars. The frame
    // grows (never shrinks) to show the whole window, within the screen.
    if (isMaximized() || isFullScreen() || !isVisible())
        return;
    // For example, a hint of 800x600 in a 700x650 viewport misses (100, -50): the width grows by
    // 100 and the height stays.
    const QSize missing = sub->sizeHint() - m_area->viewport()->size();
    if (missing.width() <= 0 && missing.height() <= 0)
        return;
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
    QRect frame = geometry();
    frame.setWidth(frame.width() + std::max(0, missing.width()));
    frame.setHeight(frame.height() + std::max(0, missing.height()));
    if (screen.isValid()) {
        // Bounded to the screen's available size minus the window decorations.
        frame.setSize(frame.size().boundedTo(screen.size() - (frameGeometry().size() - geometry().size())));
        // std::max keeps clamp's lower bound at or below its upper bound when the frame is as wide
        // as the screen.
        frame.moveLeft(std::clamp(frame.left(), screen.left(), std::max(screen.left(), screen.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), screen.top(), std::max(screen.top(), screen.bottom() - frame.height())));
    }
    setGeometry(frame);
}

void MainWindow::triggerIfEnabled(const char* item)
{
    // A missing or disabled item does nothing.
    if (QAction* a = menuItem(QLatin1String(item)); a && a->isEnabled())
        a->trigger();
}

void MainWindow::showTreeMenu(QTreeWidgetItem* node, const QPoint& globalPos)
{
    long company = 0;
    long employee = 0;
    // The return value is ignored: for the root, employee stays 0 and the company menu shows.
    LeftPanel::nodeNumbers(node, company, employee);
    QMenu* m = menu(employee != 0 ? QStringLiteral("mnuEmployee") : QStringLiteral("mnuCompany"));
    if (m)
        m->popup(globalPos);
}

void MainWindow::activateNode(QTreeWidgetItem* node)
{
    long company = 0;
    long employee = 0;
    // The root node and no node are ignored.
    if (!LeftPanel::nodeNumbers(node, company, employee))
        return;
    triggerIfEnabled(employee != 0 ? "mnuEmployeeEdit" : "mnuCompanyEdit");
}

void MainWindow::retranslate(const NumberFormat& typedWith)
{
    // Captions change first; then each RecordChild gets the separators its typed values were
    // entered with, so it can read them again.
    fixLanguageMain(m_ws.session(), this);
    fixLanguageToolBar(m_ws.session(), m_tbMain);
    m_lblEmployee->setToolTip(employeeLabelTip(m_ws.session()));
    fixLanguageCaptions(m_ws.session(), m_leftPanel, m_ws.currentEmployeeName());
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (auto* child = dynamic_cast<RecordChild*>(sub->widget()))
            child->retranslate(typedWith);
    }
    // The tree is rebuilt after the captions change, then the label and the open-windows list are
    // refreshed.
    loadTreeView();
    if (m_ws.hasCurrentCompany())
        showCurrentEmployee(m_ws.currentEmployeeName(), m_ws.currentEmployeeCount());
    loadOpenWindowsList();
}

void MainWindow::switchLanguage()
{
    try {
        // What is typed in the open windows was typed with these separators.
        const NumberFormat typedWith = m_ws.session().typedNumbers();
        m_ws.session().french = !m_ws.session().french;
        // Stored as "F" or "E" before acting on the change.
        m_ws.settings().set(setting::Language, m_ws.session().french ? QStringLiteral("F") : QStringLiteral("E"));
        if (m_ws.session().french) {
            retranslate(typedWith);
            return;
        }
        // Switching to English closes the main window, which goes through closeEvent and its
        // child-window checks.
        m_ws.session().ui().tell("Kilvara Auto will now exit to switch the language to English.", {}, Icon::None);
        close();
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "MainScrn.mnuFileLanguage_Click", {}, ErrorInfo{5, e.what()});
    }
}

void MainWindow::showHelp(bool search)
{
    // A French user is told first; help then continues in English.
    if (m_ws.session().french)
        m_ws.session().ui().tell("L'aide est disponible en anglais seulement.", {}, Icon::None);
    // With no help file set, a message is shown with the window title as its caption.
    if (m_helpFile.isEmpty()) {
        const std::string caption = windowTitle().toStdString();
        m_ws.session().ui().tell(search ? std::string("Unable to display Help Contents. There is no Help ")
                               + "associated with this project."
                         : std::string("Unable to display Help Contents. There is no Help associated with this project."),
                  caption, Icon::Information);
        return;
    }
    // Created once and kept for later calls; the destructor deletes it.
    if (!m_help)
        m_help = new HelpWindow(m_helpFile);
    // A help file that failed to load shows its error text on every call.
    if (!m_help->isLoaded()) {
        m_ws.session().ui().tell(m_help->errorText().toStdString(), {}, Icon::None);
        return;
    }
    if (search)
        m_help->showSearch(QString());
    else
        m_help->showContents();
}

void MainWindow::showAbout()
{
    // Modal; it returns when the box closes.
    AboutBox box(m_ws.session(), m_ws.taxYear(), this);
    box.exec();
}

void MainWindow::setPerKmRates()
{
    try {
        // ProgramEnded passes through; other std::exception failures are reported.
        getConstants(m_ws.session(), m_ws.rates(), m_ws.settings(), m_ws.tables());
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "MainScrn.mnuFileGetConstants_Click", {}, ErrorInfo{5, e.what()});
    }
}

void MainWindow::resetPerKmRates()
{
    try {
        // Same handling as setPerKmRates, under this item's handler name.
        resetConstants(m_ws.session(), m_ws.rates(), m_ws.settings(), m_ws.tables());
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(m_ws.session(), "MainScrn.mnuFileResetConstants_Click", {}, ErrorInfo{5, e.what()});
    }
}

} // namespace kilvara
