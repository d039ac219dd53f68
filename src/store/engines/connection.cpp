#include "store/engines/connection.h"

#include "store/engines/collation.h"
#include "store/engines/dialect.h"
#include "store/schema/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <atomic>

#include <libpq-fe.h>

#include <sys/stat.h>

namespace kilvara::store {

namespace {
std::atomic<int> g_busyTimeout{5000};
std::atomic<int> g_nextId{0};
const QString kDriver = QStringLiteral("QSQLITE");
const QString kServerDriver = QStringLiteral("QPSQL");
// The advisory lock classes of a schema (the other key is the hash of its name).
constexpr int kUsersLockClass = 0x4B4C56;
constexpr int kWriteLockClass = 0x4B4C57;

// Whether the server's transaction on the connection failed: it then takes
// no statement but its end.
// Asks the driver, not the server: a failed transaction takes no query.
bool transactionFailed(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return false;
    PGconn* server = *static_cast<PGconn* const*>(handle.constData());
    return server && PQtransactionStatus(server) == PQTRANS_INERROR;
}

// A server connection named `name` to the database of a server location,
// not yet open. The URI never holds a password: libpq reads it from
// ~/.pgpass, the file PGPASSFILE names, or PGPASSWORD.
QSqlDatabase serverDatabase(const QString& name, const QString& location)
{
    const QString refusal = refusalOfServerUri(serverUri(location));
    if (!refusal.isEmpty())
        throw EngineError(engine::kOther, refusal);
    if (!QSqlDatabase::isDriverAvailable(kServerDriver))
        throw EngineError(engine::kOther, QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed; "
                                                         "on Debian it is the package libqt6sql6-psql."));
    QSqlDatabase db = QSqlDatabase::addDatabase(kServerDriver, name);
    // The URI's parts as the driver hands them to libpq; what the URI leaves
    // out libpq takes from its environment (PGHOST, PGPORT, PGUSER...).
    const QUrl url(serverUri(location));
    db.setHostName(url.host());
    if (url.port() > 0)
        db.setPort(url.port());
    db.setUserName(url.userName());
    db.setDatabaseName(url.path().mid(1));
    // The URI's own options come last and win; each value is quoted.
    QStringList options{QStringLiteral("connect_timeout=10"), QStringLiteral("application_name=kilvara-auto")};
    if (const QString own = serverConnectOptions(location); !own.isEmpty())
        options << own;
    db.setConnectOptions(options.join(QLatin1Char(';')));
    return db;
}
} // namespace

Connection::Connection() : m_name(QStringLiteral("kilvara-%1").arg(++g_nextId)) {}

Connection::~Connection()
{
    close();
}

int Connection::busyTimeoutMs()
{
    return g_busyTimeout;
}

void Connection::setBusyTimeoutMs(int ms)
{
    g_busyTimeout = ms;
}

void Connection::create(const QString& path)
{
    Connection c;
    if (isServerLocation(path)) {
        c.m_engine = Engine::PostgreSQL;
        c.m_path = path;
        c.m_db = serverDatabase(c.m_name, path);
        if (!c.m_db.open())
            throw c.error(c.m_db.lastError(), Doing::Opening);
        c.execute(QStringLiteral("SET client_min_messages = warning"));
        // Made once even when several users start at the same moment.
        UnitOfWork unit(c);
        c.makeServerSchema(serverSchema(path));
        unit.commit();
        return;
    }
    c.m_db = QSqlDatabase::addDatabase(kDriver, c.m_name);
    c.m_db.setDatabaseName(path);
    c.m_path = path;
    if (!c.m_db.open())
        throw engineError(c.m_db.lastError(), Doing::Opening, path);
    // An empty file gets its header only with a first write.
    c.execute(QStringLiteral("PRAGMA user_version = 1"));
}

void Connection::makeServerSchema(const QString& schema)
{
    // The schema, its text order and its Boolean type.
    execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(quoteName(schema)));
    execute(QStringLiteral("SET LOCAL search_path TO %1").arg(quoteName(schema)));
    execute(QStringLiteral("CREATE COLLATION IF NOT EXISTS nocase "
                           "(provider = icu, locale = 'und-u-ks-level2', deterministic = false)"));
    QSqlQuery domain = select(QStringLiteral("SELECT count(*) FROM pg_type t JOIN pg_namespace n "
                                             "ON n.oid = t.typnamespace WHERE n.nspname = ? AND t.typname = ?"),
                              {schema, QStringLiteral("yesno")});
    if (domain.next() && domain.value(0).toInt() == 0)
        execute(QStringLiteral("CREATE DOMAIN yesno AS smallint"));
}

