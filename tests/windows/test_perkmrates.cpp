/*
 * Tests how per-km rates for the operating cost benefit are asked for, checked, reset, loaded and
 * saved, in English and in French with the decimal comma. Prompts are answered by a
 * ScriptedInteraction bound to the session through a SessionScope. Many cases make their own
 * interaction and scope, so that each transcript starts empty. Rates are Money values held to four
 * decimals, with an exact half going to the even neighbour. loadPerKmRates reports a stored value
 * it cannot read by the setting's key name.
 */
#include "settings/perkmrates.h"
#include "settings/settings.h"
#include "core/session.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace kilvara;

namespace {

// Parses a decimal text into Money; the result is dereferenced, so only texts that parse are
// passed.
Money r(const char* text)
{
    return *Money::fromDecimalText(text);
}

class PerKmRateTest : public ::testing::Test {
protected:
    test::TempWorkspace ws;
    ScriptedInteraction ui;
    Session session;
    SessionScope scope{session, ui};
};

struct Answer {
    const char* typed;
    const char* refusal; // nullptr: accepted
    const char* held = nullptr; // the rate accepted, when not the text typed
};

TEST_F(PerKmRateTest, AnswersAreCheckedForNumberAndRange)
{
    // Half to even at the fifth decimal: 0.12345 keeps its 4 because 4 is even, and 0.24555 turns
    // its 5 into 6. 0.995 and 1 lie above 0.99 and are refused.
    const Answer cases[] = {
        {"0.99", nullptr},
        {"0", nullptr},
        {"0.99004", "Rate must be between 0.00 and 0.99"}, // as typed, not as held to four decimals
        {"-0.00001", "Rate must be between 0.00 and 0.99"},
        {"0.12345", nullptr, "0.1234"},                      // an exact half, to the even neighbour
        {"0.24555", nullptr, "0.2456"},
        {"0.995", "Rate must be between 0.00 and 0.99"},
        {"-0.01", "Rate must be between 0.00 and 0.99"},
        {"1", "Rate must be between 0.00 and 0.99"},
        {"abc", "Rate must be numeric"},
    };
    for (const Answer& c : cases) {
        // Each case gets its own interaction and scope, so its transcript holds only this case's
        // prompts.
        ScriptedInteraction answers;
        SessionScope local(session, answers);
        answers.text(c.typed);
        // A refused answer is followed by the same prompt again, answered with 0.5.
        if (c.refusal)
            answers.text("0.5"); // asked again
        // 0.24 is the current rate the prompt starts from; the prompt text is passed as given.
        const Money rate = getPerKmRate(session, "2011 standard per km rate ", r("0.24"));
        if (c.refusal) {
            EXPECT_EQ(rate, r("0.5")) << c.typed;
            // For a refusal the transcript is the prompt, the refusal message with no icon, then
            // the prompt again.
            ASSERT_EQ(answers.transcript().size(), 3u) << c.typed;
            EXPECT_EQ(answers.transcript()[1].text, c.refusal);
            EXPECT_EQ(answers.transcript()[1].icon, Icon::None);
        } else {
            // An accepted answer means one prompt only, and the held rate is the typed one unless
            // the case names another.
            EXPECT_EQ(rate, r(c.held ? c.held : c.typed)) << c.typed;
            EXPECT_EQ(answers.transcript().size(), 1u) << c.typed;
        }
        EXPECT_EQ(answers.transcript()[0].title, "Enter per km rate for operating cost benefit calculation");
    }
}

TEST_F(PerKmRateTest, EmptyOrCancelledAnswerKeepsTheRate)
{
    // An empty answer and then a cancelled one (nullopt) each return the current 0.21 unchanged.
    ui.text("").text(std::nullopt);
    EXPECT_EQ(getPerKmRate(session, "p", r("0.21")), r("0.21"));
    EXPECT_EQ(getPerKmRate(session, "p", r("0.21")), r("0.21"));
}

TEST_F(PerKmRateTest, FrenchMessagesAndDecimalComma)
{
    session.french = true;
    session.numbers = NumberFormat::french();
    // 2,5 parses with the decimal comma but is out of range, so it is refused in French before 0,3
    // is accepted.
    ui.text("2,5").text("0,3");
    EXPECT_EQ(getPerKmRate(session, "p", r("0.24")), r("0.3"));
    EXPECT_EQ(ui.transcript()[1].text, "Le montant doit être entre 0,00 et 0,99");
    // perKmRateText writes the rate with the session's decimal separator.
    EXPECT_EQ(perKmRateText(r("0.24"), session.numbers), QStringLiteral("0,24"));
}

TEST_F(PerKmRateTest, FrenchPromptsTitleAndNumericMessage)
{
    session.french = true;
    session.numbers = NumberFormat::french();
    PerKmRates rates = test::shippedRates();
    // abc is refused at the first 2011 prompt, which is then asked again; the four empty answers
    // keep each rate.
    ui.text("abc").text("").text("").text("").text("");
    getConstants(session, rates, settings(), test::shippedTables());
    std::vector<std::string> shown;
    for (const auto& s : ui.transcript())
        shown.push_back(s.text);
    const std::string sales =
        " - montant par kilomètre pour les employés qui travaillent comme vendeur ou agent de location";
    // Six texts: the first prompt, the French numeric message, the same prompt again, then the
    // remaining three prompts.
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
        // The scope takes the case's language as its third argument.
        SessionScope local(session, answers, c.french);
        // Answering No ends the reset after the one question, so resetConstants returns false.
        answers.no();
        PerKmRates rates = test::shippedRates();
        EXPECT_FALSE(resetConstants(session, rates, settings(), test::shippedTables()));
        ASSERT_EQ(answers.transcript().size(), 1u);
        EXPECT_EQ(answers.transcript()[0].text, c.text);
        EXPECT_EQ(answers.transcript()[0].title, c.title);
        EXPECT_EQ(answers.transcript()[0].icon, Icon::Question);
    }
}

