#pragma once
// The state every part of the program shares for one run: the working
// language, the number format, and where questions and messages go. The
// run's taxation year is not here: the workspace holds it with its tables.

#include "convert.h"
#include "interaction.h"
#include "taxyear.h"

#include <functional>
#include <string_view>

namespace kilvara {

struct Session {
    Interaction* ui = nullptr;
    bool french = false;
    // Reads the developer switch ("NorvikTest"/"ErrorMsg" = "Y") at each
    // error; absent means the user form.
    std::function<bool()> developerErrors;
    // The separators of the user's locale.
    NumberFormat numbers;
    // Ends the program at once when the user chose to (Cancel in an error
    // message). Unset, or when it returns, ProgramEnded is thrown instead, for
    // the command line and the tests to catch.
    std::function<void(int)> endProgram;
};

// Ends the program through the session's hook (see Session::endProgram).
[[noreturn]] void endProgram(int exitCode = 1);

Session& session();
Interaction& ui(); // throws std::logic_error when no interaction is installed

// Installs an interaction (and language) for a scope, restoring the previous
// ones afterwards; tests and command-line runs use it.
class SessionScope {
public:
    explicit SessionScope(Interaction& ui, bool french = false);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    Session m_saved;
};

// The working-language text: French when the working language is French.
inline const char* tr(const char* en, const char* fr) { return session().french ? fr : en; }
// The stored language code of the working language: "F" or "E".
inline const char* workingLanguageCode() { return session().french ? "F" : "E"; }
// The text for a stored language code: "F" (any case) is French, anything
// else ("E", "A", empty) English. Reports and exports use it.
bool isFrenchCode(std::string_view languageCode);
inline const char* trFor(std::string_view languageCode, const char* en, const char* fr)
{
    return isFrenchCode(languageCode) ? fr : en;
}

} // namespace kilvara
