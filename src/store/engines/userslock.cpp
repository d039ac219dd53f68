#include "store/engines/userslock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kilvara::store {

struct UsersLock::State {
    QString path;
    int fd = -1; // -1: no lock file could be made, nothing is held
    ~State();
};

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);

// The exclusive locks this process holds, by lock file: nested exclusive
// work joins them instead of waiting for itself.
std::map<QString, std::weak_ptr<UsersLock::State>>& exclusiveHeld()
{
    static std::map<QString, std::weak_ptr<UsersLock::State>> held;
    return held;
}

bool samePlace(int fd, const QString& path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

enum class Try { Taken, Busy, Unsupported };

Try tryFlock(int fd, int operation)
{
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return Try::Taken;
        if (errno == EINTR)
            continue;
        return errno == EWOULDBLOCK ? Try::Busy : Try::Unsupported;
    }
}

// Takes `operation` on an already open lock file, polling until `deadline`.
// A failed change from shared to exclusive drops the shared lock, so the
// shared lock is taken back before waiting again.
Try flockUntil(int fd, int operation, Clock::time_point deadline, bool keepShared)
{
    for (;;) {
        const Try t = tryFlock(fd, operation);
        if (t != Try::Busy)
            return t;
        if (keepShared)
            while (tryFlock(fd, LOCK_SH) == Try::Busy)
                std::this_thread::sleep_for(kPoll);
        if (Clock::now() >= deadline)
            return Try::Busy;
        std::this_thread::sleep_for(kPoll);
    }
}

// Opens the lock file and takes the lock. The last user removes the file
// when leaving, so a lock taken on a file that has just been removed is
// dropped and taken again on the new one.
std::shared_ptr<UsersLock::State> openLocked(const QString& path, int operation, int waitMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const QByteArray name = QFile::encodeName(path);
    for (;;) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        auto state = std::make_shared<UsersLock::State>();
        state->path = path;
        if (fd < 0)
            return state; // nothing to hold in a folder nobody may write to
        const Try t = tryFlock(fd, operation);
        if (t == Try::Unsupported) {
            ::close(fd);
            return state; // a file system without locks
        }
        if (t == Try::Taken) {
            if (samePlace(fd, path)) {
                state->fd = fd;
                return state;
            }
            ::close(fd);
            continue;
        }
        ::close(fd);
        if (Clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(kPoll);
    }
}

} // namespace

UsersLock::State::~State()
{
    if (fd < 0)
        return;
    // The last user to leave removes the lock file.
    if (tryFlock(fd, LOCK_EX) == Try::Taken && samePlace(fd, path))
        ::unlink(QFile::encodeName(path).constData());
    ::close(fd);
}

UsersLock::~UsersLock()
{
    release();
}

UsersLock::UsersLock(UsersLock&& other) noexcept : m_state(std::move(other.m_state)), m_kind(other.m_kind) {}

UsersLock& UsersLock::operator=(UsersLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_state = std::move(other.m_state);
        m_kind = other.m_kind;
    }
    return *this;
}

QString UsersLock::lockPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return QDir(info.absolutePath()).filePath(info.completeBaseName() + QStringLiteral(".ldb"));
}

bool UsersLock::acquire(const QString& databasePath, Kind kind, int waitMs)
{
    release();
    const QString path = lockPath(databasePath);
    if (kind == Kind::Exclusive) {
        if (auto joined = exclusiveHeld()[path].lock()) {
            m_state = std::move(joined);
            m_kind = kind;
            return true;
        }
    }
    m_state = openLocked(path, kind == Kind::Exclusive ? LOCK_EX : LOCK_SH, waitMs);
    if (!m_state)
        return false;
    m_kind = kind;
    if (kind == Kind::Exclusive)
        exclusiveHeld()[path] = m_state;
    return true;
}

bool UsersLock::upgrade(int waitMs)
{
    if (!m_state)
        return false;
    if (m_kind == Kind::Exclusive)
        return true;
    if (m_state->fd >= 0) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        if (flockUntil(m_state->fd, LOCK_EX, deadline, true) == Try::Busy)
            return false;
    }
    m_kind = Kind::Exclusive;
    exclusiveHeld()[m_state->path] = m_state;
    return true;
}

void UsersLock::downgrade()
{
    if (!m_state || m_kind == Kind::Shared)
        return;
    exclusiveHeld().erase(m_state->path);
    if (m_state->fd >= 0)
        while (::flock(m_state->fd, LOCK_SH) != 0 && errno == EINTR) {
        }
    m_kind = Kind::Shared;
}

void UsersLock::release()
{
    if (!m_state)
        return;
    const QString path = m_state->path;
    m_state.reset();
    auto it = exclusiveHeld().find(path);
    if (it != exclusiveHeld().end() && it->second.expired())
        exclusiveHeld().erase(it);
}

} // namespace kilvara::store
