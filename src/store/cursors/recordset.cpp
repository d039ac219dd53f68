/*
 * Keeps an in-memory copy of a selection's rows, each tagged with a row identity, and walks them
 * by position. The position can rest on a row just removed, which reads as deleted until the
 * cursor moves. Edits and additions are built in a buffer that records which fields changed.
 * update() writes that buffer straight to the engine and then reads the row back, so the copy
 * matches what is stored. Values pass between the stored QVariant and the program's Value through
 * each column's type code, or through rawValue/rawStored when the code is 0.
 */
#include "store/cursors/recordset.h"

#include "store/engines/dialect.h"
#include "store/schema/schema.h"
#include "store/schema/storedvalue.h"

#include <QSet>
#include <QSqlRecord>

namespace kilvara::store {

namespace {

// Reading for columns with type code 0: null or invalid becomes monostate, the four integer kinds
// become int64, a double stays a double, and anything else becomes its text. For example, a
// qlonglong 7 reads as int64 7.
Value rawValue(const QVariant& raw)
{
    if (raw.isNull() || !raw.isValid())
        return std::monostate{};
    switch (raw.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong: // the server's driver reads positive 64-bit numbers so
    case QMetaType::Int:
    case QMetaType::UInt:
        return static_cast<std::int64_t>(raw.toLongLong());
    case QMetaType::Double:
        return raw.toDouble();
    default:
        return raw.toString().toStdString();
    }
}

// The reverse of rawValue for type-0 columns. monostate becomes an invalid (null) QVariant; Money,
// Date and the remaining alternative go through the stored* helpers.
QVariant rawStored(const Value& v)
{
    return std::visit(
        [](const auto& x) -> QVariant {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return QVariant();
            else if constexpr (std::is_same_v<T, std::string>)
                return QString::fromStdString(x);
            else if constexpr (std::is_same_v<T, double>)
                return x;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return static_cast<qlonglong>(x);
            else if constexpr (std::is_same_v<T, Money>)
                return storedMoney(x);
            else if constexpr (std::is_same_v<T, Date>)
                return storedDate(x);
            else
                return storedBool(x);
        },
        v);
}

// Comparison used by findFirst. Two strings match case-blind, so "ford" finds "Ford". Other values
// match only through variant ==, so int64 5 and double 5.0 differ because they are different
// alternatives.
bool sameValue(const Value& a, const Value& b)
{
    if (isNull(a) || isNull(b))
        return false; // a null matches nothing, as in SQL
    const auto* sa = std::get_if<std::string>(&a);
    const auto* sb = std::get_if<std::string>(&b);
    if (sa && sb)
        return QString::fromStdString(*sa).compare(QString::fromStdString(*sb), Qt::CaseInsensitive) == 0;
    return a == b;
}

// The layout type of a column of a selection, found by its name in the
// stored tables; 0 when no table has such a field.
int typeByName(const QString& name, int* size)
{
    // The tables are tried in this order, so a field name present in two of them takes the first
    // table's type and size.
    for (const char* t : {"Company", "Employee", "Vehicle"})
        if (const FieldDef* f = layoutOf(QString::fromLatin1(t))->field(name)) {
            *size = f->size;
            return f->type;
        }
    *size = 0;
    return 0;
}

} // namespace

Recordset Recordset::openTable(Connection& c, const QString& table, const QString& where, const QVariantList& params,
                               const QString& orderBy)
{
    // The name is matched case-blind against the stored tables, and the cursor keeps the stored
    // spelling.
    const QString stored = c.findTable(table);
    if (stored.isEmpty())
        throw engineError(engine::kTableNotFound, table);
    Recordset rs;
    rs.m_conn = &c;
    rs.m_table = stored;
    const TableLayout* layout = layoutOf(stored);
    for (const auto& col : c.columns(stored)) {
        const FieldDef* f = layout ? layout->field(col.name) : nullptr;
        const StoredType st = storedTypeOf(col.declaredType);
        rs.m_index.insert(col.name.toLower(), static_cast<int>(rs.m_names.size()));
        rs.m_names << col.name;
        // A field known to the layout takes its layout type and size; any other column takes them
        // from its declared SQL type.
        rs.m_types.push_back(f ? f->type : st.type);
        rs.m_sizes.push_back(f ? f->size : st.size);
        if (f && f->autoIncrement)
            rs.m_autoIndex = static_cast<int>(rs.m_names.size()) - 1;
    }
    rs.m_rowKey = rowKey(layout, c.engine());
    // When the row key is one of the fields itself, its position is kept so update() can take a
    // new row's key from the value given for it.
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (quoteName(rs.m_names[i]).compare(rs.m_rowKey, Qt::CaseInsensitive) == 0)
            rs.m_keyIndex = i;
    // The key comes first, so column 0 of each result row is its identity and the fields start at
    // column 1, which is load()'s offset.
    QString sql = QStringLiteral("SELECT %1, * FROM %2").arg(rs.m_rowKey, quoteName(stored));
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!orderBy.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    rs.m_sql = sql;
    rs.m_params = params;
    rs.load(sql, params, true);
    return rs;
}

Recordset Recordset::openQuery(Connection& c, const QString& sql, const QVariantList& params)
{
    Recordset rs;
    rs.m_conn = &c;
    rs.m_sql = sql;
    rs.m_params = params;
    rs.load(sql, params, false);
    return rs;
}

// For a table cursor, names and types were already set by openTable, so only the rows are read
// here. For a query cursor they come from the result's record. With no key column, rows are
// numbered 1, 2, 3 in result order, so a query's bookmarks hold only until the next load.
void Recordset::load(const QString& sql, const QVariantList& params, bool withRowId)
{
    QSqlQuery q = m_conn->select(sql, params);
    const int offset = withRowId ? 1 : 0;
    if (!withRowId) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            int size = 0;
            const QString name = rec.fieldName(i);
            m_index.insert(name.toLower(), i);
            m_names << name;
            m_types.push_back(typeByName(name, &size));
            m_sizes.push_back(size);
        }
    }
    const int n = static_cast<int>(m_names.size());
    m_rows.clear();
    qint64 counter = 0;
    while (q.next()) {
        Row r;
        r.rowid = withRowId ? q.value(0).toLongLong() : ++counter;
        r.values.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            r.values.push_back(q.value(i + offset));
        m_rows.push_back(std::move(r));
    }
    // Any edit in progress and any deleted-row state are dropped along with the old rows.
    m_pos = m_rows.empty() ? -1 : 0;
    m_onDeleted = false;
    m_mode = EditMode::None;
}

