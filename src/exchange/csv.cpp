#include "csv.h"

#include "core/convert.h"
#include "core/session.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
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

bool isValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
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

QString decodeWindows1252(QByteArrayView bytes)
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

} // namespace

// One line's values. A line end ends the value: a quote still open there is
// noted, and the values stand as they were read up to it.
void LineValues::split(QStringView line)
{
    // The values are never longer than the line: they are written in place,
    // a run of plain characters at a time.
    m_text.resize(line.size());
    QChar* out = m_text.data();
    qsizetype length = 0; // of what is written
    m_spans.clear();
    qsizetype start = 0; // where the value being read starts
    bool read = false;   // a character of the value was read (else it is a null text)
    bool blank = true;   // nothing but blanks read in the value so far
    bool inQuotes = false;
    bool wasQuoted = false;
    m_hasContent = false;
    const QChar* in = line.data();
    const qsizetype n = line.size();
    const auto copy = [&](qsizetype from, qsizetype to) {
        std::copy(in + from, in + to, out + length);
        length += to - from;
        read = true;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = in[i];
        if (inQuotes) {
            qsizetype end = i;
            while (end < n && in[end] != QLatin1Char('"'))
                ++end;
            if (end > i) {
                copy(i, end); // within quotes, blanks no longer matter
                i = end;
            } else if (i + 1 < n && in[i + 1] == QLatin1Char('"')) {
                copy(i, i + 1); // a doubled quote stands for one
                i += 2;
            } else {
                inQuotes = false;
                ++i;
            }
        } else if (c == QLatin1Char('"') && blank && !wasQuoted) {
            // A quote opens a quoted value when nothing but blanks precede it.
            length = start;
            read = false;
            inQuotes = wasQuoted = m_hasContent = true;
            ++i;
        } else if (c == QLatin1Char(',')) {
            m_spans.push_back({start, length - start, read});
            start = length;
            read = wasQuoted = false;
            blank = true;
            m_hasContent = true;
            ++i;
        } else {
            // Up to the next quote or comma (a quote that opens nothing is
            // a character of the value).
            qsizetype end = i + 1;
            while (end < n && in[end] != QLatin1Char('"') && in[end] != QLatin1Char(','))
                ++end;
            const bool blanks = std::all_of(in + i, in + end, [](QChar b) { return b.isSpace(); });
            blank = blank && blanks;
            m_hasContent = m_hasContent || !blanks;
            copy(i, end);
            i = end;
        }
    }
    m_spans.push_back({start, length - start, read});
    m_unclosedQuote = inQuotes;
}

QString LineValues::value(qsizetype i) const
{
    return m_spans[static_cast<std::size_t>(i)].read ? (*this)[i].toString() : QString();
}

