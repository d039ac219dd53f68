#pragma once
// The standby charge of one vehicle for one taxation year: the benefit an
// employee receives because an employer's automobile stands at his disposal.
// The federal and Quebec figures are the same.
//
// Rates are amounts with four decimals (0.015, 0.02, 0.6667), months and the
// factors handed to sbcCalc1 are single precision, the charge is a whole
// number of dollars (an exact half going to the even dollar).

#include "core/money.h"

#include <cstdint>
#include <string_view>

namespace kilvara {

// Personal km per month of availability below which the charge is reduced.
inline constexpr int kPersonalKmPerMonth = 1667;

// 0.015 for an employee who sells or leases automobiles, 0.02 for an owned
// vehicle (cost type "C"), otherwise two thirds held as 0.6667.
Money sbcRate(std::string_view costType, bool salesperson);

// Months of availability: days ÷ 30, two decimals up to 30 days, whole months
// above (an exact half going to the lower month).
float sbcMonths(int days);

// True when the vehicle was used more than half for business:
// (total − personal) ÷ total, in single precision, above 0.5.
bool usedMainlyForBusiness(std::int32_t totalKm, std::int32_t personalKm);

// The reduction factor for low personal use: personal km ÷ (months × 1,667)
// when the reduction applies, otherwise 1, or 0 when no km at all was
// recorded for a vehicle available some time.
Money sbcRednRate(int days, std::int32_t totalKm, std::int32_t personalKm);
// For the detailed report: the personal km when the reduction applies, else 0.
Money sbcRednNumerator(int days, std::int32_t totalKm, std::int32_t personalKm);
// For the detailed report: months × 1,667.
Money sbcRednDivisor(int days, std::int32_t totalKm, std::int32_t personalKm);

// The charge in whole dollars: cost basis × rate as an amount (four
// decimals), times the factor and the months (1 for cost type "P", whose
// cost covers the whole period), rounded to whole dollars once.
Money sbcCalc1(Money costBasis, float rate, float rednFactor, float months, std::string_view costType);
// The charge less the employee's reimbursements, whole dollars, not below 0.
Money sbcCalc2(Money charge, Money reimbursements);

// Cost-type tests, case-blind.
bool isCostType(std::string_view costType, char letter);

} // namespace kilvara
