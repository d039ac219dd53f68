#pragma once
// The state every part of the program shares for one run: the working
// language, the application title, and where questions and messages go.
// Also the common user dialogue built on it: error messages, confirmations,
// the status box, the input checks on typed keys and amounts.

#include "convert.h"
#include "interaction.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kilvara {

inline constexpr const char* kProgramTitle = "Kilvara Auto";
// The taxation year a run works in when neither the --tax-year option nor the
// setting chooses another.
inline constexpr int kDefaultTaxYear = 2011;
// The run's taxation year (the current year) and the planning year after it,
// as numbers and as texts; last year is the one before.
int currentTaxYear();
inline int planningTaxYear() { return currentTaxYear() + 1; }
inline int lastTaxYear() { return currentTaxYear() - 1; }
std::string yearCurText();
std::string yearPlanText();
std::string yearLastText();
// "Kilvara Auto (2011)": the default title of messages and the application
// name of the settings, with the run's year.
std::string applicationTitle();
// Major.minor.revision of the program (version 2011.1.0.2).
std::string appVersion();

struct Session {
    Interaction* ui = nullptr;
    bool french = false;
    // Reads the developer switch ("NorvikTest"/"ErrorMsg" = "Y") at each
    // error; absent means the user form.
    std::function<bool()> developerErrors;
    // The separators of the user's locale.
    NumberFormat numbers;
    // The current taxation year of the run (the workspace sets it at start).
    int taxYear = kDefaultTaxYear;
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

// Works in another taxation year for a scope (a command that computes one
// year of its own), restoring the run's year afterwards.
class TaxYearScope {
public:
    explicit TaxYearScope(int year) : m_saved(session().taxYear) { session().taxYear = year; }
    ~TaxYearScope() { session().taxYear = m_saved; }
    TaxYearScope(const TaxYearScope&) = delete;
    TaxYearScope& operator=(const TaxYearScope&) = delete;

private:
    int m_saved;
};

// The working-language text: French when the working language is French.
inline const char* tr(const char* en, const char* fr) { return session().french ? fr : en; }
// The text for a stored language code: "F" (any case) is French, anything
// else ("E", "A", empty) English. Reports and exports use it.
bool isFrenchCode(std::string_view languageCode);
inline const char* trFor(std::string_view languageCode, const char* en, const char* fr)
{
    return isFrenchCode(languageCode) ? fr : en;
}

struct ErrorInfo {
    int number = 0;           // 0: no current error
    std::string description;
};

// A failure that carries the number and text errorMsg shows for it (the
// database's errors are such), so a window reports it without knowing
// where it came from.
class NumberedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual ErrorInfo info() const = 0;
};

// The number and text errorMsg shows for a failure: a numbered error's own;
// "Overflow" (6) for an amount beyond what the figures hold, 5 for anything
// else.
ErrorInfo errorInfoOf(const std::exception& e);

// Results of errorMsg: stop the failing procedure (0), run the failing step
// again (4), go on with the next step (5). Cancel in the user form ends the
// program (throws ProgramEnded).
enum ErrorResult { kErrorStop = 0, kErrorRetry = 4, kErrorIgnore = 5 };
int errorMsg(std::string_view context, std::string_view extra = {}, const ErrorInfo& error = {});

// Yes/No questions: confirm has Yes as the default, confirmNo has No (used
// before deletions). Each is asked by its name, which the command line and
// the tests answer; the title may be empty.
bool confirm(std::string_view prompt, std::string_view title, Question question);
bool confirmNo(std::string_view prompt, std::string_view title, Question question);
void errorSound(); // beeps four times

// Amounts between -999,999,999.99 and 999,999,999.99 pass; others beep and
// show "Value must be in the range ..." and fail.
bool isValidCur(const Value& value);
// Whether a key typed into a text box is accepted under the flag letters
// ("N" signed decimal, "NZ+" whole number without sign, "P" phone, "Y" yes/no
// letter, "F" file name). A refused key beeps.
bool isValidKey(int keyCode, std::string_view flags);

// The status box: show with a text, optional Cancel button, title and gauge.
void statusBox(bool show, std::string_view text = {}, bool showCancel = false,
               std::string_view title = {}, bool showGauge = false, int gaugeStart = 0);
void statusBoxGaugeUpdate(int value);
// Polled between records by a print run: true when the user asked to cancel
// (at once in the preview, after "Click Yes to cancel printing" otherwise).
bool askCancelPrint(bool previewMode);

} // namespace kilvara
