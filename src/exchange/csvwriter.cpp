/*
 * Turns rows of text fields into quoted CSV lines and writes them through an OutputFile in
 * Windows-1252. formatLine builds one line as text, while FileWriter::addLine builds the same
 * bytes directly into m_pending and hands them to the file only once they reach 1 << 18 bytes
 * (262144). So flush must follow the last line of a table, and commit flushes before the file
 * takes its name. size and cutTo count pending bytes as part of the file, which lets a caller drop
 * a table it had begun. Every failure path goes through failed, which records the file error and
 * discards the file.
 */
#include "csvwriter.h"

#include "core/convert.h"
#include "core/session.h"

namespace kilvara::csv {

namespace {

// A control character (a tab, a form feed, a C1 code of Windows-1252) is
// written as a space, so that a field never breaks its line.
QChar withoutControl(QChar c)
{
    const char16_t u = c.unicode();
    // Codes below 0x20 and the range 0x7F–0x9F become a space; everything else, a quote included,
    // passes through unchanged.
    return (u < 0x20 || (u >= 0x7F && u <= 0x9F)) ? QLatin1Char(' ') : c;
}

} // namespace

QString formatLine(const QStringList& fields)
{
    // A starting size only: 2 for CR LF, and per field two quotes plus a comma. For {"ab","c"}
    // that gives 2+5+4 = 11 against the 10 characters written; doubled quotes can grow the line
    // past it.
    qsizetype length = 2;
    for (const QString& f : fields)
        length += f.size() + 3;
    QString line;
    line.reserve(length);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += QLatin1Char('"');
        for (QChar c : fields[i]) {
            if (c == QLatin1Char('"'))
                line += QLatin1Char('"');
            line += withoutControl(c);
        }
        line += QLatin1Char('"');
    }
    line += QLatin1String("\r\n");
    return line;
}

bool needsTextMark(const QString& cell, const NumberFormat& numbers)
{
    // An empty cell cannot start a formula.
    if (cell.isEmpty())
        return false;
    const QChar c = cell.front();
    const bool formula = c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                         c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
    // A cell starting with '=' or '@' is always marked. One starting with '+', '-', a tab or CR is
    // marked only when isNumericText rejects the whole cell, so "-5" stays as it is and "-x"
    // becomes "'-x".
    return formula &&
           (c == QLatin1Char('=') || c == QLatin1Char('@') || !isNumericText(cell.toStdString(), numbers));
}

QString spreadsheetText(const QString& cell, const NumberFormat& numbers)
{
    return needsTextMark(cell, numbers) ? QLatin1Char('\'') + cell : cell;
}

FileWriter::FileWriter(const QString& path, bool replace) : m_file(path, replace) {}

bool FileWriter::failed(FileError* error)
{
    // Always returns false, so callers can end with `return failed(error)`; the error is read
    // before discard.
    if (error)
        *error = m_file.error();
    m_file.discard();
    return false;
}

bool FileWriter::open(FileError* error)
{
    return m_file.open() || failed(error);
}

bool FileWriter::addLines(const std::vector<QStringList>& lines, FileError* error)
{
    for (const QStringList& line : lines)
        if (!addLine(line, error))
            return false;
    return flush(error);
}

bool FileWriter::addLine(const QStringList& fields, FileError* error)
{
    constexpr qsizetype kPiece = 1 << 18;
    // formatLine and encodeWindows1252 at once, straight into the pending bytes.
    qsizetype length = 2;
    for (const QString& f : fields)
        length += 2 * f.size() + 3;
    const qsizetype start = m_pending.size();
    m_pending.resize(start + length);
    char* at = m_pending.data() + start;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            *at++ = ',';
        *at++ = '"';
        for (QChar c : fields[i]) {
            if (c == QLatin1Char('"'))
                *at++ = '"';
            *at++ = windows1252(withoutControl(c).unicode());
        }
        *at++ = '"';
    }
    *at++ = '\r';
    *at++ = '\n';
    m_pending.resize(at - m_pending.constData());
    // Small lines stay pending; the file is written only in pieces of at least 262144 bytes.
    if (m_pending.size() < kPiece)
        return true;
    if (!m_file.write(m_pending))
        return failed(error);
    m_pending.clear();
    return true;
}

bool FileWriter::flush(FileError* error)
{
    if (!m_file.write(m_pending) || !m_file.flush())
        return failed(error);
    m_pending.clear();
    return true;
}

qint64 FileWriter::size() const
{
    // Pending bytes count as written, so a caller's start mark stays valid whether or not a piece
    // went to disk in between.
    return m_file.pos() + m_pending.size();
}

bool FileWriter::cutTo(qint64 size, FileError* error)
{
    const qint64 written = m_file.pos();
    // Only pending bytes lie past the target: with 262144 bytes on disk and 100 pending,
    // cutTo(262200) keeps 56 pending bytes.
    if (size >= written) {
        m_pending.truncate(size - written);
        return true;
    }
    // Otherwise the pending bytes are dropped and the file itself is cut back.
    m_pending.clear();
    if (!m_file.cutTo(size))
        return failed(error);
    return true;
}

bool FileWriter::commit(FileError* error)
{
    // Pending bytes must reach the file before it takes its name.
    if (!flush(error))
        return false;
    if (!m_file.commit())
        return failed(error);
    return true;
}

} // namespace kilvara::csv
