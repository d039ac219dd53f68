#pragma once
// The windowed program's answers: message boxes, the input box and the
// status window with its gauge and Cancel button.

#include "core/session.h"
#include "core/interaction.h"

#include <QPointer>

class QWidget;

namespace kilvara {

class StatusWindow;

class MessageBoxInteraction : public Interaction {
public:
    explicit MessageBoxInteraction(QWidget* parent = nullptr);
    ~MessageBoxInteraction() override;

    void setParentWindow(QWidget* parent) { m_parent = parent; }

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
    void statusGauge(int percent) override;
    bool cancelRequested() override;
    void clearCancelRequest() override;
    void beep() override;

public:
    // The run's session, whose language the buttons and boxes follow
    // (English without one).
    void setSession(const Session* session) { m_session = session; }

private:
    bool french() const { return m_session && m_session->french; }
    const Session* m_session = nullptr;
    StatusWindow& status();

    QPointer<QWidget> m_parent;
    StatusWindow* m_status = nullptr;
};

} // namespace kilvara
