#pragma once
// The windowed program: start-up and the main window's event loop.

class QApplication;

namespace kilvara {

// Runs the windowed program on an application whose settings store and data
// folder are installed; returns the exit code.
int runWindowedProgram(QApplication& app);

} // namespace kilvara
