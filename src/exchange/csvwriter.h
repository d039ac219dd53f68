#pragma once
// Writing comma-separated files as spreadsheets read them: every field
// between double quotes, a quote inside a field doubled (so a spreadsheet
// reads back the same text), a control character written as a space so
// that a field never breaks its line, CR LF at the line ends, Windows-1252.
// A file is written whole or not at all.

#include "csvencoding.h"

#include "core/convert.h"
#include "output/outputfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kilvara::csv {

// One output line: every field quoted, quotes doubled, CR LF at the end.
QString formatLine(const QStringList& fields);

// File errors as the program reports them (see outputfile.h).
using output::FileError;
using output::fileError;

// A spreadsheet evaluates a cell that starts with "=", "+", "-", "@", a tab
// or a carriage return as a formula, quoted or not: such a text starts with
// an apostrophe instead, as spreadsheets themselves mark text. Numbers
// ("-5", "+12") stay as they are.
QString spreadsheetText(const QString& cell, const NumberFormat& numbers);
// Whether spreadsheetText marks the cell.
bool needsTextMark(const QString& cell, const NumberFormat& numbers);

// Writes a whole file in Windows-1252 as an OutputFile: under a working
// name in the same folder, which takes the file's name only when everything
// was written. A failure (a full disk) leaves no cut file, and an older file
// of that name stays as it was until then; a link or a device at the name
// is refused.
class FileWriter {
public:
    // `replace`: an existing file of that name is replaced by commit().
    explicit FileWriter(const QString& path, bool replace = true);
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;
    bool open(FileError* error);
    bool isOpen() const { return m_file.isOpen(); }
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
    output::OutputFile m_file;
    QByteArray m_pending;
};

} // namespace kilvara::csv
