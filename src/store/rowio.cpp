/*
 * Converts between the Company, Employee and Vehicle records and the values of plain SQL queries,
 * driven by each record's column vector. The same vectors give both the SQL text (qualified column
 * lists and INSERT column lists) and the positions values are read and written at. A query built
 * with columnList therefore reads back with the matching readXAt at the same offset. Record names
 * are dispatched by text, and every value passes through fromStored/toStored with its member's
 * type code.
 */
#include "rowio.h"

#include "store/layouts.h"
#include "store/schema.h"
#include "store/storedvalue.h"

#include <cstring>
#include <type_traits>

namespace kilvara::store {

namespace {

using store::Column;
using store::Member;

// Ties each record type to its column vector; only these three specialisations are defined.
template <class R>
const std::vector<Column<R>>& columnsOf();
template <>
const std::vector<Column<Company>>& columnsOf<Company>() { return store::companyColumns(); }
template <>
const std::vector<Column<Employee>>& columnsOf<Employee>() { return store::employeeColumns(); }
template <>
const std::vector<Column<Vehicle>>& columnsOf<Vehicle>() { return store::vehicleColumns(); }

// Any name other than "Company" or "Employee", such as "CVehicle", gets the Vehicle layout. Each
// branch calls f with a different type, so f must return the same type in all three for auto to
// deduce.
template <class F>
auto withColumns(const char* record, F&& f)
{
    if (std::strcmp(record, "Company") == 0)
        return f(columnsOf<Company>());
    if (std::strcmp(record, "Employee") == 0)
        return f(columnsOf<Employee>());
    return f(columnsOf<Vehicle>());
}

template <class R>
void assign(R& r, const Member<R>& member, const Value& v)
{
    std::visit(
        [&](auto ptr) {
            using T = std::remove_reference_t<decltype(r.*ptr)>;
            // A null leaves the field as it is, so a freshly built record keeps its default.
            if (isNull(v))
                return;
            if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int16_t>) {
                // Whole numbers arrive as int64 and are narrowed to the field's width. In every
                // branch, a value of any other alternative leaves the field unchanged.
                if (const auto* n = std::get_if<std::int64_t>(&v))
                    r.*ptr = static_cast<T>(*n);
            } else if constexpr (std::is_same_v<T, bool>) {
                if (const auto* b = std::get_if<bool>(&v))
                    r.*ptr = *b;
            } else if constexpr (std::is_same_v<T, Money>) {
                if (const auto* m = std::get_if<Money>(&v))
                    r.*ptr = *m;
            } else if constexpr (std::is_same_v<T, Date>) {
                if (const auto* d = std::get_if<Date>(&v))
                    r.*ptr = *d;
            } else {
                // Any remaining member type is filled from a string.
                if (const auto* s = std::get_if<std::string>(&v))
                    r.*ptr = *s;
            }
        },
        member);
}

template <class R>
R readAt(const QSqlQuery& q, int first)
{
    R r;
    // Columns are read one after another from `first`, in layout order. For example, with first at
    // 18 the third layout column is read from query column 20.
    int i = first;
    for (const auto& c : columnsOf<R>()) {
        assign(r, c.member, store::fromStored(store::typeCodeOf(c.member), q.value(i)));
        ++i;
    }
    return r;
}

template <class R>
QVariantList valuesOf(const R& r, bool skipNumbered)
{
    QVariantList list;
    for (const auto& c : columnsOf<R>()) {
        // Leaves out the numbered column, matching insertColumns with the same flag.
        if (skipNumbered && c.autoIncrement)
            continue;
        const Value v = std::visit(
            [&](auto ptr) -> Value {
                using T = std::remove_cvref_t<decltype(r.*ptr)>;
                // Integers are widened to int64, the alternative that assign reads them back from.
                if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int16_t>)
                    return static_cast<std::int64_t>(r.*ptr);
                else
                    return r.*ptr;
            },
            c.member);
        list << store::toStored(store::typeCodeOf(c.member), v);
    }
    return list;
}

template <class R>
bool setFieldOf(R& r, const QString& field, const QVariant& stored)
{
    for (const auto& c : columnsOf<R>()) {
        // Names match without regard to case, and the first matching column wins.
        if (field.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            assign(r, c.member, store::fromStored(store::typeCodeOf(c.member), stored));
            return true;
        }
    }
    return false;
}

} // namespace

bool setField(Employee& e, const QString& field, const QVariant& stored) { return setFieldOf(e, field, stored); }
bool setField(Vehicle& v, const QString& field, const QVariant& stored) { return setFieldOf(v, field, stored); }

QString columnList(const QString& table, const char* record)
{
    return withColumns(record, [&](const auto& columns) {
        QStringList names;
        for (const auto& c : columns)
            names << store::quoteName(table) + QLatin1Char('.') + store::quoteName(QLatin1String(c.name));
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
                names << store::quoteName(QLatin1String(c.name));
        return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    });
}

Company readCompanyAt(const QSqlQuery& q, int first) { return readAt<Company>(q, first); }
Employee readEmployeeAt(const QSqlQuery& q, int first) { return readAt<Employee>(q, first); }
Vehicle readVehicleAt(const QSqlQuery& q, int first) { return readAt<Vehicle>(q, first); }

QVariantList storedValues(const Employee& e, bool skipNumbered) { return valuesOf(e, skipNumbered); }
QVariantList storedValues(const Vehicle& v, bool skipNumbered) { return valuesOf(v, skipNumbered); }

} // namespace kilvara::store
