/*
 * Reads rows straight from a database file's raw bytes, page by page. salvagePages takes the page
 * size, reserved bytes and text encoding from the file header, or guesses the page size when the
 * header is missing or does not fit. A Pages view locates each page, and a Salvager walks table
 * b-trees, first from page 1's catalogue and then from each table's root page. Every page it
 * visits goes into one shared claimed list, so no page is read twice and looping page pointers
 * come to an end. Free-list pages are claimed before any walk, and unclaimed table pages that
 * remain are read last as orphan groups.
 */
#include "store/maintenance/pagesalvage.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>

namespace kilvara::store {

namespace {

// Page types of SQLite's b-trees.
constexpr unsigned char kInteriorIndex = 2;
constexpr unsigned char kInteriorTable = 5;
constexpr unsigned char kLeafIndex = 10;
constexpr unsigned char kLeafTable = 13;
constexpr int kMaxDepth = 40;
// sizeof kMagic counts the terminating zero, so the comparison checks 16 bytes, zero byte
// included.
constexpr char kMagic[] = "SQLite format 3"; // followed by a zero byte

quint32 be32(const unsigned char* p)
{
    // Big-endian: bytes 00 00 10 00 give 4096.
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint16 be16(const unsigned char* p)
{
    return static_cast<quint16>((p[0] << 8) | p[1]);
}

// A variable-length integer: 1 to 9 bytes, 7 bits each but the ninth.
// Gives the bytes used, 0 when it runs past `end`.
int readVarint(const unsigned char* p, const unsigned char* end, quint64& v)
{
    // Each byte shifts in 7 bits while its high bit is set: bytes 0x81 0x00 give (1 << 7) | 0 =
    // 128 and return 2.
    v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end)
            return 0;
        // The ninth byte gives all 8 bits, so 8 × 7 + 8 makes a full 64-bit value.
        if (i == 8) {
            v = (v << 8) | p[i];
            return 9;
        }
        v = (v << 7) | (p[i] & 0x7F);
        if (!(p[i] & 0x80))
            return i + 1;
    }
    return 0;
}

class Pages {
public:
    // The page count is rounded down, so a partial page at the end of the file is never read, and
    // usable space leaves out the reserved bytes at each page's end.
    Pages(const QByteArray& file, int pageSize, int reserved)
        : m_data(reinterpret_cast<const unsigned char*>(file.constData())), m_count(file.size() / pageSize),
          m_pageSize(pageSize), m_usable(pageSize - reserved)
    {
    }
    qint64 count() const { return m_count; }
    bool exists(qint64 n) const { return n >= 1 && n <= m_count; }
    // Page numbers start at 1; callers check exists() first.
    const unsigned char* page(qint64 n) const { return m_data + (n - 1) * m_pageSize; }
    int usable() const { return m_usable; }
    // Where the b-tree header of a page starts: page 1 carries the file header first.
    static int headerOffset(qint64 n) { return n == 1 ? 100 : 0; }

    // The page's type when its header reads as a b-tree page of that type; 0 otherwise.
    unsigned char btreeType(qint64 n) const
    {
        const int h = headerOffset(n);
        if (!exists(n) || h + 12 > m_usable)
            return 0;
        const unsigned char* p = page(n) + h;
        const unsigned char type = p[0];
        if (type != kInteriorIndex && type != kInteriorTable && type != kLeafIndex && type != kLeafTable)
            return 0;
        const int headerSize = (type == kInteriorIndex || type == kInteriorTable) ? 12 : 8;
        const int cells = be16(p + 3);
        if (h + headerSize + 2 * cells > m_usable)
            return 0;
        // A stored zero means 65536, which 16 bits cannot hold.
        const int contentStart = be16(p + 5) == 0 ? 65536 : be16(p + 5);
        // With cells present, the content area must begin after the cell pointer array and inside
        // the usable space.
        if (cells > 0 && (contentStart < h + headerSize + 2 * cells || contentStart > m_usable))
            return 0;
        return type;
    }

private:
    const unsigned char* m_data;
    qint64 m_count;
    int m_pageSize;
    int m_usable;
};

bool isPageSize(int n)
{
    // A power of two has a single bit set: 4096 & 4095 is 0.
    return n >= 512 && n <= 65536 && (n & (n - 1)) == 0;
}

// The page size that makes the most pages read as b-tree pages, for a file
// whose header is lost; 0 when none does.
int guessPageSize(const QByteArray& file)
{
    int best = 0;
    double bestShare = 0;
    for (int size = 512; size <= 65536; size *= 2) {
        if (file.size() < size)
            break;
        // No reserve is assumed, because the header that would give it is lost.
        const Pages pages(file, size, 0);
        qint64 found = 0;
        for (qint64 n = 1; n <= pages.count(); ++n)
            found += pages.btreeType(n) != 0;
        const double share = double(found) / double(pages.count());
        // With >=, a tie goes to the larger size, since sizes are tried in increasing order.
        if (found > 0 && share >= bestShare) {
            best = size;
            bestShare = share;
        }
    }
    return best;
}

class Salvager {
public:
    // Indexed by page number, so slot 0 goes unused and the vector holds count + 1 entries.
    Salvager(const Pages& pages, int encoding) : m_pages(pages), m_encoding(encoding), m_claimed(pages.count() + 1, 0) {}

