#pragma once
// The application object the widget tests need (one for the whole run),
// the program's own.

#include "windows/application.h"

#include <QString>
#include <QWidget>

namespace kilvara::test {

inline QApplication& guiApp()
{
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new Application(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

// Put first among a fixture's members: the application exists before any
// widget member is made.
struct GuiApp {
    GuiApp() { guiApp(); }
};

// A window's title as it reads, without the place of its unsaved-changes
// mark ("[*]"; the frame shows "*" there while the window holds changes).
inline QString shownTitle(const QWidget* window)
{
    QString title = window->windowTitle();
    title.remove(QLatin1String("[*]"));
    return title;
}

} // namespace kilvara::test
