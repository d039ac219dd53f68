/*
 * Writes and reads the records of an import through a StatementCache, so each statement text is
 * prepared once per writer. Inserts build their text once per record type and bind each stored
 * value straight to SQLite when they can, otherwise passing storedValues through the cache. Key
 * lookups, vehicle reads and updates build their texts and run them through the cache's driver
 * queries. Ids returned are narrowed to 32 bits.
 */
#include "importwrites.h"

#include "layouts.h"
#include "rowmapping.h"
#include "storedvalue.h"

#include <QStringList>

#include <type_traits>

namespace kilvara::store {

namespace {

QString insertStatement(const char* record)
{
    const int n = columnCount(record) - 1; // the numbered column is left out
    // The first "?" plus n-1 copies of ", ?" give n placeholders: with 6 columns n is 5 and the
    // text ends "VALUES (?, ?, ?, ?, ?)".
    return QStringLiteral("INSERT INTO ") + QLatin1String(record) + QLatin1Char(' ') + insertColumns(record, true) +
           QStringLiteral(" VALUES (?") + QStringLiteral(", ?").repeated(n - 1) + QLatin1Char(')');
}

// Binds the stored value of every column but the numbered one, as
// storedValues gives them, straight to SQLite: no variant and no copy of
// each value. The texts stay where they are, in the record and in `dates`,
// until the statement has run.
template <class R>
bool bindStored(EngineStatement& statement, const R& r, const std::vector<Column<R>>& columns,
                std::vector<std::string>& dates)
{
    statement.reset();
    dates.clear();
    // Reserving one string per column means emplace_back never reallocates; a reallocation could
    // move the strings' bytes and leave earlier bound views pointing at freed memory.
    dates.reserve(columns.size()); // never moved while bound
    int at = 0;
    for (const Column<R>& c : columns) {
        // The numbered column is skipped, so `at` counts only bound columns and matches the
        // placeholders of insertStatement.
        if (c.autoIncrement)
            continue;
        ++at;
        const bool bound = std::visit(
            [&](auto member) {
                const auto& field = r.*member;
                using T = std::decay_t<decltype(field)>;
                // bool and Money are bound as whole numbers through storedInteger, dates as ISO
                // text kept in `dates`, std::string in place from the record, and any other member
                // type as a 64-bit integer.
                if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, Money>)
                    return statement.bind(at, qint64(storedInteger(field)));
                else if constexpr (std::is_same_v<T, Date>)
                    return statement.bind(at, std::string_view(dates.emplace_back(field.toIso())));
                else if constexpr (std::is_same_v<T, std::string>)
                    return statement.bind(at, std::string_view(field));
                else
                    return statement.bind(at, qint64(field));
            },
            c.member);
        // The first refusal stops binding; the caller then falls back to the cache's insert.
        if (!bound)
            return false;
    }
    return true;
}

} // namespace

template <class R>
qint32 ImportWriter::insertRecord(const QString& sql, const R& r, const std::vector<Column<R>>& columns)
{
    EngineStatement* statement = m_statements.engine(sql);
    // `dates` lives in this frame until insert has run, as the bound views require.
    std::vector<std::string> dates;
    if (statement && bindStored(*statement, r, columns, dates))
        return static_cast<qint32>(statement->insert());
    // The cache's insert binds the variants on the engine statement itself or runs them through
    // the driver.
    return static_cast<qint32>(m_statements.insert(sql, storedValues(r, true)));
}

namespace {

// "SELECT number, EmployeeNumber, key FROM table WHERE " + condition.
QString keysStatement(const TableLayout& table, const QString& keyField, const char* condition)
{
    // Column 0 is the number, 1 EmployeeNumber and 2 the key, the order keyedRecord reads.
    return QStringLiteral("SELECT ") + quoteName(table.autoIncrementField()->name) +
           QStringLiteral(", EmployeeNumber, ") + quoteName(table.field(keyField)->name) + QStringLiteral(" FROM ") +
           quoteName(table.name) + QStringLiteral(" WHERE ") + QLatin1String(condition);
}

KeyedRecord keyedRecord(const QSqlQuery& q)
{
    // The key is kept as the driver's variant, whatever the key field's type.
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2)};
}

} // namespace

