/*
 * Starts the windowed program. It gives the session message-box questions and an end-program hook
 * that exits the process, shows an empty main window with an MDI area, and runs the Qt event loop
 * until it ends.
 */
#include "application.h"

#include "messageboxinteraction.h"

#include "calc/session.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include <cstdlib>

namespace kilvara {

int runWindowedProgram(QApplication& app)
{
    const QString title = QString::fromStdString(applicationTitle());
    QApplication::setApplicationDisplayName(title);
    MessageBoxInteraction interaction;
    session().ui = &interaction;
    session().endProgram = [](int code) { std::exit(code); };

    QMainWindow window;
    window.setObjectName(QStringLiteral("MainScrn"));
    window.setWindowTitle(title);
    window.setCentralWidget(new QMdiArea(&window));
    window.resize(640, 420);
    // The message boxes are parented on the window, so it must exist before the first question is
    // asked.
    interaction.setParentWindow(&window);
    window.show();
    return app.exec();
}

} // namespace kilvara
