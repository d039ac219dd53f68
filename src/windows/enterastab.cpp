#include "enterastab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QWidget>

namespace kilvara {

void EnterAsTab::install(QWidget* form)
{
    auto* filter = new EnterAsTab(form);
    form->installEventFilter(filter);
    for (QWidget* w : form->findChildren<QWidget*>())
        w->installEventFilter(filter);
}

bool EnterAsTab::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & ~(Qt::KeypadModifier))
        return false;
    auto* focus = qobject_cast<QWidget*>(watched);
    // A key the focused field passed on to its form is not the form's own.
    if (!focus || (QApplication::focusWidget() && QApplication::focusWidget() != focus))
        return false;
    // A command button keeps Enter: it presses the button. Check boxes and
    // option buttons are fields like any other.
    const auto* button = qobject_cast<QAbstractButton*>(focus);
    if (button && !qobject_cast<QCheckBox*>(focus) && !qobject_cast<QRadioButton*>(focus))
        return false;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    return true;
}

} // namespace kilvara
