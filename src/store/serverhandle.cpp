/*
 * Reaches the libpq connection under Qt's driver and uses it directly for statements with bound
 * values and for COPY bulk loads. serverHandle gets the handle by asking the driver of a trivial
 * query for it. runOnServer turns each "?" into libpq's numbered "$n" form and sends every value
 * as text. copyToServer streams rows in COPY's text form in chunks, then reads every result the
 * copy left. A refusal at any step is thrown as the connection's error, carrying the server's own
 * message, through refused.
 */
#include "serverhandle.h"

#include "dialect.h"

#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace kilvara::store {

namespace {

// Wraps the server's message in a statement error and throws it as the connection's error for the
// Working step; never returns.
[[noreturn]] void refused(Connection& db, const QString& message)
{
    throw db.error(QSqlError(QStringLiteral("Unable to create query"), message, QSqlError::StatementError),
                   Doing::Working);
}

// Throws unless the result is `wanted`; clears it.
void expect(Connection& db, PGresult* result, ExecStatusType wanted)
{
    // Status and message are both read before PQclear frees the result, since neither can be read
    // from it afterwards.
    const bool done = PQresultStatus(result) == wanted;
    const QString message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    PQclear(result);
    if (!done)
        refused(db, message);
}

// A value as text, as the server reads it from the driver's statements
// (whole numbers, texts, dates as texts).
QByteArray textOf(const QVariant& v)
{
    // Nulls are not handled here: runOnServer passes a null pointer for them and copyToServer
    // writes \N, both before or instead of using this text.
    return v.toString().toUtf8();
}

} // namespace

pg_conn* serverHandle(Connection& db)
{
    // The query runs only so that a driver exists to be asked for its handle; a driver of another
    // engine gives a handle of another type name and is refused below.
    const QSqlQuery probe = db.select(QStringLiteral("SELECT 1"));
    const QVariant handle = probe.driver() ? probe.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        refused(db, QStringLiteral("Not connected to a server."));
    return *static_cast<PGconn* const*>(handle.constData());
}

void runOnServer(Connection& db, const QString& sql, const QVariantList& params)
{
    const QString text = translateForServer(sql);
    QString numbered;
    numbered.reserve(text.size() + 8);
    // `quoted` flips at each single quote, so a "?" inside a literal is kept; a doubled quote
    // flips twice and changes nothing. Example: "UPDATE t SET a = ? WHERE b = 'x?' AND c = ?"
    // becomes "... a = $1 WHERE b = 'x?' AND c = $2", with n = 2.
    bool quoted = false;
    int n = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            numbered += QLatin1Char('$') + QString::number(++n);
        else
            numbered += c;
    }
    // `values` is reserved up front so it does not grow while pointers to its elements' data are
    // being collected in `pointers`.
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    values.reserve(static_cast<std::size_t>(params.size()));
    for (const QVariant& v : params) {
        values.push_back(textOf(v));
        // A null pointer is how libpq receives SQL NULL; the null type and format arrays below
        // leave types to the server and send every value as text.
        pointers.push_back(v.isNull() ? nullptr : values.back().constData());
    }
    PGconn* pg = serverHandle(db);
    expect(db, PQexecParams(pg, numbered.toUtf8().constData(), n, nullptr, pointers.data(), nullptr, nullptr, 0),
           PGRES_COMMAND_OK);
}

void copyToServer(Connection& db, const QString& copyStatement, const std::vector<QVariantList>& rows)
{
    PGconn* pg = serverHandle(db);
    // The server must answer COPY IN before any data may be sent.
    expect(db, PQexec(pg, translateForServer(copyStatement).toUtf8().constData()), PGRES_COPY_IN);
    // COPY's text form: tab between values, a line a row, \N for a null,
    // and backslash, tab, newline and carriage return written as escapes.
    QByteArray data;
    const auto send = [&] {
        if (PQputCopyData(pg, data.constData(), static_cast<int>(data.size())) != 1)
            refused(db, QString::fromUtf8(PQerrorMessage(pg)));
        data.clear();
    };
    // Example: the row {42, "a<tab>b", null} is written as 42, tab, a\tb, tab, \N, newline.
    for (const QVariantList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i)
                data += '\t';
            const QVariant& v = row[i];
            if (v.isNull()) {
                data += "\\N";
                continue;
            }
            for (const char c : textOf(v)) {
                switch (c) {
                case '\\': data += "\\\\"; break;
                case '\t': data += "\\t"; break;
                case '\n': data += "\\n"; break;
                case '\r': data += "\\r"; break;
                default: data += c;
                }
            }
        }
        data += '\n';
        // Data goes out whenever it passes 65536 bytes, so a large copy never holds all its rows
        // in memory at once.
        if (data.size() > (1 << 16))
            send();
    }
    if (!data.isEmpty())
        send();
    const bool ended = PQputCopyEnd(pg, nullptr) == 1;
    bool done = ended;
    QString message = ended ? QString() : QString::fromUtf8(PQerrorMessage(pg));
    // Every result left by the copy is read until none is left, freeing the connection; any that
    // is not COMMAND_OK marks failure and its message replaces an earlier one.
    while (PGresult* result = PQgetResult(pg)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK) {
            done = false;
            message = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        }
        PQclear(result);
    }
    if (!done)
        refused(db, message);
}

} // namespace kilvara::store
