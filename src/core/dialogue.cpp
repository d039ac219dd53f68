#include "dialogue.h"

#include "session.h"
#include "taxyear.h"

namespace kilvara {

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
        if (ui().showsButtons()) {
            text += tr("Select OK to continue, Cancel to exit ", "Choisissez OK pour continuer, Annuler pour sortir ");
            text += ui().programTitle() + ".";
        }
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