QStringList Connection::serverSchemas(const QString& location, const QString& condition, const QVariantList& params)
{
    Connection c;
    c.m_engine = Engine::PostgreSQL;
    c.m_path = location;
    c.m_db = serverDatabase(c.m_name, location);
    if (!c.m_db.open())
        throw c.error(c.m_db.lastError(), Doing::Opening);
    QStringList names;
    QSqlQuery q = c.select(QStringLiteral("SELECT nspname FROM pg_namespace WHERE ") + condition, params);
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool Connection::exists(const QString& path)
{
    if (!isServerLocation(path))
        return QFileInfo::exists(path);
    return !serverSchemas(path, QStringLiteral("nspname = ?"), {serverSchema(path)}).isEmpty();
}

std::vector<int> Connection::serverYears(const QString& location)
{
    std::vector<int> years;
    for (const QString& name : serverSchemas(location, QStringLiteral("nspname ~ '^klv[0-9]{4}$'"), {}))
        years.push_back(name.mid(3).toInt());
    return years;
}

void Connection::openServer(Doing doing)
{
    m_engine = Engine::PostgreSQL;
    m_db = serverDatabase(m_name, m_path);
    if (!m_db.open())
        throw error(m_db.lastError(), doing);
    execute(QStringLiteral("SET client_min_messages = warning"), {}, doing);
    // No statement waits longer for another user's lock than a file's would.
    execute(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, busyTimeoutMs())), {}, doing);
    if (m_mode == Mode::Private) {
        // The schema's place alone, whether or not the schema exists yet.
        if (!lockServer(true, busyTimeoutMs()))
            throw engineError(engine::kFileInUse, m_path);
        return;
    }
    const QString schema = serverSchema(m_path);
    QSqlQuery found = select(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"), {schema}, doing);
    if (!found.next() || found.value(0).toInt() == 0)
        throw engineError(engine::kFileNotFound, m_path);
    // A schema the user may not use is left out of the search path without
    // a word: the user hears of it here, not at the first table.
    QSqlQuery access = select(QStringLiteral("SELECT current_user, has_schema_privilege(?, 'USAGE')"), {schema}, doing);
    if (access.next() && !access.value(1).toBool())
        throw EngineError(engine::kReadOnly,
                          QStringLiteral("Permission denied: the user %1 has no access to schema %2 on the database "
                                         "server of '%3'. The database's administrator can grant it "
                                         "(GRANT USAGE ON SCHEMA %2 TO %1, and the rights on its tables).")
                              .arg(access.value(0).toString(), schema, serverUri(m_path)));
    execute(QStringLiteral("SET search_path TO %1").arg(quoteName(schema)), {}, doing);
    if (m_mode == Mode::Shared ? !lockServer(false, busyTimeoutMs()) : !lockServer(true, busyTimeoutMs()))
        throw engineError(m_mode == Mode::Shared ? engine::kExclusiveByOther : engine::kFileInUse, m_path);
    refuseForeignFile();
}

bool Connection::lockServer(bool exclusive, int waitMs)
{
    const QString sql = exclusive ? QStringLiteral("SELECT pg_try_advisory_lock(?, hashtext(?))")
                                  : QStringLiteral("SELECT pg_try_advisory_lock_shared(?, hashtext(?))");
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QSqlQuery q = select(sql, {kUsersLockClass, serverSchema(m_path)});
        if (q.next() && q.value(0).toBool())
            return true;
        if (clock.elapsed() >= waitMs)
            return false;
        QThread::msleep(50);
    }
}

void Connection::unlockServer(bool exclusive)
{
    select(exclusive ? QStringLiteral("SELECT pg_advisory_unlock(?, hashtext(?))")
                     : QStringLiteral("SELECT pg_advisory_unlock_shared(?, hashtext(?))"),
           {kUsersLockClass, serverSchema(m_path)});
}

