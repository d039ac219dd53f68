/*
 * Builds the common messages and questions and passes each to the session's Interaction, asking by
 * its Question name so every answer goes through one place.
 */
#include "dialogue.h"

#include "taxyear.h"

namespace kilvara {

int errorMsg(const Session& session, std::string_view context, std::string_view extra, const ErrorInfo& error)
{
    // developerErrors may be empty and is tested before it is called. The developer form offers
    // Abort/Retry/Ignore, the user form only OK/Cancel.
    const bool developer = session.developerErrors && session.developerErrors();
    const std::string crlf2 = "\r\n\r\n";
    std::string text;
    if (!developer) {
        // A number of 0 means no current error, so both its text and number are left out.
        if (error.number > 0)
            text = error.description + " (" + std::to_string(error.number) + ")";
        text += crlf2;
        if (!extra.empty())
            text += std::string(extra) + crlf2;
        // The words about the buttons are left out when the run answers without buttons.
        if (session.ui().showsButtons()) {
            text += session.tr("Select OK to continue, Cancel to exit ", "Choisissez OK pour continuer, Annuler pour sortir ");
            text += session.ui().programTitle() + ".";
        }
        // Cancel ends the program; OK stops the failing procedure.
        if (!session.ui().askOkCancel(text, context, Icon::Warning, Question::ContinueOrEnd))
            session.end(1);
        return kErrorStop;
    }
    // The developer form always shows the number, even 0.
    text = error.description + " (" + std::to_string(error.number) + ")" + crlf2;
    if (!extra.empty())
        text += std::string(extra) + crlf2;
    text += "Abort - Continue or End\r\nRetry - Resume\r\nIgnore - Resume next\r\n";
    switch (session.ui().askAbortRetryIgnore(text, context, Question::ErrorAction)) {
    case Reply::Retry:
        return kErrorRetry;
    case Reply::Ignore:
        return kErrorIgnore;
    // Abort, or any other reply, asks whether to go on in the step's own handling; No ends the
    // program.
    default:
        if (!confirm(session, "Yes = Continue in local error handler\r\nNo = End", {}, Question::ContinueAfterError))
            session.end(1);
        return kErrorStop;
    }
}

bool confirm(const Session& session, std::string_view prompt, std::string_view title, Question question)
{
    return session.ui().askYesNo(prompt, title, true, question);
}

bool confirmNo(const Session& session, std::string_view prompt, std::string_view title, Question question)
{
    return session.ui().askYesNo(prompt, title, false, question);
}

void errorSound(const Session& session)
{
    for (int i = 0; i < 4; ++i)
        session.ui().beep();
}

void statusBox(const Session& session, bool show, std::string_view text, bool showCancel, std::string_view title, bool showGauge,
               int gaugeStart)
{
    // Hiding ignores the other arguments.
    if (!show) {
        session.ui().statusHide();
        return;
    }
    session.ui().statusShow({std::string(text), showCancel, std::string(title), showGauge, gaugeStart});
}

void statusBoxGaugeUpdate(const Session& session, int value)
{
    try {
        session.ui().statusGauge(value);
    } catch (...) {
        // The gauge is decoration; a fault here must never stop a run.
    }
}

bool askCancelPrint(const Session& session, bool previewMode)
{
    if (!session.ui().cancelRequested())
        return false;
    // The request is cleared before the question, so after No the run goes on and the next poll
    // does not ask again.
    session.ui().clearCancelRequest();
    // The preview stops at once, without a question.
    if (previewMode)
        return true;
    return confirm(session, session.tr("Click Yes to cancel printing", "Choisissez Oui pour décommander l'impression."),
                   session.tr("Cancel printing?", ""), Question::CancelPrinting);
}

} // namespace kilvara
