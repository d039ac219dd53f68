#include "outputfile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kilvara::output {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// Why the name itself cannot take the file, from what lstat says of it.
std::optional<FileError> nameRefusal(const QString& path)
{
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0)
        return errno == ENOENT ? std::nullopt : std::optional<FileError>(fileError(errno, path));
    if (S_ISLNK(st.st_mode))
        return FileError{75, QStringLiteral("'%1' is a symbolic link: a file is not written through a link "
                                            "(name the file itself)")
                                 .arg(path)};
    if (!S_ISREG(st.st_mode))
        return FileError{75, QStringLiteral("'%1' is %2, not a regular file: it is not replaced")
                                 .arg(path, QLatin1String(kindOf(st.st_mode)))};
    return std::nullopt;
}

void syncFolder(const QString& path)
{
    const int fd = ::open(encoded(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // some file systems cannot sync a folder; the rename happened either way
    ::close(fd);
}

// Puts `from` at `to`; without `replace`, never over a file of that name.
int renameInto(const QString& from, const QString& to, bool replace)
{
    const QByteArray a = encoded(from), b = encoded(to);
    if (!replace) {
        if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return errno;
        // A file system without that rename: the name was checked just before.
    }
    return std::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

// The working name's part before ".XXXXXXXX.part": the file's own path,
// cut short (at a whole character) where the working name would pass the
// longest name the folder takes while the file's own name fits.
QString workingStem(const QString& path)
{
    constexpr int kSuffix = 14; // ".XXXXXXXX.part"
    const QFileInfo info(path);
    const long pathMax = ::pathconf(encoded(info.absolutePath()).constData(), _PC_NAME_MAX);
    const int longest = pathMax > 0 ? static_cast<int>(pathMax) : 255;
    QString name = info.fileName();
    if (encoded(name).size() + kSuffix <= longest)
        return path;
    while (!name.isEmpty() && encoded(name).size() + kSuffix > longest)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return path.left(path.size() - info.fileName().size()) + name;
}

} // namespace

FileError fileError(int osError, const QString& path)
{
    const auto named = [&](int number, const char* text) {
        return FileError{number, QStringLiteral("%1: '%2'").arg(QLatin1String(text), path)};
    };
    switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return named(61, "Disk full");
    case EACCES:
    case EPERM:
        return named(70, "Permission denied");
    case ENOENT:
    case ENOTDIR:
        return named(76, "Path not found");
    case EROFS:
        return named(75, "Path/File access error (read-only folder)");
    default:
        return FileError{75, QStringLiteral("Path/File access error: '%1' (%2)")
                                 .arg(path, QString::fromLocal8Bit(std::strerror(osError)))};
    }
}

bool outputExists(const QString& path)
{
    struct stat st {};
    return ::lstat(encoded(path).constData(), &st) == 0;
}

std::optional<FileError> outputRefusal(const QString& path)
{
    if (auto refused = nameRefusal(path))
        return refused;
    // A missing folder is told when the file is made, as the system tells it.
    const QString folder = QFileInfo(path).absolutePath();
    if (::access(encoded(folder).constData(), F_OK) == 0 && ::access(encoded(folder).constData(), W_OK | X_OK) != 0) {
        // The file is never written in place, where a failure would leave
        // half of it.
        const FileError cause = fileError(errno, folder);
        return FileError{cause.number,
                         QStringLiteral("%1: the folder '%2' takes no new file; '%3' is written whole beside its "
                                        "place and then renamed, never written in place")
                             .arg(cause.description.section(QLatin1Char(':'), 0, 0), folder, path)};
    }
    return std::nullopt;
}

OutputFile::OutputFile(const QString& path, bool replace) : m_path(path), m_replace(replace) {}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::fail(int osError)
{
    return fail(osError != 0 ? fileError(osError, m_path)
                             : FileError{75, QStringLiteral("Path/File access error: '%1' (%2)")
                                                 .arg(m_path, m_file.errorString())});
}

bool OutputFile::fail(const FileError& error)
{
    m_error = error;
    discard();
    return false;
}

bool OutputFile::open()
{
    if (const auto refused = outputRefusal(m_path)) {
        m_error = *refused;
        return false;
    }
    // A name of its own in the folder, never one that exists already.
    const QString stem = workingStem(m_path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString work =
            stem + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd = ::open(encoded(work).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno);
        }
        if (!m_file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            ::unlink(encoded(work).constData());
            return fail(0);
        }
        m_workPath = work;
        return true;
    }
    return fail(EEXIST);
}

bool OutputFile::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        return fail(errno);
    return true;
}

bool OutputFile::flush()
{
    errno = 0;
    if (!m_file.flush())
        return fail(errno);
    return true;
}

bool OutputFile::cutTo(qint64 size)
{
    errno = 0;
    if (!m_file.flush() || !m_file.resize(size) || !m_file.seek(size))
        return fail(errno);
    return true;
}

bool OutputFile::commit()
{
    if (!m_file.isOpen())
        return false;
    errno = 0;
    if (!m_file.flush())
        return fail(errno);
    const int fd = m_file.handle();
    // The name is checked again: it may have become a link meanwhile.
    if (const auto refused = nameRefusal(m_path))
        return fail(*refused);
    struct stat old {};
    const bool exists = ::lstat(encoded(m_path).constData(), &old) == 0;
    if (exists && !m_replace)
        return fail(EEXIST);
    if (exists)
        ::fchmod(fd, old.st_mode & 0777); // the replaced file's permissions
    if (::fsync(fd) != 0)
        return fail(errno);
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        return fail(errno);
    if (const int e = renameInto(m_workPath, m_path, m_replace))
        return fail(e);
    m_workPath.clear();
    m_committed = true;
    syncFolder(m_path);
    return true;
}

void OutputFile::discard()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_workPath.isEmpty())
        ::unlink(encoded(m_workPath).constData());
    m_workPath.clear();
}

} // namespace kilvara::output
