#pragma once
// The rules of the company window that do not depend on its widgets.

#include "core/session.h"
#include "core/money.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

namespace kilvara {

class RecordService;

// "(Unnamed company)", or "(Nouvelle compagnie)" in French.
QString unnamedCompany(const Session& session);

// The two items of a language list, in the working language: "English",
// "French" (in French "Anglais", "Français").
QStringList languageItems(const Session& session);
// The item of a stored language code: 1 for "F", 0 for "E" or "A" (any
// case), none for anything else.
std::optional<int> languageItemOf(std::string_view code);
// The item of the working language.
int workingLanguageItem(const Session& session);
// What an item stores: the first letter of its text ("E" or "F" in English,
// "A" or "F" in French).
QString languageCodeOf(const QString& itemText);

// The dealership rule, at the start of every save: a company that stops
// being a dealership while some of its employees are salespersons asks
// whether they all become non-salespersons. Yes changes them; No tells the
// user that the company stays a dealership. Gives whether the company is
// saved as a dealership.
bool fixEmployeeRecords(RecordService& records, bool storedDealership, bool dealershipTicked);

// The average-cost rule: when the current-year average cost changes, every
// vehicle of every salesperson of the company takes the new amount. A stored
// null never differs. The planning-year average cost is never passed on.
void fixVehicleRecords(RecordService& records, std::optional<Money> storedAveCostCurr, Money typed);

// Deletes the current company after its questions (the employee count is
// asked about when there are two or more); the next company by name, or the
// new last one, becomes current and its employees are opened. False when the
// user kept it, or there was none (told).
bool deleteCurrentCompany(RecordService& records);

} // namespace kilvara
