#pragma once
// The GST/HST and QST deemed to be included in automobile benefits, which
// the employer remits: a fixed fraction of the standby charge and of the
// operating cost benefit (both before reimbursements), by the employee's
// province of employment for GST/HST and by the year for QST.

#include "core/money.h"
#include "records.h"

#include <string_view>

namespace kilvara {

struct RemitFactors {
    float standby = 0.0f; // share of the standby charge
    float opCost = 0.0f;  // share of the operating cost benefit
};

// GST/HST by province: 4/104 and 3 % where only GST applies (also an unknown
// code), 12/112 and 9 % in ON, NB and NF, 11/111 and 5 % in BC, 14/114 and
// 11 % in NS.
RemitFactors gstRemitFactors(std::string_view prov);
// QST: 8.5/108.5 and 5.4 % for 2011, 9.5/109.5 and 6 % for 2012.
RemitFactors qstRemitFactors(Year y);

struct RemitAmounts {
    Money standbyTax; // whole dollars
    Money opCostTax;  // whole dollars
    Money total;
};

// The tax in a standby charge and an operating cost benefit, each rounded
// to whole dollars (an exact half to the even dollar).
RemitAmounts remittableTax(Money standbyCharge, Money opCostBenefit, RemitFactors factors);

} // namespace kilvara
