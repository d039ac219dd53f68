#pragma once
// The windowed program: start-up and the main window's event loop.

#include <functional>

class QApplication;

namespace kilvara {

class MainWindow;

// Runs the windowed program on an application whose settings store and data
// folder are installed; returns the exit code. `extend` wires the windows of
// the layers above the shell into the main window.
int runWindowedProgram(QApplication& app, const std::function<void(MainWindow&)>& extend = {});

} // namespace kilvara
