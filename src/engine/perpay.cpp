#include "perpay.h"

#include "core/division.h"

namespace kilvara {

Money perPayAmount(Money yearTotal, Money includedToDate, int perYear, int toDate)
{
    const int remaining = remainingPayPeriods(perYear, toDate);
    if (remaining < 1)
        return Money();
    return divideRounded(yearTotal - includedToDate, remaining, 4);
}

} // namespace kilvara
