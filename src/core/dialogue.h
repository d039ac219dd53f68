#pragma once
// The common user dialogue over a session's interaction: error messages
// with their choices, yes/no questions by name, the status box and the
// cancel of a print run.

#include "errors.h"
#include "interaction.h"
#include "session.h"

#include <string_view>

namespace kilvara {

// Shows the error with its context; returns an ErrorResult. Cancel in the
// user form ends the program (throws ProgramEnded).
int errorMsg(const Session& session, std::string_view context, std::string_view extra = {}, const ErrorInfo& error = {});

// Yes/No questions: confirm has Yes as the default, confirmNo has No (used
// before deletions). Each is asked by its name, which the command line and
// the tests answer; the title may be empty.
bool confirm(const Session& session, std::string_view prompt, std::string_view title, Question question);
bool confirmNo(const Session& session, std::string_view prompt, std::string_view title, Question question);
void errorSound(const Session& session); // beeps four times

// The status box: show with a text, optional Cancel button, title and gauge.
void statusBox(const Session& session, bool show, std::string_view text = {}, bool showCancel = false,
               std::string_view title = {}, bool showGauge = false, int gaugeStart = 0);
void statusBoxGaugeUpdate(const Session& session, int value);
// Polled between records by a print run: true when the user asked to cancel
// (at once in the preview, after "Click Yes to cancel printing" otherwise).
bool askCancelPrint(const Session& session, bool previewMode);

} // namespace kilvara
