#pragma once
// Everything the program asks or tells the user outside a window goes through
// Interaction: message boxes in the windowed program, a scripted answerer in
// the tests and on the command line. Rules that ask questions can therefore be
// run and tested without a screen.

#include "taxyear.h"

#include <deque>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kilvara {

enum class Icon { None, Information, Warning, Stop, Question };
enum class Reply { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// The questions, by name (yes/no, yes/no/cancel, OK/cancel, abort/retry/
// ignore and text prompts alike): the command line's flags and the tests
// answer them by name, whatever their wording and language.
enum class Question {
    Unnamed,
    BringPlanningForward,     // last year's planning figures become this year's current ones
    ReplaceThisYearsDatabase, // bringing last year forward over this year's data
    CopyToPlanning,           // copy the current year's kilometres to the planning year
    CopyReimbursements,       // ... and the reimbursements
    ProceedWithCopy,          // the last question before the copy
    ProceedWithImport,
    CalcDaysCur,              // the import works out the current year's days available
    CalcDaysPlan,             // ... the planning year's
    CalcTaxes,                // ... the taxes on the cost
    UpdateCurrentCompany,     // the import writes into the current company
    ContinueWithManyVehicles, // a print run over many vehicles
    CancelPrinting,
    CancelRepair,             // the user pressed Cancel during the database repair
    ContinueAfterError,       // after Abort in an error message: go on in the step's own handling, or end
    ResetPerKmRates,          // the per-km rates back to their defaults
    OverwriteFile,            // the file chosen for an export exists
    SaveReportAsPdf,          // no printer: the pages go to a PDF file instead
    MakeEmployeesNonSalespeople, // a company no longer a dealership: its salespeople become employees
    MakeSalesperson,          // an employee made a salesperson: the vehicles take the salesperson's figures
    DeleteCompany,            // the current company (with its employees)
    DeleteCompanyEmployees,   // ... the second question when it has several employees
    DeleteEmployee,           // the current employee (with its vehicles)
    DeleteVehicle,            // the current vehicle
    CopyChangesOfDeletedRecord, // changes that cannot be saved, another user having deleted their record, go to the clipboard
    // Yes/No/Cancel.
    SaveChanges,              // a record window with unsaved changes is left
    // OK/Cancel.
    ContinueOrEnd,            // an error message: go on, or end the program
    // Abort/Retry/Ignore.
    ErrorAction,              // an error message of the developer form
    // Text prompts.
    WorkingLanguage,          // the first start's language, E or F
    PerKmRate,                // one of the per-km rates
};

struct StatusRequest {
    std::string text;
    bool showCancel = false;
    std::string title;
    bool showGauge = false;
    int gaugeStart = 0;
};

// Thrown when the user chose to end the program (Cancel in an error message).
// The windowed program and the command line catch it at the top and exit.
class ProgramEnded : public std::runtime_error {
public:
    explicit ProgramEnded(int code = 1) : std::runtime_error("program ended"), exitCode(code) {}
    int exitCode;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // Yes/No with a question icon; Yes or No is the default button.
    virtual bool askYesNo(std::string_view prompt, std::string_view title, bool yesIsDefault,
                          Question question = Question::Unnamed) = 0;
    // Yes/No/Cancel; returns Yes, No or Cancel.
    virtual Reply askYesNoCancel(std::string_view prompt, std::string_view title, Icon icon, Question question) = 0;
    // OK/Cancel; true for OK.
    virtual bool askOkCancel(std::string_view text, std::string_view title, Icon icon, Question question) = 0;
    // Abort/Retry/Ignore.
    virtual Reply askAbortRetryIgnore(std::string_view text, std::string_view title, Question question) = 0;
    // A message with an OK button.
    virtual void tell(std::string_view text, std::string_view title, Icon icon) = 0;
    // A one-line input box; nullopt when cancelled.
    virtual std::optional<std::string> askText(std::string_view prompt, std::string_view title,
                                               std::string_view proposed, Question question) = 0;

    // The status box with its gauge and Cancel button. Showing or hiding it
    // clears a pending cancel request.
    virtual void statusShow(const StatusRequest& request) = 0;
    virtual void statusHide() = 0;
    virtual void statusGauge(int percent) = 0;
    // Lets pending window events run, then tells whether Cancel was clicked.
    virtual bool cancelRequested() = 0;
    virtual void clearCancelRequest() = 0;

    virtual void beep() {}

