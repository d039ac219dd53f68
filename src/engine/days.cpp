/*
 * Clips the available and returned dates to the year, open ends becoming 1 January and 31
 * December, and counts first to last inclusive; the Value overload reads each value with cDateX
 * first.
 */
#include "days.h"

namespace kilvara {

int daysAvail(Year y, Date available, Date returned)
{
    const int year = yearNumber(y);
    const Date first = (available.isNoDate() || available.year() < year) ? *Date::fromYmd(year, 1, 1) : available;
    const Date last = (returned.isNoDate() || returned.year() > year) ? *Date::fromYmd(year, 12, 31) : returned;
    // A vehicle available only after the year, or returned before it or before it was available,
    // gets 0.
    if (first.year() > year || last.year() < year || last < first)
        return 0;
    return (last - first) + 1;
}

int daysAvail(Year y, const Value& available, const Value& returned)
{
    return daysAvail(y, cDateX(available), cDateX(returned));
}

} // namespace kilvara
