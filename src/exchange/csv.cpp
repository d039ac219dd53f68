#include "csv.h"

#include "core/convert.h"
#include "core/session.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>

namespace kilvara::csv {

namespace {

// Windows-1252 differs from Latin-1 only between 0x80 and 0x9F; the five
// unassigned positions there are kept as the C1 control of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        int more = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (i + more >= n) // truncated sequence at the end
            return false;
        for (int k = 1; k <= more; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values above U+10FFFF are not UTF-8.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += more + 1;
    }
    return true;
}

} // namespace

QString decodeWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

namespace {

// One character in Windows-1252; "?" when the code page has none.
char windows1252(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QByteArray encodeWindows1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* at = out.data();
    for (QChar ch : text)
        *at++ = windows1252(ch.unicode());
    return out;
}

QString decode(const QByteArray& bytes, Encoding* detected)
{
    Encoding e = Encoding::Windows1252;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        e = Encoding::Utf8WithBom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (isValidUtf8(bytes)) {
        e = Encoding::Utf8;
        text = QString::fromUtf8(bytes);
    } else {
        text = decodeWindows1252(bytes);
    }
    if (detected)
        *detected = e;
    return text;
}

namespace {

// The physical lines of a text: CR LF, LF and a lone CR each end a line. A
// line end at the very end of the text does not start another line.
// Each physical line of the text, line end removed, with its number (from 1).
void forEachLine(const QString& text, const std::function<bool(int, qsizetype, qsizetype)>& each)
{
    qsizetype start = 0;
    int number = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        if (!each(++number, start, i - start))
            return;
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        each(++number, start, text.size() - start);
}

// A control character (a tab, a form feed, a C1 code of Windows-1252) is
// written as a space, so that a field never breaks its line.
QChar withoutControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 || (u >= 0x7F && u <= 0x9F)) ? QLatin1Char(' ') : c;
}

// One line's values. A line end ends the value: a quote still open there is
// noted, and the values stand as they were read up to it.
Record parseLine(const QString& line, bool* hasContent)
{
    Record rec;
    rec.values.reserve(line.count(QLatin1Char(',')) + 1);
    // The value being read, in a buffer kept for the whole line; each value
    // is stored at its own length (a large file is held once, compactly).
    QString value;
    value.reserve(line.size());
    bool read = false; // a character of the value was read (else it is a null text)
    bool inQuotes = false;
    bool wasQuoted = false;
    *hasContent = false;
    const auto add = [&](QChar c) {
        value += c;
        read = true;
    };
    const auto endValue = [&] {
        rec.values << (read ? QString(value.constData(), value.size()) : QString());
        value.resize(0);
        read = wasQuoted = false;
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c != QLatin1Char('"'))
                add(c);
            else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
                add(line[++i]);
            else
                inQuotes = false;
        } else if (c == QLatin1Char('"') && value.trimmed().isEmpty() && !wasQuoted) {
            // A quote opens a quoted value when nothing but blanks precede it.
            value.resize(0);
            read = false;
            inQuotes = wasQuoted = *hasContent = true;
        } else if (c == QLatin1Char(',')) {
            endValue();
            *hasContent = true;
        } else {
            add(c);
            if (!c.isSpace())
                *hasContent = true;
        }
    }
    endValue();
    rec.unclosedQuote = inQuotes;
    return rec;
}

} // namespace

QStringList lineValues(const QString& line)
{
    bool hasContent = false;
    return parseLine(line, &hasContent).values;
}

void forEachRecord(const QString& text, const std::function<bool(Record&)>& each)
{
    forEachLine(text, [&](int number, qsizetype start, qsizetype length) {
        bool hasContent = false;
        Record rec = parseLine(text.mid(start, length), &hasContent);
        rec.line = number;
        rec.start = start;
        rec.length = length;
        return !hasContent || each(rec);
    });
}

Document parse(const QString& text)
{
    Document doc;
    forEachLine(text, [&](int, qsizetype start, qsizetype length) {
        doc.lines << text.mid(start, length);
        return true;
    });
    forEachRecord(text, [&](Record& rec) {
        doc.records.push_back(std::move(rec));
        return true;
    });
    return doc;
}

std::optional<QString> readText(const QString& path, QString* error, Encoding* detected)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return std::nullopt;
    }
    return decode(f.readAll(), detected);
}

std::optional<Document> readFile(const QString& path, QString* error)
{
    Encoding e;
    const auto text = readText(path, error, &e);
    if (!text)
        return std::nullopt;
    Document doc = parse(*text);
    doc.encoding = e;
    return doc;
}

QString formatLine(const QStringList& fields)
{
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

bool needsTextMark(const QString& cell)
{
    if (cell.isEmpty())
        return false;
    const QChar c = cell.front();
    const bool formula = c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                         c == QLatin1Char('@') || c == QLatin1Char('\t') || c == QLatin1Char('\r');
    return formula &&
           (c == QLatin1Char('=') || c == QLatin1Char('@') || !isNumericText(cell.toStdString(), session().numbers));
}

QString spreadsheetText(const QString& cell)
{
    return needsTextMark(cell) ? QLatin1Char('\'') + cell : cell;
}

FileWriter::FileWriter(const QString& path) : m_path(path), m_file(std::make_unique<QSaveFile>(path)) {}

FileWriter::~FileWriter() = default; // without commit() the passing file is removed

bool FileWriter::failed(FileError* error)
{
    const int osError = errno;
    if (error)
        *error = osError != 0 ? fileError(osError, m_path)
                              : FileError{75, QStringLiteral("Path/File access error: '%1' (%2)")
                                                  .arg(m_path, m_file->errorString())};
    m_file->cancelWriting();
    return false;
}

bool FileWriter::open(FileError* error)
{
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly))
        return failed(error);
    return true;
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
    if (m_pending.size() < kPiece)
        return true;
    errno = 0;
    if (m_file->write(m_pending) != m_pending.size())
        return failed(error);
    m_pending.clear();
    return true;
}

bool FileWriter::flush(FileError* error)
{
    errno = 0;
    if (m_file->write(m_pending) != m_pending.size() || !m_file->flush())
        return failed(error);
    m_pending.clear();
    return true;
}

qint64 FileWriter::size() const
{
    return m_file->pos() + m_pending.size();
}

bool FileWriter::cutTo(qint64 size, FileError* error)
{
    const qint64 written = m_file->pos();
    if (size >= written) {
        m_pending.truncate(size - written);
        return true;
    }
    m_pending.clear();
    errno = 0;
    if (!m_file->flush() || !m_file->resize(size) || !m_file->seek(size))
        return failed(error);
    return true;
}

bool FileWriter::commit(FileError* error)
{
    if (!flush(error))
        return false;
    errno = 0;
    if (!m_file->commit())
        return failed(error);
    return true;
}

} // namespace kilvara::csv
