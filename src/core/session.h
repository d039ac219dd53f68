#pragma once
// The state of one run that every part of the program is handed: the working
// language, the number format, and where questions and messages go. The
// workspace owns the run's session and hands it down; nothing reaches it any
// other way. The run's taxation year is not here: the workspace holds it
// with its tables.

#include "numberformat.h"
#include "interaction.h"
#include "taxyear.h"

#include <functional>
#include <optional>
#include <string_view>

namespace kilvara {

// The text in a language: French when `french`.
inline const char* trIn(bool french, const char* en, const char* fr) { return french ? fr : en; }

struct Session {
    // Where questions and messages go; set by whoever starts the run.
    Interaction* interaction = nullptr;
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
    // Set while the open windows' typing is read in the separators of the
    // language they were typed in (the language just changed under them).
    std::optional<NumberFormat> readAsTyped;

    // The interaction; throws std::logic_error when none is installed.
    Interaction& ui() const;
    // The working-language text: French when the working language is French.
    const char* tr(const char* en, const char* fr) const { return trIn(french, en, fr); }
    // The stored language code of the working language: "F" or "E".
    const char* languageCode() const { return french ? "F" : "E"; }
    // The format numbers are typed in: French separators in French, the
    // locale's otherwise.
    NumberFormat typedNumbers() const { return french ? NumberFormat::french() : numbers; }
    // Ends the program through endProgram, else throws ProgramEnded.
    [[noreturn]] void end(int exitCode = 1) const;
};

// Installs an interaction (and language) in a session for a scope, restoring
// what it had afterwards; commands, print runs and tests use it.
class SessionScope {
public:
    SessionScope(Session& session, Interaction& ui);
    SessionScope(Session& session, Interaction& ui, bool french);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

private:
    Session& m_session;
    Session m_saved;
};

// The text for a stored language code: "F" (any case) is French, anything
// else ("E", "A", empty) English. Reports and exports use it.
bool isFrenchCode(std::string_view languageCode);
inline const char* trFor(std::string_view languageCode, const char* en, const char* fr)
{
    return isFrenchCode(languageCode) ? fr : en;
}

} // namespace kilvara
