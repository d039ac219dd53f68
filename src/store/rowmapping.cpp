#include "rowmapping.h"

#include "layouts.h"
#include "schema.h"

namespace kilvara::store {

namespace {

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

template <class R>
R readRecord(const Recordset& rs, const std::vector<Column<R>>& cols)
{
    R rec;
    const std::vector<int>& map = rs.fieldMap(&cols, namesOf(cols));
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const auto& c = cols[i];
        const int idx = map[i];
        if (idx < 0)
            continue;
        const Value v = rs.value(idx);
        std::visit(
            [&](auto member) {
                auto& field = rec.*member;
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
            c.member);
    }
    return rec;
}

template <class R>
void writeRecordImpl(Recordset& rs, const R& rec, const std::vector<Column<R>>& cols)
{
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
                if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int16_t>)
                    rs.setValue(name, Value(static_cast<std::int64_t>(field)));
                else
                    rs.setValue(name, Value(field));
            },
            c.member);
    }
}

} // namespace

Company readCompany(const Recordset& rs) { return readRecord(rs, companyColumns()); }
Employee readEmployee(const Recordset& rs) { return readRecord(rs, employeeColumns()); }
Vehicle readVehicle(const Recordset& rs) { return readRecord(rs, vehicleColumns()); }

void writeRecord(Recordset& rs, const Company& c) { writeRecordImpl(rs, c, companyColumns()); }
void writeRecord(Recordset& rs, const Employee& e) { writeRecordImpl(rs, e, employeeColumns()); }
void writeRecord(Recordset& rs, const Vehicle& v) { writeRecordImpl(rs, v, vehicleColumns()); }

} // namespace kilvara::store