    // Whether the user answers with buttons. A run without them (the command
    // line goes on or stops by itself) gets its messages without the words
    // about the buttons ("Press OK to continue.").
    virtual bool showsButtons() const { return true; }

    // The program's title with the run's year, "Kilvara Auto (2011)": the
    // title of messages that have none of their own, and the name a message
    // gives the program. The run that installs the interaction sets it.
    const std::string& programTitle() const { return m_programTitle; }
    void setProgramTitle(std::string title) { m_programTitle = std::move(title); }

private:
    std::string m_programTitle = applicationTitle(kDefaultTaxYear);
};

// Answers queued in advance; a question with no queued answer, or one of the
// wrong kind, throws UnscriptedQuestion so a test never passes by accident.
// Everything shown is kept in a transcript and may be echoed to a stream.
class UnscriptedQuestion : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class ScriptedInteraction : public Interaction {
public:
    enum class Kind { YesNo, YesNoCancel, OkCancel, AbortRetryIgnore, Text };
    struct Answer {
        Kind kind;
        Reply reply = Reply::Ok;
        std::optional<std::string> text;
    };
    struct Shown {
        std::string kind; // "yesno", "yesnocancel", "okcancel", "ari", "tell", "input", "status"
        std::string text;
        std::string title;
        Icon icon = Icon::None;
        Question question = Question::Unnamed;
    };

    explicit ScriptedInteraction(std::ostream* echo = nullptr) : m_echo(echo) {}

    ScriptedInteraction& yes() { return push({Kind::YesNo, Reply::Yes, {}}); }
    ScriptedInteraction& no() { return push({Kind::YesNo, Reply::No, {}}); }
    ScriptedInteraction& yesNoCancel(Reply r) { return push({Kind::YesNoCancel, r, {}}); }
    ScriptedInteraction& ok() { return push({Kind::OkCancel, Reply::Ok, {}}); }
    ScriptedInteraction& cancel() { return push({Kind::OkCancel, Reply::Cancel, {}}); }
    ScriptedInteraction& abortRetryIgnore(Reply r) { return push({Kind::AbortRetryIgnore, r, {}}); }
    ScriptedInteraction& text(std::optional<std::string> t) { return push({Kind::Text, Reply::Ok, std::move(t)}); }
    // A standing answer for a kind of question, used when no queued answer is
    // left (the command line answers error messages with OK this way).
    void setStandingAnswer(Kind kind, Reply reply) { m_standing[static_cast<int>(kind)] = reply; }
    // Cancel is requested after `polls` more polls of the long loop.
    void requestCancelAfter(int polls) { m_cancelAfter = polls; }

    bool askYesNo(std::string_view prompt, std::string_view title, bool yesIsDefault,
                  Question question = Question::Unnamed) override;
    Reply askYesNoCancel(std::string_view prompt, std::string_view title, Icon icon, Question question) override;
    bool askOkCancel(std::string_view text, std::string_view title, Icon icon, Question question) override;
    Reply askAbortRetryIgnore(std::string_view text, std::string_view title, Question question) override;
    void tell(std::string_view text, std::string_view title, Icon icon) override;
    std::optional<std::string> askText(std::string_view prompt, std::string_view title,
                                       std::string_view proposed, Question question) override;
    void statusShow(const StatusRequest& request) override;
    void statusHide() override;
    void statusGauge(int percent) override { m_gauge = percent; }
    bool cancelRequested() override;
    void clearCancelRequest() override { m_cancel = false; }
    void beep() override { ++m_beeps; }

    const std::vector<Shown>& transcript() const { return m_transcript; }
    // Texts of everything shown, in order (convenient for tests).
    std::vector<std::string> texts() const;
    bool allAnswersUsed() const { return m_answers.empty(); }
    int beeps() const { return m_beeps; }
    int gauge() const { return m_gauge; }
    bool statusVisible() const { return m_statusVisible; }

private:
    ScriptedInteraction& push(Answer a)
    {
        m_answers.push_back(std::move(a));
        return *this;
    }
    Answer take(Kind kind, std::string_view text);
    void record(std::string kind, std::string_view text, std::string_view title, Icon icon);

    std::deque<Answer> m_answers;
    std::optional<Reply> m_standing[5];
    std::vector<Shown> m_transcript;
    std::ostream* m_echo;
    int m_beeps = 0;
    int m_gauge = 0;
    bool m_statusVisible = false;
    bool m_cancel = false;
    int m_cancelAfter = -1;
};

} // namespace kilvara
