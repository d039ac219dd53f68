/*
 * Moves records between a Recordset's current row and the Company, Employee and Vehicle
 * structures, and also carries helpers for plain queries and arrays of values. Reading maps each
 * layout column to a cursor field by name through the recordset's field map, so fields the cursor
 * lacks keep their defaults. Writing sets each field by name, except the table's auto-numbered one
 * and fields the recordset lacks. Every read field is assigned, and the conversion functions
 * decide what a null or an unexpected value becomes.
 */
#include "rowmapping.h"

#include "layouts.h"
#include "schema.h"
#include "storedvalue.h"

#include <cstring>
#include <type_traits>

namespace kilvara::store {

namespace {

template <class R>
const QStringList& namesOf(const std::vector<Column<R>>& cols)
{
    // Static per record type: the list is built from the first call's columns and reused
    // afterwards. This holds because each type has a single column vector.
    static const QStringList names = [&] {
        QStringList n;
        for (const auto& c : cols)
            n << QString::fromLatin1(c.name);
        return n;
    }();
    return names;
}

// Sets one field of a record from a value read from the database.
template <class R>
void assign(R& rec, const Member<R>& member, const Value& v)
{
    // Every branch assigns, whatever the value holds. A bool field takes a bool value as it is,
    // and otherwise any nonzero whole number counts as true.
    std::visit(
        [&](auto ptr) {
            auto& field = rec.*ptr;
            using T = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                field = cLngX(v);
            else if constexpr (std::is_same_v<T, std::int16_t>)
                field = cIntX(v);
            else if constexpr (std::is_same_v<T, bool>)
                field = std::holds_alternative<bool>(v) ? std::get<bool>(v) : cIntX(v) != 0;
            else if constexpr (std::is_same_v<T, Money>)
                field = cCurX(v);
            else if constexpr (std::is_same_v<T, Date>)
                field = cDateX(v);
            else
                field = cStrX(v);
        },
        member);
}

template <class R>
R readRecord(const Recordset& rs, const std::vector<Column<R>>& cols)
{
    R rec;
    // One entry per layout column: the cursor's field index, or a negative number when the cursor
    // has no such field. Fields with a negative entry keep the record's defaults.
    const std::vector<int>& map = rs.fieldMap(&cols, namesOf(cols));
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (map[i] >= 0)
            assign(rec, cols[i].member, rs.value(map[i]));
    return rec;
}

template <class R>
void writeRecordImpl(Recordset& rs, const R& rec, const std::vector<Column<R>>& cols)
{
    // Whether a field is auto-numbered comes from the table's layout, not from the column list. So
    // for CVehicle, whose layout numbers nothing, VehicleNumber is written, and when no layout is
    // found nothing is skipped as numbered.
    const TableLayout* layout = layoutOf(rs.table());
    for (const auto& c : cols) {
        const QString name = QString::fromLatin1(c.name);
        const FieldDef* f = layout ? layout->field(name) : nullptr;
        // A field the recordset lacks is skipped rather than set.
        if ((f && f->autoIncrement) || rs.fieldIndex(name) < 0)
            continue;
        std::visit(
            [&](auto member) {
                const auto& field = rec.*member;
                using T = std::decay_t<decltype(field)>;
                // Whole numbers are widened to int64 before setValue.
                if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int16_t>)
                    rs.setValue(name, Value(static_cast<std::int64_t>(field)));
                else
                    rs.setValue(name, Value(field));
            },
            c.member);
    }
}

template <class R>
const std::vector<Column<R>>& columnsOf();
template <>
const std::vector<Column<Company>>& columnsOf<Company>() { return companyColumns(); }
template <>
const std::vector<Column<Employee>>& columnsOf<Employee>() { return employeeColumns(); }
template <>
const std::vector<Column<Vehicle>>& columnsOf<Vehicle>() { return vehicleColumns(); }

// Any name other than "Company" or "Employee" selects the Vehicle layout.
template <class F>
auto withColumns(const char* record, F&& f)
{
    if (std::strcmp(record, "Company") == 0)
        return f(columnsOf<Company>());
    if (std::strcmp(record, "Employee") == 0)
        return f(columnsOf<Employee>());
    return f(columnsOf<Vehicle>());
}

template <class R, class Values>
R readAt(const Values& values, int first)
{
    R r;
    int i = first;
    for (const auto& c : columnsOf<R>()) {
        // The same code serves a query, read with value(i), and a plain QVariant array indexed
        // from `first`. Values from either source go through fromStored and then the converting
        // assign above.
        if constexpr (std::is_same_v<Values, QSqlQuery>)
            assign(r, c.member, fromStored(typeCodeOf(c.member), values.value(i)));
        else
            assign(r, c.member, fromStored(typeCodeOf(c.member), values[i]));
        ++i;
    }
    return r;
}

template <class R>
QVariantList valuesOf(const R& r, bool skipNumbered)
{
    QVariantList list;
    for (const auto& c : columnsOf<R>()) {
        if (skipNumbered && c.autoIncrement)
            continue;
        const Value v = std::visit(
            [&](auto ptr) -> Value {
                using T = std::remove_cvref_t<decltype(r.*ptr)>;
                if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int16_t>)
                    return static_cast<std::int64_t>(r.*ptr);
                else
                    return r.*ptr;
            },
            c.member);
        list << toStored(typeCodeOf(c.member), v);
    }
    return list;
}

