#pragma once
// The GST/HST and QST deemed to be included in automobile benefits, which
// the employer remits: a fixed fraction of the standby charge and of the
// operating cost benefit (both before reimbursements), by the employee's
// province of employment for GST/HST and by the year for QST.

#include "core/money.h"
#include "records.h"
#include "taxyear.h"

#include <optional>
#include <string_view>

namespace kilvara {

// The year's published factors (taxyear.h). GST/HST by the employee's
// province: for example 4/104 and 3 % where only GST applies (also a code
// that is none of the provinces), 12/112 and 9 % in Ontario; none when no
// factor is published for that province and year.
inline std::optional<RemitFactors> gstRemitFactors(const YearTables& t, Year y, std::string_view prov)
{
    return t.of(y).gstRemitFactors(prov);
}
// QST: for example 8.5/108.5 and 5.4 % in a year of an 8.5 % QST.
inline RemitFactors qstRemitFactors(const YearTables& t, Year y) { return t.of(y).qstRemit; }

struct RemitAmounts {
    Money standbyTax; // whole dollars
    Money opCostTax;  // whole dollars
    Money total;
};

// The tax in a standby charge and an operating cost benefit, each rounded
// to whole dollars (an exact half to the even dollar).
RemitAmounts remittableTax(Money standbyCharge, Money opCostBenefit, RemitFactors factors);

} // namespace kilvara