std::vector<KeyedRecord> readCompanyKeys(Connection& db, const TableLayout& table, const QString& keyField,
                                         qint32 companyNumber)
{
    // This goes straight to the connection, not the cache, so each call prepares a new query; rows
    // come in order of their number.
    QSqlQuery q = db.select(keysStatement(table, keyField, "CompanyNumber = ? ORDER BY ") +
                                quoteName(table.autoIncrementField()->name),
                            {companyNumber});
    std::vector<KeyedRecord> keys;
    while (q.next())
        keys.push_back(keyedRecord(q));
    return keys;
}

std::optional<KeyedRecord> ImportWriter::readKey(const TableLayout& table, const QString& keyField, qint32 number)
{
    const QString condition = quoteName(table.autoIncrementField()->name) + QStringLiteral(" = ?");
    // The text is the same for a given table and key field, so the cache reuses one query for each
    // pair.
    QSqlQuery& q = m_statements.run(keysStatement(table, keyField, condition.toLatin1().constData()), {number});
    if (!q.next())
        return std::nullopt;
    const KeyedRecord k = keyedRecord(q);
    // Finishing after the single row leaves the cached query holding no open result between calls.
    q.finish();
    return k;
}

qint32 ImportWriter::insert(const Employee& e)
{
    // The text is built on the first call only and shared by every writer.
    static const QString sql = insertStatement("Employee");
    return insertRecord(sql, e, employeeColumns());
}

qint32 ImportWriter::insert(const Vehicle& v)
{
    static const QString sql = insertStatement("Vehicle");
    return insertRecord(sql, v, vehicleColumns());
}

void ImportWriter::update(const TableLayout& table, const std::vector<FieldValue>& values,
                          const std::vector<qint32>& numbers)
{
    // An empty list returns at once: the text always has at least one "?" in its IN list.
    if (values.empty() || numbers.empty())
        return;
    QStringList sets;
    QVariantList params;
    for (const FieldValue& v : values) {
        sets << quoteName(v.field) + QStringLiteral(" = ?");
        params << v.value;
    }
    // SET values come first, then the numbers, matching the placeholders left to right: 2 fields
    // and 3 numbers give "a = ?, b = ? ... IN (?,?,?)" with 5 values. Each distinct set of fields
    // or count of numbers is a different text and so a separate cached query.
    for (qint32 n : numbers)
        params << n;
    m_statements.run(QStringLiteral("UPDATE ") + quoteName(table.name) + QStringLiteral(" SET ") +
                         sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                         quoteName(table.autoIncrementField()->name) + QStringLiteral(" IN (?") +
                         QStringLiteral(",?").repeated(static_cast<qsizetype>(numbers.size()) - 1) + QLatin1Char(')'),
                     params);
}

std::optional<Vehicle> ImportWriter::readVehicle(qint32 vehicleNumber)
{
    static const QString sql = QStringLiteral("SELECT ") + columnList(QStringLiteral("Vehicle"), "Vehicle") +
                               QStringLiteral(" FROM Vehicle WHERE VehicleNumber = ?");
    // The number is bound to the text built once above, so the cache keeps one query for every
    // call.
    QSqlQuery& q = m_statements.run(sql, {vehicleNumber});
    if (!q.next())
        return std::nullopt;
    Vehicle v = readVehicleAt(q);
    q.finish();
    return v;
}

void ImportWriter::setVehicleDescription(qint32 vehicleNumber, const QString& description)
{
    m_statements.run(QStringLiteral("UPDATE Vehicle SET Description = ? WHERE VehicleNumber = ?"),
                     {description, vehicleNumber});
}

void ImportWriter::writeWorkedOutFields(const Vehicle& v)
{
    // The values follow the placeholders in order: money through storedMoney, day counts as int,
    // and the description converted from its UTF-8 std::string.
    m_statements.run(QStringLiteral("UPDATE Vehicle SET GSTRate = ?, GST = ?, PST = ?, DaysAvailableCur = ?, "
                                    "DaysAvailablePlan = ?, GSTPlan = ?, PSTPlan = ?, Description = ? "
                                    "WHERE VehicleNumber = ?"),
                     {storedMoney(v.GSTRate), storedMoney(v.GST), storedMoney(v.PST), int(v.DaysAvailableCur),
                      int(v.DaysAvailablePlan), storedMoney(v.GSTPlan), storedMoney(v.PSTPlan),
                      QString::fromStdString(v.Description), v.VehicleNumber});
}

} // namespace kilvara::store