TEST_F(PerKmRateTest, StoredRateWithADecimalPointReadsInAFrenchLocale)
{
    session.numbers = NumberFormat::french();
    // One stored rate uses a point and one a comma, and both must read with French number
    // formatting.
    settings().set(setting::KmRateThisYear, QStringLiteral("0.3"));
    settings().set(setting::KmRateNextYear, QStringLiteral("0,27"));
    PerKmRates rates = test::shippedRates();
    EXPECT_FALSE(loadPerKmRates(rates, settings(), session.numbers));
    EXPECT_EQ(rates.thisYear, r("0.3"));
    EXPECT_EQ(rates.nextYear, r("0.27"));
}

// A rate set in the settings is shown with the published one beside it,
// in the working language; a rate as published is asked as it always was.
TEST_F(PerKmRateTest, APromptShowsThePublishedRateBesideOneTheUserSet)
{
    for (const bool french : {false, true}) {
        ScriptedInteraction answers;
        SessionScope language(session, answers, french);
        PerKmRates rates = test::shippedRates();
        // Only the 2012 standard rate differs from the shipped value, so only the third of the
        // four prompts carries the published rate.
        rates.nextYear = r("0.5");
        answers.text("").text("").text("").text("");
        getConstants(session, rates, settings(), test::shippedTables());
        ASSERT_EQ(answers.transcript().size(), 4u);
        EXPECT_EQ(answers.transcript()[0].text.find("publi"), std::string::npos) << french;
        EXPECT_EQ(answers.transcript()[2].text,
                  french ? "2012 - montant par kilomètre \r\n(montant publié : 0,26)"
                         : "2012 standard per km rate \r\n(published rate: 0.26)");
        // An empty answer keeps the user's 0.5 rather than the published rate.
        EXPECT_EQ(rates.nextYear, r("0.5"));
    }
}

