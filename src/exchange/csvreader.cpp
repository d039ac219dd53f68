#include "csvreader.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace kilvara::csv {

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

} // namespace kilvara::csv
