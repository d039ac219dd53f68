#include "settings/perkmrates.h"
#include "settings/settings.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace kilvara;

namespace {

class PerKmRateTest : public ::testing::Test {
protected:
    test::TempWorkspace ws;
    ScriptedInteraction ui;
    SessionScope scope{ui};
};

struct Answer {
    const char* typed;
    const char* refusal; // nullptr: accepted
};

TEST_F(PerKmRateTest, AnswersAreCheckedForNumberAndRange)
{
    const Answer cases[] = {
        {"0.99", nullptr},
        {"0", nullptr},
        {"0.995", "Rate must be between 0.00 and 0.99"},
        {"-0.01", "Rate must be between 0.00 and 0.99"},
        {"1", "Rate must be between 0.00 and 0.99"},
        {"abc", "Rate must be numeric"},
    };
    for (const Answer& c : cases) {
        ScriptedInteraction answers;
        SessionScope local(answers);
        answers.text(c.typed);
        if (c.refusal)
            answers.text("0.5"); // asked again
        const float rate = getPerKmRate("2011 standard per km rate ", 0.24f);
        if (c.refusal) {
            EXPECT_EQ(rate, 0.5f) << c.typed;
            ASSERT_EQ(answers.transcript().size(), 3u) << c.typed;
            EXPECT_EQ(answers.transcript()[1].text, c.refusal);
            EXPECT_EQ(answers.transcript()[1].icon, Icon::None);
        } else {
            EXPECT_EQ(rate, std::stof(c.typed)) << c.typed;
            EXPECT_EQ(answers.transcript().size(), 1u) << c.typed;
        }
        EXPECT_EQ(answers.transcript()[0].title, "Enter per km rate for operating cost benefit calculation");
    }
}

TEST_F(PerKmRateTest, EmptyOrCancelledAnswerKeepsTheRate)
{
    ui.text("").text(std::nullopt);
    EXPECT_EQ(getPerKmRate("p", 0.21f), 0.21f);
    EXPECT_EQ(getPerKmRate("p", 0.21f), 0.21f);
}

TEST_F(PerKmRateTest, FrenchMessagesAndDecimalComma)
{
    session().french = true;
    session().numbers = NumberFormat::french();
    ui.text("2,5").text("0,3");
    EXPECT_EQ(getPerKmRate("p", 0.24f), 0.3f);
    EXPECT_EQ(ui.transcript()[1].text, "Le montant doit être entre 0,00 et 0,99");
    EXPECT_EQ(perKmRateText(0.24f), QStringLiteral("0,24"));
}

TEST_F(PerKmRateTest, FrenchPromptsTitleAndNumericMessage)
{
    session().french = true;
    session().numbers = NumberFormat::french();
    PerKmRates rates = test::shippedRates();
    ui.text("abc").text("").text("").text("").text("");
    getConstants(rates, settings(), test::shippedTables());
    std::vector<std::string> shown;
    for (const auto& s : ui.transcript())
        shown.push_back(s.text);
    const std::string sales =
        " - montant par kilomètre pour les employés qui travaillent comme vendeur ou agent de location";
    EXPECT_EQ(shown, (std::vector<std::string>{"2011 - montant par kilomètre ", "Le montant doit être numérique",
                                               "2011 - montant par kilomètre ", "2011" + sales,
                                               "2012 - montant par kilomètre ", "2012" + sales}));
    EXPECT_EQ(ui.transcript()[0].title,
              "Écrivez le montant pour le calcul d'avantage relatif aux frais de fonctionnement");
}

TEST_F(PerKmRateTest, ResetQuestionInBothLanguages)
{
    struct Case {
        bool french;
        const char* text;
        const char* title;
    } cases[] = {
        {false,
         "Click Yes to reset the 2011 and 2012 per kilometre rates for operating cost benefit calculation to their "
         "default values. When prompted with the default rates, press Enter to leave as is, or enter a new value.",
         "Reset Default Per Km Rates?"},
        {true,
         "Voulez-vous remettre les coûts/km pour le calcul d'avantage de frais de fonctionnement pour les années "
         "2011 et 2012 par défaut?",
         "Remettre les coûts/km?"},
    };
    for (const Case& c : cases) {
        ScriptedInteraction answers;
        SessionScope local(answers, c.french);
        answers.no();
        PerKmRates rates = test::shippedRates();
        EXPECT_FALSE(resetConstants(rates, settings(), test::shippedTables()));
        ASSERT_EQ(answers.transcript().size(), 1u);
        EXPECT_EQ(answers.transcript()[0].text, c.text);
        EXPECT_EQ(answers.transcript()[0].title, c.title);
        EXPECT_EQ(answers.transcript()[0].icon, Icon::Question);
    }
}

TEST_F(PerKmRateTest, StoredRateWithADecimalPointReadsInAFrenchLocale)
{
    session().numbers = NumberFormat::french();
    settings().set(setting::KmRateThisYear, QStringLiteral("0.3"));
    settings().set(setting::KmRateNextYear, QStringLiteral("0,27"));
    PerKmRates rates = test::shippedRates();
    EXPECT_FALSE(loadPerKmRates(rates, settings()));
    EXPECT_EQ(rates.thisYear, 0.3f);
    EXPECT_EQ(rates.nextYear, 0.27f);
}

TEST_F(PerKmRateTest, SettingTheRatesAsksFourTimesAndSavesAll)
{
    PerKmRates rates = test::shippedRates();
    ui.text("").text("0.2").text("").text("0.25");
    getConstants(rates, settings(), test::shippedTables());
    std::vector<std::string> prompts;
    for (const auto& shown : ui.transcript())
        prompts.push_back(shown.text);
    EXPECT_EQ(prompts, (std::vector<std::string>{
                           "2011 standard per km rate ",
                           "2011 per km rate for employees involved in selling or leasing automobiles",
                           "2012 standard per km rate ",
                           "2012 per km rate for employees involved in selling or leasing automobiles"}));
    EXPECT_EQ(settings().get(setting::KmRateThisYear), perKmRateText(test::shippedRates().thisYear));
    EXPECT_EQ(settings().get(setting::KmRateThisYearSman), QStringLiteral("0.2"));
    EXPECT_EQ(settings().get(setting::KmRateNextYearSman), QStringLiteral("0.25"));

    PerKmRates loaded = test::shippedRates();
    EXPECT_FALSE(loadPerKmRates(loaded, settings()));
    EXPECT_EQ(loaded.thisYearSman, 0.2f);
    EXPECT_EQ(loaded.nextYearSman, 0.25f);
}

TEST_F(PerKmRateTest, ResetProposesTheBuiltInRatesAfterYes)
{
    PerKmRates rates = test::shippedRates();
    rates.thisYear = 0.5f;
    ui.no();
    EXPECT_FALSE(resetConstants(rates, settings(), test::shippedTables()));
    EXPECT_EQ(rates.thisYear, 0.5f);
    EXPECT_FALSE(settings().contains(setting::KmRateThisYear));
    EXPECT_EQ(ui.transcript()[0].title, "Reset Default Per Km Rates?");

    ui.yes().text("").text("").text("").text("");
    EXPECT_TRUE(resetConstants(rates, settings(), test::shippedTables()));
    EXPECT_EQ(rates.thisYear, test::shippedRates().thisYear);
    EXPECT_TRUE(settings().contains(setting::KmRateNextYearSman));
}

TEST_F(PerKmRateTest, StoredRateThatIsNotANumberIsNamed)
{
    settings().set(setting::KmRateNextYear, QStringLiteral("x1"));
    PerKmRates rates = test::shippedRates();
    EXPECT_EQ(loadPerKmRates(rates, settings()), QStringLiteral("KmRateNextYear"));
}

} // namespace
