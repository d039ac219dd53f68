#pragma once
// Who holds a database file. Every process that has the file open holds
// its users' lock shared; work that replaces the file or changes its
// structure (repair, compaction, roll-forward, bring-forward, a table
// rebuild) holds it exclusively, so it never runs under another user's
// feet, and a user never opens a file that is being replaced.
//
// The lock is an advisory lock on a small file beside the database, of the
// same name with ".ldb" (Klv2011.mdb -> Klv2011.ldb). It is removed by the
// last user to leave; a lock left by a process that was killed is released
// by the operating system with the process. Network folders carry these
// locks between machines as they carry the database's own.
//
// Within one process each lock counts as one user, except that exclusive
// work may nest: an exclusive lock taken while the process already holds the
// file exclusively joins that lock.

#include <QString>

#include <memory>

namespace kilvara::store {

class UsersLock {
public:
    enum class Kind { Shared, Exclusive };

    UsersLock() = default;
    ~UsersLock();
    UsersLock(UsersLock&& other) noexcept;
    UsersLock& operator=(UsersLock&& other) noexcept;
    UsersLock(const UsersLock&) = delete;
    UsersLock& operator=(const UsersLock&) = delete;

    // The lock file of a database file.
    static QString lockPath(const QString& databasePath);

    // Takes the lock of the database file, waiting up to `waitMs` for other
    // users. False when they still hold it in a way that excludes this kind.
    // Where no lock file can be made (a read-only folder) there is nothing to
    // hold and the answer is true.
    bool acquire(const QString& databasePath, Kind kind, int waitMs);
    // A shared lock becomes exclusive when no other user holds the file;
    // otherwise it stays shared and the answer is false.
    bool upgrade(int waitMs);
    // An exclusive lock (taken by upgrade) becomes shared again.
    void downgrade();
    void release();

    bool held() const { return m_state != nullptr; }
    Kind kind() const { return m_kind; }

    struct State; // the open lock file, shared by nested exclusive work

private:
    std::shared_ptr<State> m_state;
    Kind m_kind = Kind::Shared;
};

} // namespace kilvara::store