EngineError Connection::error(const QSqlError& e, Doing doing) const
{
    if (m_engine != Engine::PostgreSQL)
        return engineError(e, doing, m_path);
    if (m_db.isValid() && !m_db.isOpen() && e.type() != QSqlError::ConnectionError) {
        // The connection was lost (the server stopped, the network failed):
        // the driver reports the first statement with libpq's words, the
        // next ones with none; each is told the first one's reason.
        if (const QString text = e.databaseText().trimmed(); !text.isEmpty() || m_lost.isEmpty())
            m_lost = text.isEmpty() ? QStringLiteral("the connection to it was lost.") : text;
        return serverError(QSqlError(e.driverText(), m_lost, QSqlError::ConnectionError), doing, m_path);
    }
    return serverError(e, doing, m_path);
}

void Connection::open(const QString& path, Mode mode)
{
    close();
    if (isServerLocation(path)) {
        m_path = path;
        m_mode = mode;
        try {
            openServer(mode == Mode::Shared ? Doing::Opening : Doing::OpeningExclusive);
        } catch (...) {
            close();
            throw;
        }
        return;
    }
    if (!QFileInfo(path).isFile())
        throw engineError(engine::kFileNotFound, path);
    m_path = path;
    m_mode = mode;
    const Doing doing = mode == Mode::Shared ? Doing::Opening : Doing::OpeningExclusive;
    if (mode != Mode::Private &&
        !m_users.acquire(path, mode == Mode::Shared ? UsersLock::Kind::Shared : UsersLock::Kind::Exclusive,
                         busyTimeoutMs()))
        throw engineError(mode == Mode::Shared ? engine::kExclusiveByOther : engine::kFileInUse, path);
    m_db = QSqlDatabase::addDatabase(kDriver, m_name);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs()));
    try {
        if (!m_db.open())
            throw engineError(m_db.lastError(), doing, path);
        installTextCollation(m_db);
        if (mode == Mode::Private) {
            // A working file is forced onto the disk whole before it takes
            // the database's place, and thrown away when anything stops its
            // making: its own writes need neither a journal on disk nor syncs.
            execute(QStringLiteral("PRAGMA synchronous = OFF"), {}, doing);
            execute(QStringLiteral("PRAGMA journal_mode = MEMORY"), {}, doing);
        }
        if (mode != Mode::Shared) {
            execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"), {}, doing);
            execute(QStringLiteral("BEGIN EXCLUSIVE"), {}, doing);
            execute(QStringLiteral("COMMIT"), {}, doing);
        }
        // Reading the catalogue proves the file is a database and not held
        // by another user.
        select(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, doing).next();
        refuseForeignFile();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            m_device = st.st_dev;
            m_inode = st.st_ino;
        }
    } catch (...) {
        close();
        throw;
    }
}

void Connection::close()
{
    try {
        endOpenWork();
    } catch (...) {
        m_openWork = {}; // the server's end of it goes with the connection
    }
    if (!m_failed.empty()) {
        // Failed statements are freed once their transaction has ended.
        if (m_db.isOpen() && transactionFailed(m_db))
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
        m_failed.clear();
    }
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_depth = 0;
    m_lost.clear();
    m_sole = false;
    m_device = m_inode = 0;
    m_engine = Engine::SQLite;
    m_users.release();
}

void Connection::refuseForeignFile()
{
    const QStringList stored = tables();
    if (stored.isEmpty())
        return;
    // A table under one of the program's names that holds none of its
    // fields is another program's: the structure check would rebuild it
    // empty.
    for (const QString& t : stored) {
        const TableLayout* layout = layoutOf(t);
        if (!layout)
            continue;
        const auto cols = columns(t);
        if (std::none_of(cols.begin(), cols.end(), [&](const Column& c) { return layout->field(c.name); })) {
            QStringList names;
            for (const Column& c : cols)
                names << c.name;
            throw EngineError(engine::kForeignFile,
                              QStringLiteral("'%1' is not a Kilvara Auto database: its table %2 (%3) is another "
                                             "program's. It was not changed.")
                                  .arg(m_path, t, names.join(QStringLiteral(", "))));
        }
    }
    for (const QString& t : stored)
        if (layoutOf(t))
            return; // one of the program's tables (CVehicle included)
    throw EngineError(engine::kForeignFile,
                      QStringLiteral("'%1' is not a Kilvara Auto database: it holds tables of another program (%2) "
                                     "and none of Kilvara Auto's. It was not changed.")
                          .arg(m_path, stored.join(QStringLiteral(", "))));
}

