#include "session.h"

#include "text.h"

#include <stdexcept>

namespace kilvara {

int currentTaxYear()
{
    return session().taxYear;
}

std::string yearCurText()
{
    return std::to_string(currentTaxYear());
}

std::string yearPlanText()
{
    return std::to_string(planningTaxYear());
}

std::string yearLastText()
{
    return std::to_string(lastTaxYear());
}

std::string applicationTitle()
{
    return std::string(kProgramTitle) + " (" + yearCurText() + ")";
}

std::string appVersion()
{
    // Version 2011.1.0.2: major, minor and revision.
    static const std::string version = "2011.1.2";
    return version;
}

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

ErrorInfo errorInfoOf(const std::exception& e)
{
    if (const auto* numbered = dynamic_cast<const NumberedError*>(&e))
        return numbered->info();
    if (dynamic_cast<const std::overflow_error*>(&e))
        return ErrorInfo{6, "Overflow"};
    return ErrorInfo{5, e.what()};
}

int errorMsg(std::string_view context, std::string_view extra, const ErrorInfo& error)
{
    const bool developer = session().developerErrors && session().developerErrors();
    const std::string crlf2 = "\r\n\r\n";
    std::string text;
    if (!developer) {
        if (error.number > 0)
            text = error.description + " (" + std::to_string(error.number) + ")";
        text += crlf2;
        if (!extra.empty())
            text += std::string(extra) + crlf2;
        text += tr("Select OK to continue, Cancel to exit ", "Choisissez OK pour continuer, Annuler pour sortir ");
        text += applicationTitle() + ".";
        if (!ui().askOkCancel(text, context, Icon::Warning))
            endProgram(1);
        return kErrorStop;
    }
    text = error.description + " (" + std::to_string(error.number) + ")" + crlf2;
    if (!extra.empty())
        text += std::string(extra) + crlf2;
    text += "Abort - Continue or End\r\nRetry - Resume\r\nIgnore - Resume next\r\n";
    switch (ui().askAbortRetryIgnore(text, context)) {
    case Reply::Retry:
        return kErrorRetry;
    case Reply::Ignore:
        return kErrorIgnore;
    default:
        if (!confirm("Yes = Continue in local error handler\r\nNo = End", {}, Question::ContinueAfterError))
            endProgram(1);
        return kErrorStop;
    }
}

bool confirm(std::string_view prompt, std::string_view title, Question question)
{
    return ui().askYesNo(prompt, title, true, question);
}

bool confirmNo(std::string_view prompt, std::string_view title, Question question)
{
    return ui().askYesNo(prompt, title, false, question);
}

void errorSound()
{
    for (int i = 0; i < 4; ++i)
        ui().beep();
}

bool isValidCur(const Value& value)
{
    if (isCurInRange(value, session().numbers))
        return true;
    errorSound();
    ui().tell(tr("Value must be in the range -999,999,999.99 to 999,999,999.99",
                 "La valeur doit être entre -999.999.999.99 et 999.999.999.99"),
              tr("Invalid Entry", ""), Icon::Warning);
    return false;
}

bool isValidKey(int keyCode, std::string_view flags)
{
    const auto has = [&](char f) {
        for (char c : flags)
            if (c == f || (f >= 'A' && f <= 'Z' && c == f + ('a' - 'A')))
                return true;
        return false;
    };
    if (keyCode == 8 || keyCode == 9 || keyCode == 13)
        return true;
    if (has('F')) {
        const std::string_view forbidden = " :;,./\\|<>*?";
        if (keyCode < 0 || keyCode > 255 || forbidden.find(static_cast<char>(keyCode)) == std::string_view::npos)
            return true;
    }
    if ((has('N') || has('P') || has('Z')) && (keyCode == 32 || (keyCode >= '0' && keyCode <= '9')))
        return true;
    if (has('P') && (keyCode == '-' || keyCode == '(' || keyCode == ')'))
        return true;
    if (!has('+') && keyCode == '-')
        return true;
    if (!has('Z') && (keyCode == '.' || keyCode == ','))
        return true;
    if (has('Y') && (keyCode == 'Y' || keyCode == 'y' || keyCode == 'N' || keyCode == 'n'))
        return true;
    errorSound();
    return false;
}

void statusBox(bool show, std::string_view text, bool showCancel, std::string_view title, bool showGauge,
               int gaugeStart)
{
    if (!show) {
        ui().statusHide();
        return;
    }
    ui().statusShow({std::string(text), showCancel, std::string(title), showGauge, gaugeStart});
}

void statusBoxGaugeUpdate(int value)
{
    try {
        ui().statusGauge(value);
    } catch (...) {
        // The gauge is decoration; a fault here must never stop a run.
    }
}

bool askCancelPrint(bool previewMode)
{
    if (!ui().cancelRequested())
        return false;
    ui().clearCancelRequest();
    if (previewMode)
        return true;
    return confirm(tr("Click Yes to cancel printing", "Choisissez Oui pour décommander l'impression."),
                   tr("Cancel printing?", ""), Question::CancelPrinting);
}

} // namespace kilvara
