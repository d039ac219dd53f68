/*
 * Looks up a year's sales tax rates and remittance factors by province code, and picks the current
 * or planning table of a run for a day. Codes are folded to capitals to match the table keys; the
 * two notices give French or English text for missing figures.
 */
#include "taxyear.h"

#include "core/session.h"
#include "core/text.h"
#include "provinces.h"

namespace kilvara {

namespace {

std::string upper(std::string_view code)
{
    std::string s(code);
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

TaxYear blankYear(int year)
{
    TaxYear t;
    t.year = year;
    t.days = calendarDays(year);
    return t;
}

} // namespace

int calendarDays(int year)
{
    return isLeapYear(year) ? 366 : 365;
}

const SalesTaxRates* TaxYear::ratesOn(std::string_view prov, Date day) const
{
    const auto it = provinces.find(upper(prov));
    if (it == provinces.end() || it->second.empty())
        return nullptr;
    const SalesTaxRates* found = &it->second.front();
    // The last change whose day is on or before the given day wins, and with no day the opening
    // rates stand: for changes from 1 January and 1 July, 15 March gives the first.
    for (const SalesTaxRates& r : it->second)
        if (!r.from.isNoDate() && !day.isNoDate() && !(day < r.from))
            found = &r;
    return found;
}

std::optional<RemitFactors> TaxYear::gstRemitFactors(std::string_view prov) const
{
    const auto it = gstRemit.find(upper(prov));
    if (it != gstRemit.end())
        return it->second;
    // A code that is no province pays GST alone, while a known province without a factor gets
    // none.
    if (!isProvCode(prov))
        return gstRemitOther;
    return std::nullopt;
}

YearTables YearTables::blank(int runYear)
{
    YearTables t;
    t.cur = blankYear(runYear);
    t.plan = blankYear(runYear + 1);
    // Blank tables count as published, since planRatesYear equals plan.year.
    t.planRatesYear = runYear + 1;
    return t;
}

Year YearTables::salesTaxTable(Year y, Date day) const
{
    // A day in the planning year or later always reads the planning table, even for the current
    // year's taxes.
    if (!day.isNoDate() && day.year() >= plan.year)
        return year(Year::Plan);
    return y;
}

SalesTaxRates YearTables::salesTaxRatesOn(Year y, std::string_view prov, Date day) const
{
    const SalesTaxRates* r = of(salesTaxTable(y, day)).ratesOn(prov, day);
    return r ? *r : SalesTaxRates{};
}

bool YearTables::salesTaxRatesUnpublished(Year y, Date day) const
{
    return !isCur(salesTaxTable(y, day)) && !planPublished();
}

std::string planRatesNotice(const YearTables& t, std::string_view languageCode)
{
    if (t.planPublished())
        return {};
    const std::string plan = std::to_string(t.plan.year);
    const std::string used = std::to_string(t.planRatesYear);
    return isFrenchCode(languageCode) ? "Les taux de " + plan + " ne sont pas encore publiés : taux de " + used + " utilisés"
                                      : plan + " rates are not yet published: " + used + " rates used";
}

std::string noRemitFactorNotice(std::string_view languageCode, std::string_view prov, int year)
{
    const std::string p(prov);
    const std::string y = std::to_string(year);
    return isFrenchCode(languageCode) ? "Aucun facteur de remise n'est publié pour " + p + " et " + y
                                      : "No remittance factor is published for " + p + " and " + y;
}

} // namespace kilvara