TEST_F(PerKmRateTest, SettingTheRatesAsksFourTimesAndSavesAll)
{
    PerKmRates rates = test::shippedRates();
    // Answers in prompt order: keep the 2011 standard rate, 0.2 for 2011 selling, keep the 2012
    // standard rate, 0.25 for 2012 selling.
    ui.text("").text("0.2").text("").text("0.25");
    getConstants(session, rates, settings(), test::shippedTables());
    std::vector<std::string> prompts;
    for (const auto& shown : ui.transcript())
        prompts.push_back(shown.text);
    EXPECT_EQ(prompts, (std::vector<std::string>{
                           "2011 standard per km rate ",
                           "2011 per km rate for employees involved in selling or leasing automobiles",
                           "2012 standard per km rate ",
                           "2012 per km rate for employees involved in selling or leasing automobiles"}));
    // All four rates are saved, the unchanged one included, written as perKmRateText gives it.
    EXPECT_EQ(settings().get(setting::KmRateThisYear), perKmRateText(test::shippedRates().thisYear, session.numbers));
    EXPECT_EQ(settings().get(setting::KmRateThisYearSman), QStringLiteral("0.2"));
    EXPECT_EQ(settings().get(setting::KmRateNextYearSman), QStringLiteral("0.25"));

    // Loading back into fresh shipped rates recovers the two typed values.
    PerKmRates loaded = test::shippedRates();
    EXPECT_FALSE(loadPerKmRates(loaded, settings(), session.numbers));
    EXPECT_EQ(loaded.thisYearSman, r("0.2"));
    EXPECT_EQ(loaded.nextYearSman, r("0.25"));
}

TEST_F(PerKmRateTest, ResetProposesTheBuiltInRatesAfterYes)
{
    PerKmRates rates = test::shippedRates();
    rates.thisYear = r("0.5");
    // No leaves both the rates and the settings untouched.
    ui.no();
    EXPECT_FALSE(resetConstants(session, rates, settings(), test::shippedTables()));
    EXPECT_EQ(rates.thisYear, r("0.5"));
    EXPECT_FALSE(settings().contains(setting::KmRateThisYear));
    EXPECT_EQ(ui.transcript()[0].title, "Reset Default Per Km Rates?");

    // Yes, then Enter at each of the four prompts, takes the built-in rates and saves them.
    ui.yes().text("").text("").text("").text("");
    EXPECT_TRUE(resetConstants(session, rates, settings(), test::shippedTables()));
    EXPECT_EQ(rates.thisYear, test::shippedRates().thisYear);
    EXPECT_TRUE(settings().contains(setting::KmRateNextYearSman));
}

TEST_F(PerKmRateTest, StoredRateThatIsNotANumberIsNamed)
{
    settings().set(setting::KmRateNextYear, QStringLiteral("x1"));
    PerKmRates rates = test::shippedRates();
    // When a stored value cannot be read, its key name comes back as the result.
    EXPECT_EQ(loadPerKmRates(rates, settings(), session.numbers), QStringLiteral("KmRateNextYear"));
}

// The rates are held to four decimals, exactly: a stored text reads as the
// amount it writes (the settings file keeps the usual texts as they were), and
// a rate with a fifth decimal goes to the even neighbour before it meets the
// personal km, as any amount does.
TEST_F(PerKmRateTest, StoredRatesAreHeldExactly)
{
    struct Case {
        const char* stored;
        const char* held;
        const char* written;
        std::int64_t perKmFor10000; // dollars for 10,000 personal km
    } cases[] = {
        {"0.24", "0.24", "0.24", 2400}, {"0.2", "0.2", "0.2", 2000},         {"0", "0", "0", 0},
        {"0.99", "0.99", "0.99", 9900}, {"0.2700", "0.27", "0.27", 2700},    {"0.1234", "0.1234", "0.1234", 1234},
        {"0.12345", "0.1234", "0.1234", 1234}, {"0.12355", "0.1236", "0.1236", 1236},
    };
    for (const Case& c : cases) {
        settings().set(setting::KmRateThisYear, QString::fromLatin1(c.stored));
        PerKmRates rates = test::shippedRates();
        ASSERT_FALSE(loadPerKmRates(rates, settings(), session.numbers)) << c.stored;
        EXPECT_EQ(rates.thisYear, r(c.held)) << c.stored;
        // The operating cost for 10,000 km is the rate times 10,000: 0.12345 held as 0.1234 gives
        // 1234, and 0.12355 held as 0.1236 gives 1236.
        EXPECT_EQ(opCostPerKm(rates, false, 10000, test::cur()), Money::fromInt(c.perKmFor10000)) << c.stored;
        savePerKmRates(rates, settings(), session.numbers);
        // The rate is written back without trailing zeros, so 0.2700 is stored as 0.27.
        EXPECT_EQ(settings().get(setting::KmRateThisYear), QString::fromLatin1(c.written)) << c.stored;
    }
}

} // namespace
