/*
 * Wraps one connection to a database file through Qt's SQLite driver. open() takes a users lock on
 * the path (shared or exclusive, none for Private), registers the driver connection under the
 * object's own name, installs the text collation, proves the file readable and the program's own,
 * and records its device and inode. Every statement passes through prepare(), which outside a
 * transaction checks that the path still names that same file. begin, commit and rollback keep a
 * depth count: depth 0 runs real transactions, deeper levels run savepoints named "unit" plus the
 * outer depth. close() undoes open() and runs from the destructor and from any failed open().
 */
#include "connection.h"

#include "collation.h"
#include "schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <atomic>

#include <sys/stat.h>

namespace kilvara::store {

namespace {
// Shared by every connection: each open() and each waiting begin() reads it at that moment.
std::atomic<int> g_busyTimeout{5000};
// Gives each object its own name ("kilvara-1", "kilvara-2", …) in Qt's registry of connections;
// atomic so threads can create connections at once.
std::atomic<int> g_nextId{0};
const QString kDriver = QStringLiteral("QSQLITE");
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
    // A temporary connection: its destructor closes and unregisters it whether create() returns or
    // throws.
    Connection c;
    c.m_db = QSqlDatabase::addDatabase(kDriver, c.m_name);
    c.m_db.setDatabaseName(path);
    c.m_path = path;
    if (!c.m_db.open())
        throw engineError(c.m_db.lastError(), Doing::Opening, path);
    // An empty file gets its header only with a first write.
    c.execute(QStringLiteral("PRAGMA user_version = 2011"));
}

void Connection::open(const QString& path, Mode mode)
{
    // Releases any earlier file, its lock and its registration before the new one is taken.
    close();
    if (!QFileInfo(path).isFile())
        throw engineError(engine::kFileNotFound, path);
    m_path = path;
    m_mode = mode;
    const Doing doing = mode == Mode::Shared ? Doing::Opening : Doing::OpeningExclusive;
    // A failed shared lock means another user holds the file exclusively; a failed exclusive lock
    // means any other user holds it.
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
        if (mode != Mode::Shared) {
            // In EXCLUSIVE locking mode SQLite keeps a lock once taken; the empty BEGIN
            // EXCLUSIVE/COMMIT takes it now, so it is held from open until close.
            execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"), {}, doing);
            execute(QStringLiteral("BEGIN EXCLUSIVE"), {}, doing);
            execute(QStringLiteral("COMMIT"), {}, doing);
        }
        // Reading the catalogue proves the file is a database and not held
        // by another user.
        select(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, doing).next();
        refuseForeignFile();
        // If stat fails the inode stays 0 and checkSameFile() checks nothing.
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
    if (m_db.isValid()) {
        m_db.close();
        // The handle is dropped before removeDatabase(), since Qt warns about a connection still
        // referenced.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    m_depth = 0;
    m_sole = false;
    m_device = m_inode = 0;
    m_users.release();
}

void Connection::refuseForeignFile()
{
    const QStringList stored = tables();
    // A file without tables, such as one just created, is accepted.
    if (stored.isEmpty())
        return;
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
    // No identity was recorded at open, so there is nothing to compare.
    if (m_inode == 0)
        return;
    struct stat st {};
    // A file deleted, or swapped for a copy with a new inode, fails here.
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0 || st.st_dev != m_device || st.st_ino != m_inode)
        throw engineError(engine::kFileReplaced, m_path);
}

bool Connection::beginSoleUse()
{
    // Exclusive and Private connections already have sole use; a second call does not upgrade
    // twice.
    if (m_mode != Mode::Shared || m_sole)
        return true;
    if (!m_users.upgrade(busyTimeoutMs()))
        return false;
    m_sole = true;
    return true;
}

void Connection::endSoleUse()
{
    if (m_sole)
        m_users.downgrade();
    m_sole = false;
}

QSqlQuery Connection::prepare(const QString& sql, const QVariantList& params, Doing doing)
{
    // Runs once per outermost unit, at its BEGIN, and before each statement outside a unit.
    if (m_depth == 0)
        checkSameFile();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw engineError(q.lastError(), doing, m_path);
    for (const auto& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw engineError(q.lastError(), doing, m_path);
    return q;
}

int Connection::execute(const QString& sql, const QVariantList& params, Doing doing)
{
    QSqlQuery q = prepare(sql, params, doing);
    return q.numRowsAffected();
}

QSqlQuery Connection::select(const QString& sql, const QVariantList& params, Doing doing)
{
    return prepare(sql, params, doing);
}

qint64 Connection::lastInsertRowId()
{
    QSqlQuery q = select(QStringLiteral("SELECT last_insert_rowid()"));
    return q.next() ? q.value(0).toLongLong() : 0;
}

QStringList Connection::tables()
{
    QStringList list;
    // Leaves out SQLite's own tables; the ESCAPE makes the underscore literal.
    QSqlQuery q = select(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"));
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
    QSqlQuery q = select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
    while (q.next())
        cols.push_back({q.value(0).toString(), q.value(1).toString()});
    return cols;
}

void Connection::begin(Intent intent, int waitMs)
{
    // Depth 1 opens unit1; commit at depth 2 releases unit1, so names pair up.
    if (m_depth > 0) {
        execute(QStringLiteral("SAVEPOINT unit%1").arg(m_depth));
    } else if (intent == Intent::Read) {
        // A deferred BEGIN takes no lock until the first read.
        execute(QStringLiteral("BEGIN"));
    } else if (waitMs < 0) {
        execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        // The wait applies to this BEGIN only; both paths restore the shared timeout.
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
    // The depth falls before the statements run, so it falls even if they throw; ROLLBACK TO
    // leaves the savepoint open, hence the RELEASE.
    --m_depth;
    if (m_depth == 0) {
        execute(QStringLiteral("ROLLBACK"));
    } else {
        execute(QStringLiteral("ROLLBACK TO unit%1").arg(m_depth));
        execute(QStringLiteral("RELEASE unit%1").arg(m_depth));
    }
}

} // namespace kilvara::store
