/*
 * Builds a smaller CFF font that holds only the glyphs marked in `used`, plus glyph 0, and returns
 * it as bytes, or an empty array when the font cannot be read. The header, Name INDEX and String
 * INDEX are copied unchanged. Each kept charstring is walked to mark the global and local
 * subroutines it calls, and subroutines no glyph calls become a bare return. The top DICT, font
 * DICTs and Private DICTs are written again with five-byte offsets, so every part's size is known
 * before its offset is chosen, and the parts are then laid out once.
 */
#include "cffsubset.h"

#include <QByteArrayView>

#include <algorithm>
#include <functional>
#include <optional>

namespace kilvara::pdf {

namespace {

unsigned byteAt(QByteArrayView d, qsizetype at)
{
    // Reads outside the data give 0 rather than failing, so later bounds checks decide whether a
    // structure fits.
    return at >= 0 && at < d.size() ? static_cast<unsigned char>(d[at]) : 0;
}

unsigned u16(QByteArrayView d, qsizetype at)
{
    return byteAt(d, at) << 8 | byteAt(d, at + 1);
}

void append16(QByteArray& out, unsigned v)
{
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// A number of one or two bytes (the first from 32 to 254), in a DICT or a
// charstring alike; `at` moves past it.
int compactNumber(QByteArrayView d, qsizetype& at)
{
    // One-byte form: 32..246 gives b - 139, so 139 is 0 and the range is -107..107. Two-byte
    // forms: 247..250 give 108..1131 (247,0 is 108), and 251..254 give -108..-1131.
    const int b = static_cast<int>(byteAt(d, at++));
    if (b <= 246)
        return b - 139;
    const int next = static_cast<int>(byteAt(d, at++));
    return b <= 250 ? (b - 247) * 256 + next + 108 : -(b - 251) * 256 - next - 108;
}

// An INDEX: a count, then the offsets of its items (from 1), then the items.
struct Index {
    qsizetype end = 0; // the first byte after it
    qsizetype data = 0; // where offset 1 points
    std::vector<quint32> offsets;

    // `offsets` holds count + 1 entries, and an empty vector means an INDEX with no items.
    int count() const { return offsets.empty() ? 0 : static_cast<int>(offsets.size()) - 1; }
    QByteArrayView item(QByteArrayView cff, int i) const
    {
        // Item i runs from offsets[i] to offsets[i+1], both counted from `data`.
        return cff.sliced(data + offsets[i], offsets[i + 1] - offsets[i]);
    }
};

std::optional<Index> readIndex(QByteArrayView cff, qsizetype at)
{
    Index index;
    // u16 reads 0 beyond the end, so taking the count before the check below reads nothing out of
    // range.
    const unsigned count = u16(cff, at);
    if (at < 0 || at + 2 > cff.size())
        return std::nullopt;
    if (count == 0) {
        index.end = at + 2;
        return index;
    }
    const unsigned offSize = byteAt(cff, at + 2);
    if (offSize < 1 || offSize > 4 || at + 3 + qsizetype(count + 1) * offSize > cff.size())
        return std::nullopt;
    // `data` is the byte just before the first item, so adding an offset of 1 lands on item 0.
    index.data = at + 2 + qsizetype(count + 1) * offSize; // offsets count from 1
    for (unsigned i = 0; i <= count; ++i) {
        quint32 offset = 0;
        for (unsigned b = 0; b < offSize; ++b)
            offset = offset << 8 | byteAt(cff, at + 3 + qsizetype(i) * offSize + b);
        // Offsets must be at least 1 and must not decrease, so every item length is zero or more.
        if (offset < 1 || (i > 0 && offset < index.offsets.back()))
            return std::nullopt;
        index.offsets.push_back(offset);
    }
    // The last offset closes the last item, so it marks where the INDEX ends.
    index.end = index.data + index.offsets.back();
    if (index.end > cff.size())
        return std::nullopt;
    return index;
}

QByteArray writeIndex(int count, const std::function<QByteArrayView(int)>& item)
{
    QByteArray out;
    append16(out, static_cast<unsigned>(count));
    if (count == 0)
        return out;
    // Offsets count from 1, so the largest offset is 1 plus all item sizes. For items of 100 and
    // 200 bytes the total is 301, which needs an offSize of 2.
    quint32 total = 1;
    for (int i = 0; i < count; ++i)
        total += static_cast<quint32>(item(i).size());
    const unsigned offSize = total < 0x100 ? 1 : total < 0x10000 ? 2 : total < 0x1000000 ? 3 : 4;
    out += static_cast<char>(offSize);
    quint32 offset = 1;
    const auto put = [&](quint32 v) {
        // Each offset is written big-endian in offSize bytes.
        for (int b = static_cast<int>(offSize) - 1; b >= 0; --b)
            out += static_cast<char>(v >> (8 * b));
    };
    put(offset);
    for (int i = 0; i < count; ++i) {
        offset += static_cast<quint32>(item(i).size());
        put(offset);
    }
    for (int i = 0; i < count; ++i)
        out += item(i);
    return out;
}

// A DICT: operators (12 x as 1200 + x) with their operands, raw and as
// integers.
struct DictEntry {
    int op = 0;
    QByteArrayView raw;
    std::vector<qint64> values;
};
using Dict = std::vector<DictEntry>;

constexpr int kCharset = 15, kEncoding = 16, kCharStrings = 17, kPrivate = 18, kSubrs = 19;
constexpr int kRos = 1230, kFdArray = 1236, kFdSelect = 1237;

std::optional<Dict> readDict(QByteArrayView d)
{
    Dict dict;
    qsizetype at = 0, operands = 0;
    std::vector<qint64> values;
    while (at < d.size()) {
        const unsigned b = byteAt(d, at);
        if (b <= 21) {
            int op = static_cast<int>(b);
            qsizetype next = at + 1;
            if (b == 12) {
                op = 1200 + static_cast<int>(byteAt(d, at + 1));
                next = at + 2;
            }
            // `raw` keeps the operand bytes exactly as read since the last operator, so writeDict
            // can copy an entry it does not change.
            dict.push_back({op, d.sliced(operands, at - operands), std::move(values)});
            values.clear();
            at = operands = next;
        } else if (b == 28) {
            // Operand 28 is a signed 16-bit integer and operand 29 a signed 32-bit one, both
            // big-endian.
            values.push_back(static_cast<qint16>(u16(d, at + 1)));
            at += 3;
        } else if (b == 29) {
            values.push_back(static_cast<qint32>(u16(d, at + 1) << 16 | u16(d, at + 3)));
            at += 5;
        } else if (b == 30) { // a real number: nibbles up to the end nibble 0xf
            // The loop stops at the byte holding the end nibble 0xf, in either half, and the ++
            // after it steps past that byte. The real's value is recorded as 0.
            for (++at; at < d.size() && (byteAt(d, at) & 0x0F) != 0x0F && (byteAt(d, at) >> 4) != 0x0F; ++at) {
            }
            ++at;
            values.push_back(0);
        } else if (b >= 32 && b <= 254) {
            values.push_back(compactNumber(d, at));
        } else {
            return std::nullopt;
        }
    }
    return dict;
}

const DictEntry* find(const Dict& dict, int op, std::size_t operands)
{
    // Only the first entry with that operator counts: if it has too few operands the result is
    // null, even when a later entry would have enough.
    for (const DictEntry& e : dict)
        if (e.op == op)
            return e.values.size() >= operands ? &e : nullptr;
    return nullptr;
}

void appendOperator(QByteArray& out, int op)
{
    // Two-byte operators were stored as 1200 + x, so 1236 (FDArray) is written as 0x0c followed by
    // 36.
    if (op >= 1200)
        out += '\x0c';
    out += static_cast<char>(op % 1200);
}

// An offset or a size as a five-byte integer, so that a DICT's length does
// not depend on where its parts are put.
void appendInt5(QByteArray& out, qint64 v)
{
    // 0x1d and four big-endian bytes, so 300 becomes 1d 00 00 01 2c.
    out += '\x1d';
    append16(out, static_cast<unsigned>(v >> 16) & 0xFFFF);
    append16(out, static_cast<unsigned>(v) & 0xFFFF);
}

// The dict without the operators `dropped`, then `replaced` (an operator and
// its integer operands) written anew.
QByteArray writeDict(const Dict& dict, std::initializer_list<int> dropped,
                     const std::vector<std::pair<int, std::vector<qint64>>>& replaced)
{
    QByteArray out;
    for (const DictEntry& e : dict) {
        if (std::find(dropped.begin(), dropped.end(), e.op) != dropped.end())
            continue;
        // The raw operands come before their operator, as they stood in the DICT that was read.
        out += e.raw;
        appendOperator(out, e.op);
    }
    for (const auto& [op, values] : replaced) {
        for (qint64 v : values)
            appendInt5(out, v);
        appendOperator(out, op);
    }
    return out;
}

int subrBias(int count)
{
    // The Type 2 bias is added to the operand of callsubr or callgsubr. With 5 subroutines an
    // operand of -107 calls subroutine 0.
    return count < 1240 ? 107 : count < 33900 ? 1131 : 32768;
}

// How many subroutines a subset keeps: up to the last one used, and never
// so few that the bias of their numbers changes.
int subrsKept(const std::vector<bool>& used)
{
    const int count = static_cast<int>(used.size());
    int kept = count;
    // Unused subroutines at the end are dropped, but dropping them must not move the count below
    // 1240 or 33900, since that would change the bias. With 1300 subroutines and number 10 the
    // last used, 1240 are kept; with 100 and number 40 the last used, 40 are kept.
    while (kept > 0 && !used[kept - 1])
        --kept;
    return std::max(kept, count >= 33900 ? 33900 : count >= 1240 ? 1240 : 0);
}

// Walks a Type 2 charstring for the subroutines it calls, marking them used.
class SubrWalker {
public:
    SubrWalker(QByteArrayView cff, const Index& global, std::vector<bool>& globalUsed)
        : m_cff(cff), m_global(global), m_globalUsed(globalUsed)
    {
    }

    void walkGlyph(QByteArrayView charString, const Index* local, std::vector<bool>* localUsed)
    {
        m_local = local;
        m_localUsed = localUsed;
        // Stem count and operand stack start afresh for each glyph, because the mask length
        // depends on the glyph's own hints.
        m_stems = 0;
        m_stack.clear();
        walk(charString, 0);
    }

private:
    // False when the glyph ended (endchar).
    bool walk(QByteArrayView cs, int depth)
    {
        // Past this depth the walk ends with false, like endchar, and every caller in the
        // recursion stops the glyph's walk.
        if (depth > 10) // the deepest nesting of subroutines allowed
            return false;
        qsizetype at = 0;
        while (at < cs.size()) {
            const unsigned b = byteAt(cs, at);
            if (b >= 32 && b <= 254) {
                m_stack.push_back(compactNumber(cs, at));
            } else if (b == 28) {
                m_stack.push_back(static_cast<qint16>(u16(cs, at + 1)));
                at += 3;
            } else if (b == 255) { // 16.16 fixed
                // A 16.16 value contributes only its integer half to the stack, and its fraction
                // bytes are skipped.
                m_stack.push_back(static_cast<qint16>(u16(cs, at + 1)));
                at += 5;
            } else if (b == 1 || b == 3 || b == 18 || b == 23) { // stem hints
                // Stem operands come in pairs, so each pair adds one stem to the count that sizes
                // hint masks.
                m_stems += static_cast<int>(m_stack.size() / 2);
                m_stack.clear();
                ++at;
            } else if (b == 19 || b == 20) { // hintmask, cntrmask: a bit a stem
                m_stems += static_cast<int>(m_stack.size() / 2);
                m_stack.clear();
                // Operands still on the stack before a mask are implicit vstems and are counted
                // first. The mask then takes one bit per stem, so 9 stems give 2 mask bytes.
                at += 1 + (m_stems + 7) / 8;
            } else if (b == 10 || b == 29) { // callsubr, callgsubr
                if (m_stack.empty())
                    return false;
                const bool global = b == 29;
                const Index* subrs = global ? &m_global : m_local;
                std::vector<bool>* used = global ? &m_globalUsed : m_localUsed;
                if (!subrs || !used)
                    return false;
                // The subroutine number is the top of the stack plus the bias for that INDEX's
                // size.
                const qint64 i = m_stack.back() + subrBias(subrs->count());
                m_stack.pop_back();
                if (i < 0 || i >= subrs->count())
                    return false;
                (*used)[i] = true;
                if (!walk(subrs->item(m_cff, static_cast<int>(i)), depth + 1))
                    return false;
                // The stack is not cleared after a call, so operands left by the subroutine stay
                // for the operators that follow.
                ++at;
            } else if (b == 11) { // return
                return true;
            } else if (b == 14) { // endchar
                return false;
            } else {
                // Any other operator uses up its operands. Escape 12 spans two bytes.
                m_stack.clear();
                at += b == 12 ? 2 : 1;
            }
        }
        return true;
    }

    QByteArrayView m_cff;
    const Index& m_global;
    std::vector<bool>& m_globalUsed;
    const Index* m_local = nullptr;
    std::vector<bool>* m_localUsed = nullptr;
    int m_stems = 0;
    std::vector<qint64> m_stack;
};

// A Private DICT with its local subroutines.
struct Private {
    Dict dict;
    std::optional<Index> subrs;
    std::vector<bool> subrsUsed;
};

std::optional<Private> readPrivate(QByteArrayView cff, const Dict& owner)
{
    const DictEntry* p = find(owner, kPrivate, 2);
    if (!p)
        return std::nullopt;
    const qint64 size = p->values[0], offset = p->values[1];
    // The Private operator's operands are its size then its offset from the start of the font. The
    // Subrs offset is relative to that offset.
    if (size < 0 || offset < 0 || offset + size > cff.size())
        return std::nullopt;
    auto dict = readDict(cff.sliced(offset, size));
    if (!dict)
        return std::nullopt;
    Private pr{std::move(*dict), std::nullopt, {}};
    if (const DictEntry* subrs = find(pr.dict, kSubrs, 1)) {
        pr.subrs = readIndex(cff, offset + subrs->values[0]);
        if (!pr.subrs)
            return std::nullopt;
        // One flag per local subroutine, set by SubrWalker as glyphs call them.
        pr.subrsUsed.assign(pr.subrs->count(), false);
    }
    return pr;
}

// The length of a charset (formats 0, 1 and 2) of a font of `glyphs` glyphs.
qsizetype charsetLength(QByteArrayView cff, qsizetype at, int glyphs)
{
    const unsigned format = byteAt(cff, at);
    if (format == 0)
        return 1 + 2 * qsizetype(glyphs - 1);
    if (format != 1 && format != 2)
        return -1;
    const qsizetype range = format == 1 ? 3 : 4;
    qsizetype len = 1;
    // Formats 1 and 2 use ranges of a first SID plus a count left, one or two bytes. Each range
    // covers 1 + count glyphs. For 10 glyphs in format 1, one range with a count of 8 covers 9
    // glyphs, giving a length of 4.
    for (int covered = 0; covered < glyphs - 1; len += range) {
        if (at + len + range > cff.size())
            return -1;
        covered += 1 + static_cast<int>(format == 1 ? byteAt(cff, at + len + 2) : u16(cff, at + len + 2));
    }
    return len;
}

// The length of an FDSelect (formats 0 and 3) and the font DICT of a glyph.
qsizetype fdSelectLength(QByteArrayView cff, qsizetype at, int glyphs)
{
    const unsigned format = byteAt(cff, at);
    if (format == 0)
        return 1 + glyphs;
    // Format 3: format byte, two-byte range count, three bytes per range, then a two-byte
    // sentinel.
    if (format == 3)
        return 3 + 3 * qsizetype(u16(cff, at + 1)) + 2;
    return -1;
}

int fdOf(QByteArrayView cff, qsizetype at, int glyph)
{
    if (byteAt(cff, at) == 0)
        return static_cast<int>(byteAt(cff, at + 1 + glyph));
    const unsigned ranges = u16(cff, at + 1);
    for (unsigned r = 0; r < ranges; ++r) {
        const qsizetype range = at + 3 + 3 * qsizetype(r);
        const int next = static_cast<int>(u16(cff, range + 3)); // the next range's first, or the sentinel
        if (glyph >= static_cast<int>(u16(cff, range)) && glyph < next)
            return static_cast<int>(byteAt(cff, range + 2));
    }
    // -1 when no range holds the glyph; subset rejects the font then.
    return -1;
}

// The Private DICT, and its subroutines (the unused ones empty) to be
// written after it.
struct PrivateOut {
    QByteArray dict;
    QByteArray subrs;
    qsizetype size() const { return dict.size() + subrs.size(); }
};

PrivateOut writePrivate(QByteArrayView cff, const Private& p)
{
    // With no local subroutines kept, the Subrs operator is dropped altogether.
    const int subrs = p.subrs ? subrsKept(p.subrsUsed) : 0;
    if (subrs == 0)
        return {writeDict(p.dict, {kSubrs}, {}), {}};
    // The first pass only measures the DICT. Its five-byte Subrs offset has the same size whatever
    // the value, so the second pass can point just past the DICT, where the subroutines are
    // appended.
    QByteArray dict = writeDict(p.dict, {kSubrs}, {{kSubrs, {0}}});
    dict = writeDict(p.dict, {kSubrs}, {{kSubrs, {dict.size()}}});
    return {dict, writeIndex(subrs, [&](int i) {
                return p.subrsUsed[i] ? p.subrs->item(cff, i) : QByteArrayView("\x0b", 1); // return
            })};
}

std::optional<QByteArray> subset(QByteArrayView cff, const std::vector<bool>& used)
{
    // Byte 2 of the header is its size, and the Name INDEX follows it.
    const qsizetype headerSize = byteAt(cff, 2);
    const auto names = readIndex(cff, headerSize);
    if (headerSize < 4 || !names)
        return std::nullopt;
    const auto tops = readIndex(cff, names->end);
    // Only a font file holding one font is subset.
    if (!tops || tops->count() != 1)
        return std::nullopt;
    const auto strings = readIndex(cff, tops->end);
    if (!strings)
        return std::nullopt;
    const auto globals = readIndex(cff, strings->end);
    auto top = readDict(tops->item(cff, 0));
    if (!globals || !top)
        return std::nullopt;
    const DictEntry* charStringsAt = find(*top, kCharStrings, 1);
    const auto charStrings = charStringsAt ? readIndex(cff, charStringsAt->values[0]) : std::nullopt;
    if (!charStrings || charStrings->count() < 1)
        return std::nullopt;
    const int glyphs = charStrings->count();
    // A ROS operator with three operands marks the font as CID-keyed.
    const bool cid = find(*top, kRos, 3) != nullptr;

    // The Private DICTs: one for the font, or one for each font DICT of a
    // CID-keyed font with the FDSelect choosing among them by glyph.
    std::vector<Dict> fontDicts;
    std::vector<Private> privates;
    qsizetype fdSelectAt = 0;
    if (cid) {
        const DictEntry* fdArrayAt = find(*top, kFdArray, 1);
        const DictEntry* fdSelectEntry = find(*top, kFdSelect, 1);
        const auto fdArray = fdArrayAt ? readIndex(cff, fdArrayAt->values[0]) : std::nullopt;
        if (!fdArray || !fdSelectEntry)
            return std::nullopt;
        fdSelectAt = fdSelectEntry->values[0];
        const qsizetype len = fdSelectLength(cff, fdSelectAt, glyphs);
        if (len < 0 || fdSelectAt + len > cff.size())
            return std::nullopt;
        for (int i = 0; i < fdArray->count(); ++i) {
            auto fd = readDict(fdArray->item(cff, i));
            auto pr = fd ? readPrivate(cff, *fd) : std::nullopt;
            if (!pr)
                return std::nullopt;
            fontDicts.push_back(std::move(*fd));
            privates.push_back(std::move(*pr));
        }
    } else {
        auto pr = readPrivate(cff, *top);
        if (!pr)
            return std::nullopt;
        privates.push_back(std::move(*pr));
    }

    // The glyphs kept and the subroutines they call.
    std::vector<bool> keep(glyphs, false);
    // Glyph 0, .notdef, is always kept. `used` entries past the last glyph are ignored.
    keep[0] = true;
    for (std::size_t g = 0; g < used.size() && g < keep.size(); ++g)
        keep[g] = keep[g] || used[g];
    std::vector<bool> globalsUsed(globals->count(), false);
    SubrWalker walker(cff, *globals, globalsUsed);
    for (int g = 0; g < glyphs; ++g) {
        if (!keep[g])
            continue;
        // A name-keyed font has one Private DICT, at index 0.
        const int fd = cid ? fdOf(cff, fdSelectAt, g) : 0;
        if (fd < 0 || fd >= static_cast<int>(privates.size()))
            return std::nullopt;
        Private& p = privates[fd];
        walker.walkGlyph(charStrings->item(cff, g), p.subrs ? &*p.subrs : nullptr, &p.subrsUsed);
    }

    // A CID-keyed font keeps only the glyphs used, each under the CID of
    // its glyph id in the font (its charset), with the font DICT it had;
    // a name-keyed one keeps every glyph id and its own charset.
    std::vector<int> kept;
    for (int g = 0; g < glyphs; ++g)
        if (keep[g] || !cid)
            kept.push_back(g);
    QByteArray charset, fdSelectOut;
    qint64 predefinedCharset = -1;
    if (cid) {
        // Format 0 charset and FDSelect. Glyph 0 has no charset entry, and each later kept glyph's
        // CID is its old glyph id.
        charset += '\x00';
        fdSelectOut += '\x00';
        for (const int g : kept) {
            if (g > 0)
                append16(charset, static_cast<unsigned>(g));
            fdSelectOut += static_cast<char>(fdOf(cff, fdSelectAt, g));
        }
    } else if (const DictEntry* c = find(*top, kCharset, 1); c && c->values[0] > 2) {
        const qsizetype len = charsetLength(cff, c->values[0], glyphs);
        if (len < 0 || c->values[0] + len > cff.size())
            return std::nullopt;
        charset = cff.sliced(c->values[0], len).toByteArray();
    } else {
        predefinedCharset = c ? c->values[0] : 0;
    }

    const QByteArray charStringsOut = writeIndex(static_cast<int>(kept.size()), [&](int i) {
        const int g = kept[i];
        return keep[g] ? charStrings->item(cff, g) : QByteArrayView("\x0e", 1); // endchar
    });
    const QByteArray globalsOut = writeIndex(subrsKept(globalsUsed), [&](int i) {
        return globalsUsed[i] ? globals->item(cff, i) : QByteArrayView("\x0b", 1); // return
    });
    std::vector<PrivateOut> privatesOut;
    for (const Private& p : privates)
        privatesOut.push_back(writePrivate(cff, p));

    // Laid out as: header, names, top DICT, strings, global subroutines,
    // charset, FDSelect, charstrings, font DICTs, Private DICTs. Every
    // offset is five bytes, so the sizes are known before the offsets.
    const auto topDict = [&](qint64 charsetAt, qint64 charStringsAt, qint64 fdSelectAt, qint64 fdArrayAt,
                             qint64 privateAt) {
        std::vector<std::pair<int, std::vector<qint64>>> offsets{
            {kCharset, {predefinedCharset >= 0 ? predefinedCharset : charsetAt}}, {kCharStrings, {charStringsAt}}};
        if (cid) {
            offsets.push_back({kFdSelect, {fdSelectAt}});
            offsets.push_back({kFdArray, {fdArrayAt}});
        } else {
            // Name-keyed Private operands: the DICT's size, then its offset.
            offsets.push_back({kPrivate, {privatesOut[0].dict.size(), privateAt}});
        }
        // The Encoding operator is dropped and is not written again.
        return writeDict(*top, {kCharset, kEncoding, kCharStrings, kPrivate, kFdArray, kFdSelect}, offsets);
    };
    const auto fdArray = [&](qint64 privateAt) {
        std::vector<QByteArray> dicts;
        for (std::size_t i = 0; i < fontDicts.size(); ++i) {
            // Each font DICT's Private offset moves past the previous DICT and its subroutines,
            // because each Private DICT is followed by its own Subrs.
            dicts.push_back(
                writeDict(fontDicts[i], {kPrivate}, {{kPrivate, {privatesOut[i].dict.size(), privateAt}}}));
            privateAt += privatesOut[i].size();
        }
        return writeIndex(static_cast<int>(dicts.size()), [&](int i) { return QByteArrayView(dicts[i]); });
    };
    const auto topIndex = [](const QByteArray& dict) { return writeIndex(1, [&](int) { return QByteArrayView(dict); }); };

    // Header and Name INDEX are copied unchanged.
    const QByteArrayView head = cff.first(names->end);
    const QByteArrayView stringsRaw = cff.sliced(tops->end, strings->end - tops->end);
    // A top DICT with zero offsets has the same size as the final one, since every offset takes
    // five bytes. Its size fixes where each later part begins.
    const qint64 charsetAt = head.size() + topIndex(topDict(0, 0, 0, 0, 0)).size() + stringsRaw.size() + globalsOut.size();
    const qint64 fdSelectOutAt = charsetAt + charset.size();
    const qint64 charStringsOutAt = fdSelectOutAt + fdSelectOut.size();
    const qint64 fdArrayAt = charStringsOutAt + charStringsOut.size();
    // The font DICT INDEX is measured with placeholder offsets for the same reason.
    const qint64 privatesAt = fdArrayAt + (cid ? fdArray(0).size() : 0);

    QByteArray out = head.toByteArray();
    out += topIndex(topDict(charsetAt, charStringsOutAt, fdSelectOutAt, fdArrayAt, privatesAt));
    out += stringsRaw;
    out += globalsOut;
    out += charset;
    out += fdSelectOut;
    out += charStringsOut;
    if (cid)
        out += fdArray(privatesAt);
    for (const PrivateOut& p : privatesOut)
        out += p.dict + p.subrs;
    return out;
}

} // namespace

QByteArray subsetCff(const QByteArray& cff, const std::vector<bool>& used)
{
    // An empty array means the font could not be read or subset.
    return subset(QByteArrayView(cff), used).value_or(QByteArray());
}

} // namespace kilvara::pdf
