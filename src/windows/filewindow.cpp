/*
 * A dialog parented to the main window that deletes itself on close. The constructor disables the
 * main window's enabled, non-window children and notes which widget had the focus. setBusy raises
 * the busy cursor, disables the window's own controls, and makes closeEvent and reject refuse to
 * close. On close, closing() runs first. unlockMainWindow then re-enables the recorded parts and
 * hands the focus back; the destructor repeats the unlock in case no close event came.
 */
#include "filewindow.h"

#include "workspace/workspace.h"

#include "core/session.h"
#include "mainwindow.h"
#include "placement.h"
#include "reported.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>


namespace kilvara {

FileWindow::FileWindow(MainWindow& main, const QString& name) : QDialog(&main), m_main(main)
{
    setObjectName(name);
    // Closing destroys the window, so the QPointer members that hold it elsewhere become null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Read before any part is disabled, while the focus still sits in the main window.
    m_focusBefore = QApplication::focusWidget();
    // The main window waits while this window is open: its menus, tool strip
    // and panels, not the message boxes and the status box it owns.
    for (QObject* child : main.children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Only parts that were enabled are recorded, so unlocking never enables one that was
        // disabled for other reasons.
        if (w && !w->isWindow() && w->isEnabled()) {
            w->setEnabled(false);
            m_locked.emplace_back(w);
        }
    }
}

FileWindow::~FileWindow()
{
    // Unlocking a second time does nothing, because the list and the focus pointer were already
    // cleared.
    unlockMainWindow();
    if (m_busy)
        QApplication::restoreOverrideCursor();
}

void FileWindow::unlockMainWindow()
{
    for (const QPointer<QWidget>& w : m_locked)
        if (w)
            w->setEnabled(true);
    m_locked.clear();
    // Disabling the main window's parts took the focus from them.
    if (QWidget* before = m_focusBefore.data(); before && before->isEnabled() && before->window() != this) {
        // Cleared first, so the destructor's later unlock leaves the focus alone.
        m_focusBefore.clear();
        before->window()->activateWindow();
        before->setFocus(Qt::ActiveWindowFocusReason);
    }
}

Workspace& FileWindow::workspace() const
{
    return m_main.workspace();
}

void FileWindow::reported(const char* context, const std::function<void()>& f)
{
    runReported(workspace().session(), context, f);
}

void FileWindow::setBusy(bool busy)
{
    // The guard keeps each setOverrideCursor matched by exactly one restoreOverrideCursor, since
    // Qt stacks override cursors.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    // Direct children only: their descendants follow their enabled state.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            w->setEnabled(!busy);
}

void FileWindow::repaintNow()
{
    // Paint and timer events run, but clicks and keys wait until the work ends.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FileWindow::placeBelowMainWindow()
{
    adjustSize();
    const QScreen* screen = m_main.screen() ? m_main.screen() : QGuiApplication::primaryScreen();
    // Measured from the top of the screen, not of the main window.
    const int top = (screen ? screen->geometry().top() : 0) + twipsToPixels(2000);
    move(m_main.frameGeometry().left() + twipsToPixels(100), top);
}

void FileWindow::centreOnScreen()
{
    adjustSize();
    if (const QScreen* screen = m_main.screen() ? m_main.screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
}

void FileWindow::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    // The subclass's closing step runs while the main window is still locked.
    closing();
    unlockMainWindow();
    event->accept();
}

void FileWindow::reject()
{
    // Escape and the close box close the window as its Close button does.
    if (!m_busy)
        close();
}

} // namespace kilvara
