#pragma once
// What the employee paid back lowers a benefit, never below nothing.

#include "core/money.h"

namespace kilvara {

// The benefit less the reimbursements, or 0 when they are larger.
inline Money netOfReimbursements(Money benefit, Money reimbursements)
{
    const Money net = benefit - reimbursements;
    return net.isNegative() ? Money() : net;
}

} // namespace kilvara
