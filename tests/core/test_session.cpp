/*
 * Checks the error box, the confirm questions, key and amount input checks, and version strings,
 * all through a ScriptedInteraction. That object answers questions from a queue of replies set up
 * beforehand and records each question in a transcript with its text, title, icon and kind.
 * SessionScope ties a Session to the interaction for the length of a test. Its third argument set
 * to true gives French texts. Every reply must be queued before the call that asks for it. A
 * Cancel, or a No after Abort, ends the program by throwing ProgramEnded.
 */
#include "core/dialogue.h"
#include "core/keychecks.h"
#include "core/session.h"
#include "core/taxyear.h"

#include <gtest/gtest.h>

using namespace kilvara;

TEST(ErrorMsg, UserFormShowsOnlyTheClosingLineWithoutAnError)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    // The queued OK answers the single question errorMsg asks, which then returns kErrorStop.
    ui.ok();
    EXPECT_EQ(errorMsg(session, "KlvW.OpenDatabase"), kErrorStop);
    ASSERT_EQ(ui.transcript().size(), 1u);
    // With no error and no extra text, the message is just two blank lines followed by the closing
    // line, which carries the application title.
    EXPECT_EQ(ui.transcript()[0].text, "\r\n\r\nSelect OK to continue, Cancel to exit Kilvara Auto (2011).");
    EXPECT_EQ(ui.transcript()[0].title, "KlvW.OpenDatabase");
    EXPECT_EQ(ui.transcript()[0].icon, Icon::Warning);
    EXPECT_EQ(ui.transcript()[0].question, Question::ContinueOrEnd);
}

TEST(ErrorMsg, UserFormWithErrorAndExtraInFrench)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui, true);
    ui.ok();
    // The error pair of code and description is shown as "Locked (3045)", followed by the extra
    // text.
    errorMsg(session, "Functions.FormatCur", "Extra", {3045, "Locked"});
    EXPECT_EQ(ui.texts()[0], "Locked (3045)\r\n\r\nExtra\r\n\r\n"
                             "Choisissez OK pour continuer, Annuler pour sortir Kilvara Auto (2011).");
}

TEST(ErrorMsg, CancelEndsTheProgram)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    ui.cancel();
    EXPECT_THROW(errorMsg(session, "X.Y"), ProgramEnded);
}

TEST(ErrorMsg, DeveloperFormReturnsRetryIgnoreAndAsksOnAbort)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    // When developerErrors returns true, errorMsg asks Abort, Retry or Ignore instead of OK or
    // Cancel.
    session.developerErrors = [] { return true; };
    // The replies are used in order. An Abort brings a yes/no question: Yes returns kErrorStop,
    // and No throws ProgramEnded.
    ui.abortRetryIgnore(Reply::Retry).abortRetryIgnore(Reply::Ignore).abortRetryIgnore(Reply::Abort).yes();
    ui.abortRetryIgnore(Reply::Abort).no();
    EXPECT_EQ(errorMsg(session, "X.Y", "", {5, "Bad"}), kErrorRetry);
    EXPECT_EQ(errorMsg(session, "X.Y"), kErrorIgnore);
    EXPECT_EQ(errorMsg(session, "X.Y"), kErrorStop);
    EXPECT_THROW(errorMsg(session, "X.Y"), ProgramEnded);
    // texts()[3] is the follow-up question of the third call, because that Abort asked two
    // questions.
    EXPECT_EQ(ui.texts()[0], "Bad (5)\r\n\r\nAbort - Continue or End\r\nRetry - Resume\r\nIgnore - Resume next\r\n");
    EXPECT_EQ(ui.texts()[3], "Yes = Continue in local error handler\r\nNo = End");
    EXPECT_EQ(ui.transcript()[0].question, Question::ErrorAction);
    EXPECT_EQ(ui.transcript()[3].question, Question::ContinueAfterError);
}

