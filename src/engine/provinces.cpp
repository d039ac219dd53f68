/*
 * Keeps the fixed list of province codes and answers sales tax questions from a run's YearTables,
 * mostly from the current year's table on the given day. The rate texts format the stored
 * percentages for display, using the separator the caller gives.
 */
#include "provinces.h"

#include "core/convert.h"
#include "core/text.h"


namespace kilvara {

namespace {

std::string withoutTrailingSeparator(std::string s)
{
    // Drops a separator left at the end, so "5." becomes "5"; it runs after localDecimal, so a
    // trailing comma is caught too.
    if (!s.empty() && (s.back() == '.' || s.back() == ','))
        s.pop_back();
    return s;
}

std::string localDecimal(std::string s, char decimal)
{
    for (auto& c : s)
        if (c == '.')
            c = decimal;
    return s;
}

} // namespace

const std::vector<std::string>& provinceCodes()
{
    // The list is built once, on the first call, as a function-local static; the language makes
    // that initialisation thread-safe.
    static const std::vector<std::string> codes = provSetup();
    return codes;
}

std::vector<std::string> provSetup()
{
    std::vector<std::string> list;
    for (const char* code : {"AB", "BC", "MB", "NB", "NF", "NS", "NT", "ON", "PE", "QC", "SK", "YT"})
        listSetup(list, std::string(code));
    return list;
}

bool isProvCode(std::string_view code)
{
    // A case-insensitive linear search over the twelve codes, so "qc" matches "QC".
    for (const auto& p : provinceCodes())
        if (equalsNoCase(p, code))
            return true;
    return false;
}

float gstRate(const YearTables& t, Year y, std::string_view prov, Date day)
{
    return t.salesTaxRatesOn(y, prov, day).gst();
}

float pstRate(const YearTables& t, Year y, std::string_view prov, Date day)
{
    return t.salesTaxRatesOn(y, prov, day).pst();
}

bool isHSTProv(const YearTables& t, std::string_view prov, Date day)
{
    return t.salesTaxRatesOn(t.year(Year::Cur), prov, day).hst;
}

bool isTaxOnTax(const YearTables& t, std::string_view prov, Date day)
{
    return t.salesTaxRatesOn(t.year(Year::Cur), prov, day).taxOnTax;
}

std::string gstStr(const YearTables& t, std::string_view prov, Date day, char decimal)
{
    // General number form: the shortest text, no trailing zeros.
    const Money percent = t.salesTaxRatesOn(t.year(Year::Cur), prov, day).gstPercent;
    // The general form, with no forced decimals: 13 shows as "13%", and 9.975 with ',' as
    // "9,975%".
    return withoutTrailingSeparator(localDecimal(percent.toPlainString(), decimal)) + "%";
}

std::string pstStr(const YearTables& t, std::string_view prov, Date day, char decimal)
{
    // "##.####": at most four decimals, no insignificant zeros, and no zero
    // before the decimal point (0.5 shows as .5, 0 as nothing).
    const Money percent = t.salesTaxRatesOn(t.year(Year::Cur), prov, day).pstPercent;
    // The absolute value is taken first so that the leading-zero test also works for negatives;
    // the sign is put back afterwards. Example: 0.5 becomes ".5%", and 0 becomes "%".
    std::string s = percent.abs().toPlainString();
    if (s == "0")
        s.clear();
    else if (s.rfind("0.", 0) == 0)
        s.erase(0, 1);
    if (percent.isNegative())
        s = "-" + s;
    return withoutTrailingSeparator(localDecimal(s, decimal)) + "%";
}

} // namespace kilvara
