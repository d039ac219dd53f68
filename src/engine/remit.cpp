#include "remit.h"

#include "core/text.h"

namespace kilvara {

namespace {

bool isOneOf(std::string_view prov, std::initializer_list<const char*> codes)
{
    for (const char* code : codes)
        if (equalsNoCase(prov, code))
            return true;
    return false;
}

} // namespace

RemitFactors gstRemitFactors(std::string_view prov)
{
    if (isOneOf(prov, {"ON", "NB", "NF"}))
        return {0.10714286f, 0.09f};
    if (isOneOf(prov, {"BC"}))
        return {0.0990991f, 0.05f};
    if (isOneOf(prov, {"NS"}))
        return {0.12280702f, 0.11f};
    return {0.03846154f, 0.03f};
}

RemitFactors qstRemitFactors(Year y)
{
    if (isCur(y))
        return {0.078341015f, 0.054f};
    return {0.08675799f, 0.06f};
}

RemitAmounts remittableTax(Money standbyCharge, Money opCostBenefit, RemitFactors factors)
{
    RemitAmounts r;
    r.standbyTax = timesFactor(standbyCharge, factors.standby, 0);
    r.opCostTax = timesFactor(opCostBenefit, factors.opCost, 0);
    r.total = r.standbyTax + r.opCostTax;
    return r;
}

} // namespace kilvara
