#include "durablefile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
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

} // namespace

bool syncToDisk(const QString& path)
{
    return syncPath(path, O_RDONLY);
}

bool replaceFileDurably(const QString& source, const QString& target)
{
    if (!syncToDisk(source))
        return false;
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        return false;
    // The new name is recorded in the folder; some file systems cannot sync
    // a folder, and the replacement has happened either way.
    syncPath(QFileInfo(target).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace kilvara::store
