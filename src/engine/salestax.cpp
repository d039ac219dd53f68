/*
 * Works out a vehicle's GST/HST and PST from its cost and rates, which come from the run's year
 * tables, and rounds the taxes to cents or whole dollars.
 */
#include "salestax.h"

#include "provinces.h"

namespace kilvara {

namespace {

Money taxAt(Money base, float rate)
{
    return timesFactor(base, rate, 2);
}

} // namespace

float importGstRate(Vehicle& v, float provinceGstRate)
{
    if (v.Leased)
        return provinceGstRate;
    // The default is written back into the vehicle, so it keeps 0.05 from then on.
    if (v.GSTRate.isZero())
        v.GSTRate = Money::fromUnits(500); // 0.05
    return static_cast<float>(v.GSTRate.toDouble());
}

SalesTaxes salesTaxesInCents(Money cost, float gstRate, float pstRate, bool taxOnTax)
{
    SalesTaxes t;
    t.gst = taxAt(cost, gstRate);
    t.pst = taxAt(taxOnTax ? cost + t.gst : cost, pstRate);
    return t;
}

SalesTaxes salesTaxesInDollars(Money cost, float gstRate, float pstRate, bool taxOnTax)
{
    SalesTaxes t;
    t.gst = taxAt(cost, gstRate).roundToDollars();
    // Tax on tax adds the GST already rounded to dollars, so this PST can differ from
    // salesTaxesInCents.
    t.pst = taxAt(taxOnTax ? cost + t.gst : cost, pstRate).roundToDollars();
    return t;
}

SalesTaxRates vehicleTaxRates(const YearTables& t, bool leased, std::string_view prov, Year y, Date available)
{
    // A purchased vehicle always takes the current year's table, whichever year is asked for.
    return t.salesTaxRatesOn(leased ? y : t.year(Year::Cur), prov, available);
}

SalesTaxes provinceSalesTaxes(const YearTables& t, Money cost, bool leased, std::string_view prov, Year y,
                              Date available)
{
    const SalesTaxRates r = vehicleTaxRates(t, leased, prov, y, available);
    return salesTaxesInDollars(cost, r.gst(), r.pst(), r.taxOnTax);
}

} // namespace kilvara
