/*
 * Runs the windowed program's start in two stages, each wrapped by runStage so that an ordinary
 * exception becomes a KlvW.Main error message instead of escaping. The first stage settles the
 * language, builds the main window, lets the callers hook into it, fixes its captions, takes the
 * single-instance lock and shows the window. The second stage runs only after the window is shown.
 * It installs the province tables, loads the rates, opens the database and fills the tree,
 * stopping at the first failure. takeMainWindow hands the window to the caller afterwards.
 */
#include "startup.h"

#include "settings/settings.h"
#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "captionfix.h"
#include "helpwindow.h"
#include "mainwindow.h"
#include "leftpanel.h"
#include "workspace/workspace.h"
#include "singleinstance.h"

#include <exception>
#include <optional>

namespace kilvara {

namespace {
// Runs a stage of the start-up. A failure is reported under "KlvW.Main" and
// gives no result; the user's choice to end the program, and a question a
// test did not script, pass through.
template <typename Stage>
std::optional<bool> runStage(const Session& session, Stage&& stage)
{
    // ProgramEnded and UnscriptedQuestion are caught before std::exception, so they are never
    // turned into an error message, whatever they derive from.
    try {
        return stage();
    } catch (const ProgramEnded&) {
        throw;
    } catch (const UnscriptedQuestion&) {
        throw;
    } catch (const std::exception& e) {
        errorMsg(session, "KlvW.Main", {}, ErrorInfo{5, e.what()});
        return std::nullopt;
    }
}

// Accepts only the single letters E or F, in either case. Empty or longer text fails.
bool isLanguageCode(const QString& v)
{
    return v.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0
           || v.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
}
} // namespace

StartUp::StartUp(Interaction& ui, Workspace& workspace, QString lockFile)
    : m_ui(ui), m_ws(workspace), m_instance(std::make_unique<SingleInstance>(std::move(lockFile)))
{
}

StartUp::~StartUp() = default;

std::unique_ptr<MainWindow> StartUp::takeMainWindow()
{
    return std::move(m_window);
}

bool StartUp::settleLanguage()
{
    QString value = m_ws.settings().get(setting::Language);
    // A missing or invalid stored value makes the program ask. An empty or absent answer stops the
    // start. Answers are upper-cased, so "f" is stored as "F", while text such as "EN" is asked
    // again.
    while (!isLanguageCode(value)) {
        const auto answer = m_ui.askText("Language / Langue\r\n(E=English, F=Français):", m_ui.programTitle(), "",
                                        Question::WorkingLanguage);
        if (!answer || answer->empty())
            return false;
        value = QString::fromStdString(*answer).toUpper();
    }
    // Written at every start, asked or not.
    m_ws.settings().set(setting::Language, value);
    // Only F makes the session French; E leaves it in English.
    m_ws.session().french = value.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
    return true;
}

bool StartUp::run()
{
    const std::optional<bool> shown = runStage(m_ws.session(), [&] {
        if (!settleLanguage())
            return false;

        m_window = std::make_unique<MainWindow>(m_ws); // restores its place, not shown
        if (onMainWindow)
            onMainWindow(m_window.get());
        if (extendMainWindow)
            extendMainWindow(*m_window);
        fixLanguageMain(m_ws.session(), m_window.get());
        fixLanguageToolBar(m_ws.session(), m_window->mainToolBar());

        // When another copy holds the lock, the built window is dropped without being shown, the
        // user is told, and run() returns false.
        if (!m_instance->acquire()) {
            if (onMainWindow)
                onMainWindow(nullptr); // the window is never shown: the message stands alone
            m_window.reset();
            m_ui.tell(m_ws.session().tr("Kilvara Auto is already running", "Kilvara Auto marche déjà."), kProgramTitle,
                      Icon::Warning);
            return false;
        }

        m_window->setHelpFile(defaultHelpFile());
        m_window->show();
        return true;
    });
    // No result means the stage threw and was reported. The run then counts as started only if the
    // main window was built by then, and finishStart is skipped.
    if (!shown)
        return m_window != nullptr;
    if (!*shown)
        return false;
    // The later steps' outcome does not change the result: the shown window stays either way.
    finishStart();
    return true;
}

// After the main window is shown: a failing step is reported and ends the
// start-up there; the window stays.
bool StartUp::finishStart()
{
    return runStage(m_ws.session(), [&] {
        // A refusal from the province tables is told with a stop icon. A bad rate key is reported
        // as a type mismatch naming that key under [Factors].
        if (const auto refused = m_ws.installProvinceTables()) {
            m_ui.tell(refused->toStdString(), m_ui.programTitle(), Icon::Stop);
            return false;
        }
        if (const auto badKey = m_ws.loadRates()) {
            errorMsg(m_ws.session(), "KlvW.Main", "[Factors] " + badKey->toStdString(), ErrorInfo{13, "Type mismatch"});
            return false;
        }

        if (!m_ws.openDatabase())
            return false;
        // Set only after the database opened; the tree, captions and language codes below all read
        // from it.
        m_databaseOpened = true;
        m_window->loadTreeView();
        m_window->setCompanyCaption(m_ws.currentCompanyName(), m_ws.hasCurrentCompany());
        m_window->showCurrentEmployee(m_ws.currentEmployeeName(), m_ws.currentEmployeeCount());

        fixLanguageCaptions(m_ws.session(), m_window->leftPanel(), m_ws.currentEmployeeName());
        m_ws.fillMissingLanguageCodes(m_ws.session().french);
        return true;
    }).value_or(false);
}

} // namespace kilvara
