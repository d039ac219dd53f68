#pragma once
// Records of calc/records.h read from and written to plain SQL statements,
// column by column from the one declaration of the layouts. The export
// selection reads joined rows this way and the import writes whole new rows.

#include "engine/records.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace kilvara::store {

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

// The stored values of every column in stored order; with `skipNumbered`
// the engine-numbered column is left out (for an INSERT into a table that
// numbers its rows).
QVariantList storedValues(const Employee& e, bool skipNumbered);
QVariantList storedValues(const Vehicle& v, bool skipNumbered);

// Sets one field, named as in its layout (any case), from its stored value;
// false when the record has no such field.
bool setField(Employee& e, const QString& field, const QVariant& stored);
bool setField(Vehicle& v, const QString& field, const QVariant& stored);

// "(a, b, c)" column names of a layout for an INSERT, without the numbered
// column when `skipNumbered`.
QString insertColumns(const char* record, bool skipNumbered);

} // namespace kilvara::store
