// The windowed program's application object: an error escaping a window's
// handler is told, and the program goes on.

#include "guitest.h"

#include "core/money.h"
#include "core/session.h"

#include <QEvent>

#include <gtest/gtest.h>

namespace kilvara {
namespace {

class Failing : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw MoneyOverflow();
        return QObject::event(e);
    }
};

TEST(Application, AnErrorEscapingAHandlerIsToldAndTheProgramGoesOn)
{
    test::guiApp();
    ScriptedInteraction user;
    user.ok();
    Session session;
    SessionScope scope(session, user);
    auto* application = dynamic_cast<Application*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    application->setSession(&session);
    Failing target;
    QEvent e(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &e));
    ASSERT_EQ(user.transcript().size(), 1u);
    EXPECT_EQ(user.transcript()[0].title, "KlvW.Main");
    EXPECT_NE(user.transcript()[0].text.find("Overflow (6)"), std::string::npos);
    application->setSession(nullptr);
}

} // namespace
} // namespace kilvara
