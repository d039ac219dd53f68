#pragma once
// Province codes and the sales tax tables.
//
// The rates and flags are not built into the program: they are read from two
// small text files in the data folder, "PROV2011.ini" for the current year and
// "PROV2012.ini" for the planning year, so that an administrator can change a
// rate without a new program. Every query opens, reads and closes the file, so
// a file replaced while the program runs takes effect at the next query.
//
// File format: a section per province headed [ProvON] (any case, anywhere in
// the line) with lines key=value (blanks before the key allowed, none before
// "="): GSTRate and PSTRate in percent (5 means 5 %; the GST rate holds the
// whole HST where HST applies), HSTProv and TaxOnTax "Y" or "N".
//
// A province argument may come from a database field: pass empty text for
// a null value.

#include "records.h"

#include <string>
#include <string_view>
#include <vector>

namespace kilvara {

inline constexpr const char* kProvFileCur = "PROV2011.ini";
inline constexpr const char* kProvFilePlan = "PROV2012.ini";

// The twelve codes in list order: AB BC MB NB NF NS NT ON PE QC SK YT
// (Newfoundland and Labrador is "NF"; there is no code for Nunavut).
const std::vector<std::string>& provinceCodes();
// Builds the list of codes (the same list as provinceCodes()).
std::vector<std::string> provSetup();

// True for one of the twelve codes (any case), without a word to the user.
bool isProvCode(std::string_view code);
// The same check for typed codes: an unknown code warns the user
// ("Please enter a valid province code.") and gives false.
bool isProv(std::string_view code);

// The folder that holds the province files (the data folder). Set once at
// start; empty means the working folder.
void setProvinceFolder(std::string folder);
const std::string& provinceFolder();
// The full path of a province file in that folder.
std::string provinceFilePath(const char* fileName);

// The value text of `key` in the first section headed "[" + section + "]",
// or empty text when the section or key is absent. A file that cannot be
// read is reported through errorMsg and counts as absent.
std::string getIniSetting(const std::string& path, std::string_view section, std::string_view key);

// Rates as single-precision fractions (5 % gives 0.05).
float gstRate(std::string_view prov);         // current year, PROV2011.ini
float pstRate(std::string_view prov);         // current year (QST in Quebec)
float gstRateNextYear(std::string_view prov); // PROV2012.ini when present, else PROV2011.ini
float pstRateNextYear(std::string_view prov);
// The year's rates through the year selector.
inline float gstRate(Year y, std::string_view prov) { return isCur(y) ? gstRate(prov) : gstRateNextYear(prov); }
inline float pstRate(Year y, std::string_view prov) { return isCur(y) ? pstRate(prov) : pstRateNextYear(prov); }

// Flags, always from the current year's file.
bool isHSTProv(std::string_view prov);
bool isTaxOnTax(std::string_view prov); // provincial tax charged on price plus GST

// Display texts of the current-year rates: "5%", "13%", "9.975%". The PST
// text follows the pattern "##.####", so a rate of 0 shows as "%".
std::string gstStr(std::string_view prov);
std::string pstStr(std::string_view prov);

} // namespace kilvara
