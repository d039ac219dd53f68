#pragma once
// The messages a report run and an export run both give before they draw or
// write anything, in the working language.

#include "core/session.h"

#include <cstddef>

namespace kilvara::reportmodel {

// An information message in the working language, with its title.
void inform(const Session& session, const char* en, const char* fr, const char* titleEn = "", const char* titleFr = "");

// "Select either current year or planning year."
void tellNoYear(const Session& session);
// "No employees with vehicles match the criteria you have selected."
void tellNoMatch(const Session& session);
// The cost sort lists employees with several vehicles more than once.
void tellCostSort(const Session& session);
// Some employees' vehicles cannot be combined (purchased and leased):
// `unCombinable` of them, among `rowCount` rows.
void tellUnCombinable(const Session& session, int unCombinable, std::size_t rowCount);
// "At least one report must be selected."
void tellNoReport(const Session& session);

} // namespace kilvara::reportmodel
