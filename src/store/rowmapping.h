#pragma once
// The current row of a cursor as a record of calc/records.h and back,
// field by field from the one declaration of the layouts.

#include "recordset.h"

#include "engine/records.h"

namespace kilvara::store {

// Reads the current row (or the row being edited). Nulls read as 0, false,
// empty text or the no-date value; fields the cursor lacks keep their defaults.
Company readCompany(const Recordset& rs);
Employee readEmployee(const Recordset& rs);
Vehicle readVehicle(const Recordset& rs);

// Sets every field of the row being edited or added (after edit() or
// addNew(); update() writes it). The engine-numbered field is left alone;
// in CVehicle, which numbers nothing, VehicleNumber is written too.
void writeRecord(Recordset& rs, const Company& c);
void writeRecord(Recordset& rs, const Employee& e);
void writeRecord(Recordset& rs, const Vehicle& v);

} // namespace kilvara::store
