#include "durablefile.h"

#include "engineerror.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kilvara::store {

namespace {

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Gives `path` the permissions, owner and group of `model`. An owner the
// process may not give is left as it is; the group and mode are set where
// allowed.
void takeOwnership(const QString& path, const QString& model)
{
    struct stat m {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(QFile::encodeName(model).constData(), &m) != 0)
        return;
    if (::chown(name.constData(), m.st_uid, m.st_gid) != 0 && ::chown(name.constData(), static_cast<uid_t>(-1), m.st_gid) != 0) {
        // Neither owner nor group may be given: the file stays the user's.
    }
    ::chmod(name.constData(), m.st_mode & 07777);
}

// Closes a descriptor; the error of a write that only surfaced at close.
int closeKeepingError(int fd)
{
    return ::close(fd) == 0 ? 0 : errno;
}

} // namespace

bool syncToDisk(const QString& path)
{
    return syncPath(path, O_RDONLY);
}

void replaceFileDurably(const QString& source, const QString& target)
{
    if (QFileInfo::exists(target))
        takeOwnership(source, target);
    if (!syncToDisk(source))
        throw fileError(errno, source);
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        throw fileError(errno, target);
    // The new name is recorded in the folder; some file systems cannot sync
    // a folder, and the replacement has happened either way.
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void copyFileDurably(const QString& source, const QString& target)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw fileError(errno, source);
    const int out = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        throw fileError(e, target);
    }
    int error = 0;
    QString failing = target;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0) {
                error = errno;
                failing = source;
            }
            break;
        }
        for (ssize_t done = 0; done < n && !error;) {
            const ssize_t w = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno != EINTR)
                error = errno;
            else if (w > 0)
                done += w;
        }
        if (error)
            break;
    }
    if (!error && ::fsync(out) != 0)
        error = errno;
    const int closed = closeKeepingError(out);
    ::close(in);
    if (!error)
        error = closed;
    if (error) {
        QFile::remove(target);
        throw fileError(error, failing);
    }
}

bool removeDatabaseFile(const QString& path)
{
    bool gone = true;
    for (const char* suffix : {"-journal", "-wal", "-shm", ""}) {
        const QString p = path + QLatin1String(suffix);
        if (QFileInfo::exists(p) && !QFile::remove(p))
            gone = false;
    }
    return gone;
}

} // namespace kilvara::store