void Connection::checkSameFile()
{
    if (m_inode == 0)
        return;
    struct stat st {};
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0 || st.st_dev != m_device || st.st_ino != m_inode)
        throw engineError(engine::kFileReplaced, m_path);
}

bool Connection::beginSoleUse()
{
    if (m_mode != Mode::Shared || m_sole)
        return true;
    if (m_engine == Engine::PostgreSQL) {
        unlockServer(false);
        if (!lockServer(true, busyTimeoutMs())) {
            lockServer(false, busyTimeoutMs());
            return false;
        }
    } else if (!m_users.upgrade(busyTimeoutMs())) {
        return false;
    }
    m_sole = true;
    return true;
}

void Connection::endSoleUse()
{
    if (m_sole) {
        if (m_engine == Engine::PostgreSQL) {
            unlockServer(true);
            lockServer(false, busyTimeoutMs());
        } else {
            m_users.downgrade();
        }
    }
    m_sole = false;
}

QSqlQuery Connection::prepare(const QString& sql, const QVariantList& params, Doing doing)
{
    endOpenWork();
    if (m_depth == 0)
        checkSameFile();
    QSqlQuery q(m_db);
    // The server's driver streams a forward-only result row by row and drops
    // what is left of it when the connection runs another statement; a
    // statement run while another's rows are still read (a company's
    // employees within the companies) needs whole results there.
    q.setForwardOnly(m_engine == Engine::SQLite);
    if (m_engine == Engine::PostgreSQL) {
        const QString text = translateForServer(sql);
        // Statements without values run as they are: PostgreSQL prepares
        // only queries and changes of rows, not BEGIN, SET or CREATE.
        if (params.isEmpty()) {
            if (!q.exec(text))
                throw error(q.lastError(), doing);
            return q;
        }
        if (!q.prepare(text))
            throw error(q.lastError(), doing);
    } else if (!q.prepare(sql)) {
        throw error(q.lastError(), doing);
    }
    for (const auto& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        const EngineError failed = error(q.lastError(), doing);
        // On the server a statement that failed within a transaction stops
        // the transaction's work until it ends, freeing a statement among
        // it: the statement is kept until then, so that nothing but the
        // failure itself is told.
        if (m_engine == Engine::PostgreSQL && transactionFailed(m_db))
            m_failed.push_back(q);
        throw failed;
    }
    return q;
}

int Connection::execute(const QString& sql, const QVariantList& params, Doing doing)
{
    if (m_engine == Engine::PostgreSQL && m_depth == 0) {
        // A change of rows outside a unit of work waits for the schema's
        // write lock as a file's statement waits for the file's.
        const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
        if (verb == u"INSERT" || verb == u"UPDATE" || verb == u"DELETE") {
            UnitOfWork unit(*this);
            const int n = prepare(sql, params, doing).numRowsAffected();
            unit.commit();
            return n;
        }
    }
    QSqlQuery q = prepare(sql, params, doing);
    return q.numRowsAffected();
}

QSqlQuery Connection::select(const QString& sql, const QVariantList& params, Doing doing)
{
    return prepare(sql, params, doing);
}