    // Pages outside the file count as claimed, so no walk or chain ever steps outside it.
    bool claimed(qint64 n) const { return !m_pages.exists(n) || m_claimed[static_cast<std::size_t>(n)]; }
    void claim(qint64 n) { m_claimed[static_cast<std::size_t>(n)] = 1; }

    // The free list: trunk pages naming the free pages. None of them is read.
    void claimFreeList(qint64 firstTrunk)
    {
        // The loop ends at a page number outside the file, such as a zero, or at a trunk that was
        // already claimed, so a looping chain stops.
        for (qint64 trunk = firstTrunk; m_pages.exists(trunk) && !claimed(trunk);) {
            claim(trunk);
            const unsigned char* p = m_pages.page(trunk);
            // The leaf count is capped at what fits after the trunk's 8-byte header: with 4096
            // usable bytes, (4096 - 8) / 4 = 1022.
            const qint64 leaves = std::min<qint64>(be32(p + 4), (m_pages.usable() - 8) / 4);
            for (qint64 i = 0; i < leaves; ++i)
                if (m_pages.exists(be32(p + 8 + 4 * i)))
                    claim(be32(p + 8 + 4 * i));
            trunk = be32(p);
        }
    }

    // Every row of the table b-tree below `n` that reads.
    void walkTable(qint64 n, std::vector<SalvagedRow>& rows, int depth = 0)
    {
        // The depth limit and the claim check both stop recursion through corrupt or looping child
        // pointers.
        if (depth > kMaxDepth || claimed(n))
            return;
        const unsigned char type = m_pages.btreeType(n);
        // Index pages (types 2 and 10) are neither claimed nor read here.
        if (type == kLeafTable) {
            claim(n);
            readLeaf(n, rows);
        } else if (type == kInteriorTable) {
            claim(n);
            const unsigned char* p = m_pages.page(n);
            const int h = Pages::headerOffset(n);
            const int cells = be16(p + h + 3);
            for (int i = 0; i < cells; ++i) {
                // Each interior cell starts with its 4-byte left child page number, so the cell
                // offset must leave room for those 4 bytes.
                const int at = be16(p + h + 12 + 2 * i);
                if (at + 4 <= m_pages.usable())
                    walkTable(be32(p + at), rows, depth + 1);
            }
            // The right-most child sits at offset 8 of the interior page header.
            walkTable(be32(p + h + 8), rows, depth + 1);
        }
    }

private:
    void readLeaf(qint64 n, std::vector<SalvagedRow>& rows)
    {
        const unsigned char* p = m_pages.page(n);
        const unsigned char* end = p + m_pages.usable();
        const int h = Pages::headerOffset(n);
        const int cells = be16(p + h + 3);
        const int firstCell = h + 8 + 2 * cells;
        for (int i = 0; i < cells; ++i) {
            const int at = be16(p + h + 8 + 2 * i);
            // An offset that points into the header, into the pointer array or past the usable
            // space is skipped.
            if (at < firstCell || at >= m_pages.usable())
                continue;
            if (auto row = readCell(p + at, end))
                rows.push_back(std::move(*row));
        }
    }

