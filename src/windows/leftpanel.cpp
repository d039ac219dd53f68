/*
 * The left panel: a company and employee tree above a list of open windows, placed by hand in
 * twips. Each tree node stores a key (kKeyRole), and company and employee nodes also store their
 * company number (kTagRole). nodeNumbers and alignTo read these values back. The event filter
 * turns the tree's keys and mouse releases into the panel's signals, and the tree takes no other
 * keys. layoutChildren runs after each refill, resize, font change or style change.
 */
#include "leftpanel.h"

#include "fullheightrows.h"

#include "core/session.h"
#include "settings/captions.h"
#include "placement.h"
#include "theme.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>

namespace kilvara {

namespace {
// The root's key is "Companies"; a company's is "C" plus its number; an employee's is "E" plus its
// number.
constexpr int kKeyRole = Qt::UserRole;     // "Companies", "C12", "E7"
// Company and employee nodes carry it, and the root does not, so alignTo can find a company's
// nodes by it.
constexpr int kTagRole = Qt::UserRole + 1; // the company number as text

QString rootText(const Session& session)
{
    return QString::fromUtf8(session.tr("Companies", "Compagnies"));
}
} // namespace

LeftPanel::LeftPanel(const Session& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmLeftPanel"));
    setAutoFillBackground(true);
    theme::paintStrip(this);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvwMain"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setRootIsDecorated(true);
    // All rows take the height of the first one, which the full-height delegate sets.
    m_tree->setUniformRowHeights(true);
    giveRowsFullHeight(m_tree);
    // A long name scrolls sideways instead of being cut short.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setTextElideMode(Qt::ElideNone);
    // Mouse events reach the viewport, not the tree, so both are watched.
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);

    m_label = new QLabel(QStringLiteral("Open Windows"), this);
    m_label->setObjectName(QStringLiteral("lblOpenWindows"));
    theme::paintStripText(m_label);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstOpenWindows"));
    // A long title is cut short with "..." (its tool tip holds all of it)
    // rather than scrolled sideways.
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(true);
    giveRowsFullHeight(m_list);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit openWindowClicked(item->text()); });

    // The tree starts with only its root.
    setTree({});
    setMinimumWidth(twipsToPixels(1800));
}

void LeftPanel::setTree(const std::vector<TreeCompany>& companies)
{
    m_tree->show();
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, QStringList{rootText(m_session)});
    root->setData(0, kKeyRole, QStringLiteral("Companies"));
    for (const TreeCompany& c : companies) {
        const QString tag = QString::number(c.number);
        // A company with no first name line shows the unnamed-company caption; employees are
        // handled the same way below.
        const QString companyName = c.name1.isEmpty() ? captions::unnamedCompany(m_session.french) : c.name1;
        auto* company = new QTreeWidgetItem(root, QStringList{companyName});
        company->setData(0, kKeyRole, QStringLiteral("C") + tag);
        company->setData(0, kTagRole, tag);
        for (const TreeEmployee& e : c.employees) {
            const QString name = e.name.isEmpty() ? captions::unnamedEmployee(m_session.french) : e.name;
            auto* employee = new QTreeWidgetItem(company, QStringList{name});
            employee->setData(0, kKeyRole, QStringLiteral("E") + QString::number(e.number));
            employee->setData(0, kTagRole, tag);
        }
    }
    // Only the root is expanded; companies start collapsed.
    root->setExpanded(true);
    layoutChildren();
}

bool LeftPanel::nodeNumbers(const QTreeWidgetItem* node, long& company, long& employee)
{
    // Zeroed first, so a false result always leaves 0 and 0.
    company = employee = 0;
    if (!node)
        return false;
    const QString key = node->data(0, kKeyRole).toString();
    // "Companies" also begins with 'C', so it is excluded; "C12" gives company 12.
    if (key.startsWith(QLatin1Char('C')) && key != QLatin1String("Companies")) {
        company = key.mid(1).toLong();
        return true;
    }
    // Key "E7" with tag "12" gives company 12 and employee 7.
    if (key.startsWith(QLatin1Char('E'))) {
        company = node->data(0, kTagRole).toString().toLong();
        employee = key.mid(1).toLong();
        return true;
    }
    return false;
}

