#pragma once
// Comma-separated files as spreadsheets read and write them.
//
// Reading follows the common rules with one exception: a line end also ends
// a value. Values are separated by commas; a value in double quotes keeps its
// commas and spaces, and a doubled quote inside it stands for one quote;
// lines end with CR LF, LF or CR. A quote left open at a line end is noted on
// the record (the import refuses that line), so a value never runs into the
// next line and no value holds a line break. Any other control character (a
// tab, a NUL byte) is kept as read, for the import to refuse. Files may be UTF-8 (with or without a byte-order
// mark) or Windows-1252; the encoding is detected from the bytes.
//
// Writing puts every field between double quotes, doubles a quote inside a
// field (so a spreadsheet reads back the same text), writes a control
// character as a space so that a field never breaks its line, ends lines with
// CR LF and encodes in Windows-1252. A file is written whole or not at all.

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kilvara::csv {

enum class Encoding { Utf8, Utf8WithBom, Windows1252 };

// Windows-1252 <-> Unicode. Characters outside the code page become "?".
QString decodeWindows1252(const QByteArray& bytes);
QByteArray encodeWindows1252(const QString& text);

// Detects the encoding and decodes: a UTF-8 byte-order mark, or bytes that
// are valid UTF-8, mean UTF-8; anything else is read as Windows-1252.
QString decode(const QByteArray& bytes, Encoding* detected = nullptr);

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

// Reads a file; nullopt (with the reason in *error) when it cannot be read.
std::optional<Document> readFile(const QString& path, QString* error = nullptr);
// Reads and decodes a file, the same way.
std::optional<QString> readText(const QString& path, QString* error = nullptr, Encoding* detected = nullptr);

// One output line: every field quoted, quotes doubled, CR LF at the end.
QString formatLine(const QStringList& fields);

// A file error as the program reports it: the number and text of the
// operating system's cause ("Disk full" 61, "Permission denied" 70,
// "Path/File access error" 75, "Path not found" 76), naming the file.
struct FileError {
    int number = 0;
    QString description;
};
FileError fileError(int osError, const QString& path);

// A spreadsheet evaluates a cell that starts with "=", "+", "-", "@", a tab
// or a carriage return as a formula, quoted or not: such a text starts with
// an apostrophe instead, as spreadsheets themselves mark text. Numbers
// ("-5", "+12") stay as they are.
QString spreadsheetText(const QString& cell);
// Whether spreadsheetText marks the cell.
bool needsTextMark(const QString& cell);

// Writes a whole file in Windows-1252 under a passing name in the same
// folder, which takes the file's name only when everything was written: a
// failure (a full disk) leaves no cut file, and an older file of that name
// stays as it was until then.
class FileWriter {
public:
    explicit FileWriter(const QString& path);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    bool open(FileError* error);
    bool isOpen() const { return m_file->isOpen(); }
    bool addLines(const std::vector<QStringList>& lines, FileError* error);
    // One line, kept with the next ones and written in large pieces.
    bool addLine(const QStringList& fields, FileError* error);
    // Writes what is kept: the end of a table.
    bool flush(FileError* error);
    // The length of the file so far, and the file cut back to such a length
    // (a table that could not be finished leaves nothing of itself).
    qint64 size() const;
    bool cutTo(qint64 size, FileError* error);
    bool commit(FileError* error);

private:
    bool failed(FileError* error);
    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    QByteArray m_pending;
};

} // namespace kilvara::csv