    std::optional<SalvagedRow> readCell(const unsigned char* cell, const unsigned char* end)
    {
        quint64 size = 0, rowid = 0;
        // A table leaf cell begins with two varints: the payload size, then the rowid.
        const int a = readVarint(cell, end, size);
        const int b = a ? readVarint(cell + a, end, rowid) : 0;
        if (!b)
            return std::nullopt;
        const unsigned char* local = cell + a + b;
        // How much of the row stays on the page (SQLite's rule), the rest
        // following on overflow pages.
        const qint64 u = m_pages.usable();
        const qint64 maxLocal = u - 35;
        // For 4096 usable bytes, maxLocal is 4061 and minLocal is 4084 * 32 / 255 - 23 = 489.
        const qint64 minLocal = (u - 12) * 32 / 255 - 23;
        // A size larger than the whole file could hold is rejected before any allocation.
        if (size > quint64(m_pages.count()) * quint64(u))
            return std::nullopt;
        const qint64 total = static_cast<qint64>(size);
        qint64 onPage = total;
        if (total > maxLocal) {
            // With u = 4096 and total = 10000: k = 489 + 9511 % 4092 = 1816, which is at most
            // maxLocal, so 1816 bytes stay on the page and 8184 fill exactly two overflow pages.
            const qint64 k = minLocal + (total - minLocal) % (u - 4);
            onPage = k <= maxLocal ? k : minLocal;
        }
        // The bytes kept on the page, plus the 4-byte first overflow page number when there is
        // one, must end inside the page.
        if (local + onPage + (onPage < total ? 4 : 0) > end)
            return std::nullopt;
        QByteArray payload(reinterpret_cast<const char*>(local), onPage);
        if (onPage < total) {
            qint64 next = be32(local + onPage);
            while (payload.size() < total) {
                // A page already claimed, or one outside the file, makes the row unreadable;
                // overflow pages claimed up to this point stay claimed.
                if (claimed(next))
                    return std::nullopt;
                claim(next);
                const unsigned char* o = m_pages.page(next);
                // Each overflow page starts with the number of the next page, then holds up to u -
                // 4 payload bytes.
                payload.append(reinterpret_cast<const char*>(o + 4), std::min<qint64>(total - payload.size(), u - 4));
                next = be32(o);
            }
        }
        auto values = decodeRecord(payload);
        if (!values)
            return std::nullopt;
        return SalvagedRow{static_cast<qint64>(rowid), std::move(*values)};
    }

    QString text(const char* p, qint64 n) const
    {
        // The encoding follows the header's text encoding field: 1 is UTF-8, 2 is UTF-16LE and 3
        // is UTF-16BE.
        if (m_encoding == 1)
            return QString::fromUtf8(p, n);
        QStringDecoder decode(m_encoding == 2 ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return decode(QByteArrayView(p, n));
    }

    std::optional<QVariantList> decodeRecord(const QByteArray& record) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(record.constData());
        const unsigned char* end = p + record.size();
        quint64 headerSize = 0;
        int used = readVarint(p, end, headerSize);
        // The header size counts its own varint, so it must be at least `used` bytes and at most
        // the whole record.
        if (!used || headerSize > quint64(record.size()) || headerSize < quint64(used))
            return std::nullopt;
        std::vector<quint64> types;
        for (const unsigned char* t = p + used; t < p + headerSize;) {
            quint64 type = 0;
            const int n = readVarint(t, p + headerSize, type);
            if (!n)
                return std::nullopt;
            types.push_back(type);
            t += n;
        }
        QVariantList values;
        const unsigned char* body = p + headerSize;
        for (quint64 type : types) {
            // Serial types 1 to 6 are integers of 1, 2, 3, 4, 6 and 8 bytes.
            static constexpr int kIntSize[] = {0, 1, 2, 3, 4, 6, 8};
            quint64 size = 0;
            if (type <= 6)
                size = kIntSize[type];
            else if (type == 7)
                size = 8;
            else if (type == 10 || type == 11)
                return std::nullopt;
            else if (type >= 12)
                size = (type - 12) / 2;
            if (size > quint64(end - body))
                return std::nullopt;
            if (type == 0) {
                values << QVariant();
            } else if (type <= 6) {
                // Two bytes FF FE start from -1, then -1 << 8 | 0xFF = -1, then -1 << 8 | 0xFE =
                // -2.
                qint64 v = (body[0] & 0x80) ? -1 : 0; // the sign spreads over the missing bytes
                for (quint64 i = 0; i < size; ++i)
                    v = static_cast<qint64>((static_cast<quint64>(v) << 8) | body[i]);
                values << QVariant(v);
            } else if (type == 7) {
                quint64 bits = 0;
                for (int i = 0; i < 8; ++i)
                    bits = (bits << 8) | body[i];
                double d = 0;
                // The eight big-endian bytes are taken as the bit pattern of an IEEE double.
                std::memcpy(&d, &bits, sizeof d);
                values << QVariant(d);
            } else if (type == 8 || type == 9) {
                // Types 8 and 9 are the constants 0 and 1 and take no body bytes, since their size
                // stays 0.
                values << QVariant(qint64(type - 8));
            } else if (type % 2 == 0) {
                values << QVariant(QByteArray(reinterpret_cast<const char*>(body), static_cast<qsizetype>(size)));
            } else {
                values << QVariant(text(reinterpret_cast<const char*>(body), static_cast<qint64>(size)));
            }
            body += size;
        }
        return values;
    }

