#include "store/queries/importwrites.h"

#include "store/schema/layouts.h"
#include "store/schema/rowmapping.h"
#include "store/engines/serverhandle.h"
#include "store/schema/storedvalue.h"

#include <QStringList>

#include <type_traits>
#include <utility>

namespace kilvara::store {

namespace {

QString insertStatement(const char* record)
{
    const int n = columnCount(record) - 1; // the numbered column is left out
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
    dates.reserve(columns.size()); // never moved while bound
    int at = 0;
    for (const Column<R>& c : columns) {
        if (c.autoIncrement)
            continue;
        ++at;
        const bool bound = std::visit(
            [&](auto member) {
                const auto& field = r.*member;
                using T = std::decay_t<decltype(field)>;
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
        if (!bound)
            return false;
    }
    return true;
}

} // namespace

namespace {

// New records wait on a server until this many have come.
constexpr std::size_t kWaitingRecords = 2000;

void setNumber(Employee& e, qint32 number) { e.EmployeeNumber = number; }
void setNumber(Vehicle& v, qint32 number) { v.VehicleNumber = number; }
const std::vector<Column<Employee>>& columnsOf(const Employee&) { return employeeColumns(); }
const std::vector<Column<Vehicle>>& columnsOf(const Vehicle&) { return vehicleColumns(); }

// A record as one line of COPY's text form, every column as storedValues
// gives it (and as bindStored binds it): whole numbers, yes/no and amounts
// as whole numbers, dates as ISO texts, texts escaped. No value of a record
// is null.
template <class R>
const QByteArray& copyLine(const R& r, QByteArray& line)
{
    line.clear();
    bool first = true;
    for (const Column<R>& c : columnsOf(r)) {
        if (!first)
            line += '\t';
        first = false;
        std::visit(
            [&](auto member) {
                const auto& field = r.*member;
                using T = std::decay_t<decltype(field)>;
                if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, Money>)
                    line += QByteArray::number(qint64(storedInteger(field)));
                else if constexpr (std::is_same_v<T, Date>)
                    line += field.toIso();
                else if constexpr (std::is_same_v<T, std::string>)
                    appendCopyText(line, field);
                else
                    line += QByteArray::number(qint64(field));
            },
            c.member);
    }
    line += '\n';
    return line;
}

// "INSERT INTO record (every column) VALUES (?, ...)".
QString insertNumberedStatement(const char* record)
{
    return QStringLiteral("INSERT INTO ") + QLatin1String(record) + QLatin1Char(' ') + insertColumns(record, false) +
           QStringLiteral(" VALUES (?") + QStringLiteral(", ?").repeated(columnCount(record) - 1) + QLatin1Char(')');
}

} // namespace

template <class R>
qint32 ImportWriter::insertRecord(const char* record, const QString& sql, const R& r,
                                  const std::vector<Column<R>>& columns)
{
    if (m_db.engine() == Engine::PostgreSQL) {
        return addWaiting(record, r);
    }
    EngineStatement* statement = m_statements.engine(sql);
    std::vector<std::string> dates;
    if (statement && bindStored(*statement, r, columns, dates))
        return static_cast<qint32>(statement->insert());
    return static_cast<qint32>(m_statements.insert(sql, storedValues(r, true)));
}

ImportWriter::ImportWriter(Connection& db) : m_db(db), m_statements(db) {}

ImportWriter::~ImportWriter()
{
    if (!m_copy)
        return;
    // Left while rows were being copied in: none of them is written, and
    // the transaction stays usable.
    m_db.setOpenWork({});
    m_copy.reset();
    try {
        m_db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT waiting_rows"));
        m_db.execute(QStringLiteral("RELEASE SAVEPOINT waiting_rows"));
    } catch (const EngineError&) {
    }
}

qint32 ImportWriter::addWaiting(const char* record, WaitingRecord r)
{
    if (m_waiting.record != record) {
        flush();
        m_waiting.record = record;
    }
    const qint32 number = nextNumber(QLatin1String(record));
    std::visit([number](auto& one) { setNumber(one, number); }, r);
    m_waiting.rows.push_back(std::move(r));
    if (m_waiting.rows.size() >= kWaitingRecords)
        flush();
    else if (m_db.transactionDepth() > 0)
        // The server takes in each record while the next line is read; the
        // last one waits, since its description may still be set.
        sendWaiting(m_waiting.rows.size() - 1);
    return number;
}

// Copies the waiting rows up to `upTo` in, in a savepoint of their own (a
// refused copy leaves the transaction usable). The copy stays open until
// flush, or until anything else runs on the connection.
void ImportWriter::sendWaiting(std::size_t upTo)
{
    if (m_waiting.refused || m_waiting.sent >= upTo)
        return;
    if (!m_copy) {
        const char* record = m_waiting.record;
        m_db.execute(QStringLiteral("SAVEPOINT waiting_rows"));
        try {
            m_copy = std::make_unique<ServerCopy>(m_db, QStringLiteral("COPY ") + QLatin1String(record) +
                                                            QLatin1Char(' ') + insertColumns(record, false) +
                                                            QStringLiteral(" FROM STDIN"));
        } catch (const EngineError&) {
            m_db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT waiting_rows"));
            m_db.execute(QStringLiteral("RELEASE SAVEPOINT waiting_rows"));
            m_waiting.refused = true;
            return;
        }
        m_db.setOpenWork([this] { endCopy(); });
    }
    try {
        while (m_waiting.sent < upTo)
            std::visit([this](const auto& one) { m_copy->addLine(copyLine(one, m_line)); },
                       m_waiting.rows[m_waiting.sent++]);
    } catch (const EngineError&) {
        endCopy(); // the rows of the copy are then written one at a time
    }
}

// Ends the copy under way: its rows are written, or none of them is and
// they are written one at a time when the others are.
void ImportWriter::endCopy()
{
    m_db.setOpenWork({});
    const QString why = m_copy->end();
    m_copy.reset();
    if (why.isEmpty()) {
        m_db.execute(QStringLiteral("RELEASE SAVEPOINT waiting_rows"));
        m_waiting.written = m_waiting.sent;
        return;
    }
    m_waiting.refused = true;
    m_db.execute(QStringLiteral("ROLLBACK TO SAVEPOINT waiting_rows"));
    m_db.execute(QStringLiteral("RELEASE SAVEPOINT waiting_rows"));
}

// The next number of the table's sequence; they are taken from the server
// many at a time. Writers follow one another (the schema's write lock), so
// no other user takes numbers meanwhile.
qint32 ImportWriter::nextNumber(const QString& table)
{
    Numbers& n = m_numbers[table];
    if (n.sequence.isEmpty()) {
        QSqlQuery q = m_db.select(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"),
                                  {quoteName(table.toLower()), layoutOf(table)->autoIncrementField()->name.toLower()});
        if (!q.next() || q.value(0).isNull())
            throw EngineError(3000, QStringLiteral("The table %1 numbers no records.").arg(table));
        n.sequence = q.value(0).toString();
    }
    if (n.used == n.given.size()) {
        n.given.clear();
        n.used = 0;
        QSqlQuery q = m_db.select(QStringLiteral("SELECT nextval(CAST(? AS regclass)) FROM generate_series(1, ?)"),
                                  {n.sequence, int(kWaitingRecords)});
        while (q.next())
            n.given.push_back(q.value(0).toLongLong());
    }
    return static_cast<qint32>(n.given.at(n.used++));
}

void ImportWriter::flush()
{
    if (m_waiting.rows.empty())
        return;
    {
        std::optional<UnitOfWork> together; // the copy's savepoint needs a transaction
        if (m_db.transactionDepth() == 0)
            together.emplace(m_db);
        sendWaiting(m_waiting.rows.size());
        if (m_copy)
            endCopy();
        if (together)
            together->commit();
    }
    const Waiting w = std::exchange(m_waiting, {});
    ++m_flushes;
    if (!w.refused)
        return;
    // One at a time, as each line alone writes it: the one refused is told,
    // those before it stay written.
    const QString one = insertNumberedStatement(w.record);
    for (std::size_t i = w.written; i < w.rows.size(); ++i) {
        try {
            UnitOfWork alone(m_db);
            m_statements.run(one, std::visit([](const auto& r) { return storedValues(r, false); }, w.rows[i]));
            alone.commit();
        } catch (const EngineError& e) {
            throw WaitingRecordRefused{i, e};
        }
    }
}

void ImportWriter::finish()
{
    flush();
    for (auto& [table, n] : m_numbers) {
        if (n.used > 0 && n.used < n.given.size())
            m_db.select(QStringLiteral("SELECT setval(CAST(? AS regclass), ?)"), {n.sequence, n.given[n.used - 1]});
        n.given.clear();
        n.used = 0;
    }
}

namespace {

// "SELECT number, EmployeeNumber, key FROM table WHERE " + condition.
QString keysStatement(const TableLayout& table, const QString& keyField, const char* condition)
{
    return QStringLiteral("SELECT ") + quoteName(table.autoIncrementField()->name) +
           QStringLiteral(", EmployeeNumber, ") + quoteName(table.field(keyField)->name) + QStringLiteral(" FROM ") +
           quoteName(table.name) + QStringLiteral(" WHERE ") + QLatin1String(condition);
}

KeyedRecord keyedRecord(const QSqlQuery& q)
{
    return {q.value(0).toInt(), q.value(1).toInt(), q.value(2)};
}

} // namespace

void forEachCompanyKey(Connection& db, const TableLayout& table, const QString& keyField, qint32 companyNumber,
                       const std::function<void(const KeyedRecord&)>& each)
{
    QSqlQuery q = db.select(keysStatement(table, keyField, "CompanyNumber = ? ORDER BY ") +
                                quoteName(table.autoIncrementField()->name),
                            {companyNumber});
    while (q.next())
        each(keyedRecord(q));
}

qint64 countCompanyRecords(Connection& db, const TableLayout& table, qint32 companyNumber)
{
    QSqlQuery q = db.select(QStringLiteral("SELECT count(*) FROM ") + quoteName(table.name) +
                                QStringLiteral(" WHERE CompanyNumber = ?"),
                            {companyNumber});
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::optional<KeyedRecord> ImportWriter::readKey(const TableLayout& table, const QString& keyField, qint32 number)
{
    flush();
    const QString condition = quoteName(table.autoIncrementField()->name) + QStringLiteral(" = ?");
    QSqlQuery& q = m_statements.run(keysStatement(table, keyField, condition.toLatin1().constData()), {number});
    if (!q.next())
        return std::nullopt;
    const KeyedRecord k = keyedRecord(q);
    q.finish();
    return k;
}

qint32 ImportWriter::insert(const Employee& e)
{
    static const QString sql = insertStatement("Employee");
    return insertRecord("Employee", sql, e, employeeColumns());
}

qint32 ImportWriter::insert(const Vehicle& v)
{
    static const QString sql = insertStatement("Vehicle");
    return insertRecord("Vehicle", sql, v, vehicleColumns());
}

void ImportWriter::update(const TableLayout& table, const std::vector<FieldValue>& values,
                          const std::vector<qint32>& numbers)
{
    if (values.empty() || numbers.empty())
        return;
    flush();
    QStringList sets;
    QVariantList params;
    for (const FieldValue& v : values) {
        sets << quoteName(v.field) + QStringLiteral(" = ?");
        params << v.value;
    }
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
    flush();
    QSqlQuery& q = m_statements.run(sql, {vehicleNumber});
    if (!q.next())
        return std::nullopt;
    Vehicle v = readVehicleAt(q);
    q.finish();
    return v;
}

void ImportWriter::setVehicleDescription(qint32 vehicleNumber, const QString& description)
{
    // A new vehicle that waits gets it before it is written.
    Vehicle* last = m_waiting.rows.empty() ? nullptr : std::get_if<Vehicle>(&m_waiting.rows.back());
    if (last && last->VehicleNumber == vehicleNumber && m_waiting.sent < m_waiting.rows.size()) {
        last->Description = description.toStdString();
        return;
    }
    flush();
    m_statements.run(QStringLiteral("UPDATE Vehicle SET Description = ? WHERE VehicleNumber = ?"),
                     {description, vehicleNumber});
}

void ImportWriter::writeWorkedOutFields(const Vehicle& v)
{
    flush();
    m_statements.run(QStringLiteral("UPDATE Vehicle SET GSTRate = ?, GST = ?, PST = ?, DaysAvailableCur = ?, "
                                    "DaysAvailablePlan = ?, GSTPlan = ?, PSTPlan = ?, Description = ? "
                                    "WHERE VehicleNumber = ?"),
                     {storedMoney(v.GSTRate), storedMoney(v.GST), storedMoney(v.PST), int(v.DaysAvailableCur),
                      int(v.DaysAvailablePlan), storedMoney(v.GSTPlan), storedMoney(v.PSTPlan),
                      QString::fromStdString(v.Description), v.VehicleNumber});
}

} // namespace kilvara::store
