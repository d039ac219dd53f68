#include "session.h"

#include "text.h"

#include <stdexcept>

namespace kilvara {

Session& session()
{
    static Session s;
    return s;
}

Interaction& ui()
{
    if (!session().ui)
        throw std::logic_error("no user interaction installed");
    return *session().ui;
}

SessionScope::SessionScope(Interaction& interaction, bool french) : m_saved(session())
{
    session().ui = &interaction;
    session().french = french;
}

SessionScope::~SessionScope()
{
    session() = m_saved;
}

void endProgram(int exitCode)
{
    if (session().endProgram)
        session().endProgram(exitCode);
    throw ProgramEnded(exitCode);
}

bool isFrenchCode(std::string_view languageCode)
{
    return equalsNoCase(allTrim(languageCode), "F");
}

} // namespace kilvara
