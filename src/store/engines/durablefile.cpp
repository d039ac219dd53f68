#include "store/engines/durablefile.h"

#include "store/engines/engineerror.h"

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
