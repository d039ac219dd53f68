#pragma once
// The per-km rates of this run: loaded at start from the settings over the
// built-in values, changed and saved by the two File menu commands, used by
// every benefit calculation.

#include "core/session.h"
#include "engine/opcost.h"

#include <QString>

#include <optional>
#include <string>

namespace kilvara {

class SettingsStore;

// Reads the four rates from section "Factors", each over the rate now in
// `rates`. A stored value that is not a number stops the reading and gives
// the name of its key (the rates read before it keep their new values).
std::optional<QString> loadPerKmRates(PerKmRates& rates, const SettingsStore& store, const NumberFormat& numbers);
// Writes all four rates.
void savePerKmRates(const PerKmRates& rates, SettingsStore& store, const NumberFormat& numbers);

// A rate as the text of its amount without trailing zeros, with the decimal
// separator of the user's locale (`numbers`): "0.24", or "0,24" where
// decimals take a comma.
QString perKmRateText(Money rate, const NumberFormat& numbers);
// The exact rate of such a text (a decimal point is read in either locale;
// more than four decimals round half to even). Nullopt when the text is not a
// number or lies outside the range of amounts.
std::optional<Money> parsePerKmRate(const QString& text, const NumberFormat& numbers);

// One prompt: asks for a rate, proposing `current`, until the answer is empty
// (the current rate stays), or a number from 0 to 0.99, which it gives to
// four decimals.
Money getPerKmRate(const Session& session, const std::string& prompt, Money current);
// Asks for the four rates of the tables' two years in turn and saves all four.
void getConstants(const Session& session, PerKmRates& rates, SettingsStore& store, const YearTables& tables);
// The reset command: after a Yes, the published rates of the tables are
// proposed in the four prompts and the answers saved. False when the user
// answered No.
bool resetConstants(const Session& session, PerKmRates& rates, SettingsStore& store, const YearTables& tables);

} // namespace kilvara
