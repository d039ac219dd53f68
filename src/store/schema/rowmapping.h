#pragma once
// Records of engine/records.h read from and written to rows, field by field
// from the one declaration of the layouts: the current row of a cursor, and
// the columns of plain SQL statements (the report selection reads joined rows
// this way and the import writes whole new rows). Both read a field by one
// rule: null reads as 0, false, empty text or the no-date value, and any
// stored type converts tolerantly to the field's type.

#include "store/cursors/recordset.h"

#include "engine/records.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace kilvara::store {

class EngineStatement;
class ServerRows;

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

// "Employee"."Name", "Employee"."FileNumber", ... every column of the
// record's layout in stored order, qualified by `table`.
QString columnList(const QString& table, const char* record);

// The number of columns of each record's layout.
int columnCount(const char* record);

// Reads one record from the current row of a query, starting at column
// `first`, in the order of columnList. Nulls read as the defaults.
Company readCompanyAt(const QSqlQuery& q, int first = 0);
Employee readEmployeeAt(const QSqlQuery& q, int first = 0);
Vehicle readVehicleAt(const QSqlQuery& q, int first = 0);
// The same from the current row of a statement on SQLite's own handle, and
// of a selection read from a server through libpq.
Employee readEmployeeFrom(EngineStatement& row, int first = 0);
Vehicle readVehicleFrom(EngineStatement& row, int first = 0);
Employee readEmployeeFrom(const ServerRows& row, int first = 0);
Vehicle readVehicleFrom(const ServerRows& row, int first = 0);

// The stored values of every column in stored order; with `skipNumbered`
// the engine-numbered column is left out (for an INSERT into a table that
// numbers its rows).
QVariantList storedValues(const Employee& e, bool skipNumbered);
QVariantList storedValues(const Vehicle& v, bool skipNumbered);

// Sets one field, named as in its layout (any case), from its stored value;
// false when the record has no such field.
bool setField(Employee& e, const QString& field, const QVariant& stored);
bool setField(Vehicle& v, const QString& field, const QVariant& stored);

// The position of a field (named as in its layout, any case) among the
// columns of a record's layout; -1 when the record has no such field.
int fieldPosition(const char* record, const QString& field);
// Sets the field at that position from the program's value, by the rule
// by which a row is read.
void setFieldAt(Employee& e, int position, const Value& value);
void setFieldAt(Vehicle& v, int position, const Value& value);

// "(a, b, c)" column names of a layout for an INSERT, without the numbered
// column when `skipNumbered`.
QString insertColumns(const char* record, bool skipNumbered);

} // namespace kilvara::store