void LeftPanel::alignTo(long company, long employee, bool preferCompany)
{
    const QString tag = QString::number(company);
    // The iterator walks in pre-order, so each company node comes just before its employees.
    QTreeWidgetItemIterator it(m_tree);
    if (*it)
        ++it; // from the second node on
    for (; *it; ++it) {
        QTreeWidgetItem* node = *it;
        if (node->data(0, kTagRole).toString() != tag)
            continue;
        const QString key = node->data(0, kKeyRole).toString();
        const bool isEmployeeNode = key.startsWith(QLatin1Char('E'));
        // With preferCompany, the company node wins even when an employee matches. Without it, a
        // company that has employees is passed over, so employee 0 there selects nothing.
        if ((isEmployeeNode && key.mid(1).toLong() == employee)
            || (!isEmployeeNode && (preferCompany || node->childCount() == 0))) {
            m_tree->setCurrentItem(node);
            return;
        }
    }
}

void LeftPanel::setOpenWindows(const QStringList& captions)
{
    m_list->clear();
    for (const QString& caption : captions) {
        auto* item = new QListWidgetItem(caption, m_list);
        // The tool tip shows the whole caption, which the list may cut short.
        item->setToolTip(caption);
    }
    layoutChildren();
}

void LeftPanel::removeWindowFromList(const QString& caption)
{
    // Searches from the end, ignoring case, and removes only the last match.
    for (int i = m_list->count() - 1; i >= 0; --i) {
        if (m_list->item(i)->text().compare(caption, Qt::CaseInsensitive) == 0) {
            delete m_list->takeItem(i);
            break;
        }
    }
    layoutChildren();
}

bool LeftPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree) {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Tab and Backtab still move the focus on.
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                return false; // leaving the tree stays possible
            // The tree takes no keys: no moving through it, no typing.
            if (event->type() == QEvent::KeyPress
                && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
                emit enterPressed();
            // Every other key is swallowed, arrows included; Return and Enter only emit
            // enterPressed.
            return true;
        }
        return false;
    }
    if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Positions are in viewport coordinates, the frame itemAt uses.
            QTreeWidgetItem* under = m_tree->itemAt(mouse->position().toPoint());
            // Sent on every release, with the current node as the tree set it on the press.
            emit nodeChosen(m_tree->currentItem());
            // Remembered so that a double click following a right-button release activates
            // nothing.
            m_rightButton = mouse->button() == Qt::RightButton;
            if (m_rightButton)
                emit contextMenuWanted(m_tree->currentItem(), mouse->globalPosition().toPoint());
            else if (under && under == m_tree->currentItem() && under->parent())
                emit nodeActivated(under);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QTreeWidgetItem* under = m_tree->itemAt(mouse->position().toPoint());
            if (!m_rightButton && under && under->parent())
                emit nodeActivated(under);
            // Swallowed, so a double click never expands or collapses a node.
            return true; // no expanding or collapsing by double click
        }
    }
    return false;
}

void LeftPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
    else
        QWidget::keyPressEvent(event);
}

void LeftPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void LeftPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Fonts and styles change the label and row heights the layout uses.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutChildren();
}

// The tree at 150, 150 twips; the label 200 twips below the tree and the list
// 100 twips below the label. The list is at least 840 twips high and grows
// with its entries; the tree takes the rest of the panel.
void LeftPanel::layoutChildren()
{
    const int margin = twipsToPixels(150);
    const int width = std::max(0, this->width() - 2 * margin);
    const int labelHeight = m_label->sizeHint().height();
    // With no rows, sizeHintForRow gives no usable height, so the font height plus 2 stands in.
    const int rowHeight = std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height() + 2);
    const int frame = 2 * m_list->frameWidth();
    int listHeight = std::max(twipsToPixels(840), m_list->count() * rowHeight + frame);
    const int minTree = twipsToPixels(1500);
    // Top margin, 200 twips above the label, the label, 100 twips above the list and 100 twips
    // below it: 550 twips plus the label's height.
    const int fixedParts = margin + twipsToPixels(200) + labelHeight + twipsToPixels(100) + twipsToPixels(100);
    // The list is capped so that the tree keeps 1500 twips. In a panel too short for that, the
    // list shrinks first, down to 0.
    listHeight = std::max(0, std::min(listHeight, height() - fixedParts - minTree));
    // The tree gets whatever height the fixed parts and the list leave.
    const int treeHeight = std::max(0, height() - fixedParts - listHeight);
    m_tree->setGeometry(margin, margin, width, treeHeight);
    const int labelTop = margin + treeHeight + twipsToPixels(200);
    m_label->setGeometry(margin, labelTop, width, labelHeight);
    m_list->setGeometry(margin, labelTop + labelHeight + twipsToPixels(100), width, listHeight);
}

} // namespace kilvara
