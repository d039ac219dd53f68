#pragma once
// Days of a taxation year on which a vehicle was available to the employee.
//
// Both ends count. An absent or unreadable date and the no-date value are
// open ends: no date available means from 1 January, no date returned means
// to 31 December. The result lies between 0 and 365 (2011) or 366 (2012).

#include "core/convert.h"
#include "records.h"

namespace kilvara {

int daysAvail(Year y, Date available, Date returned);

// Any value (a date, typed text, empty text, null): what does not read as a
// date is an open end.
int daysAvail(Year y, const Value& available, const Value& returned);

// The days of the year for a vehicle's own dates.
inline int daysAvail(Year y, const Vehicle& v) { return daysAvail(y, v.DateAvailable, v.DateReturned); }

} // namespace kilvara
