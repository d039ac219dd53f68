#pragma once
// The one declaration of the stored tables: every field of Company,
// Employee and Vehicle in stored order, with the record member it maps to,
// its size and whether the engine numbers it. The type code follows from the
// member's type (int32 Long, int16 Integer, bool Boolean, Money Currency,
// Date Date, string Text). CVehicle reuses the Vehicle columns.

#include "engine/records.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kilvara::store {

template <class R>
using Member = std::variant<std::int32_t R::*, std::int16_t R::*, bool R::*, Money R::*, Date R::*, std::string R::*>;

template <class R>
struct Column {
    const char* name;
    Member<R> member;
    int size = 0;
    bool autoIncrement = false;
};

// The type code of a member (see schema.h).
template <class R>
int typeCodeOf(const Member<R>& m)
{
    static constexpr int codes[] = {4, 3, 1, 5, 8, 10};
    return codes[m.index()];
}

const std::vector<Column<Company>>& companyColumns();
const std::vector<Column<Employee>>& employeeColumns();
const std::vector<Column<Vehicle>>& vehicleColumns();

} // namespace kilvara::store
