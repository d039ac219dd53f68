/*
 * Applies the remittance factors to both benefits, rounding each tax to whole dollars before
 * adding them.
 */
#include "remit.h"

namespace kilvara {

RemitAmounts remittableTax(Money standbyCharge, Money opCostBenefit, RemitFactors factors)
{
    RemitAmounts r;
    r.standbyTax = timesFactor(standbyCharge, factors.standby, 0);
    r.opCostTax = timesFactor(opCostBenefit, factors.opCost, 0);
    r.total = r.standbyTax + r.opCostTax;
    return r;
}

} // namespace kilvara
