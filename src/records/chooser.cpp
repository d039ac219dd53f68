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
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

Chooser::Chooser(Kind kind, std::vector<ChooserItem> items, QWidget* parent) : QDialog(parent), m_kind(kind)
{
    const bool company = kind == Kind::Company;
    setObjectName(company ? QStringLiteral("SelectCompany") : QStringLiteral("SelectEmployee"));
    setWindowTitle(company ? u(kilvara::tr("Select Company", "Choisir une compagnie"))
                           : u(kilvara::tr("Select Employee", "Choisir une employé(e)")));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setPlaceholderText(u(kilvara::tr("Type to find a name", "Tapez pour trouver un nom")));
    m_filter->setClearButtonEnabled(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(company ? QStringLiteral("comCompany") : QStringLiteral("comEmployee"));
    giveRowsFullHeight(m_list);
    for (const ChooserItem& i : items) {
        auto* item = new QListWidgetItem(i.name, m_list);
        item->setData(Qt::UserRole, static_cast<qlonglong>(i.number));
    }
    m_select = new QPushButton(u(kilvara::tr("&Select", "&Choisir")), this);
    m_select->setObjectName(QStringLiteral("cmdSelect"));
    m_select->setDefault(true);
    m_cancel = new QPushButton(u(kilvara::tr("&Cancel", "&Annuler")), this);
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
    const int width = std::max(360, fontMetrics().horizontalAdvance(QLatin1Char('n')) * 44);
    resize(width, 360);
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 120);
    m_filter->setFocus();
}

void Chooser::applyFilter(const QString& text)
{
    const QString wanted = searchKey(text);
    int first = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool shown = wanted.isEmpty() || searchKey(item->text()).contains(wanted);
        item->setHidden(!shown);
        if (shown && first < 0)
            first = i;
    }
    if (text.isEmpty())
        return;
    QListWidgetItem* current = chosenItem();
    if (!current)
        m_list->setCurrentRow(first);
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
    const long number = static_cast<long>(item->data(Qt::UserRole).toLongLong());
    if (take && !take(number)) {
        if (m_kind == Kind::Company)
            reject();
        return;
    }
    m_chosen = number;
    accept();
}

} // namespace kilvara
