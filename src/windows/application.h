#pragma once
// The windowed program: start-up and the main window's event loop.

#include "core/session.h"
#include "settings/settings.h"

#include <QApplication>

#include <functional>

namespace kilvara {

class MainWindow;

// The windowed program's application object. An error that escapes a
// window's own handling (an amount beyond what the figures hold, a database
// error) is told to the user as any error of the program is, and the
// program goes on; an event loop never ends in an abort.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // The run's session: an error that reaches the event loop is told
    // through it (without one, nothing can be told).
    void setSession(const Session* session) { m_session = session; }

private:
    const Session* m_session = nullptr;
};

// Runs the windowed program on the run's settings store, data folder and
// server; returns the exit code. A `refusal` of the start (the
// run cannot work in its year) is told in a message box and ends the program
// with 2 before any window opens; the `warnings` are told before the start.
// `extend` wires the windows of the layers above the shell into the main
// window.
int runWindowedProgram(QApplication& app, RunSettings& run, const QString& refusal, const QStringList& warnings,
                       const std::function<void(MainWindow&)>& extend = {});

} // namespace kilvara
