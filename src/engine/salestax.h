#pragma once
// The GST/HST and PST/QST of a vehicle's cost at given rates. In a province
// that charges its tax on the price plus GST (tax on tax), the PST is worked
// out on the cost plus the GST.

#include "core/money.h"
#include "records.h"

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

// The vehicle window's taxes for a year from the province tables: a leased
// vehicle at the year's rates of the province of employment, a purchased one
// at the current-year rates (the rates in force when it was bought); the
// tax-on-tax flag is the current year's.
SalesTaxes provinceSalesTaxes(Money cost, bool leased, std::string_view prov, Year y);

} // namespace kilvara
