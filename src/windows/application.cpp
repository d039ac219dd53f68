/*
 * Runs the windowed program and keeps the event loop going through errors. Application::notify
 * catches a std::exception thrown while an event is delivered and reports it through the session,
 * if one is set. runWindowedProgram tells any refusal or warnings, then builds the workspace and
 * links its session to the message boxes and to the application. It runs the start-up and then the
 * event loop. Local guard objects undo those links on every return path, before the objects they
 * point to are destroyed.
 */
#include "application.h"

#include "settings/qtconvert.h"
#include "settings/settings.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "mainwindow.h"
#include "messageboxinteraction.h"
#include "singleinstance.h"
#include "startup.h"
#include "theme.h"

#include "workspace/workspace.h"

#include <QApplication>
#include <QLocale>

#include <cstdlib>

namespace kilvara {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// A ProgramEnded exception ends the event loop with its exit code. Any other std::exception is
// turned into an ErrorInfo and reported after the catch block. The event then counts as unhandled
// (false).
bool Application::notify(QObject* receiver, QEvent* event)
{
    ErrorInfo failed;
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnded& e) {
        // The user chose to end the program from an error message.
        QCoreApplication::exit(e.exitCode);
        return false;
    } catch (const std::exception& e) {
        failed = errorInfoOf(e);
    }
    // errorMsg can itself throw ProgramEnded when the user chooses to end the program there. Any
    // other exception is swallowed so that notify always returns.
    try {
        if (m_session)
            errorMsg(*m_session, "KlvW.Main", {}, failed);
    } catch (const ProgramEnded& e) {
        QCoreApplication::exit(e.exitCode);
    } catch (...) {
        // Nothing more can be told.
    }
    return false;
}

int runWindowedProgram(QApplication& app, RunSettings& run, const QString& refusal, const QStringList& warnings,
                       const std::function<void(MainWindow&)>& extend)
{
    // The menu entry's id, so that a desktop shows the windows under its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KILVARA_APP_ID));
    QApplication::setWindowIcon(theme::appIcon());
    // The main window's close ends the program, not the last window closed
    // (a help window may still be open).
    QApplication::setQuitOnLastWindowClosed(false);

    MessageBoxInteraction interaction;
    SettingsStore& settings = *run.store;
    interaction.setProgramTitle(applicationTitle(settings.year()));
    // A refusal returns 2 before the workspace or any window exists.
    if (!refusal.isEmpty()) {
        interaction.tell(refusal.toStdString(), kProgramTitle, Icon::Stop);
        return 2;
    }
    for (const QString& warning : warnings)
        interaction.tell(warning.toStdString(), interaction.programTitle(), Icon::Warning);
    // The listener holds a reference to interaction. The Unlisten guard is declared after
    // interaction, so it is destroyed first and clears the listener before interaction goes away.
    settings.setUnsavedListener(
        [&interaction](const QString& warning) { interaction.tell(warning.toStdString(), interaction.programTitle(), Icon::Warning); });
    struct Unlisten {
        SettingsStore& settings;
        ~Unlisten() { settings.setUnsavedListener({}); }
    } unlisten{settings};

    Workspace workspace(settings, run.dataFolder, run.server);
    Session& session = workspace.session();
    session.interaction = &interaction;
    session.endProgram = [](int code) { std::exit(code); };
    interaction.setSession(&session);
    // app may be a plain QApplication. In that case no session is set, and errors reaching the
    // event loop are not told.
    auto* application = dynamic_cast<Application*>(&app);
    if (application)
        application->setSession(&session);
    // Forget is declared after workspace, so its destructor clears both session pointers before
    // the session it points to is destroyed.
    struct Forget {
        MessageBoxInteraction& interaction;
        Application* application;
        ~Forget()
        {
            interaction.setSession(nullptr);
            if (application)
                application->setSession(nullptr);
        }
    } forget{interaction, application};
    StartUp startUp(interaction, workspace, SingleInstance::defaultLockFile(settings));
    startUp.onMainWindow = [&interaction](QWidget* window) { interaction.setParentWindow(window); };
    startUp.extendMainWindow = extend;
    // A start-up that returns false ends the run with 0, without entering the event loop.
    if (!startUp.run())
        return 0;
    const int code = app.exec();
    // The main window may already be destroyed when exec returns, so message boxes stop using it
    // as their parent.
    interaction.setParentWindow(nullptr);
    return code;
}

} // namespace kilvara
