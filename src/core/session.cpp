/*
 * ui() and end() reach the run's interaction and stop the program. SessionScope copies the whole
 * session on entry and assigns the copy back on destruction, so every field changed inside the
 * scope is reverted, not only the interaction and the language.
 */
#include "session.h"

#include "text.h"

#include <stdexcept>

namespace kilvara {

Interaction& Session::ui() const
{
    if (!interaction)
        throw std::logic_error("no user interaction installed");
    return *interaction;
}

void Session::end(int exitCode) const
{
    if (endProgram)
        endProgram(exitCode);
    // Reached when endProgram is unset or returns.
    throw ProgramEnded(exitCode);
}

SessionScope::SessionScope(Session& session, Interaction& ui) : m_session(session), m_saved(session)
{
    m_session.interaction = &ui;
}

SessionScope::SessionScope(Session& session, Interaction& ui, bool french) : SessionScope(session, ui)
{
    m_session.french = french;
}

SessionScope::~SessionScope()
{
    m_session = m_saved;
}

bool isFrenchCode(std::string_view languageCode)
{
    return equalsNoCase(allTrim(languageCode), "F");
}

} // namespace kilvara
