#pragma once
// How values are kept in the file, in one place.
//
//   Boolean   -1 for true, 0 for false; any non-zero number reads as true,
//             so a row written by other SQL with 1 is true as well.
//   Integer,  whole numbers.
//   Long
//   Currency  whole units of 1/10,000 (an amount of 12.34 is stored as
//             123400): exact, never binary floating point. SQL that compares
//             amounts binds storedMoney(...) values; sums read back through
//             moneyFromStored.
//   Date      ISO text "2011-07-01"; the no-date value is "0100-01-01".
//   Text      text.
// A null stays null in both directions.

#include "core/convert.h"

#include <QVariant>

namespace kilvara::store {

// The stored form of a value for a field of the type code (schema.h).
QVariant toStored(int type, const Value& v);
// A stored value read back as the program's value of the type code:
// Boolean -> bool, Integer/Long -> int64, Currency -> Money, Date -> Date,
// Text/Memo -> string, null -> monostate.
Value fromStored(int type, const QVariant& raw);

// The whole numbers a Boolean and an amount field are stored as (an
// amount beyond the largest a field holds stops there).
inline std::int64_t storedInteger(bool b) { return b ? -1 : 0; }
inline std::int64_t storedInteger(Money m) { return cCurX(Value(m)).units(); }

inline QVariant storedMoney(Money m) { return QVariant(static_cast<qlonglong>(m.units())); }
QVariant storedDate(Date d);
inline QVariant storedBool(bool b) { return QVariant(static_cast<int>(storedInteger(b))); }
Money moneyFromStored(const QVariant& raw);
Date dateFromStored(const QVariant& raw);

} // namespace kilvara::store
