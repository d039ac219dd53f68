#pragma once
// Reading comma-separated files as spreadsheets write them.
//
// The common rules with one exception: a line end also ends a value. Values
// are separated by commas; a value in double quotes keeps its commas and
// spaces, and a doubled quote inside it stands for one quote; lines end with
// CR LF, LF or CR. A quote left open at a line end is noted on the record
// (the import refuses that line), so a value never runs into the next line
// and no value holds a line break. Any other control character (a tab, a
// NUL byte) is kept as read, for the import to refuse. The encoding is
// detected from the bytes (csvencoding.h).

#include "csvencoding.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kilvara::csv {

struct Record {
    int line = 0;        // line number (from 1)
    QStringList values;  // quotes removed, doubled quotes undone
    bool unclosedQuote = false; // a quoted value was still open at the line end
    qsizetype start = 0;        // where its line lies in the text
    qsizetype length = 0;
};

struct Document {
    QStringList lines;            // the physical lines, line ends removed
    std::vector<Record> records;  // one per line, heading included; blank lines left out
    Encoding encoding = Encoding::Utf8;
};

// Splits decoded text into lines and records. A line of nothing but blanks
// is not a record (spreadsheets leave one at the end).
Document parse(const QString& text);

// The records of decoded text one at a time, as parse() makes them, without
// holding them: `each` returns false to stop.
void forEachRecord(const QString& text, const std::function<bool(Record&)>& each);

// The values of one line (line end removed), as its record holds them.
QStringList lineValues(const QString& line);

// The values of one line held in one text, for reading a large file without
// a text per value: the same values as lineValues gives.
class LineValues {
public:
    // Splits `line` (line end removed); the views of an earlier line end.
    void split(QStringView line);
    qsizetype size() const { return static_cast<qsizetype>(m_spans.size()); }
    QStringView operator[](qsizetype i) const
    {
        const Span& s = m_spans[static_cast<std::size_t>(i)];
        return QStringView(m_text).sliced(s.start, s.length);
    }
    // As lineValues gives it: a null text when nothing was read.
    QString value(qsizetype i) const;
    bool unclosedQuote() const { return m_unclosedQuote; }
    // Anything but blanks on the line (else it is no record).
    bool hasContent() const { return m_hasContent; }

private:
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        bool read = false;
    };
    QString m_text; // the values one after the other
    std::vector<Span> m_spans;
    bool m_unclosedQuote = false;
    bool m_hasContent = false;
};

// What one reading of a whole file found: its encoding, its length and a
// digest of its bytes, by which a later reading tells whether the file is
// still the one that was read.
struct FileFingerprint {
    Encoding encoding = Encoding::Utf8;
    qint64 size = 0;
    QByteArray digest;
    friend bool operator==(const FileFingerprint&, const FileFingerprint&) = default;
};

// Reads a file through once, piece by piece: its encoding as decode() would
// detect it from the whole file, and its fingerprint. Nullopt (with the
// reason in *error) when it cannot be read.
std::optional<FileFingerprint> scanFile(const QString& path, QString* error = nullptr);

// The records of a file one at a time, read piece by piece and decoded in
// the given encoding, as forEachRecord makes them from the decoded whole:
// memory holds a piece of the file and one line, whatever its length.
class RecordReader {
public:
    RecordReader(const QString& path, Encoding encoding);
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;

    bool open(QString* error = nullptr);
    // The next record, blank lines left out; false at the end of the file or
    // when it can no longer be read (failed()).
    bool next();
    const LineValues& values() const { return m_values; }
    int line() const { return m_line; }        // its line number (from 1)
    qint64 offset() const { return m_offset; } // where its line starts in the file
    qint64 length() const { return m_length; } // the bytes of its line, line end left out
    bool failed() const { return m_failed; }
    QString errorString() const;
    // Reads the rest of the file without splitting it, then gives the
    // fingerprint of every byte read; nullopt when the file could not be
    // read to its end.
    std::optional<FileFingerprint> finish();

private:
    friend std::optional<FileFingerprint> scanFile(const QString& path, QString* error);
    // The next physical line, line end removed, without decoding it.
    bool nextLine(QByteArrayView* bytes);
    bool fill();

    QString m_path;
    Encoding m_encoding;
    std::unique_ptr<QFile> m_file;
    std::unique_ptr<QCryptographicHash> m_digest;
    QByteArray m_buffer;
    qsizetype m_pos = 0;  // the next unread byte of m_buffer
    qint64 m_bufferAt = 0; // where m_buffer starts in the file
    qint64 m_size = 0;     // the bytes read so far
    bool m_atEnd = false;
    bool m_failed = false;
    int m_line = 0;
    qint64 m_offset = 0;
    qint64 m_length = 0;
    LineValues m_values;
};

// Reads a file; nullopt (with the reason in *error) when it cannot be read.
std::optional<Document> readFile(const QString& path, QString* error = nullptr);
// Reads and decodes a file, the same way.
std::optional<QString> readText(const QString& path, QString* error = nullptr, Encoding* detected = nullptr);

} // namespace kilvara::csv
