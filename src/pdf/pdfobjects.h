#pragma once
// The object layer of a PDF file: numbered objects and streams written one
// after the other as they are ready, then the cross-reference table and the
// trailer. Nothing is kept in memory but the offsets of the objects.

#include "output/outputfile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace kilvara::pdf {

// Appends a number with at most `decimals` decimals, without trailing zeros
// ("12", "0.5", "-3.25").
void appendNumber(QByteArray& out, double value, int decimals = 2);
// Appends a glyph id or a UTF-16 code unit as four hex digits.
void appendHex4(QByteArray& out, unsigned value);

class ObjectFile {
public:
    // Puts the file at `path` when the document is finished (over a file
    // of that name only with `replace`); until then an existing file is
    // left as it was (see output::OutputFile).
    explicit ObjectFile(const QString& path, bool replace = true);
    ~ObjectFile();

    // Opens the file and writes the header; false when it cannot be created.
    bool open();
    bool isOpen() const { return m_open; }
    // False once the file could not be created or written.
    bool ok() const { return !m_failed; }
    // What failed, naming the file.
    const output::FileError& error() const { return m_file.error(); }
    // Whether finish() put the document in place.
    bool saved() const { return m_file.committed(); }
    // Drops what was written: an existing file stays as it was.
    void discard();

    // A number for an object written later.
    int reserve();
    void writeObject(int number, const QByteArray& body);
    // A Flate-compressed stream; `dictionary` holds the entries besides
    // /Length and /Filter.
    void writeStream(int number, const QByteArray& data, const QByteArray& dictionary = {});

    // Writes the cross-reference table and the trailer and replaces the
    // file; false when anything could not be written.
    bool finish(int catalog, int info);

private:
    void write(const QByteArray& bytes);
    void startObject(int number);

    output::OutputFile m_file;
    std::vector<qint64> m_offsets; // by object number - 1; -1 until written
    qint64 m_written = 0;
    bool m_open = false;
    bool m_failed = false;
};

} // namespace kilvara::pdf