qint64 Connection::lastInsertRowId()
{
    QSqlQuery q = select(m_engine == Engine::PostgreSQL ? QStringLiteral("SELECT lastval()")
                                                        : QStringLiteral("SELECT last_insert_rowid()"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 Connection::lastRecordNumberGiven(const QString& table)
{
    try {
        QSqlQuery q = m_engine == Engine::PostgreSQL
                          ? select(QStringLiteral("SELECT pg_sequence_last_value(CAST(pg_get_serial_sequence(?, ?) AS regclass))"),
                                   {quoteName(table.toLower()), recordNumberField(table)})
                          : select(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
        return q.next() ? q.value(0).toLongLong() : 0;
    } catch (const EngineError&) {
        return 0; // no engine-numbered table yet
    }
}

void Connection::keepRecordNumbersAbove(const QString& table, qint64 atLeast)
{
    const QString key = recordNumberField(table);
    if (key.isEmpty())
        return;
    if (m_engine == Engine::SQLite) {
        if (atLeast > 0 && execute(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                                   {atLeast, table}) == 0)
            execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, atLeast});
        return;
    }
    QSqlQuery q = select(QStringLiteral("SELECT pg_get_serial_sequence(?, ?)"), {quoteName(table.toLower()), key});
    if (!q.next() || q.value(0).isNull())
        return;
    const QString sequence = q.value(0).toString();
    const QString highest = QStringLiteral("GREATEST(COALESCE(pg_sequence_last_value(CAST(? AS regclass)), 0), "
                                           "COALESCE((SELECT max(%1) FROM %2), 0), ?)")
                                .arg(quoteName(key), quoteName(table.toLower()));
    select(QStringLiteral("SELECT setval(CAST(? AS regclass), GREATEST(%1, 1), %1 > 0)").arg(highest),
           {sequence, sequence, atLeast, sequence, atLeast});
}

QString Connection::recordNumberField(const QString& table)
{
    const TableLayout* layout = layoutOf(table);
    const FieldDef* key = layout ? layout->autoIncrementField() : nullptr;
    return key ? key->name.toLower() : QString();
}

QStringList Connection::tables()
{
    QStringList list;
    QSqlQuery q = select(m_engine == Engine::PostgreSQL
                             ? QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                              "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY c.oid")
                             : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                              "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
    while (q.next())
        list << q.value(0).toString();
    return list;
}

QString Connection::findTable(const QString& name)
{
    for (const QString& t : tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

std::vector<Connection::Column> Connection::columns(const QString& table)
{
    std::vector<Column> cols;
    // On the server the catalogue's types are read back as the program
    // declares them on files (dialect.h).
    QSqlQuery q = m_engine == Engine::PostgreSQL
                      ? select(QStringLiteral(
                                   "SELECT a.attname, CASE WHEN t.typname = 'yesno' THEN 'BOOLEAN' "
                                   "WHEN a.atttypid = 'int2'::regtype THEN 'SHORT' "
                                   "WHEN a.atttypid = 'int4'::regtype THEN 'LONG' "
                                   "WHEN a.atttypid = 'int8'::regtype THEN 'CURRENCY' "
                                   "WHEN a.atttypid = 'date'::regtype THEN 'DATETIME' "
                                   "WHEN a.atttypid = 'text'::regtype THEN 'LONGTEXT' "
                                   "WHEN a.atttypid = 'varchar'::regtype THEN 'TEXT(' || (a.atttypmod - 4) || ')' "
                                   "ELSE format_type(a.atttypid, a.atttypmod) END "
                                   "FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
                                   "WHERE a.attrelid = to_regclass(?) AND a.attnum > 0 AND NOT a.attisdropped "
                                   "ORDER BY a.attnum"),
                               {quoteName(table.toLower())})
                      : select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    while (q.next())
        cols.push_back({q.value(0).toString(), q.value(1).toString()});
    return cols;
}

void Connection::begin(Intent intent, int waitMs)
{
    if (m_depth > 0) {
        execute(QStringLiteral("SAVEPOINT unit%1").arg(m_depth));
    } else if (m_engine == Engine::PostgreSQL) {
        if (intent == Intent::Read) {
            execute(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
        } else {
            // Writers take the schema's write lock in turn, as on a file.
            execute(QStringLiteral("BEGIN"));
            try {
                execute(QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max(1, waitMs < 0 ? busyTimeoutMs() : waitMs)));
                select(QStringLiteral("SELECT pg_advisory_xact_lock(?, hashtext(?))"),
                       {kWriteLockClass, serverSchema(m_path)});
                execute(QStringLiteral("SET LOCAL lock_timeout = %1").arg(std::max(1, busyTimeoutMs())));
            } catch (...) {
                execute(QStringLiteral("ROLLBACK"));
                m_failed.clear();
                throw;
            }
        }
    } else if (intent == Intent::Read) {
        execute(QStringLiteral("BEGIN"));
    } else if (waitMs < 0) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
        try {
            execute(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs()));
            throw;
        }
        execute(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs()));
    }
    ++m_depth;
}

void Connection::commit()
{
    if (m_depth <= 0)
        return;
    if (m_depth == 1)
        execute(QStringLiteral("COMMIT"));
    else
        execute(QStringLiteral("RELEASE unit%1").arg(m_depth - 1));
    --m_depth;
}

void Connection::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        execute(QStringLiteral("ROLLBACK"));
    } else {
        execute(QStringLiteral("ROLLBACK TO unit%1").arg(m_depth));
        execute(QStringLiteral("RELEASE unit%1").arg(m_depth));
    }
    m_failed.clear();
}

} // namespace kilvara::store
