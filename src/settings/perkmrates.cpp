/*
 * Moves the four per-km rates between a PerKmRates, the settings store and the user. Each rate is
 * tied to its setting key through a pointer to member, so loading and saving walk one list, while
 * the prompts ask for the rates one at a time in a fixed order. Stored texts use the separators
 * the caller passes in, and the prompts use the session's typed numbers. Both File menu commands
 * end by saving all four rates.
 */
#include "perkmrates.h"

#include "core/dialogue.h"
#include "core/errors.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "qtconvert.h"
#include "settings.h"

#include <exception>

namespace kilvara {

namespace {
// Pairs a setting key with the PerKmRates member it fills; kRateKeys lists all four in the order
// they are loaded and saved.
struct RateKey {
    const SettingKey& key;
    Money PerKmRates::*rate;
};

const RateKey kRateKeys[] = {
    {setting::KmRateThisYear, &PerKmRates::thisYear},
    {setting::KmRateThisYearSman, &PerKmRates::thisYearSman},
    {setting::KmRateNextYear, &PerKmRates::nextYear},
    {setting::KmRateNextYearSman, &PerKmRates::nextYearSman},
};

const char* promptTitle(const Session& session)
{
    return session.tr("Enter per km rate for operating cost benefit calculation",
              "Écrivez le montant pour le calcul d'avantage relatif aux frais de fonctionnement");
}
} // namespace

// Each key is read with the current rate, as text, passed to store.get as the fallback, so a
// missing setting falls back to the rate already in rates. The first text that does not parse
// returns its key name at once: rates assigned before it keep their new values, and the rest stay
// untouched.
std::optional<QString> loadPerKmRates(PerKmRates& rates, const SettingsStore& store, const NumberFormat& numbers)
{
    for (const RateKey& k : kRateKeys) {
        Money& rate = rates.*k.rate;
        const QString text = store.get(k.key, perKmRateText(rate, numbers));
        const auto value = parsePerKmRate(text, numbers);
        if (!value)
            return QString::fromLatin1(k.key.key);
        rate = *value;
    }
    return std::nullopt;
}

void savePerKmRates(const PerKmRates& rates, SettingsStore& store, const NumberFormat& numbers)
{
    for (const RateKey& k : kRateKeys)
        store.set(k.key, perKmRateText(rates.*k.rate, numbers));
}

namespace {

// The shortest form, without trailing zeros: 0.24, 0.2, 0 (the text the
// settings have always held for such rates).
QString rateText(Money rate, const NumberFormat& numbers)
{
    // Example: a rate of 0.24 gives "0.24", or "0,24" when numbers.decimal is a comma.
    return QString::fromStdString(rate.toPlainString()).replace(QLatin1Char('.'), QLatin1Char(numbers.decimal));
}

// The decimal-comma fix: a rate written with a point (by hand, or under
// another locale) still reads where decimals take a comma.
std::string typedText(const QString& text, const NumberFormat& numbers)
{
    // Surrounding blanks are trimmed before the comma fix and the parse, so " 0.24 " reads as
    // 0.24.
    return decimalCommaFix(text.trimmed().toStdString(), numbers);
}

// The rate of a text, exactly, more than four decimals rounding half to even.
std::optional<Money> parseRate(const QString& text, const NumberFormat& numbers)
{
    return parseMoneyText(typedText(text, numbers), numbers);
}

} // namespace

QString perKmRateText(Money rate, const NumberFormat& numbers)
{
    return rateText(rate, numbers);
}

std::optional<Money> parsePerKmRate(const QString& text, const NumberFormat& numbers)
{
    return parseRate(text, numbers);
}

// Loops until it can return. A cancelled or empty answer keeps current. Text that is not a number,
// or a number that isValidTypedPerKmRate rejects, is reported to the user and the question is
// asked again.
Money getPerKmRate(const Session& session, const std::string& prompt, Money current)
{
    try {
        // The user reads and types the rate as in the record windows: with a
        // decimal comma in French, whatever the machine's own numbers.
        const NumberFormat numbers = session.typedNumbers();
        // The proposal is computed once, before the loop, so every repeat of the question shows
        // the original rate rather than the rejected answer.
        const std::string proposed = rateText(current, numbers).toStdString();
        for (;;) {
            const auto answer = session.ui().askText(prompt, promptTitle(session), proposed, Question::PerKmRate);
            if (!answer || answer->empty())
                return current;
            const std::string typed = typedText(QString::fromStdString(*answer), numbers);
            const auto number = parseNumberText(typed, numbers);
            if (!number) {
                session.ui().tell(session.tr("Rate must be numeric", "Le montant doit être numérique"), {}, Icon::None);
                continue;
            }
            if (!isValidTypedPerKmRate(*number)) {
                session.ui().tell(session.tr("Rate must be between 0.00 and 0.99", "Le montant doit être entre 0,00 et 0,99"), {},
                          Icon::None);
                continue;
            }
            // The typed text, already fixed for the decimal comma, is parsed again as money, so
            // the returned rate is the exact decimal rather than the number checked above.
            return *parseMoneyText(typed, numbers);
        }
    } catch (const std::exception& e) {
        // An ended program and an unscripted question pass through to the caller. Any other error
        // is reported under this routine's name, and a default-constructed Money is returned.
        if (dynamic_cast<const ProgramEnded*>(&e) || dynamic_cast<const UnscriptedQuestion*>(&e))
            throw;
        errorMsg(session, "KlvW.GetPerKmRate", {}, ErrorInfo{5, e.what()});
        return Money();
    }
}

void getConstants(const Session& session, PerKmRates& rates, SettingsStore& store, const YearTables& tables)
{
    // Example: with tables for 2011 and 2012, the first prompt reads "2011 standard per km rate ".
    // When the user's rate differs from the published one, a second line such as "(published rate:
    // 0.26)" follows.
    const std::string cur = std::to_string(tables.cur.year);
    const std::string plan = std::to_string(tables.plan.year);
    const std::string salesFr =
        " - montant par kilomètre pour les employés qui travaillent comme vendeur ou agent de location";
    const std::string salesEn = " per km rate for employees involved in selling or leasing automobiles";
    const bool fr = session.french;
    // A rate the user set is data of its year: the prompt shows the
    // published one beside it.
    const PerKmRates published(tables);
    // One lambda serves all four prompts because it reads and writes the chosen member of both
    // rates and published through the same pointer to member. The answer replaces the rate even
    // when the user kept the proposal.
    const auto ask = [&](const std::string& prompt, Money PerKmRates::*rate) {
        std::string text = prompt;
        if (rates.*rate != published.*rate)
            text += std::string(fr ? "\r\n(montant publié : " : "\r\n(published rate: ") +
                    rateText(published.*rate, session.typedNumbers()).toStdString() + ")";
        rates.*rate = getPerKmRate(session, text, rates.*rate);
    };
    ask(cur + (fr ? " - montant par kilomètre " : " standard per km rate "), &PerKmRates::thisYear);
    ask(cur + (fr ? salesFr : salesEn), &PerKmRates::thisYearSman);
    ask(plan + (fr ? " - montant par kilomètre " : " standard per km rate "), &PerKmRates::nextYear);
    ask(plan + (fr ? salesFr : salesEn), &PerKmRates::nextYearSman);
    // The stored text uses session.numbers, not the typed separators the prompts showed.
    savePerKmRates(rates, store, session.numbers);
}

bool resetConstants(const Session& session, PerKmRates& rates, SettingsStore& store, const YearTables& tables)
{
    const std::string cur = std::to_string(tables.cur.year);
    const std::string plan = std::to_string(tables.plan.year);
    const std::string question =
        session.french
            ? "Voulez-vous remettre les coûts/km pour le calcul d'avantage de frais de fonctionnement"
              " pour les années " + cur + " et " + plan + " par défaut?"
            : "Click Yes to reset the " + cur + " and " + plan
                  + " per kilometre rates for operating cost benefit calculation to their default values. "
                    "When prompted with the default rates, press Enter to leave as is, or enter a new value.";
    // A No leaves both the rates and the store untouched.
    if (!confirm(session, question, session.tr("Reset Default Per Km Rates?", "Remettre les coûts/km?"), Question::ResetPerKmRates))
        return false;
    // setConstants replaces the rates before the prompts, so each prompt proposes the new value
    // and Enter keeps it. All four rates are saved even when every prompt is cancelled.
    rates.setConstants(tables);
    getConstants(session, rates, store, tables);
    return true;
}

} // namespace kilvara
