#pragma once
// Province codes and the sales tax rates by province.
//
// The rates and flags are not built into the program: they are the year's
// published figures (taxyear.h), read by the workspace from the year's table
// in the data folder. The questions below answer from the run's tables: the
// current year's, and the planning year's for the planning-year rates.
//
// A province argument may come from a database field: pass empty text for
// a null value.

#include "records.h"
#include "taxyear.h"

#include <string>
#include <string_view>
#include <vector>

namespace kilvara {

// The twelve codes in list order: AB BC MB NB NF NS NT ON PE QC SK YT
// (Newfoundland and Labrador is "NF"; there is no code for Nunavut).
const std::vector<std::string>& provinceCodes();
// Builds the list of codes (the same list as provinceCodes()).
std::vector<std::string> provSetup();

// True for one of the twelve codes (any case).
bool isProvCode(std::string_view code);

// Rates as single-precision fractions (5 % gives 0.05), from a run's tables.
// Without a day, the rates that open the year; with one, those in force on
// that day, a day of the planning year taking them from the planning year's
// table (YearTables::salesTaxRatesOn).
float gstRate(const YearTables& t, Year y, std::string_view prov, Date day = {});
float pstRate(const YearTables& t, Year y, std::string_view prov, Date day = {}); // QST in Quebec

// Flags of the current year's rates (on a day, as above: a day of the
// planning year gives the planning year's).
bool isHSTProv(const YearTables& t, std::string_view prov, Date day = {});
bool isTaxOnTax(const YearTables& t, std::string_view prov, Date day = {}); // provincial tax charged on price plus GST

// Display texts of the current-year rates: "5%", "13%", "9.975%". The PST
// text follows the pattern "##.####", so a rate of 0 shows as "%". The
// decimal separator is the one given ("9,975%" in French).
std::string gstStr(const YearTables& t, std::string_view prov, Date day, char decimal);
std::string pstStr(const YearTables& t, std::string_view prov, Date day, char decimal);

} // namespace kilvara
