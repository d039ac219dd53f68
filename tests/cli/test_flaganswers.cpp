// The command line answers the questions of the lower layers by name: the
// wording (or language) of a question does not decide which flag answers it.

#include "cli/storecommandsupport.h"

#include "settings/settings.h"
#include "support/testsupport.h"
#include "workspace/workspace.h"

#include <QTextStream>

#include <gtest/gtest.h>

namespace {

using kilvara::Question;
using kilvara::UnscriptedQuestion;

struct Answering : ::testing::Test {
    kilvara::test::TempWorkspace tmp;
    kilvara::Workspace ws{kilvara::settings(), tmp.dataDir()};
    QString outText, errText;
    QTextStream out{&outText}, err{&errText};
    kilvara::cli::Context ctx{out, err, ws};
    kilvara::cli::FlagAnswers answers{ctx};
};

TEST_F(Answering, AQuestionIsAnsweredByItsNameWhateverItsWording)
{
    answers.answer(Question::CopyReimbursements, true, {});
    answers.answer(Question::ProceedWithCopy, false, {});
    // The same questions in French, and worded as nothing the flags name.
    EXPECT_TRUE(answers.askYesNo("Avancer les remboursements aussi?", "", true, Question::CopyReimbursements));
    EXPECT_FALSE(answers.askYesNo("Continuer?", "", true, Question::ProceedWithCopy));
    EXPECT_TRUE(answers.askYesNo("Anything at all", "Any title", false, Question::CopyReimbursements));
}

TEST_F(Answering, WordingAloneAnswersNothing)
{
    answers.answer(Question::ProceedWithImport, true, {});
    // A question of another name, even one worded like the answered one.
    EXPECT_THROW(answers.askYesNo("Proceed with Import?", "Proceed with Import?", true), UnscriptedQuestion);
    EXPECT_THROW(answers.askYesNo("Proceed with Import?", "", true, Question::UpdateCurrentCompany),
                 UnscriptedQuestion);
}

TEST_F(Answering, AQuestionWithoutItsFlagStopsTheCommandNamingTheFlag)
{
    answers.answer(Question::ReplaceThisYearsDatabase, std::nullopt, "add --yes to replace it");
    try {
        answers.askYesNo("WARNING!!", "WARNING!!", false, Question::ReplaceThisYearsDatabase);
        FAIL() << "the command goes on without its flag";
    } catch (const UnscriptedQuestion& stop) {
        EXPECT_NE(std::string(stop.what()).find("add --yes to replace it"), std::string::npos) << stop.what();
    }
}

} // namespace