template <class R>
bool setFieldOf(R& r, const QString& field, const QVariant& stored)
{
    for (const auto& c : columnsOf<R>()) {
        // The name is compared without case and the first match wins; on false the record is left
        // untouched.
        if (field.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            assign(r, c.member, fromStored(typeCodeOf(c.member), stored));
            return true;
        }
    }
    return false;
}

} // namespace

Company readCompany(const Recordset& rs) { return readRecord(rs, companyColumns()); }
Employee readEmployee(const Recordset& rs) { return readRecord(rs, employeeColumns()); }
Vehicle readVehicle(const Recordset& rs) { return readRecord(rs, vehicleColumns()); }

void writeRecord(Recordset& rs, const Company& c) { writeRecordImpl(rs, c, companyColumns()); }
void writeRecord(Recordset& rs, const Employee& e) { writeRecordImpl(rs, e, employeeColumns()); }
void writeRecord(Recordset& rs, const Vehicle& v) { writeRecordImpl(rs, v, vehicleColumns()); }

bool setField(Employee& e, const QString& field, const QVariant& stored) { return setFieldOf(e, field, stored); }
bool setField(Vehicle& v, const QString& field, const QVariant& stored) { return setFieldOf(v, field, stored); }

QString columnList(const QString& table, const char* record)
{
    return withColumns(record, [&](const auto& columns) {
        QStringList names;
        for (const auto& c : columns)
            names << quoteName(table) + QLatin1Char('.') + quoteName(QLatin1String(c.name));
        return names.join(QStringLiteral(", "));
    });
}

int columnCount(const char* record)
{
    return withColumns(record, [](const auto& columns) { return static_cast<int>(columns.size()); });
}

QString insertColumns(const char* record, bool skipNumbered)
{
    return withColumns(record, [&](const auto& columns) {
        QStringList names;
        for (const auto& c : columns)
            if (!(skipNumbered && c.autoIncrement))
                names << quoteName(QLatin1String(c.name));
        // For example, Vehicle with skipNumbered drops VehicleNumber and gives 27 names in
        // parentheses.
        return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    });
}

Company readCompanyAt(const QSqlQuery& q, int first) { return readAt<Company>(q, first); }
Employee readEmployeeAt(const QSqlQuery& q, int first) { return readAt<Employee>(q, first); }
Vehicle readVehicleAt(const QSqlQuery& q, int first) { return readAt<Vehicle>(q, first); }
// The array must hold at least the layout's column count in layout order from its first element,
// for example 28 values for a vehicle.
Employee readEmployeeFrom(const QVariant* values) { return readAt<Employee>(values, 0); }
Vehicle readVehicleFrom(const QVariant* values) { return readAt<Vehicle>(values, 0); }

QVariantList storedValues(const Employee& e, bool skipNumbered) { return valuesOf(e, skipNumbered); }
QVariantList storedValues(const Vehicle& v, bool skipNumbered) { return valuesOf(v, skipNumbered); }

} // namespace kilvara::store
