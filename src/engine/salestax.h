#pragma once
// The GST/HST and PST/QST of a vehicle's cost at given rates. In a province
// that charges its tax on the price plus GST (tax on tax), the PST is worked
// out on the cost plus the GST.

#include "core/money.h"
#include "records.h"
#include "taxyear.h"

#include <string_view>

namespace kilvara {

struct SalesTaxes {
    Money gst;
    Money pst;
};

// The GST/HST rate an imported vehicle's taxes are worked out at: a purchased
// vehicle keeps its own rate (5% when it has none, which it then keeps); a
// leased one pays the rate of the province of employment.
float importGstRate(Vehicle& v, float provinceGstRate);

// Each product rounded to cents (the import's rule).
SalesTaxes salesTaxesInCents(Money cost, float gstRate, float pstRate, bool taxOnTax);
// Each product rounded to cents and then kept in whole dollars, an exact half
// going to the even dollar; the tax on tax uses the GST in whole dollars (the
// vehicle window's rule).
SalesTaxes salesTaxesInDollars(Money cost, float gstRate, float pstRate, bool taxOnTax);

// The rates a vehicle's taxes for a year are worked out at: a leased vehicle
// pays the year's rates of the province of employment, a purchased one the
// rates in force when it was bought; each the rates in force on the date
// available, taken from the table of that date's year (the planning year's
// for a vehicle that comes in the planning year), or those that open the
// year when it was available earlier (or has no date).
SalesTaxRates vehicleTaxRates(const YearTables& t, bool leased, std::string_view prov, Year y, Date available);

// The vehicle window's taxes for a year at those rates.
SalesTaxes provinceSalesTaxes(const YearTables& t, Money cost, bool leased, std::string_view prov, Year y,
                              Date available = {});

} // namespace kilvara
