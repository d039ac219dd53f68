/*
 * Maps the three record types to and from rows, using the column lists of layouts.h. Each field is
 * reached through its member pointer and converted by its type code. A row is read in one of three
 * ways. A Recordset cursor is matched by column name. A QSqlQuery is read by position through
 * fromStored. A raw SQLite statement or server row first tries the cheap plainStored path and
 * falls back to fromStored on the driver's value. Writing goes into a cursor's edit buffer or into
 * a list of stored values, and the SQL name lists come from the same columns, so names and values
 * line up by position.
 */
#include "store/schema/rowmapping.h"

#include "store/schema/layouts.h"
#include "store/schema/schema.h"
#include "store/engines/serverhandle.h"
#include "store/engines/statements.h"
#include "store/schema/storedvalue.h"

#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace kilvara::store {

namespace {

// Builds the names once per record type in a function-local static, taken from the first call's
// `cols`. This holds only because each type has one column list; CVehicle shares Vehicle's.
template <class R>
const QStringList& namesOf(const std::vector<Column<R>>& cols)
{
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
    // The branch is chosen at compile time by the field's type. A bool field takes a bool value as
    // it is; otherwise it is true when cIntX gives non-zero, so stored -1 and 1 both read as true.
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
    // map[i] is the cursor's field index for cols[i], or negative when the cursor lacks that
    // column.
    const std::vector<int>& map = rs.fieldMap(&cols, namesOf(cols));
    for (std::size_t i = 0; i < cols.size(); ++i)
        if (map[i] >= 0)
            assign(rec, cols[i].member, rs.value(map[i]));
    return rec;
}

template <class R>
void writeRecordImpl(Recordset& rs, const R& rec, const std::vector<Column<R>>& cols)
{
    // The numbered field is judged by the cursor table's layout, not the column flag. Vehicle's
    // layout numbers VehicleNumber and CVehicle's does not, so the same columns skip it in one
    // table and write it in the other.
    const TableLayout* layout = layoutOf(rs.table());
    for (const auto& c : cols) {
        const QString name = QString::fromLatin1(c.name);
        const FieldDef* f = layout ? layout->field(name) : nullptr;
        if ((f && f->autoIncrement) || rs.fieldIndex(name) < 0)
            continue;
        std::visit(
            [&](auto member) {
                const auto& field = rec.*member;
                using T = std::decay_t<decltype(field)>;
                // Both whole-number widths are widened to int64 before being wrapped in a Value.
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

// Record names are compared exactly. "Company" and "Employee" get their own columns; any other
// name, including "CVehicle" or a differently cased one, gets Vehicle's. The callable must return
// one type for all three lists, since the branches share one deduced return type.
template <class F>
auto withColumns(const char* record, F&& f)
{
    if (std::strcmp(record, "Company") == 0)
        return f(columnsOf<Company>());
    if (std::strcmp(record, "Employee") == 0)
        return f(columnsOf<Employee>());
    return f(columnsOf<Vehicle>());
}

// Reads consecutive values from `first`, one per column in stored order: with first = 3 and n
// columns, values 3 to n + 2. Values is either a QSqlQuery read with value(i) or anything
// indexable with [i].
template <class R, class Values>
R readAt(const Values& values, int first)
{
    R r;
    int i = first;
    for (const auto& c : columnsOf<R>()) {
        if constexpr (std::is_same_v<Values, QSqlQuery>)
            assign(r, c.member, fromStored(typeCodeOf(c.member), values.value(i)));
        else
            assign(r, c.member, fromStored(typeCodeOf(c.member), values[i]));
        ++i;
    }
    return r;
}

// A value as a cursor holds it: a null, a whole number, or a text in UTF-8
// (a date among them, on a server only for a date field); anything else is
// Other.
struct PlainCell {
    // Other is the default, so a default-built cell, which cellOf returns for anything it does not
    // sort, makes plainStored decline.
    enum Kind { Null, Integer, Text, Other } kind = Other;
    std::int64_t integer = 0;
    std::string_view text;
};

// A whole number or a plain ASCII text read as fromStored reads it, without
// the driver's form of the value on the way: the rows of a large fleet are
// mostly such values. Anything else (a real, accented or malformed text, a
// number kept as text) is not read here, and goes through fromStored itself.
std::optional<Value> plainStored(int type, const PlainCell& cell)
{
    switch (cell.kind) {
    // A whole number maps by type code. Boolean is any non-zero, Integer and Long become int64,
    // and Currency counts units of 1/10,000 (123400 reads as 12.34). Date is a day serial, and
    // Text becomes its decimal text (42 reads as "42").
    case PlainCell::Integer: {
        const std::int64_t n = cell.integer;
        switch (type) {
        case kBoolean:
            return Value(n != 0);
        case kInteger:
        case kLong:
            return Value(n);
        case kCurrency:
            return Value(Money::fromUnits(n));
        case kDate:
            return Value(Date::fromSerial(static_cast<std::int32_t>(n)));
        default:
            return Value(std::to_string(n));
        }
    }
    case PlainCell::Text: {
        const std::string_view t = cell.text;
        // A byte of 0x80 or above marks a non-ASCII text, which is left to fromStored.
        for (const char c : t)
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::nullopt;
        if (type == kText || type == kMemo)
            return Value(std::string(t));
        // A number field holding text is handed to fromStored rather than parsed here.
        if (type != kDate)
            return std::nullopt;
        // The form the program writes; any other goes through fromStored.
        const auto date = Date::fromIso(t);
        return date ? std::optional<Value>(Value(*date)) : std::nullopt;
    }
    case PlainCell::Null:
        return Value(std::monostate{});
    default:
        return std::nullopt;
    }
}

// Sorts by SQLite's storage class; a real or a blob becomes Other.
PlainCell cellOf(const EngineStatement& row, int column, int /*type*/)
{
    switch (row.columnType(column)) {
    case SQLITE_INTEGER:
        return {PlainCell::Integer, row.integer(column), {}};
    case SQLITE_TEXT:
        return {PlainCell::Text, 0, row.utf8(column)};
    case SQLITE_NULL:
        return {PlainCell::Null, 0, {}};
    default:
        return {};
    }
}

PlainCell cellOf(const ServerRows& row, int column, int type)
{
    if (row.isNull(column))
        return {PlainCell::Null, 0, {}};
    switch (row.kind(column)) {
    case ServerRows::Kind::Integer: {
        const std::string_view t = row.text(column);
        std::int64_t n = 0;
        // The whole text must parse as an int64. "123" gives 123; "12x", an empty text or a value
        // beyond int64 gives Other and goes through the driver's value.
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
        if (error != std::errc() || end != t.data() + t.size())
            return {};
        return {PlainCell::Integer, n, {}};
    }
    case ServerRows::Kind::Date:
        // The driver reads it as a date: only a date field takes its text.
        return type == kDate ? PlainCell{PlainCell::Text, 0, row.text(column)} : PlainCell{};
    case ServerRows::Kind::Text:
        return {PlainCell::Text, 0, row.text(column)};
    default:
        return {};
    }
}

// The value as the driver gives it, for what plainStored does not read.
QVariant driverValueOf(EngineStatement& row, int column) { return *row.values(column, 1); }
QVariant driverValueOf(const ServerRows& row, int column) { return row.driverValue(column); }

// Each column tries plainStored first and, when it declines, converts the driver's value with
// fromStored; both paths end in assign on the same member.
template <class R, class Row>
R readRow(Row& row, int first)
{
    R r;
    int i = first;
    for (const auto& c : columnsOf<R>()) {
        const int type = typeCodeOf(c.member);
        if (auto v = plainStored(type, cellOf(row, i, type)))
            assign(r, c.member, *v);
        else
            assign(r, c.member, fromStored(type, driverValueOf(row, i)));
        ++i;
    }
    return r;
}

// Unlike writeRecordImpl, the numbered column is dropped by the column's own flag whatever the
// target table. The list therefore lines up with insertColumns called with the same skipNumbered.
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

// Case-insensitive, first match wins: "filenumber" finds "FileNumber". Gives -1 when nothing
// matches.
template <class R>
int positionIn(const std::vector<Column<R>>& columns, const QString& field)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (field.compare(QLatin1String(columns[i].name), Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// On an unknown name the record is left unchanged.
template <class R>
bool setFieldOf(R& r, const QString& field, const QVariant& stored)
{
    const int at = positionIn(columnsOf<R>(), field);
    if (at < 0)
        return false;
    const auto& member = columnsOf<R>()[static_cast<std::size_t>(at)].member;
    assign(r, member, fromStored(typeCodeOf(member), stored));
    return true;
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

int fieldPosition(const char* record, const QString& field)
{
    return withColumns(record, [&](const auto& columns) { return positionIn(columns, field); });
}

// position is not checked and must lie within Employee's columns, as fieldPosition gives for a
// known field, never its -1.
void setFieldAt(Employee& e, int position, const Value& value)
{
    assign(e, employeeColumns()[static_cast<std::size_t>(position)].member, value);
}

void setFieldAt(Vehicle& v, int position, const Value& value)
{
    assign(v, vehicleColumns()[static_cast<std::size_t>(position)].member, value);
}

// With table "e", each column comes out as "e"."Name", joined by ", ", in the order readAt
// expects.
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

// The numbered column is left out by the same rule as valuesOf, so names and values pair one for
// one.
QString insertColumns(const char* record, bool skipNumbered)
{
    return withColumns(record, [&](const auto& columns) {
        QStringList names;
        for (const auto& c : columns)
            if (!(skipNumbered && c.autoIncrement))
                names << quoteName(QLatin1String(c.name));
        return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
    });
}

Company readCompanyAt(const QSqlQuery& q, int first) { return readAt<Company>(q, first); }
Employee readEmployeeAt(const QSqlQuery& q, int first) { return readAt<Employee>(q, first); }
Vehicle readVehicleAt(const QSqlQuery& q, int first) { return readAt<Vehicle>(q, first); }
Employee readEmployeeFrom(EngineStatement& row, int first) { return readRow<Employee>(row, first); }
Vehicle readVehicleFrom(EngineStatement& row, int first) { return readRow<Vehicle>(row, first); }
Employee readEmployeeFrom(const ServerRows& row, int first) { return readRow<Employee>(row, first); }
Vehicle readVehicleFrom(const ServerRows& row, int first) { return readRow<Vehicle>(row, first); }

QVariantList storedValues(const Employee& e, bool skipNumbered) { return valuesOf(e, skipNumbered); }
QVariantList storedValues(const Vehicle& v, bool skipNumbered) { return valuesOf(v, skipNumbered); }

} // namespace kilvara::store
