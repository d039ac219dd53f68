#pragma once
// The published figures of one taxation year: its days, the prescribed
// per-km rates, the sales tax rates of each province with the days they
// changed within the year, and the factors of the GST/HST and QST that an
// employer remits on automobile benefits.
//
// The figures are data, one table per year beside the program; the workspace
// reads the tables of its run (the current year and the planning year) and
// hands them to the rules, which never read a file.

#include "core/date.h"
#include "core/money.h"
#include "records.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kilvara {

// The shares of the tax deemed included in the benefits.
struct RemitFactors {
    float standby = 0.0f; // share of the standby charge
    float opCost = 0.0f;  // share of the operating cost benefit
};

// The sales tax of a province from a day on.
struct SalesTaxRates {
    Date from;           // first day in force (1 January for the year's opening rates)
    Money gstPercent;    // GST, or the whole HST where `hst`; percent, four decimals (13, 9.975)
    Money pstPercent;    // PST (QST in Quebec); 0 where the HST replaces it
    bool hst = false;
    bool taxOnTax = false; // the provincial tax is charged on the price plus GST

    // The rates as single-precision fractions (5 % gives 0.05).
    float gst() const { return static_cast<float>(gstPercent.toDouble() / 100.0); }
    float pst() const { return static_cast<float>(pstPercent.toDouble() / 100.0); }
};

struct TaxYear {
    int year = 0;
    int days = 0;                       // 365, or 366 in a leap year
    Money kmRate;                       // prescribed per-km rate, dollars (0.24)
    Money kmRateSalesperson;            // employees who sell or lease automobiles
    // Each province's rates in the order of their first day; the first one
    // holds from 1 January. Codes in capitals.
    std::map<std::string, std::vector<SalesTaxRates>, std::less<>> provinces;
    // GST/HST remittance factors of the provinces that have them published;
    // a province without one has no published factor for the year.
    std::map<std::string, RemitFactors, std::less<>> gstRemit;
    // The factor of a code that is none of the provinces (GST alone).
    RemitFactors gstRemitOther;
    RemitFactors qstRemit;

    // The rates in force on a day (the opening rates before the first
    // change); none for a province without rates.
    const SalesTaxRates* ratesOn(std::string_view prov, Date day) const;
    // The opening rates of the year.
    const SalesTaxRates* openingRates(std::string_view prov) const { return ratesOn(prov, {}); }
    // The GST/HST remittance factors of the employee's province; none when no
    // factor is published for that province and year.
    std::optional<RemitFactors> gstRemitFactors(std::string_view prov) const;
};

// The days of a calendar year.
int calendarDays(int year);

// The tables of a run: its current year and the planning year after it.
// When no table of the planning year is published, `plan` holds the figures
// of the last published year (`planRatesYear`) under the planning year's
// number. A run owns its tables and hands them to the rules; nothing else
// holds them.
struct YearTables {
    TaxYear cur;
    TaxYear plan;
    int planRatesYear = 0;

    // A run of `runYear` with the days of its years and no rates, until its
    // tables are read.
    static YearTables blank(int runYear);

    int runYear() const { return cur.year; }
    Year year(Year::Slot slot) const { return {cur.year, slot}; }
    bool planPublished() const { return planRatesYear == plan.year; }
    const TaxYear& of(Year y) const { return isCur(y) ? cur : plan; }

    // The table that gives the sales taxes of a year paid on a day: a day of
    // the planning year or after it takes the planning year's table (the last
    // published year's rates at its end when that year has no table of its
    // own), any other day, and no day, the year's own.
    Year salesTaxTable(Year y, Date day) const;
    // A province's rates for the taxes of a year paid on a day, from that
    // table: those in force on the day, or those that open the year for a day
    // before it; none of them (rates 0, flags false) for a province without
    // rates.
    SalesTaxRates salesTaxRatesOn(Year y, std::string_view prov, Date day) const;
    // True when those rates stand in for a planning year without a table.
    bool salesTaxRatesUnpublished(Year y, Date day) const;
};

// "2027 rates are not yet published: 2026 rates used" in the language of the
// code ("F" French), or empty text when the planning year has its own table.
std::string planRatesNotice(const YearTables& tables, std::string_view languageCode);
// "No remittance factor is published for PE and 2016", in the language of the
// code: what a GST/HST table shows for an employee whose province has no
// published factor for the year.
std::string noRemitFactorNotice(std::string_view languageCode, std::string_view prov, int year);

} // namespace kilvara
