/*
 * Implements the scripted answerer: each question is recorded in the transcript with its name,
 * then answered by take from the queue or from a standing answer. The status box, gauge, beeps and
 * cancel request are plain fields that tests read back.
 */
#include "interaction.h"

namespace kilvara {

namespace {
const char* kindName(ScriptedInteraction::Kind k)
{
    switch (k) {
    case ScriptedInteraction::Kind::YesNo: return "yes/no";
    case ScriptedInteraction::Kind::YesNoCancel: return "yes/no/cancel";
    case ScriptedInteraction::Kind::OkCancel: return "ok/cancel";
    case ScriptedInteraction::Kind::AbortRetryIgnore: return "abort/retry/ignore";
    case ScriptedInteraction::Kind::Text: return "input";
    }
    return "?";
}
} // namespace

ScriptedInteraction::Answer ScriptedInteraction::take(Kind kind, std::string_view text)
{
    // A standing answer serves only once the queue is empty, so queued answers always come first;
    // it carries no text.
    if (m_answers.empty() && m_standing[static_cast<int>(kind)])
        return {kind, *m_standing[static_cast<int>(kind)], {}};
    if (m_answers.empty())
        throw UnscriptedQuestion(std::string("no scripted answer for ") + kindName(kind)
                                 + " question: " + std::string(text));
    Answer a = m_answers.front();
    // A kind mismatch throws without removing the queued answer.
    if (a.kind != kind)
        throw UnscriptedQuestion(std::string("scripted answer is for a ") + kindName(a.kind)
                                 + " question, asked " + kindName(kind) + ": " + std::string(text));
    m_answers.pop_front();
    return a;
}

void ScriptedInteraction::record(std::string kind, std::string_view text, std::string_view title, Icon icon)
{
    m_transcript.push_back({std::move(kind), std::string(text), std::string(title), icon});
    if (m_echo)
        *m_echo << text << '\n';
}

bool ScriptedInteraction::askYesNo(std::string_view prompt, std::string_view title, bool, Question question)
{
    record("yesno", prompt, title, Icon::Question);
    // record takes no question, so it is set on the entry just added; the default button plays no
    // part in a scripted answer.
    m_transcript.back().question = question;
    return take(Kind::YesNo, prompt).reply == Reply::Yes;
}

Reply ScriptedInteraction::askYesNoCancel(std::string_view prompt, std::string_view title, Icon icon,
                                          Question question)
{
    record("yesnocancel", prompt, title, icon);
    m_transcript.back().question = question;
    return take(Kind::YesNoCancel, prompt).reply;
}

bool ScriptedInteraction::askOkCancel(std::string_view text, std::string_view title, Icon icon, Question question)
{
    record("okcancel", text, title, icon);
    m_transcript.back().question = question;
    return take(Kind::OkCancel, text).reply == Reply::Ok;
}

Reply ScriptedInteraction::askAbortRetryIgnore(std::string_view text, std::string_view title, Question question)
{
    record("ari", text, title, Icon::None);
    m_transcript.back().question = question;
    return take(Kind::AbortRetryIgnore, text).reply;
}

void ScriptedInteraction::tell(std::string_view text, std::string_view title, Icon icon)
{
    record("tell", text, title, icon);
}

std::optional<std::string> ScriptedInteraction::askText(std::string_view prompt, std::string_view title,
                                                        std::string_view, Question question)
{
    record("input", prompt, title, Icon::None);
    m_transcript.back().question = question;
    return take(Kind::Text, prompt).text;
}

void ScriptedInteraction::statusShow(const StatusRequest& request)
{
    // Status boxes go in the transcript but are never echoed; showing one resets the gauge to its
    // start and clears a pending cancel.
    m_transcript.push_back({"status", request.text, request.title, Icon::None});
    m_statusVisible = true;
    m_gauge = request.gaugeStart;
    m_cancel = false;
}

void ScriptedInteraction::statusHide()
{
    m_statusVisible = false;
    m_cancel = false;
}

bool ScriptedInteraction::cancelRequested()
{
    // Counts down one per poll: requestCancelAfter(2) gives false, false, then true on the third
    // poll. The count then stays at −1 and the cancel stays set until cleared, or until the box is
    // shown or hidden.
    if (m_cancelAfter >= 0) {
        if (m_cancelAfter == 0)
            m_cancel = true;
        --m_cancelAfter;
    }
    return m_cancel;
}

std::vector<std::string> ScriptedInteraction::texts() const
{
    std::vector<std::string> r;
    for (const auto& s : m_transcript)
        r.push_back(s.text);
    return r;
}

} // namespace kilvara
