#pragma once
// One connection to a database file through Qt's SQLite driver.
//
// Shared use: several copies of the program, on this machine or on others
// through a network folder, open one file at once. SQLite's file locks keep
// writes whole; a connection waits up to the busy timeout for another
// user's write to finish before it reports the file as locked. The file
// stays in SQLite's rollback-journal mode, which works on network folders.
//
// Exclusive use (repair, roll-forward): the connection takes the file's
// exclusive lock and keeps it until it closes; other connections then wait
// and fail with "file already in use".
//
// Every connection to a database file also holds the file's users' lock
// (userslock.h): shared for shared use, exclusive for exclusive use, so
// that no user's file is replaced or restructured under them. A file that
// another program replaced or removed while it was open is noticed before
// the next statement and reported (3734) instead of written into.
//
// Only the program's own files are opened: a database that has none of the
// program's tables but tables of its own belongs to another program and is
// refused (3343), so it is never changed.
//
// A server location (dialect.h: "postgresql://host/db#klv2011") opens the
// year's schema on a PostgreSQL server through Qt's driver. The server's
// own locks stand for the file's: the users' lock is an advisory lock of the
// schema (shared by every user, exclusive for exclusive work), and a writing
// transaction holds the schema's write lock (an advisory transaction lock)
// so that writers follow one another as they do on a file.

#include "store/engines/engineerror.h"
#include "store/schema/schema.h"
#include "store/engines/userslock.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <utility>
#include <vector>

namespace kilvara::store {

class Connection {
public:
    // Private: a file of this run alone (a working copy), used exclusively
    // and without a users' lock. On a server: the database, holding the
    // users' lock of the location's schema exclusively whether or not the
    // schema exists, without a search path (the schema is made or replaced
    // by the caller).
    enum class Mode { Shared, Exclusive, Private };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // How long a connection waits for another user's lock (milliseconds).
    static int busyTimeoutMs();
    static void setBusyTimeoutMs(int ms);

    // Creates an empty database file (it must not exist yet), or the year's
    // schema on a server.
    static void create(const QString& path);
    // Whether the file, or the year's schema on the server, exists.
    static bool exists(const QString& path);
    // The years whose schemas the server of a location holds (klv2011 ...).
    static std::vector<int> serverYears(const QString& location);
private:
    // The names of the schemas of a location's server that `condition`
    // (SQL on nspname, with `params` bound) keeps.
    static QStringList serverSchemas(const QString& location, const QString& condition, const QVariantList& params);

public:
    // On a server, within a unit of work: makes the schema when missing,
    // with the program's text order and Boolean type in it, and makes it the
    // search path until the unit ends.
    void makeServerSchema(const QString& schema);

    // Opens an existing file; throws EngineError (3024 missing, 3045 held
    // exclusively by another user, 3049 not a database, 3343 another program's;
    // exclusive: 3196 in use by other users).
    void open(const QString& path, Mode mode);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    const QString& path() const { return m_path; }
    Mode mode() const { return m_mode; }
    Engine engine() const { return m_engine; }
    // The engine error for an error of this connection's driver.
    EngineError error(const QSqlError& e, Doing doing) const;

    // Runs an action statement with bound values; returns the rows affected.
    int execute(const QString& sql, const QVariantList& params = {}, Doing doing = Doing::Working);
    // Runs a SELECT with bound values; the query is positioned before its first row.
    QSqlQuery select(const QString& sql, const QVariantList& params = {}, Doing doing = Doing::Working);
    // The id the engine gave the last inserted row (SQLite's rowid, the
    // record number on the server).
    qint64 lastInsertRowId();
    // The highest record number the engine has given in a table (0 when
    // none or when the table numbers no rows).
    qint64 lastRecordNumberGiven(const QString& table);
    // After rows were written with record numbers of their own: the engine
    // goes on numbering above `atLeast` and above every number in the table.
    void keepRecordNumbersAbove(const QString& table, qint64 atLeast = 0);

    // The user tables of the file, in the order the file lists them.
    QStringList tables();
    // The stored name of a table (found without regard to case); empty when absent.
    QString findTable(const QString& name);
    struct Column {
        QString name;
        QString declaredType;
    };
    std::vector<Column> columns(const QString& table);

    // Transactions (see UnitOfWork). A writing transaction takes the file's
    // write lock at once, waiting up to `waitMs` (the busy timeout when
    // negative) for another user's; a reading one sees one state of the file
    // and may write only the connection's temporary tables.
    enum class Intent { Write, Read };
    void begin(Intent intent = Intent::Write, int waitMs = -1);
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Work under way on the server's connection between statements (rows
    // being copied in): `end` brings it to its end, and runs before the
    // connection's next statement, whoever runs it, or when it closes.
    void setOpenWork(std::function<void()> end) { m_openWork = std::move(end); }
    void endOpenWork()
    {
        if (m_openWork)
            std::exchange(m_openWork, {})();
    }

    // Sole use of a shared file for a change of its structure: the users'
    // lock becomes exclusive. False when other users hold the file.
    bool beginSoleUse();
    void endSoleUse();

private:
    QSqlQuery prepare(const QString& sql, const QVariantList& params, Doing doing);
    // Throws 3734 when the file at the path is no longer the one opened.
    void checkSameFile();
    // Throws 3049 when the file is another program's database.
    void refuseForeignFile();
    void openServer(Doing doing);
    // Takes the schema's users' lock (advisory, session-long), waiting up to waitMs.
    bool lockServer(bool exclusive, int waitMs);
    void unlockServer(bool exclusive);
    // The record number field of one of the program's tables, in lower case;
    // empty for other tables.
    static QString recordNumberField(const QString& table);

    QString m_name;
    QString m_path;
    Mode m_mode = Mode::Shared;
    Engine m_engine = Engine::SQLite;
    QSqlDatabase m_db;
    int m_depth = 0;
    UsersLock m_users;
    bool m_sole = false;
    // Why the server's connection was lost, as libpq first told it.
    mutable QString m_lost;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    std::function<void()> m_openWork;
    // Server statements that failed within the open transaction, freed when
    // it ends (prepare()).
    std::vector<QSqlQuery> m_failed;
};

// A unit of work: every write between construction and commit() happens
// whole or not at all. Without commit() the destructor rolls back. Units
// nest (the inner ones become savepoints).
class UnitOfWork {
public:
    explicit UnitOfWork(Connection& c, Connection::Intent intent = Connection::Intent::Write, int waitMs = -1)
        : m_c(c)
    {
        m_c.begin(intent, waitMs);
    }
    ~UnitOfWork()
    {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;
    void commit()
    {
        m_c.commit();
        m_done = true;
    }

private:
    Connection& m_c;
    bool m_done = false;
};

} // namespace kilvara::store