TEST(Interaction, ScriptedAnswererFailsLoudly)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    // Both an empty queue and a queued reply of the wrong kind throw. The text reply stays queued,
    // and askText uses it next.
    EXPECT_THROW(confirm(session, "Delete?", {}, Question::DeleteVehicle), UnscriptedQuestion);
    ui.text("E");
    EXPECT_THROW(confirm(session, "Delete?", {}, Question::DeleteVehicle), UnscriptedQuestion); // wrong kind queued
    EXPECT_EQ(ui.askText("Language", "", "", Question::WorkingLanguage), std::optional<std::string>("E"));
    // A standing answer replies to every OK/Cancel question without being queued.
    ui.setStandingAnswer(ScriptedInteraction::Kind::OkCancel, Reply::Ok);
    EXPECT_EQ(errorMsg(session, "A.B"), kErrorStop);
}

TEST(Interaction, ConfirmDefaultsAndCancelPrint)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    ui.yes().no();
    EXPECT_TRUE(confirm(session, "Go?", {}, Question::ProceedWithCopy));
    EXPECT_FALSE(confirmNo(session, "Delete?", {}, Question::DeleteVehicle));
    // Without a cancel request, askCancelPrint asks nothing and returns false. The queue is empty
    // here.
    EXPECT_FALSE(askCancelPrint(session, false));
    ui.requestCancelAfter(0);
    // During a preview, a pending request cancels without asking.
    EXPECT_TRUE(askCancelPrint(session, true)); // the preview cancels at once
    ui.requestCancelAfter(0);
    ui.no();
    // Outside a preview it asks. The No reply keeps printing going and clears the request.
    EXPECT_FALSE(askCancelPrint(session, false));
    EXPECT_EQ(ui.texts().back(), "Click Yes to cancel printing");
    EXPECT_FALSE(ui.cancelRequested()); // the request was cleared
}

TEST(InputChecks, IsValidKey)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    // Codes 8, 9 and 13 pass under any flags. Flag N accepts digits, signs, points and spaces, but
    // NZ+ refuses '-' and '.'. Y accepts y or n in either case, and F refuses '/' and '?'.
    struct Case { int key; const char* flags; bool ok; } cases[] = {
        {8, "NZ+", true}, {9, "", true}, {13, "", true},
        {'-', "NZ+", false}, {'.', "NZ+", false}, {'-', "N", true}, {'.', "N", true}, {',', "n", true},
        {'5', "N", true}, {' ', "N", true}, {'a', "N", false}, {'(', "P", true}, {'-', "p+", true},
        {'y', "Y", true}, {'N', "Y", true}, {'x', "Y", false}, {'a', "F", true}, {'/', "F+Z", false},
        {'?', "F", false}, {'-', "NK", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidKey(session, c.key, c.flags), c.ok) << char(c.key) << " " << c.flags;
    // The fresh interaction counts only this one refusal's beeps: four.
    ScriptedInteraction fresh;
    SessionScope again(session, fresh);
    EXPECT_FALSE(isValidKey(session, '-', "NZ+"));
    EXPECT_EQ(fresh.beeps(), 4);
}

TEST(InputChecks, IsValidCurWarnsOutsideTheRange)
{
    ScriptedInteraction ui;
    Session session;
    SessionScope scope(session, ui);
    EXPECT_TRUE(isValidCur(session, Value(std::string("999999999.99"))));
    // A refusal shows the range warning titled "Invalid Entry" and beeps four times.
    EXPECT_FALSE(isValidCur(session, Value(1e9)));
    EXPECT_EQ(ui.transcript().back().text, "Value must be in the range -999,999,999.99 to 999,999,999.99");
    EXPECT_EQ(ui.transcript().back().title, "Invalid Entry");
    EXPECT_EQ(ui.beeps(), 4);
}

TEST(Session, VersionAndTitle)
{
    EXPECT_EQ(appVersion(), "2011.1.2");
    EXPECT_EQ(applicationTitle(2011), "Kilvara Auto (2011)");
    EXPECT_EQ(applicationTitle(2026), "Kilvara Auto (2026)");
    // The language code is matched without regard to case, and trFor picks the second text for a
    // French code.
    EXPECT_TRUE(isFrenchCode("f"));
    EXPECT_FALSE(isFrenchCode("A"));
    EXPECT_STREQ(trFor("F", "Yes", "Oui"), "Oui");
}
