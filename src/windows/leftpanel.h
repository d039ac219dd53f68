#pragma once
// The left panel of the main window (frmLeftPanel): the tree of companies and
// their employees, and the list of open windows.

#include "core/session.h"
#include "workspace/companytree.h"

#include <QWidget>

#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

namespace kilvara {

using TreeEmployee = EmployeeName;
using TreeCompany = CompanyNames;

class LeftPanel : public QWidget {
    Q_OBJECT
public:
    LeftPanel(const Session& session, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }
    QListWidget* openWindows() const { return m_list; }
    QLabel* openWindowsLabel() const { return m_label; }

    // Rebuilds the tree: the root "Companies", the companies in the order
    // given, and under each its employees.
    void setTree(const std::vector<TreeCompany>& companies);
    // Selects the node of the employee, or of the company when `employee` is
    // 0 or `preferCompany` is set; nothing when the company is not in the tree.
    void alignTo(long company, long employee, bool preferCompany);

    // The node's company number and employee number (0 for a company node);
    // false for the root or no node.
    static bool nodeNumbers(const QTreeWidgetItem* node, long& company, long& employee);

    // The open-windows list: captions, the last opened first.
    void setOpenWindows(const QStringList& captions);
    void removeWindowFromList(const QString& caption);

    // True while the last mouse button released over the tree was the right one.
    bool rightButtonClicked() const { return m_rightButton; }

signals:
    // The user chose a node (any mouse button released over the tree).
    void nodeChosen(QTreeWidgetItem* node);
    // A right click over a node: the menu to show (company or employee node).
    void contextMenuWanted(QTreeWidgetItem* node, const QPoint& globalPos);
    // A click or double click over a company or employee node.
    void nodeActivated(QTreeWidgetItem* node);
    // Enter pressed in the panel.
    void enterPressed();
    void openWindowClicked(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const Session& m_session;
    void layoutChildren();

    QTreeWidget* m_tree;
    QLabel* m_label;
    QListWidget* m_list;
    bool m_rightButton = false;
};

} // namespace kilvara
