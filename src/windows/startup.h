#pragma once
// The start of the windowed program (KlvW.Main): the working language, one
// running copy, the main window, the province tables, the per-km rates, the
// database and the navigation tree.

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace kilvara {

class Interaction;
class MainWindow;
class Workspace;
class SingleInstance;

class StartUp {
public:
    StartUp(Interaction& ui, Workspace& workspace, QString lockFile);
    ~StartUp();

    // Runs the sequence. False when the program is to end at once (no
    // language given, or another copy running). True otherwise, also when a
    // step failed after the main window was shown: the window stays.
    bool run();

    // Steps of the sequence, usable alone. The working language: the stored
    // one, or asked until the answer is E or F; false when the user gave none.
    bool settleLanguage();

    MainWindow* mainWindow() const { return m_window.get(); }
    std::unique_ptr<MainWindow> takeMainWindow();
    // Whether the database was opened (false when start-up stopped before).
    bool databaseOpened() const { return m_databaseOpened; }

    // Called with the main window as soon as it exists (the message boxes
    // take it as their parent).
    std::function<void(QWidget*)> onMainWindow;
    // Called once with the new main window before its captions are set, so
    // that the layers above the shell (the record windows) wire their
    // commands into it.
    std::function<void(MainWindow&)> extendMainWindow;

private:
    bool finishStart();

    Interaction& m_ui;
    Workspace& m_ws;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<MainWindow> m_window;
    bool m_databaseOpened = false;
};

} // namespace kilvara
