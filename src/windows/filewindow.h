#pragma once
// What the import, bring-forward and repair windows share: each is a window
// of its own over the main window, whose menus, tool strip and panels wait
// while it is open; long work shows the busy pointer, leaves the window's
// buttons unusable and keeps the window from closing until it ends. When it
// closes, the focus goes back where it was before it opened, so the keys of
// the window that had it work at once.

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

namespace kilvara {

class MainWindow;
class Workspace;

class FileWindow : public QDialog {
    Q_OBJECT
public:
    FileWindow(MainWindow& main, const QString& name);
    ~FileWindow() override;

    bool isBusy() const { return m_busy; }

signals:
    // The database was written or reopened: what shows its data must follow.
    void dataChanged();

protected:
    MainWindow& mainWindow() const { return m_main; }
    Workspace& workspace() const;

    // Runs a handler; an unexpected error is told with the handler's context
    // ("Import.cmdStart_Click") and the window goes on.
    void reported(const char* context, const std::function<void()>& f);
    // While busy: the busy pointer, the window's controls unusable, no close.
    void setBusy(bool busy);
    // Lets the window repaint (a progress bar, a step line) without taking
    // the user's input, so no second command starts meanwhile.
    static void repaintNow();

    // 100 twips right of the main window's left edge, 2000 twips from the top
    // of the screen; or centred on the screen.
    void placeBelowMainWindow();
    void centreOnScreen();

    // What the window does as it closes (after its work ended).
    virtual void closing() {}

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void unlockMainWindow();

    MainWindow& m_main;
    std::vector<QPointer<QWidget>> m_locked;
    QPointer<QWidget> m_focusBefore; // gets the focus back as the window closes
    bool m_busy = false;
};

} // namespace kilvara