    const Pages& m_pages;
    int m_encoding;
    std::vector<char> m_claimed;
};

} // namespace

bool SalvagedFile::nothingRead() const
{
    // Returns true only when the catalogue gave no entry and every table and orphan group is
    // empty.
    if (!schema.empty())
        return false;
    for (const auto& [root, rows] : tables)
        if (!rows.empty())
            return false;
    for (const auto& group : orphans)
        if (!group.empty())
            return false;
    return true;
}

SalvagedFile salvagePages(const QByteArray& file)
{
    SalvagedFile out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.constData());
    out.sqliteHeader = file.size() >= 100 && std::memcmp(bytes, kMagic, sizeof kMagic) == 0;
    int reserved = 0;
    int encoding = 1;
    if (out.sqliteHeader) {
        const int stored = be16(bytes + 16);
        // A stored 1 stands for 65536.
        out.pageSize = stored == 1 ? 65536 : stored;
        // Byte 20 gives the number of bytes reserved at the end of each page.
        reserved = bytes[20];
        const quint32 e = be32(bytes + 56);
        encoding = (e == 2 || e == 3) ? static_cast<int>(e) : 1;
    }
    // An invalid size, or a reserve that leaves fewer than 480 usable bytes, falls back to
    // guessing with no reserve.
    if (!isPageSize(out.pageSize) || reserved >= out.pageSize - 480) {
        out.pageSize = guessPageSize(file);
        reserved = 0;
    }
    if (out.pageSize == 0)
        return out;
    const Pages pages(file, out.pageSize, reserved);
    Salvager salvager(pages, encoding);
    // The free list's first trunk number is at offset 32; claiming the list before any walk keeps
    // deleted rows out of every result.
    if (out.sqliteHeader)
        salvager.claimFreeList(be32(bytes + 32));

    // The catalogue, then each table from its root.
    std::vector<SalvagedRow> catalogue;
    // Page 1 is the root of the catalogue.
    salvager.walkTable(1, catalogue);
    for (const SalvagedRow& row : catalogue) {
        if (row.values.size() < 5)
            continue;
        // Catalogue rows hold type, name, table name, root page and SQL; the table name at index 2
        // is not kept.
        out.schema.push_back({row.values[0].toString(), row.values[1].toString(), row.values[3].toLongLong(),
                              row.values[4].toString()});
    }
    for (const SalvagedSchemaEntry& e : out.schema)
        if (e.type == QLatin1String("table") && e.rootPage > 1)
            salvager.walkTable(e.rootPage, out.tables[e.rootPage]);

    // What no table reaches: the surviving upper pages first, so that each
    // keeps its rows together, then single pages.
    for (unsigned char type : {kInteriorTable, kLeafTable})
        for (qint64 n = 1; n <= pages.count(); ++n) {
            // Walking an orphan interior page claims its leaves, so the leaf pass skips them and
            // their rows stay in one group.
            if (salvager.claimed(n) || pages.btreeType(n) != type)
                continue;
            std::vector<SalvagedRow> group;
            salvager.walkTable(n, group);
            if (!group.empty())
                out.orphans.push_back(std::move(group));
        }
    return out;
}

} // namespace kilvara::store
