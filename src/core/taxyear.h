#pragma once
// The program's name and version, and the run's taxation year with the
// years around it: the planning year after it, last year before it.

#include <string>

namespace kilvara {

inline constexpr const char* kProgramTitle = "Kilvara Auto";
// The taxation year a run works in when neither the --tax-year option nor the
// setting chooses another.
inline constexpr int kDefaultTaxYear = 2011;
// The run's taxation year (the current year) and the planning year after it,
// as numbers and as texts; last year is the one before.
int currentTaxYear();
inline int planningTaxYear() { return currentTaxYear() + 1; }
inline int lastTaxYear() { return currentTaxYear() - 1; }
std::string yearCurText();
std::string yearPlanText();
std::string yearLastText();
// "Kilvara Auto (2011)": the default title of messages and the application
// name of the settings, with the run's year.
std::string applicationTitle();
// Major.minor.revision of the program (version 2011.1.0.2).
std::string appVersion();

} // namespace kilvara
