/*
 * Formats numbers and hex for PDF content and writes a PDF file object by object through
 * output::OutputFile. ObjectFile records the byte offset of each reserved number when that object
 * is written. finish() then turns these offsets into the cross-reference table and trailer and
 * commits the file, or discards it after any failure. Numbers may be reserved at any time, objects
 * are written only after open(), and a failure is sticky: write() drops everything after the first
 * one.
 */
#include "pdfobjects.h"

#include <cmath>
#include <cstdio>

namespace kilvara::pdf {

void appendNumber(QByteArray& out, double value, int decimals)
{
    // decimals indexes the scale table, so it must lie between 0 and 4.
    static constexpr long long kScale[] = {1, 10, 100, 1000, 10000};
    long long n = std::llround(value * static_cast<double>(kScale[decimals]));
    // Digits from the last one: the decimals without trailing zeros, then
    // the whole part.
    char digits[32];
    char* end = digits + sizeof digits;
    char* at = end;
    // Tested after rounding, so -0.004 at 2 decimals rounds to 0 and prints "0" without a sign.
    const bool negative = n < 0;
    if (negative)
        n = -n;
    bool fraction = false;
    // Each pass drops one decimal digit. Trailing zeros are skipped until the first nonzero digit,
    // so 12.5 at 3 decimals goes 12500, then 1250, then 125 and writes ".5".
    for (int i = 0; i < decimals; ++i, n /= 10) {
        const int digit = static_cast<int>(n % 10);
        if (digit != 0 || fraction) {
            *--at = static_cast<char>('0' + digit);
            fraction = true;
        }
    }
    if (fraction)
        *--at = '.';
    // A do-while, so that a zero whole part still prints, as in "0.5".
    do {
        *--at = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (negative)
        *--at = '-';
    out.append(at, end - at);
}

void appendHex4(QByteArray& out, unsigned value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Only the low 16 bits are written: 0x1F600 gives "F600".
    const char hex[4] = {kDigits[(value >> 12) & 15], kDigits[(value >> 8) & 15], kDigits[(value >> 4) & 15],
                         kDigits[value & 15]};
    out.append(hex, 4);
}

ObjectFile::ObjectFile(const QString& path, bool replace) : m_file(path, replace) {}

ObjectFile::~ObjectFile() = default; // an unfinished file is discarded

bool ObjectFile::open()
{
    // Where no working file may be made beside it, nothing is written: the
    // file is never written in place, where a failure would leave half of it.
    if (!m_file.open()) {
        // Recorded as a failure, so ok() turns false and Writer does not try to open the file
        // again.
        m_failed = true;
        return false;
    }
    m_open = true;
    // The binary comment tells transfer programs that the file is not text.
    write(QByteArrayLiteral("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
    // False also when the header itself could not be written.
    return !m_failed;
}

int ObjectFile::reserve()
{
    m_offsets.push_back(-1);
    // Numbers start at 1, since entry 0 of the cross-reference table is the head of the free list.
    return static_cast<int>(m_offsets.size());
}

void ObjectFile::write(const QByteArray& bytes)
{
    if (m_failed)
        return;
    if (!m_file.write(bytes))
        m_failed = true;
    m_written += bytes.size();
}

void ObjectFile::startObject(int number)
{
    // The offset is taken before the "obj" line, which is where the table must point. The number
    // must be one that reserve() returned.
    m_offsets[number - 1] = m_written;
    write(QByteArray::number(number) + " 0 obj\n");
}

void ObjectFile::writeObject(int number, const QByteArray& body)
{
    startObject(number);
    write(body);
    write(QByteArrayLiteral("\nendobj\n"));
}

void ObjectFile::writeStream(int number, const QByteArray& data, const QByteArray& dictionary)
{
    // qCompress gives a zlib stream behind a 4-byte length of the data.
    const QByteArray compressed = qCompress(data, 1);
    // The 4-byte length that qCompress puts first is skipped, leaving the zlib stream FlateDecode
    // expects. Level 1 trades size for speed.
    const QByteArray deflated = QByteArray::fromRawData(compressed.constData() + 4, compressed.size() - 4);
    startObject(number);
    write("<< /Length " + QByteArray::number(deflated.size()) + " /Filter /FlateDecode " + dictionary +
          ">>\nstream\n");
    write(deflated);
    write(QByteArrayLiteral("\nendstream\nendobj\n"));
}

bool ObjectFile::finish(int catalog, int info)
{
    // Never opened, as when no page was begun, so nothing is written and only the failure state is
    // reported.
    if (!m_open)
        return !m_failed;
    const qint64 xref = m_written;
    // The subsection starts at 0 and counts the free entry 0 as well as every reserved number.
    QByteArray table = "xref\n0 " + QByteArray::number(m_offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qint64 offset : m_offsets) {
        char entry[32];
        // A number that was reserved but never written becomes a free entry, so the table still
        // has one 20-byte line per number.
        if (offset < 0)
            std::snprintf(entry, sizeof entry, "0000000000 65535 f \n");
        else
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offset));
        table += entry;
    }
    table += "trailer\n<< /Size " + QByteArray::number(m_offsets.size() + 1) + " /Root " +
             QByteArray::number(catalog) + " 0 R /Info " + QByteArray::number(info) + " 0 R >>\nstartxref\n" +
             QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    m_open = false;
    // After any failed write the working file is dropped, and an existing file is left as it was.
    if (m_failed) {
        m_file.discard();
        return false;
    }
    if (!m_file.commit())
        m_failed = true;
    return !m_failed;
}

void ObjectFile::discard()
{
    m_open = false;
    m_file.discard();
}

} // namespace kilvara::pdf
