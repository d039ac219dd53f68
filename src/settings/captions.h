#pragma once
// The French captions of the windows.
//
// Windows are built with their English texts; in French the main window's
// menus, the toolbars' tool tips and the captions of the record, import and
// preview windows are translated afterwards by looking the English text up in
// the tables below. A text that is not in a table stays as it is. Lookups
// ignore case but nothing else: a caption with an extra space is not found.
//
// Line breaks inside a caption are written "\n" (a "\r\n" in the looked-up
// text is read as "\n").

#include <QString>

#include <optional>
#include <vector>

namespace kilvara::captions {

// One menu item of the main window: its name (the object name of its action,
// "mnuFileExit"), its caption as designed and its French caption.
struct MenuCaption {
    const char* item;
    const char* english;
    const char* french;
};

// Every menu item of the main window, in menu order. The main window builds
// its menus from the English column; the French column goes by item name.
const std::vector<MenuCaption>& menuCaptions();
// The English caption of a menu item, empty when the item is unknown.
QString menuEnglish(const QString& item);
// The French caption of a menu item (by name, not by text).
std::optional<QString> menuFrench(const QString& item);

// The French tool tip of a toolbar button, by its English tip.
std::optional<QString> toolTipFrench(const QString& englishTip);

// The French caption of a window, by its English caption. The vehicle window's
// caption carries the current employee's name and is translated only when it
// reads "Vehicle Information - " followed by exactly that name.
std::optional<QString> windowCaptionFrench(const QString& caption, const QString& currentEmployeeName);

// The French caption of a label, frame, check box, option or command button,
// by its English caption. Some French captions are empty ("Open Windows").
std::optional<QString> controlCaptionFrench(const QString& caption);

// What stands for the name of a company or an employee that has none yet,
// in a language: "(Unnamed company)" / "(Nouvelle compagnie)",
// "(Unnamed employee)" / "(Nouvel(le) employé(e))". The record windows, the
// tree and the employee label show the same words.
QString unnamedCompany(bool french);
QString unnamedEmployee(bool french);

} // namespace kilvara::captions