void Recordset::requery()
{
    checkOpen();
    // Only a cursor opened by openTable has a table name, and only its SQL begins with the key
    // column.
    load(m_sql, m_params, isUpdatable());
}

void Recordset::checkOpen() const
{
    if (!m_conn)
        throw engineError(engine::kNoCurrentRecord);
}

bool Recordset::bof() const
{
    // While the position rests on a removed row, bof and eof are both false unless no rows remain.
    // For example, after removing the last of 3 rows, m_pos is 2 (equal to the count) but eof
    // stays false until moveNext.
    return m_rows.empty() || (!m_onDeleted && m_pos < 0);
}

bool Recordset::eof() const
{
    return m_rows.empty() || (!m_onDeleted && m_pos >= recordCount());
}

bool Recordset::hasCurrent() const
{
    return !m_onDeleted && m_pos >= 0 && m_pos < recordCount();
}

int Recordset::absolutePosition() const
{
    return hasCurrent() ? m_pos : -1;
}

// Moving always abandons an unfinished edit or addition without writing it.
void Recordset::setAbsolutePosition(int pos)
{
    if (pos < 0 || pos >= recordCount())
        throw engineError(engine::kNoCurrentRecord);
    m_mode = EditMode::None;
    m_onDeleted = false;
    m_pos = pos;
}

void Recordset::moveFirst()
{
    m_mode = EditMode::None;
    m_onDeleted = false;
    m_pos = m_rows.empty() ? -1 : 0;
}

void Recordset::moveLast()
{
    m_mode = EditMode::None;
    m_onDeleted = false;
    m_pos = recordCount() - 1;
}

