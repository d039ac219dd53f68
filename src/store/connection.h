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

#include "engineerror.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

namespace kilvara::store {

class Connection {
public:
    enum class Mode { Shared, Exclusive };

    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // How long a connection waits for another user's lock (milliseconds).
    static int busyTimeoutMs();
    static void setBusyTimeoutMs(int ms);

    // Creates an empty database file (it must not exist yet).
    static void create(const QString& path);

    // Opens an existing file; throws EngineError (3024 missing, 3045 held
    // exclusively by another user, 3049 not a database; exclusive: 3196).
    void open(const QString& path, Mode mode);
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    const QString& path() const { return m_path; }
    Mode mode() const { return m_mode; }

    // Runs an action statement with bound values; returns the rows affected.
    int execute(const QString& sql, const QVariantList& params = {}, Doing doing = Doing::Working);
    // Runs a SELECT with bound values; the query is positioned before its first row.
    QSqlQuery select(const QString& sql, const QVariantList& params = {}, Doing doing = Doing::Working);
    // The id SQLite gave the last inserted row.
    qint64 lastInsertRowId();

    // The user tables of the file, in the order the file lists them.
    QStringList tables();
    // The stored name of a table (found without regard to case); empty when absent.
    QString findTable(const QString& name);
    struct Column {
        QString name;
        QString declaredType;
    };
    std::vector<Column> columns(const QString& table);

    // Transactions (see UnitOfWork).
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

private:
    QSqlQuery prepare(const QString& sql, const QVariantList& params, Doing doing);

    QString m_name;
    QString m_path;
    Mode m_mode = Mode::Shared;
    QSqlDatabase m_db;
    int m_depth = 0;
};

// A unit of work: every write between construction and commit() happens
// whole or not at all. Without commit() the destructor rolls back. Units
// nest (the inner ones become savepoints).
class UnitOfWork {
public:
    explicit UnitOfWork(Connection& c) : m_c(c) { m_c.begin(); }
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
