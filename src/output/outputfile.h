#pragma once
// The files the program writes for its users (an export, a PDF of reports):
// written whole under a working name in the same folder and put in place,
// by one rename, only once complete. Until then a file of that name stays as
// it was, and a run that fails or is killed never leaves a cut or empty file
// under the name (at most its working file, "NAME.XXXXXXXX.part", NAME cut
// short where the working name would otherwise be too long for the folder).
//
// The name itself is taken only when it is a regular file or free: a
// symbolic link (dangling or not) is never written through, and a device,
// a folder or a pipe is never replaced, so a link planted in a shared folder
// cannot turn the user's export onto a file of the link's choosing. Nothing
// is created by following a link: the working file is made with O_EXCL and
// O_NOFOLLOW, and the name is checked with lstat before the rename.

#include <QFile>
#include <QString>

#include <optional>

namespace kilvara::output {

// A file error as the program reports it: the number and text of the
// operating system's cause ("Disk full" 61, "Permission denied" 70,
// "Path/File access error" 75, "Path not found" 76), naming the file.
struct FileError {
    int number = 0;
    QString description;
};
FileError fileError(int osError, const QString& path);

// Why no output file may be written at `path`, or nullopt: the name is a
// symbolic link or something other than a regular file, or its folder takes
// no new file (the working file goes beside the target). A missing folder
// is told by OutputFile::open.
std::optional<FileError> outputRefusal(const QString& path);
// Whether anything has that name, a dangling link included.
bool outputExists(const QString& path);

class OutputFile {
public:
    // `replace`: commit() puts the file in place of a regular file of that
    // name; otherwise it refuses when a file of that name has appeared.
    explicit OutputFile(const QString& path, bool replace = true);
    ~OutputFile(); // without commit() the working file is removed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the name (outputRefusal) and makes the working file.
    bool open();
    bool isOpen() const { return m_file.isOpen(); }
    bool write(QByteArrayView bytes);
    bool flush();
    // The bytes written so far, and the file cut back to such a length.
    qint64 pos() const { return m_file.pos(); }
    bool cutTo(qint64 size);
    // Forces the file onto the disk, gives it the mode of the file it
    // replaces and puts it in its place.
    bool commit();
    // Drops the working file; a file of that name stays as it was.
    void discard();

    bool committed() const { return m_committed; }
    // What failed, naming the target; set when an operation returned false.
    const FileError& error() const { return m_error; }

private:
    bool fail(int osError);
    bool fail(const FileError& error);

    QString m_path;
    QString m_workPath;
    bool m_replace;
    QFile m_file;
    FileError m_error;
    bool m_committed = false;
};

} // namespace kilvara::output