// After remove(), m_pos already indexes the row that followed, so clearing the flag is the whole
// move. Otherwise the position stops at recordCount(), just past the last row.
void Recordset::moveNext()
{
    m_mode = EditMode::None;
    if (m_onDeleted)
        m_onDeleted = false;
    else if (m_pos < recordCount())
        ++m_pos;
}

// From a removed row, the step back lands on the row before it. The final clamp puts any position
// beyond the rows onto the last one.
void Recordset::movePrevious()
{
    m_mode = EditMode::None;
    if (m_onDeleted) {
        m_onDeleted = false;
        --m_pos;
    } else if (m_pos >= 0) {
        --m_pos;
    }
    if (m_pos >= recordCount())
        m_pos = recordCount() - 1;
}

// The engine evaluates the condition and returns only keys. The cursor's own rows are then scanned
// in order, so the first match in cursor order wins, and matching rows that are not in the cursor
// are ignored.
bool Recordset::findFirstWhere(const QString& condition, const QVariantList& params)
{
    if (!isUpdatable())
        throw engineError(engine::kOther, QStringLiteral("A condition can be searched only in a table cursor."));
    QSet<qint64> hits;
    QSqlQuery q = m_conn->select(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(m_rowKey, quoteName(m_table), condition), params);
    while (q.next())
        hits.insert(q.value(0).toLongLong());
    for (int i = 0; i < recordCount(); ++i)
        if (hits.contains(m_rows[static_cast<std::size_t>(i)].rowid)) {
            setAbsolutePosition(i);
            m_noMatch = false;
            return true;
        }
    m_noMatch = true;
    return false;
}

bool Recordset::findFirst(const QString& field, const Value& value)
{
    const int idx = indexOrThrow(field);
    const int type = m_types[static_cast<std::size_t>(idx)];
    // The target goes through the column's stored form first, so it is compared in the same shape
    // as the values read from the rows.
    const Value target = type ? fromStored(type, toStored(type, value)) : value;
    for (int i = 0; i < recordCount(); ++i) {
        const QVariant& raw = m_rows[static_cast<std::size_t>(i)].values[static_cast<std::size_t>(idx)];
        if (sameValue(type ? fromStored(type, raw) : rawValue(raw), target)) {
            setAbsolutePosition(i);
            m_noMatch = false;
            return true;
        }
    }
    m_noMatch = true;
    return false;
}

Recordset::Bookmark Recordset::bookmark() const
{
    // This is the row key. During an edit it is the buffer's key, which is 0 for a row being
    // added.
    return currentRow().rowid;
}

void Recordset::setBookmark(Bookmark b)
{
    for (int i = 0; i < recordCount(); ++i)
        if (m_rows[static_cast<std::size_t>(i)].rowid == b) {
            setAbsolutePosition(i);
            return;
        }
    // The search is linear. A key no longer among the rows is reported as a deleted record.
    throw engineError(engine::kRecordDeleted);
}

int Recordset::fieldIndex(const QString& name) const
{
    return m_index.value(name.toLower(), -1);
}

// The cache is keyed by pointer identity. names is used only on the first call for a key; later
// calls with that key return the cached positions.
const std::vector<int>& Recordset::fieldMap(const void* key, const QStringList& names) const
{
    for (const auto& [k, map] : m_maps)
        if (k == key)
            return map;
    std::vector<int> map;
    for (const QString& n : names)
        map.push_back(fieldIndex(n));
    m_maps.emplace_back(key, std::move(map));
    return m_maps.back().second;
}

int Recordset::indexOrThrow(const QString& field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw engineError(engine::kItemNotFound, field);
    return i;
}

const Recordset::Row& Recordset::currentRow() const
{
    // While editing or adding, reads see the buffer, so values just set are returned before
    // update().
    if (m_mode != EditMode::None)
        return m_buffer;
    if (m_onDeleted)
        throw engineError(engine::kRecordDeleted);
    if (!hasCurrent())
        throw engineError(engine::kNoCurrentRecord);
    return m_rows[static_cast<std::size_t>(m_pos)];
}