namespace {

Record parseLine(QStringView line, bool* hasContent)
{
    LineValues split;
    split.split(line);
    Record rec;
    rec.values.reserve(split.size());
    for (qsizetype i = 0; i < split.size(); ++i)
        rec.values << split.value(i);
    rec.unclosedQuote = split.unclosedQuote();
    *hasContent = split.hasContent();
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
        Record rec = parseLine(QStringView(text).sliced(start, length), &hasContent);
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

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

} // namespace

RecordReader::RecordReader(const QString& path, Encoding encoding)
    : m_path(path), m_encoding(encoding), m_file(std::make_unique<QFile>(path)),
      m_digest(std::make_unique<QCryptographicHash>(QCryptographicHash::Blake2b_256))
{
}

RecordReader::~RecordReader() = default;

bool RecordReader::open(QString* error)
{
    if (!m_file->open(QIODevice::ReadOnly)) {
        if (error)
            *error = m_file->errorString();
        m_failed = m_atEnd = true;
        return false;
    }
    fill();
    // The byte-order mark is no part of the first line.
    if (m_encoding == Encoding::Utf8WithBom && m_buffer.startsWith(kBom))
        m_pos = 3;
    return !m_failed;
}

bool RecordReader::fill()
{
    constexpr qsizetype kPiece = 1 << 16;
    m_buffer.remove(0, m_pos);
    m_bufferAt += m_pos;
    m_pos = 0;
    const qsizetype had = m_buffer.size();
    m_buffer.resize(had + kPiece);
    const qint64 n = m_file->read(m_buffer.data() + had, kPiece);
    m_buffer.resize(had + std::max<qint64>(n, 0));
    if (n <= 0) {
        m_failed = n < 0;
        m_atEnd = true;
        return false;
    }
    m_digest->addData(QByteArrayView(m_buffer.constData() + had, n));
    m_size += n;
    return true;
}

bool RecordReader::nextLine(QByteArrayView* bytes)
{
    qsizetype scanned = 0; // bytes of the line looked at so far
    qsizetype end = 0;     // where the line ends in m_buffer
    for (;;) {
        const char* d = m_buffer.constData();
        const qsizetype n = m_buffer.size();
        end = m_pos + scanned;
        while (end < n && d[end] != '\n' && d[end] != '\r')
            ++end;
        scanned = end - m_pos;
        // A CR at the end of what was read may start a CR LF.
        const bool more = end == n || (d[end] == '\r' && end + 1 == n);
        if (!more || m_atEnd)
            break;
        fill();
    }
    const char* d = m_buffer.constData();
    const qsizetype n = m_buffer.size();
    if (m_failed || (end == n && m_pos == n))
        return false;
    *bytes = QByteArrayView(d + m_pos, end - m_pos);
    m_offset = m_bufferAt + m_pos;
    m_length = end - m_pos;
    ++m_line;
    if (end < n)
        end += (d[end] == '\r' && end + 1 < n && d[end + 1] == '\n') ? 2 : 1;
    m_pos = end;
    return true;
}

QString decodeLine(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Windows1252)
        return decodeWindows1252(bytes);
    // Stateless, as the whole text is decoded, and a byte-order mark at the
    // start of a line is a character of the line.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

bool RecordReader::next()
{
    QByteArrayView bytes;
    while (nextLine(&bytes)) {
        if (m_line == 1 && m_encoding == Encoding::Utf8WithBom)
            m_values.split(QString::fromUtf8(bytes)); // a second mark goes too, as in decode()
        else
            m_values.split(decodeLine(bytes, m_encoding));
        if (m_values.hasContent())
            return true;
    }
    return false;
}

QString RecordReader::errorString() const
{
    return m_file->errorString();
}

std::optional<FileFingerprint> RecordReader::finish()
{
    while (!m_atEnd) {
        m_pos = m_buffer.size();
        fill();
    }
    if (m_failed)
        return std::nullopt;
    return FileFingerprint{m_encoding, m_size, m_digest->result()};
}

std::optional<FileFingerprint> scanFile(const QString& path, QString* error)
{
    RecordReader reader(path, Encoding::Windows1252);
    if (!reader.open(error))
        return std::nullopt;
    Encoding encoding = Encoding::Utf8;
    if (reader.m_buffer.startsWith(kBom)) {
        encoding = Encoding::Utf8WithBom;
    } else {
        // A line end is no part of a UTF-8 sequence: the file is UTF-8 when
        // each of its lines is.
        QByteArrayView line;
        while (reader.nextLine(&line)) {
            if (!isValidUtf8(line)) {
                encoding = Encoding::Windows1252;
                break;
            }
        }
    }
    auto fingerprint = reader.finish();
    if (!fingerprint) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    fingerprint->encoding = encoding;
    return fingerprint;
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

FileWriter::FileWriter(const QString& path, bool replace) : m_file(path, replace) {}

bool FileWriter::failed(FileError* error)
{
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
    return m_file.pos() + m_pending.size();
}

bool FileWriter::cutTo(qint64 size, FileError* error)
{
    const qint64 written = m_file.pos();
    if (size >= written) {
        m_pending.truncate(size - written);
        return true;
    }
    m_pending.clear();
    if (!m_file.cutTo(size))
        return failed(error);
    return true;
}

bool FileWriter::commit(FileError* error)
{
    if (!flush(error))
        return false;
    if (!m_file.commit())
        return failed(error);
    return true;
}

} // namespace kilvara::csv
