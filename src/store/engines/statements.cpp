/*
 * Runs statements on SQLite's own handle of a connection, beside the Qt driver, and keeps prepared
 * statements of both kinds by their text. EngineStatement::open takes the sqlite3 pointer out of
 * the driver's handle and prepares the text; bind, next and values then feed and read it with the
 * driver's conversions, and fail turns a failed step into the connection's EngineError.
 * StatementCache holds one driver query and one engine statement per text, each made on first use;
 * insert tries the engine statement first and falls back to the driver query when the connection
 * is not SQLite's, the text cannot be prepared, or a value has no direct binding.
 */
#include "store/engines/statements.h"

#include "store/engines/engineerror.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace kilvara::store {

sqlite3* sqliteHandle(Connection& db)
{
    // The handle is read through a query run on the connection. A handle typed "sqlite3*" holds
    // the pointer itself, so constData is read as a pointer to that pointer; any other driver
    // names another type and gives null.
    const QSqlQuery probe = db.select(QStringLiteral("SELECT 1"));
    const QVariant handle = probe.driver() ? probe.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

std::unique_ptr<EngineStatement> EngineStatement::open(Connection& db, const QString& sql)
{
    sqlite3* engine = sqliteHandle(db);
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // A missing handle or a refused prepare gives null rather than a throw, so the caller runs the
    // text through the driver, which reports the error.
    if (!engine ||
        sqlite3_prepare_v2(engine, text.constData(), static_cast<int>(text.size()), &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return std::unique_ptr<EngineStatement>(new EngineStatement(db, engine, statement));
}

EngineStatement::EngineStatement(Connection& db, sqlite3* engine, sqlite3_stmt* statement)
    : m_db(db), m_engine(engine), m_statement(statement),
      m_values(static_cast<std::size_t>(sqlite3_column_count(statement)))
{
}

EngineStatement::~EngineStatement()
{
    sqlite3_finalize(m_statement);
}

bool EngineStatement::bind(const QVariantList& params)
{
    sqlite3_reset(m_statement);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        // SQLite counts positions from 1, so params[0] is bound to the first "?".
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_statement, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_statement, at, v.toInt());
                break;
            case QMetaType::UInt:
            // UInt goes through 64 bits so a value above 2147483647, such as 4000000000, keeps its
            // sign.
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(m_statement, at, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_statement, at, v.toDouble());
                break;
            case QMetaType::QString: {
                // A null text is bound as a null, as the driver does.
                const QString& s = *static_cast<const QString*>(v.constData());
                rc = s.isNull() ? sqlite3_bind_null(m_statement, at)
                                : sqlite3_bind_text16(m_statement, at, s.utf16(),
                                                      static_cast<int>(s.size() * sizeof(QChar)), SQLITE_TRANSIENT);
                break;
            }
            default:
                // Any other type stops here, possibly with earlier values already bound; the
                // caller then runs the whole statement through the driver instead.
                return false;
            }
        }
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

void EngineStatement::reset()
{
    sqlite3_reset(m_statement);
    // Clearing the bindings sets every position to null, so a position not bound again is stored
    // as null, not the previous row's value.
    sqlite3_clear_bindings(m_statement);
}

bool EngineStatement::bind(int at, qint64 value)
{
    return sqlite3_bind_int64(m_statement, at, value) == SQLITE_OK;
}

bool EngineStatement::bind(int at, std::string_view text)
{
    // SQLITE_STATIC keeps only the pointer, which is why the text must stay in place until the
    // step; bindStored keeps its dates in a vector for this.
    return sqlite3_bind_text(m_statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

void EngineStatement::fail(int rc)
{
    // As the driver tells it: a generic error is made specific by the reset.
    if (rc == SQLITE_ERROR)
        rc = sqlite3_reset(m_statement);
    // The message is read before the final reset below.
    const QSqlError error(QStringLiteral("Unable to fetch row"),
                          QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(m_engine))),
                          QSqlError::ConnectionError, QString::number(rc));
    // Resetting again leaves the statement ready to be bound and run after the throw is caught.
    sqlite3_reset(m_statement);
    throw m_db.error(error, Doing::Working);
}

bool EngineStatement::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_DONE)
        return false;
    // fail never returns, so reaching the next line means a row is current.
    if (rc != SQLITE_ROW)
        fail(rc);
    return true;
}

const QVariant* EngineStatement::values(int first, int count)
{
    // Only columns first to first+count-1 are converted, clipped to the column count: with 5
    // columns, values(3, 4) fills slots 3 and 4. The pointer stays valid because m_values is never
    // resized, but the next call overwrites the slots.
    for (int i = first; i < first + count && i < static_cast<int>(m_values.size()); ++i) {
        QVariant& v = m_values[static_cast<std::size_t>(i)];
        switch (sqlite3_column_type(m_statement, i)) {
        case SQLITE_INTEGER:
            v = qint64(sqlite3_column_int64(m_statement, i));
            break;
        case SQLITE_FLOAT:
            v = sqlite3_column_double(m_statement, i);
            break;
        case SQLITE_NULL:
            // A null comes out as a null QString, as the driver gives it, not as an invalid
            // QVariant.
            v = QVariant(QMetaType::fromType<QString>());
            break;
        case SQLITE_BLOB:
            v = QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, i)),
                           sqlite3_column_bytes(m_statement, i));
            break;
        default:
            // Text and any other type are read as UTF-16; the byte count is halved into
            // characters, 10 bytes giving 5.
            v = QString(reinterpret_cast<const QChar*>(sqlite3_column_text16(m_statement, i)),
                        sqlite3_column_bytes16(m_statement, i) / static_cast<int>(sizeof(QChar)));
            break;
        }
    }
    return m_values.data() + first;
}

int EngineStatement::columnType(int column) const
{
    return sqlite3_column_type(m_statement, column);
}

qint64 EngineStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::string_view EngineStatement::utf8(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    // A null column has no text pointer and gives an empty view.
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)))
                : std::string_view();
}

qint64 EngineStatement::insert()
{
    const int rc = sqlite3_step(m_statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(rc);
    // The reset readies the statement for the next values. last_insert_rowid belongs to the
    // handle: it is the id of the latest insert on the connection.
    sqlite3_reset(m_statement);
    return sqlite3_last_insert_rowid(m_engine);
}

QSqlQuery& StatementCache::run(const QString& sql, const QVariantList& params)
{
    m_db.endOpenWork();
    auto it = m_queries.find(sql);
    if (it == m_queries.end())
        return *m_queries.insert(sql, m_db.select(sql, params)); // prepared and run the first time
    QSqlQuery& q = *it;
    // finish drops the previous run's result before new values are bound, so a reference returned
    // earlier now reads the new run.
    q.finish();
    for (qsizetype i = 0; i < params.size(); ++i)
        q.bindValue(static_cast<int>(i), params[i]);
    if (!q.exec())
        throw m_db.error(q.lastError(), store::Doing::Working);
    return q;
}

EngineStatement* StatementCache::engine(const QString& sql)
{
    auto it = m_engine.find(sql);
    if (it == m_engine.end())
        it = m_engine.insert(sql, std::shared_ptr<EngineStatement>(EngineStatement::open(m_db, sql)));
    return it->get();
}

qint64 StatementCache::insert(const QString& sql, const QVariantList& params)
{
    EngineStatement* statement = engine(sql);
    if (statement && statement->bind(params))
        return statement->insert();
    // Reached when there is no engine statement or a value cannot be bound directly; the driver
    // binds the variants and reports the new id.
    return run(sql, params).lastInsertId().toLongLong();
}

} // namespace kilvara::store