QVariant Recordset::storedValue(int index) const
{
    return currentRow().values.at(static_cast<std::size_t>(index));
}

Value Recordset::value(int index) const
{
    const int type = m_types.at(static_cast<std::size_t>(index));
    const QVariant raw = storedValue(index);
    return type ? fromStored(type, raw) : rawValue(raw);
}

Value Recordset::valueAt(int row, int index) const
{
    const int type = m_types.at(static_cast<std::size_t>(index));
    const QVariant& raw = m_rows.at(static_cast<std::size_t>(row)).values.at(static_cast<std::size_t>(index));
    return type ? fromStored(type, raw) : rawValue(raw);
}

Value Recordset::value(const QString& field) const
{
    return value(indexOrThrow(field));
}

void Recordset::setValue(const QString& field, const Value& v)
{
    const int idx = indexOrThrow(field);
    const int type = m_types[static_cast<std::size_t>(idx)];
    const int size = m_sizes[static_cast<std::size_t>(idx)];
    const QVariant stored = type ? toStored(type, v) : rawStored(v);
    // The limit counts characters. With size 20, a 21-character text throws kFieldTooSmall and the
    // buffer is left unchanged.
    if (type == kText && size > 0 && stored.toString().size() > size)
        throw engineError(engine::kFieldTooSmall, m_names[idx]);
    setStoredValue(idx, stored);
}

void Recordset::setStoredValue(int index, const QVariant& v)
{
    if (m_mode == EditMode::None)
        throw engineError(engine::kUpdateWithoutEdit);
    // The auto-numbered field may be set only while adding. m_changed marks which fields update()
    // puts in its SET list.
    if (index == m_autoIndex && m_mode == EditMode::Edit)
        throw engineError(engine::kFieldNotUpdatable, m_names[index]);
    m_buffer.values.at(static_cast<std::size_t>(index)) = v;
    m_changed[static_cast<std::size_t>(index)] = true;
}

void Recordset::edit()
{
    if (!isUpdatable())
        throw engineError(engine::kFieldNotUpdatable, m_names.value(0));
    // The mode is cleared first so that currentRow() copies the cursor's row rather than a buffer
    // left from an earlier edit.
    m_mode = EditMode::None;
    m_buffer = currentRow();
    m_changed.assign(m_names.size(), false);
    m_mode = EditMode::Edit;
}

void Recordset::addNew()
{
    if (!isUpdatable())
        throw engineError(engine::kFieldNotUpdatable, m_names.value(0));
    m_buffer = Row{};
    const TableLayout* layout = layoutOf(m_table);
    for (int i = 0; i < fieldCount(); ++i) {
        // A new row starts with the defaults the table gives.
        const FieldDef* f = layout ? layout->field(m_names[i]) : nullptr;
        QVariant def;
        // Text and memo fields start empty and other layout fields start at 0. Dates, the
        // auto-number and fields unknown to the layout start null.
        if (f && !f->autoIncrement && f->type != kDate)
            def = (f->type == kText || f->type == kMemo) ? QVariant(QString()) : QVariant(0);
        m_buffer.values.push_back(def);
    }
    m_changed.assign(m_names.size(), false);
    m_mode = EditMode::Add;
}

void Recordset::cancelUpdate()
{
    m_mode = EditMode::None;
}

// A row that is gone comes back with key 0 and no values, which update() reads as deleted. SELECT
// * without the key keeps the values aligned with the field positions.
Recordset::Row Recordset::readRow(qint64 rowid)
{
    Row r;
    QSqlQuery q = m_conn->select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quoteName(m_table), m_rowKey), {rowid});
    if (!q.next())
        return r;
    r.rowid = rowid;
    for (int i = 0; i < fieldCount(); ++i)
        r.values.push_back(q.value(i));
    return r;
}

