#pragma once
// The look shared by the shell's windows: the green of the tool strip and the
// left panel, and the icons (from the desktop theme, with shipped fallbacks).

#include <QIcon>

class QWidget;

namespace kilvara::theme {

// The green of the tool strip and the left panel, and the text on it.
QColor stripColor();
QColor stripTextColor();
// Gives a widget the green background.
void paintStrip(QWidget* w);
// Gives a label on the green background its text colour.
void paintStripText(QWidget* w);

// The program's icon.
QIcon appIcon();
// Toolbar icons: "company", "employee", "vehicle".
QIcon icon(const char* which);

// Registers the built-in pictures and help (done by every function here).
void ensureResources();

// The decorative picture of the right panel.
QPixmap decoration();

} // namespace kilvara::theme
