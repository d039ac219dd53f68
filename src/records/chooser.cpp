/*
 * A dialog that lists company or employee names under a filter box. Each change to the filter
 * works out which item indices match and rebuilds the list from those indices only, keeping the
 * chosen name chosen while it still matches. m_shown maps each list row back to its item in
 * m_items, and search keys are made from the names once, on first use. Select asks the take
 * callback, when one is set, before it records the chosen number and accepts.
 */
#include "chooser.h"

#include "core/session.h"
#include "windows/fullheightrows.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace kilvara {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Arrow keys in the filter box move in the list.
class ListKeys : public QObject {
public:
    ListKeys(QObject* parent, QListWidget* list) : QObject(parent), m_list(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_PageUp && key != Qt::Key_PageDown)
            return false;
        // A new key event without modifiers goes to the list. Returning true keeps the filter box
        // from handling the same key as well.
        QKeyEvent copy(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list, &copy);
        return true;
    }

private:
    QListWidget* m_list;
};
} // namespace

QString searchKey(const QString& name)
{
    QString key;
    // Form D splits an accented letter into its base letter and a combining mark, and the mark is
    // neither a letter nor a number, so "É" keeps only "e". Apostrophes and spaces drop out too,
    // so "O'Neil" gives "oneil".
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

Chooser::Chooser(Kind kind, std::vector<ChooserItem> items, bool french, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    const bool company = kind == Kind::Company;
    setObjectName(company ? QStringLiteral("SelectCompany") : QStringLiteral("SelectEmployee"));
    setWindowTitle(company ? u(trIn(french, "Select Company", "Choisir une compagnie"))
                           : u(trIn(french, "Select Employee", "Choisir un(e) employé(e)")));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setPlaceholderText(u(trIn(french, "Type to find a name", "Tapez pour trouver un nom")));
    m_filter->setClearButtonEnabled(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(company ? QStringLiteral("comCompany") : QStringLiteral("comEmployee"));
    giveRowsFullHeight(m_list);
    // Every row as tall as the first: the list does not measure thousands of names.
    m_list->setUniformItemSizes(true);
    m_items = std::move(items);
    // The first list holds every item, in ascending order from index 0 to n-1.
    std::vector<int> all(m_items.size());
    std::iota(all.begin(), all.end(), 0);
    showNames(std::move(all));
    m_select = new QPushButton(u(trIn(french, "&Select", "&Choisir")), this);
    m_select->setObjectName(QStringLiteral("cmdSelect"));
    m_select->setDefault(true);
    m_cancel = new QPushButton(u(trIn(french, "&Cancel", "&Annuler")), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_select, &QPushButton::clicked, this, &Chooser::select);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_filter, &QLineEdit::textChanged, this, &Chooser::applyFilter);
    m_filter->installEventFilter(new ListKeys(this, m_list));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_select);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // The dialog is wide enough for about 44 'n' characters of its font and never narrower than
    // 360 pixels. The minimum width is the title's width plus 120.
    const int width = std::max(360, fontMetrics().horizontalAdvance(QLatin1Char('n')) * 44);
    resize(width, 360);
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 120);
    m_filter->setFocus();
}

void Chooser::applyFilter(const QString& text)
{
    // Keys are made only when their count differs from the item count. Because m_items is set once
    // in the constructor, that happens on the first keystroke.
    if (m_keys.size() != m_items.size()) {
        m_keys.clear();
        m_keys.reserve(m_items.size());
        for (const ChooserItem& i : m_items)
            m_keys.push_back(searchKey(i.name));
    }
    const QString wanted = searchKey(text);
    std::vector<int> found;
    found.reserve(m_items.size());
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (wanted.isEmpty() || m_keys[i].contains(wanted))
            found.push_back(static_cast<int>(i));
    // The list is rebuilt only when the matches change, so the long list is not cleared and
    // refilled on every keystroke.
    if (found != m_shown)
        showNames(std::move(found));
    // Clearing the filter leaves the selection alone. Typing while nothing is chosen makes the
    // first match current, so Select takes it.
    if (text.isEmpty())
        return;
    if (!chosenItem())
        m_list->setCurrentRow(m_shown.empty() ? -1 : 0);
}

void Chooser::showNames(std::vector<int> places)
{
    // The name chosen stays chosen while it is found.
    const QListWidgetItem* picked = chosenItem();
    // The chosen item's index is read through the old m_shown, before m_shown is replaced.
    const int chosen = picked ? m_shown[static_cast<std::size_t>(m_list->row(picked))] : -1;
    m_shown = std::move(places);
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_shown.size()));
    for (const int i : m_shown)
        names << m_items[static_cast<std::size_t>(i)].name;
    m_list->clear();
    m_list->addItems(names);
    // The binary search needs m_shown to be ascending. That holds because matches are collected in
    // item order and the first list runs from 0 to n-1.
    const auto at = std::lower_bound(m_shown.begin(), m_shown.end(), chosen);
    if (chosen >= 0 && at != m_shown.end() && *at == chosen)
        m_list->setCurrentRow(static_cast<int>(at - m_shown.begin()));
}

void Chooser::showEvent(QShowEvent* event)
{
    // In the middle of the screen.
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

QListWidgetItem* Chooser::chosenItem() const
{
    const QList<QListWidgetItem*> picked = m_list->selectedItems();
    // A selected item that is hidden counts as no choice.
    return picked.isEmpty() || picked.front()->isHidden() ? nullptr : picked.front();
}

void Chooser::select()
{
    QListWidgetItem* item = chosenItem();
    if (!item) {
        if (m_kind == Kind::Company)
            reject();
        return;
    }
    const long number = m_items[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(m_list->row(item))])].number;
    // When take refuses the number, nothing is recorded, and the same close-or-stay rule applies
    // as when nothing is chosen.
    if (take && !take(number)) {
        if (m_kind == Kind::Company)
            reject();
        return;
    }
    m_chosen = number;
    accept();
}

} // namespace kilvara
