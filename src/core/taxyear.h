#pragma once
// The program's name and version, and the year a run works in when nothing
// chooses another. Each run holds its own year (the workspace's tables).

#include <string>

namespace kilvara {

inline constexpr const char* kProgramTitle = "Kilvara Auto";
// The taxation year a run works in when neither the --tax-year option nor the
// setting chooses another.
inline constexpr int kDefaultTaxYear = 2011;
// "Kilvara Auto (2011)": the default title of messages and the application
// name of the settings, with a run's taxation year.
std::string applicationTitle(int runYear);
// Major.minor.revision of the program (version 2011.1.0.2).
std::string appVersion();

} // namespace kilvara
