/*
 * Runs statements on the PostgreSQL connection beneath a Qt Connection directly through libpq, to
 * load data with COPY and to read large results without holding them all in memory. serverHandle
 * takes the PGconn out of the Qt driver. bind translates a SQLite-worded statement and numbers its
 * '?' as $1, $2 and so on for libpq's parameter calls. ServerCopy streams COPY data in text format
 * in chunks. ServerRows reads rows either through a server cursor fetched in batches, sending the
 * next fetch before the current batch is read, or in libpq's single-row mode. Both drain the
 * connection's pending results when they end, since libpq runs nothing new while results remain
 * unread.
 */
#include "store/engines/serverhandle.h"

#include "store/engines/dialect.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>

#include <libpq-fe.h>

namespace kilvara::store {

namespace {

[[noreturn]] void refused(Connection& db, const QString& message)
{
    // Each failure here is reported through db.error as a statement error with Doing::Working.
    throw db.error(QSqlError(QStringLiteral("Unable to create query"), message, QSqlError::StatementError),
                   Doing::Working);
}

// Throws unless the result is `wanted`; clears it.
void expect(Connection& db, PGresult* result, ExecStatusType wanted)
{
    const bool done = PQresultStatus(result) == wanted;
    // The message is read before PQclear frees the result, and the result is freed before any
    // throw, so it is released on both paths.
    const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (!done)
        refused(db, message);
}

// A value as text, as the server reads it from the driver's statements
// (whole numbers, texts, dates as texts).
QByteArray textOf(const QVariant& v)
{
    // A null QVariant still yields a text here; bind sends a null pointer for it instead.
    return v.toString().toUtf8();
}

} // namespace

pg_conn* serverHandle(Connection& db)
{
    // A trivial query reaches the driver. Its handle() is a QVariant that holds the PGconn pointer
    // only when the type name says "pg_conn*"; anything else is refused.
    const QSqlQuery probe = db.select(QStringLiteral("SELECT 1"));
    const QVariant handle = probe.driver() ? probe.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        refused(db, QStringLiteral("Not connected to a server."));
    return *static_cast<PGconn* const*>(handle.constData());
}

namespace {

// A statement with its "?" numbered for the server and its values as the
// server's texts of them.
struct Bound {
    QByteArray sql;
    std::vector<QByteArray> values;
    // Points into values, one entry per parameter, with null for SQL NULL; these are the arrays
    // handed to libpq.
    std::vector<const char*> pointers;
    // The number of placeholders numbered in sql, passed to libpq as the parameter count.
    int count = 0;
};

Bound bind(const QString& sql, const QVariantList& params)
{
    const QString text = translateForServer(sql);
    QString numbered;
    numbered.reserve(text.size() + 8);
    bool quoted = false;
    Bound b;
    for (const QChar c : text) {
        // A '?' inside a string literal stays as it is; a doubled '' toggles twice and so leaves
        // the state unchanged.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            numbered += QLatin1Char('$') + QString::number(++b.count);
        else
            numbered += c;
    }
    b.sql = numbered.toUtf8();
    // Reserving to the parameter count keeps push_back from reallocating, so the pointers taken
    // into earlier values stay valid.
    b.values.reserve(static_cast<std::size_t>(params.size()));
    for (const QVariant& v : params) {
        b.values.push_back(textOf(v));
        // libpq sends a null parameter pointer as SQL NULL.
        b.pointers.push_back(v.isNull() ? nullptr : b.values.back().constData());
    }
    return b;
}

// Runs one statement with its values bound; throws the connection's
// EngineError when the server refuses it.
void runBound(Connection& db, PGconn* pg, const QString& sql, const QVariantList& params)
{
    const Bound b = bind(sql, params);
    // Types are left to the server (no type array), and values go as text, as the results come.
    expect(db, PQexecParams(pg, b.sql.constData(), b.count, nullptr, b.pointers.data(), nullptr, nullptr, 0),
           PGRES_COMMAND_OK);
}

} // namespace

ServerCopy::ServerCopy(Connection& db, const QString& copyStatement) : m_db(db), m_pg(serverHandle(db))
{
    // The statement must leave the server waiting for data; m_open is set only after that, so a
    // failed start leaves the destructor nothing to end.
    expect(db, PQexec(m_pg, translateForServer(copyStatement).toUtf8().constData()), PGRES_COPY_IN);
    m_open = true;
}

ServerCopy::~ServerCopy()
{
    if (!m_open)
        return;
    // Ending the copy with an error message makes the server reject the whole COPY, so the rows
    // already sent are dropped; the results are then read off to free the connection.
    PQputCopyEnd(m_pg, "abandoned");
    while (PGresult* result = PQgetResult(m_pg))
        PQclear(result);
}

void ServerCopy::send()
{
    if (PQputCopyData(m_pg, m_data.constData(), static_cast<int>(m_data.size())) != 1)
        refused(m_db, QString::fromUtf8(PQerrorMessage(m_pg)));
    m_data.clear();
}

void appendCopyText(QByteArray& out, std::string_view text)
{
    // These four characters would otherwise read as an escape, a column separator or a row end in
    // COPY text format; a tab becomes the two characters backslash and t.
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

void ServerCopy::addLine(const QByteArray& line)
{
    m_data += line;
    // Lines collect until more than 65,536 bytes are buffered, then go in one send, which bounds
    // memory whatever the row count.
    if (m_data.size() > (1 << 16))
        send();
}

QString ServerCopy::end()
{
    if (!m_open)
        return {};
    m_open = false;
    QString message;
    // Returns the first problem met, or an empty text on success. After a failed last send the
    // copy is ended with an error, so the server keeps none of it.
    if (!m_data.isEmpty() && PQputCopyData(m_pg, m_data.constData(), static_cast<int>(m_data.size())) != 1)
        message = QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
    m_data.clear();
    if (PQputCopyEnd(m_pg, message.isEmpty() ? nullptr : "not sent whole") != 1 && message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
    // Every pending result is read, whatever the message, so the connection is free afterwards.
    while (PGresult* result = PQgetResult(m_pg)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && message.isEmpty())
            message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
    }
    return message;
}

namespace {

// The server's types the driver reads as values of their own (a yes/no
// field reads as its underlying whole number), and the texts.
enum : Oid {
    kBoolOid = 16,
    kNameOid = 19,
    kInt8Oid = 20,
    kInt2Oid = 21,
    kInt4Oid = 23,
    kTextOid = 25,
    kUnknownOid = 705,
    kCharOid = 1042,
    kVarcharOid = 1043,
    kFloat4Oid = 700,
    kFloat8Oid = 701,
    kDateOid = 1082,
    kTimeOid = 1083,
    kNumericOid = 1700,
};

ServerRows::Kind kindOf(Oid type)
{
    // Whole numbers, dates and texts have kinds of their own; booleans, floats, numerics and times
    // fall to Other.
    switch (type) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
        return ServerRows::Kind::Integer;
    case kDateOid:
        return ServerRows::Kind::Date;
    case kNameOid:
    case kTextOid:
    case kUnknownOid:
    case kCharOid:
    case kVarcharOid:
        return ServerRows::Kind::Text;
    default:
        return ServerRows::Kind::Other;
    }
}

} // namespace

ServerRows::ServerRows(Connection& db, const QString& sql, const QVariantList& params, Reading reading)
    : m_db(db), m_pg(serverHandle(db)), m_streamed(reading == Reading::Streamed)
{
    if (m_streamed) {
        const Bound b = bind(sql, params);
        if (PQsendQueryParams(m_pg, b.sql.constData(), b.count, nullptr, b.pointers.data(), nullptr, nullptr, 0) != 1)
            refused(db, QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
        m_open = true;
        // Single-row mode must be set right after the send, before any result is read. If it
        // cannot be set, close() reads off the query before the error is thrown.
        if (PQsetSingleRowMode(m_pg) != 1) {
            close();
            refused(db, QStringLiteral("The server's rows cannot be read one at a time."));
        }
        return;
    }
    // Shared by every ServerRows, the counter gives each cursor a distinct name on the session:
    // rows1, rows2 and so on.
    static int cursors = 0;
    m_name = "rows" + QByteArray::number(++cursors);
    // A cursor declared without WITH HOLD exists only inside a transaction, so the connection must
    // be in one.
    runBound(db, m_pg, QStringLiteral("DECLARE ") + QString::fromLatin1(m_name) +
                           QStringLiteral(" NO SCROLL CURSOR FOR ") + sql,
             params);
    m_open = true;
}

ServerRows::~ServerRows()
{
    try {
        // CLOSE may throw, and a destructor must not, so that error is dropped; both results are
        // freed whatever close did.
        close();
    } catch (...) {
    }
    PQclear(m_batch);
    PQclear(m_next);
}

// Batches large enough that the round trips do not count, small enough that
// memory stays flat whatever the size of the fleet.
constexpr int kBatch = 4000;

void ServerRows::ask()
{
    if (PQsendQuery(m_pg, ("FETCH " + QByteArray::number(kBatch) + " FROM " + m_name).constData()) != 1)
        refused(m_db, QString::fromUtf8(PQerrorMessage(m_pg)).trimmed());
    // At most one FETCH is outstanding; settle collects its results.
    m_asked = true;
}

void ServerRows::settle()
{
    if (!m_asked || m_next)
        return;
    m_asked = false;
    PGresult* batch = nullptr;
    QString message;
    while (PGresult* result = PQgetResult(m_pg)) {
        // The first tuples result becomes the batch; after an error, later results are only freed,
        // keeping the first message.
        if (PQresultStatus(result) == PGRES_TUPLES_OK && !batch && message.isEmpty()) {
            batch = result;
            continue;
        }
        if (message.isEmpty())
            message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        PQclear(result);
    }
    if (!batch || !message.isEmpty()) {
        PQclear(batch);
        refused(m_db, message.isEmpty() ? QString::fromUtf8(PQerrorMessage(m_pg)).trimmed() : message);
    }
    m_next = batch;
    // A batch shorter than kBatch is the last: 9,000 rows come as 4,000, 4,000 and 1,000, and no
    // further FETCH follows.
    m_last = PQntuples(batch) < kBatch;
    learnColumns(batch);
}

void ServerRows::learnColumns(const PGresult* result)
{
    // Only the first result sets the column types, since every result of one query has the same
    // columns.
    if (!m_kinds.empty())
        return;
    const int columns = PQnfields(result);
    for (int i = 0; i < columns; ++i) {
        m_types.push_back(PQftype(result, i));
        m_kinds.push_back(kindOf(m_types.back()));
    }
}

bool ServerRows::nextBatch()
{
    if (!m_open)
        return false;
    // With no batch waiting, a FETCH is sent unless the end was seen, and its answer awaited. With
    // exactly 8,000 rows the third fetch returns none, and this returns false.
    if (!m_next) {
        if (!m_asked && !m_last)
            ask();
        settle();
    }
    PQclear(m_batch);
    m_batch = m_next;
    m_next = nullptr;
    m_row = -1;
    m_rows = m_batch ? PQntuples(m_batch) : 0;
    if (m_rows == 0)
        return false;
    // The next FETCH goes out at once, so the server prepares it while the caller reads this
    // batch.
    if (!m_last && !m_asked)
        ask();
    return true;
}

bool ServerRows::nextRow()
{
    if (m_streamed)
        return nextStreamed();
    // m_row starts at -1 for each batch, so the first call moves it to row 0.
    return ++m_row < m_rows;
}

bool ServerRows::nextStreamed()
{
    PQclear(m_batch);
    m_batch = nullptr;
    m_row = -1;
    if (!m_open)
        return false;
    PGresult* result = PQgetResult(m_pg);
    if (result && PQresultStatus(result) == PGRES_SINGLE_TUPLE) {
        learnColumns(result);
        m_batch = result;
        // Each single-row result holds one row, which becomes the current batch at row 0.
        m_row = 0;
        return true;
    }
    // The end of the rows, or the server's refusal: either way the
    // connection is read to its end before it runs anything else.
    QString message;
    // In single-row mode a final PGRES_TUPLES_OK marks a normal end; any other status carries the
    // server's error.
    if (result && PQresultStatus(result) != PGRES_TUPLES_OK)
        message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    else if (!result)
        message = QString::fromUtf8(PQerrorMessage(m_pg)).trimmed();
    PQclear(result);
    m_open = false;
    while (PGresult* rest = PQgetResult(m_pg))
        PQclear(rest);
    if (!message.isEmpty())
        refused(m_db, message);
    return false;
}

bool ServerRows::isNull(int column) const
{
    // Valid only after nextRow returned true, when m_row names a row of m_batch.
    return PQgetisnull(m_batch, m_row, column) != 0;
}

std::string_view ServerRows::text(int column) const
{
    // A view into the result's memory, valid only until the next row or batch frees it.
    return {PQgetvalue(m_batch, m_row, column), static_cast<std::size_t>(PQgetlength(m_batch, m_row, column))};
}

QVariant ServerRows::driverValue(int column) const
{
    if (isNull(column))
        return QVariant();
    const char* value = PQgetvalue(m_batch, m_row, column);
    const QByteArray bytes = QByteArray::fromRawData(value, PQgetlength(m_batch, m_row, column));
    switch (m_types[static_cast<std::size_t>(column)]) {
    case kBoolOid:
        // The server sends booleans as the text 't' or 'f'.
        return value[0] == 't';
    case kInt2Oid:
    case kInt4Oid:
        return bytes.toInt();
    case kInt8Oid:
        return bytes.toLongLong();
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid: {
        bool ok = false;
        const double d = bytes.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case kDateOid:
        return QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    case kTimeOid:
        return QTime::fromString(QString::fromLatin1(bytes), Qt::ISODate);
    default: // the texts, and as text any other type (the tables hold none)
        return QString::fromUtf8(bytes);
    }
}

void ServerRows::close()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_streamed) {
        // Rows not read are taken in and dropped: the connection is free
        // once the server has sent its last.
        while (PGresult* rest = PQgetResult(m_pg))
            PQclear(rest);
        return;
    }
    // A batch asked for ahead is read and dropped before the cursor closes.
    PQclear(m_next);
    m_next = nullptr;
    settle();
    expect(m_db, PQexec(m_pg, ("CLOSE " + m_name).constData()), PGRES_COMMAND_OK);
}

} // namespace kilvara::store
