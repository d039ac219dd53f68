#pragma once
// The per-km rates of this run: loaded at start from the settings over the
// built-in values, changed and saved by the two File menu commands, used by
// every benefit calculation.

#include "engine/opcost.h"

#include <QString>

#include <optional>
#include <string>

namespace kilvara {

class SettingsStore;

// Reads the four rates from section "Factors", each over the rate now in
// `rates`. A stored value that is not a number stops the reading and gives
// the name of its key (the rates read before it keep their new values).
std::optional<QString> loadPerKmRates(PerKmRates& rates, const SettingsStore& store);
// Writes all four rates.
void savePerKmRates(const PerKmRates& rates, SettingsStore& store);

// A rate as the text of its amount without trailing zeros, with the decimal
// separator of the user's locale: "0.24", or "0,24" where decimals take a
// comma.
QString perKmRateText(Money rate);
// The exact rate of such a text (a decimal point is read in either locale;
// more than four decimals round half to even). Nullopt when the text is not a
// number or lies outside the range of amounts.
std::optional<Money> parsePerKmRate(const QString& text);

// One prompt: asks for a rate, proposing `current`, until the answer is empty
// (the current rate stays), or a number from 0 to 0.99, which it gives to
// four decimals.
Money getPerKmRate(const std::string& prompt, Money current);
// Asks for the four rates of the tables' two years in turn and saves all four.
void getConstants(PerKmRates& rates, SettingsStore& store, const YearTables& tables);
// The reset command: after a Yes, the published rates of the tables are
// proposed in the four prompts and the answers saved. False when the user
// answered No.
bool resetConstants(PerKmRates& rates, SettingsStore& store, const YearTables& tables);

} // namespace kilvara
