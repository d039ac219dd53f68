#pragma once
// Puts the French captions on windows that were built in English (see
// settings/captions.h for the tables). In English these do nothing. A title that
// marks unsaved changes ("[*]") keeps its mark.

#include "core/session.h"
#include <QString>

class QToolBar;
class QWidget;

namespace kilvara {

// The menu captions of the main window: every action named after a menu item
// ("mnuFileExit") takes that item's French caption.
void fixLanguageMain(const Session& session, QWidget* mainWindow);

// The tool tips of a toolbar's buttons.
void fixLanguageToolBar(const Session& session, QToolBar* toolBar);

// The caption of a form and of its labels, frames, check boxes, option
// buttons and command buttons. The vehicle window's caption is matched with
// the current employee's name.
void fixLanguageCaptions(const Session& session, QWidget* form, const QString& currentEmployeeName);

// A window's title without the place of its unsaved-changes mark ("[*]"),
// as the list of open windows names it.
QString plainTitle(const QWidget* window);

} // namespace kilvara