Recordset::Bookmark Recordset::update()
{
    if (m_mode == EditMode::None)
        throw engineError(engine::kUpdateWithoutEdit);
    const EditMode mode = m_mode;
    m_mode = EditMode::None;
    QStringList cols;
    QVariantList params;
    if (mode == EditMode::Add) {
        QStringList marks;
        for (int i = 0; i < fieldCount(); ++i) {
            const QVariant& v = m_buffer.values[static_cast<std::size_t>(i)];
            // A null auto-number is left out of the INSERT so the engine numbers the row. A number
            // given by the caller makes keepRecordNumbersAbove run, so later engine numbers stay
            // above it.
            if (i == m_autoIndex && v.isNull())
                continue; // numbered by the engine
            cols << quoteName(m_names[i]);
            marks << QStringLiteral("?");
            params << v;
        }
        m_conn->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteName(m_table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        params);
        const QVariant givenNumber =
            m_autoIndex >= 0 ? m_buffer.values[static_cast<std::size_t>(m_autoIndex)] : QVariant();
        if (!givenNumber.isNull())
            m_conn->keepRecordNumbersAbove(m_table);
        // The row's key: the engine's, or on the server the key field's value when it was given.
        const QVariant givenKey = m_keyIndex >= 0 ? m_buffer.values[static_cast<std::size_t>(m_keyIndex)] : QVariant();
        const qint64 rowid = givenKey.isNull() ? m_conn->lastInsertRowId() : givenKey.toLongLong();
        // The new row is appended at the end. A cursor that was past the last row stays past it,
        // so the new row becomes current only through setBookmark(lastModified()).
        const bool atEnd = m_pos >= recordCount();
        m_rows.push_back(readRow(rowid));
        if (atEnd && !m_onDeleted)
            m_pos = recordCount();
        m_lastModified = rowid;
        return rowid;
    }

    const Row& original = m_rows[static_cast<std::size_t>(m_pos)];
    QStringList checks;
    QVariantList checkParams;
    // Only changed fields are set, but every field is checked against the value first read. IS
    // also matches nulls. Params are bound in the order SET values, key, check values.
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_changed[static_cast<std::size_t>(i)]) {
            cols << quoteName(m_names[i]) + QStringLiteral(" = ?");
            params << m_buffer.values[static_cast<std::size_t>(i)];
        }
        // Text as it was to the letter; the server has collations for text only.
        const int type = m_types[static_cast<std::size_t>(i)];
        const bool text = type == kText || type == kMemo;
        checks << quoteName(m_names[i]) +
                      (text || m_conn->engine() == Engine::SQLite ? QStringLiteral(" IS ? COLLATE BINARY")
                                                                   : QStringLiteral(" IS ?"));
        checkParams << original.values[static_cast<std::size_t>(i)];
    }
    const qint64 rowid = original.rowid;
    m_lastModified = rowid;
    // With nothing changed no statement runs, yet lastModified still names the row.
    if (cols.isEmpty())
        return rowid;
    params << rowid << checkParams;
    const int n = m_conn->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                                      .arg(quoteName(m_table), cols.join(QStringLiteral(", ")), m_rowKey,
                                           checks.join(QStringLiteral(" AND "))),
                                  params);
    // The row is read back either way. If it is gone, it leaves the cursor and the position rests
    // on it as deleted. Otherwise the cursor takes the stored row, and if zero rows were affected,
    // another user's change is what the cursor now shows.
    Row now = readRow(rowid);
    if (now.rowid == 0) {
        // Deleted by another user meanwhile.
        m_rows.erase(m_rows.begin() + m_pos);
        m_onDeleted = true;
        throw engineError(engine::kRecordDeleted);
    }
    m_rows[static_cast<std::size_t>(m_pos)] = std::move(now);
    if (n == 0)
        throw engineError(engine::kChangedByOther);
    return rowid;
}

void Recordset::remove()
{
    if (!isUpdatable())
        throw engineError(engine::kFieldNotUpdatable, m_names.value(0));
    m_mode = EditMode::None;
    // The DELETE runs before the copy changes, so if it throws, the cursor keeps the row and its
    // position.
    const Row& r = currentRow();
    m_conn->execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteName(m_table), m_rowKey), {r.rowid});
    m_rows.erase(m_rows.begin() + m_pos);
    m_onDeleted = true;
}

} // namespace kilvara::store
