/*
 * Puts French captions on windows built in English. It looks up each action's object name, each
 * toolbar tool tip, and each window title and control text in the captions tables, and replaces
 * only those that have a match. Every function returns at once for an English session or a null
 * widget. A std::exception thrown during the lookups is reported through errorMsg with the
 * function's own context name, and the remaining captions are left as they are.
 */
#include "captionfix.h"

#include "settings/captions.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <exception>

namespace kilvara {

namespace {
// Reports with ErrorInfo code 5 and the exception's message.
void reportError(const Session& session, const char* context, const std::exception& e)
{
    errorMsg(session, context, {}, ErrorInfo{5, e.what()});
}
} // namespace

void fixLanguageMain(const Session& session, QWidget* mainWindow)
{
    if (!session.french || !mainWindow)
        return;
    try {
        // findChildren searches recursively, so actions in any submenu are included. An action
        // with no French caption keeps its text.
        for (QAction* action : mainWindow->findChildren<QAction*>()) {
            if (auto fr = captions::menuFrench(action->objectName()))
                action->setText(*fr);
        }
    } catch (const std::exception& e) {
        reportError(session, "KlvW.FixLanguageMain", e);
    }
}

void fixLanguageToolBar(const Session& session, QToolBar* toolBar)
{
    if (!session.french || !toolBar)
        return;
    try {
        // Looked up by the current English tool tip, not by object name.
        for (QAction* action : toolBar->actions()) {
            if (auto fr = captions::toolTipFrench(action->toolTip()))
                action->setToolTip(*fr);
        }
    } catch (const std::exception& e) {
        reportError(session, "KlvW.FixLanguageToolBar", e);
    }
}

namespace {
// Where a title shows its window's unsaved-changes mark.
constexpr QLatin1String kModifiedMark("[*]");
} // namespace

// Every "[*]" is removed, so "Employee[*]" gives "Employee".
QString plainTitle(const QWidget* window)
{
    QString title = window->windowTitle();
    title.remove(kModifiedMark);
    return title;
}

void fixLanguageCaptions(const Session& session, QWidget* form, const QString& currentEmployeeName)
{
    if (!session.french || !form)
        return;
    try {
        const QString title = form->windowTitle();
        // The mark is put back only when it ended the title. So "Vehicle[*]" becomes the French
        // caption followed by "[*]", and Qt can still show unsaved changes.
        const QString mark = title.endsWith(kModifiedMark) ? QString(kModifiedMark) : QString();
        if (auto fr = captions::windowCaptionFrench(plainTitle(form), currentEmployeeName))
            form->setWindowTitle(*fr + mark);
        // Check boxes and option buttons are abstract buttons and are handled with command
        // buttons. Tool buttons are skipped.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (auto* label = qobject_cast<QLabel*>(w)) {
                if (auto fr = captions::controlCaptionFrench(label->text()))
                    label->setText(*fr);
            } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
                if (auto fr = captions::controlCaptionFrench(frame->title()))
                    frame->setTitle(*fr);
            } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                       button && !qobject_cast<QToolButton*>(w)) {
                if (auto fr = captions::controlCaptionFrench(button->text()))
                    button->setText(*fr);
            }
        }
    } catch (const std::exception& e) {
        reportError(session, "KlvW.FixLanguageCaptions", e);
    }
}

} // namespace kilvara
