/*
 * Embeds a font in a PDF as a Type0 composite font whose two-byte codes are the font's own glyph
 * ids. The constructor keeps copies of the font tables that are needed later. While pages are
 * written, use() fills m_used and m_text. write() then reads both of them: widths() lists the
 * advances of the used glyphs, toUnicode() maps the recorded texts, and subset() or subsetCff()
 * builds the font program. Every use() call must therefore come before write(), which emits the
 * Type0 font, its CID font, its descriptor, its font stream and its ToUnicode CMap.
 */
#include "pdffont.h"

#include "cffsubset.h"
#include "pdfobjects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace kilvara::pdf {

namespace {

// Big-endian fields of the font tables; reading past the end gives 0.
unsigned u16(const QByteArray& t, qsizetype at)
{
    if (at < 0 || at + 2 > t.size())
        return 0;
    return (static_cast<unsigned char>(t[at]) << 8) | static_cast<unsigned char>(t[at + 1]);
}

// Reinterprets the unsigned field as two's complement, so 0xFFFF reads as -1.
int i16(const QByteArray& t, qsizetype at)
{
    return static_cast<qint16>(u16(t, at));
}

quint32 u32(const QByteArray& t, qsizetype at)
{
    // Built from two 16-bit reads, so a field cut short by the end of the table reads its missing
    // half as 0.
    return (quint32(u16(t, at)) << 16) | u16(t, at + 2);
}

// Writes nothing when the field would run past the end, so a short table is left as it was.
void put16(QByteArray& t, qsizetype at, unsigned v)
{
    if (at + 2 > t.size())
        return;
    t[at] = static_cast<char>(v >> 8);
    t[at + 1] = static_cast<char>(v);
}

void append32(QByteArray& t, quint32 v)
{
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    t.append(bytes, 4);
}

// Takes a copy so that the zero padding to a multiple of four bytes never reaches the caller's
// table. For a 6-byte table, (4 - 2) % 4 adds 2 bytes; for an 8-byte table, it adds none. The sum
// wraps modulo 2^32.
quint32 checksum(QByteArray t)
{
    t.append((4 - t.size() % 4) % 4, '\0');
    quint32 sum = 0;
    for (qsizetype at = 0; at < t.size(); at += 4)
        sum += u32(t, at);
    return sum;
}

// A composite glyph's flags (TrueType 'glyf' table).
constexpr unsigned kArgsAreWords = 0x0001;
constexpr unsigned kHaveScale = 0x0008;
constexpr unsigned kMoreComponents = 0x0020;
constexpr unsigned kHaveXYScale = 0x0040;
constexpr unsigned kHaveTwoByTwo = 0x0080;

// The glyphs a composite glyph is built of.
std::vector<quint32> components(const QByteArray& glyph)
{
    std::vector<quint32> out;
    // Only a negative contour count marks a composite glyph. A shorter or simple glyph has no
    // components.
    if (glyph.size() < 10 || i16(glyph, 0) >= 0)
        return out;
    // The components start after the 10-byte header of contour count and bounding box.
    qsizetype at = 10;
    // Seeded with the continue flag so that the first component record is always read.
    unsigned flags = kMoreComponents;
    // Stops at a record cut short by the end of the glyph data, so truncated data gives a shorter
    // list rather than an overrun.
    while ((flags & kMoreComponents) && at + 4 <= glyph.size()) {
        flags = u16(glyph, at);
        out.push_back(u16(glyph, at + 2));
        // Each record holds flags and a glyph index, then word or byte arguments, then at most one
        // kind of scale. Flags 0x0009 give 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
        if (flags & kHaveScale)
            at += 2;
        else if (flags & kHaveXYScale)
            at += 4;
        else if (flags & kHaveTwoByTwo)
            at += 8;
    }
    return out;
}

// The PostScript name of the font from its 'name' table, or its family and
// style names without spaces.
QByteArray postScriptName(const QRawFont& font)
{
    const QByteArray t = font.fontTable("name");
    // The 'name' table holds a record count at offset 2 and the start of its strings at offset 4.
    // Its 12-byte records follow from offset 6, with the name id at offset +6, the length at +8
    // and the offset at +10.
    const unsigned count = u16(t, 2);
    const unsigned strings = u16(t, 4);
    for (unsigned i = 0; i < count; ++i) {
        const qsizetype r = 6 + 12 * qsizetype(i);
        const unsigned platform = u16(t, r), nameId = u16(t, r + 6);
        const unsigned length = u16(t, r + 8), offset = u16(t, r + 10);
        if (nameId != 6 || (platform != 1 && platform != 3))
            continue;
        const QByteArray raw = t.mid(strings + offset, length);
        QByteArray name;
        // Platform 3 strings are UTF-16 big-endian, so only the low byte of each unit is taken.
        // Platform 1 strings use one byte per character.
        for (qsizetype at = platform == 3 ? 1 : 0; at < raw.size(); at += platform == 3 ? 2 : 1)
            if (QChar::isLetterOrNumber(raw[at]) || raw[at] == '-' || raw[at] == '_')
                name += raw[at];
        if (!name.isEmpty())
            return name;
    }
    // Reached when no PostScript name record gives any usable character.
    QString name = font.familyName() + QLatin1Char('-') + font.styleName();
    name.remove(QLatin1Char(' '));
    return name.toLatin1();
}

} // namespace

bool EmbeddedFont::canEmbed(const QRawFont& font)
{
    // Advances and the units per em come from 'hmtx' and 'head', so a font without either of them
    // is refused.
    if (!font.isValid() || font.fontTable("head").isEmpty() || font.fontTable("hmtx").isEmpty())
        return false;
    if (!font.fontTable("loca").isEmpty())
        return true;
    const QByteArray cff = font.fontTable("CFF ");
    // Test-parses the CFF table with nothing used. subsetCff returns an empty result only when it
    // cannot read the program.
    return !cff.isEmpty() && !subsetCff(cff, {}).isEmpty();
}

EmbeddedFont::EmbeddedFont(const QRawFont& font, int objectNumber, int tag)
    : m_font(font), m_object(objectNumber), m_tag(tag), m_head(font.fontTable("head")),
      m_hhea(font.fontTable("hhea")), m_hmtx(font.fontTable("hmtx")), m_maxp(font.fontTable("maxp")),
      m_loca(font.fontTable("loca")), m_glyf(font.fontTable("glyf"))
{
    // m_cff is loaded only when there is no 'loca' table, so an empty m_cff marks a TrueType font
    // everywhere else in this class.
    if (m_loca.isEmpty())
        m_cff = font.fontTable("CFF ");
    // numGlyphs is at offset 4 of 'maxp'. It sizes m_used and m_unit, and use() refuses any glyph
    // id at or past it.
    m_glyphs = static_cast<int>(u16(m_maxp, 4));
    // numberOfHMetrics is at offset 34 of 'hhea'. It is kept at least 1 so that advance()'s
    // m_hMetrics - 1 is never negative.
    m_hMetrics = std::max(1, static_cast<int>(u16(m_hhea, 34)));
    // unitsPerEm is at offset 18 of 'head'. The floor of 16 keeps a missing field from becoming a
    // division by zero.
    m_unitsPerEm = std::max(16u, u16(m_head, 18));
    m_used.assign(m_glyphs, false);
    m_unit.assign(m_glyphs, 0);
}

bool EmbeddedFont::use(quint32 glyph, QStringView text)
{
    if (glyph >= m_used.size())
        return false;
    // Fast path for a glyph that has already copied as this one UTF-16 unit. m_unit is set only
    // after m_used, so nothing here needs updating. A zero unit never matches, because zero marks
    // "no single unit".
    if (text.size() == 1 && m_unit[glyph] == text[0].unicode())
        return true; // most glyphs of a report, again and again
    m_used[glyph] = true;
    // .notdef and a glyph given no text are still embedded, but they have no entry in the CMap, so
    // the caller must supply the text another way.
    if (glyph == 0 || text.isEmpty())
        return false;
    const auto known = m_text.constFind(glyph);
    // The first text given wins. Say glyph 42 is first given "fi": later uses with "fi" return
    // true, and a later "f" returns false.
    if (known == m_text.constEnd()) {
        m_text.insert(glyph, text.toString());
        if (text.size() == 1)
            m_unit[glyph] = text[0].unicode();
        return true;
    }
    return *known == text;
}

double EmbeddedFont::advance(quint32 glyph) const
{
    // Glyphs past the last long metric reuse the last advance. With 3 metrics, glyph 10 reads
    // entry 2 at byte 8. An advance of 1024 at 2048 units per em gives 500.
    const int metric = std::min(static_cast<int>(glyph), m_hMetrics - 1);
    return u16(m_hmtx, 4 * qsizetype(metric)) * 1000.0 / m_unitsPerEm;
}

QByteArray EmbeddedFont::baseFont() const
{
    // Six capital letters name a subset.
    QByteArray prefix(6, 'A');
    // Writes the tag in base 26, last digit rightmost. Tag 0 gives AAAAAA and tag 27 gives AAAABB.
    for (int i = 5, n = m_tag; i >= 0; --i, n /= 26)
        prefix[i] = static_cast<char>('A' + n % 26);
    return prefix + '+' + postScriptName(m_font);
}

QByteArray EmbeddedFont::widths() const
{
    QByteArray w = "[";
    // Each run of consecutive used glyphs becomes "first [w1 w2 ...]". With glyphs 3, 4 and 7
    // used, this gives "[3 [w3 w4 ] 7 [w7 ] ]".
    for (int g = 0; g < m_glyphs;) {
        if (!m_used[g]) {
            ++g;
            continue;
        }
        w += QByteArray::number(g) + " [";
        for (; g < m_glyphs && m_used[g]; ++g) {
            appendNumber(w, advance(g), 3);
            w += ' ';
        }
        w += "] ";
    }
    return w + "]";
}

QByteArray EmbeddedFont::descriptor(int fontFile) const
{
    const QByteArray post = m_font.fontTable("post");
    const QByteArray os2 = m_font.fontTable("OS/2");
    const double scale = 1000.0 / m_unitsPerEm;
    const auto units = [&](int v) { return QByteArray::number(std::lround(v * scale)); };
    // The 'post' table holds italicAngle as a 16.16 fixed-point number at offset 4 and
    // isFixedPitch at offset 12.
    const double italicAngle = static_cast<qint32>(u32(post, 4)) / 65536.0;
    const bool fixedPitch = u32(post, 12) != 0;
    const int ascent = i16(m_hhea, 4);
    // OS/2 has sCapHeight at offset 88 only from version 2 on. Earlier versions fall back to the
    // ascender.
    const int capHeight = u16(os2, 0) >= 2 ? i16(os2, 88) : ascent;
    const unsigned weight = os2.isEmpty() ? 400 : u16(os2, 4);
    // Symbolic (4): the glyphs are reached by their ids, not by a Latin encoding.
    const int flags = 4 | (fixedPitch ? 1 : 0) | (italicAngle != 0 ? 64 : 0);
    // The font bounding box is xMin, yMin, xMax and yMax, at offsets 36 to 42 of 'head'.
    QByteArray d = "<< /Type /FontDescriptor /FontName /" + baseFont() + " /Flags " + QByteArray::number(flags) +
                   " /FontBBox [" + units(i16(m_head, 36)) + ' ' + units(i16(m_head, 38)) + ' ' +
                   units(i16(m_head, 40)) + ' ' + units(i16(m_head, 42)) + "] /ItalicAngle ";
    appendNumber(d, italicAngle, 2);
    // StemV is estimated from the weight class with integer division: 400 gives 50 + 6 * 6 = 86,
    // and 700 gives 150. The CFF stream is referenced through /FontFile3 because its stream
    // carries its own /Subtype.
    d += " /Ascent " + units(ascent) + " /Descent " + units(i16(m_hhea, 6)) + " /CapHeight " + units(capHeight) +
         " /StemV " + QByteArray::number(50 + (weight / 65) * (weight / 65)) +
         (m_cff.isEmpty() ? " /FontFile2 " : " /FontFile3 ") + QByteArray::number(fontFile) + " 0 R >>";
    return d;
}

QByteArray EmbeddedFont::toUnicode() const
{
    // Copied into a std::map so that the entries come out ordered by glyph id, which QHash
    // iteration does not give.
    std::map<quint32, QString> sorted(m_text.keyValueBegin(), m_text.keyValueEnd());
    QByteArray c = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                   "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                   "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                   "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = sorted.begin();
    while (it != sorted.end()) {
        // Blocks hold at most 100 entries each, so 250 entries become blocks of 100, 100 and 50.
        // With no entries, no block is written.
        const auto n = std::min<std::size_t>(100, std::distance(it, sorted.end()));
        c += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (std::size_t i = 0; i < n; ++i, ++it) {
            c += '<';
            appendHex4(c, it->first);
            c += "> <";
            // Each UTF-16 unit becomes four hex digits, so a surrogate pair comes out as its two
            // units.
            for (QChar ch : it->second)
                appendHex4(c, ch.unicode());
            c += ">\n";
        }
        c += "endbfchar\n";
    }
    return c + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray EmbeddedFont::subset() const
{
    // indexToLocFormat is at offset 50 of 'head'. Short 'loca' entries store half the offset,
    // hence the doubling.
    const bool longOffsets = i16(m_head, 50) != 0;
    const auto offset = [&](quint32 g) { return longOffsets ? u32(m_loca, 4 * qsizetype(g)) : 2 * u16(m_loca, 2 * qsizetype(g)); };
    // Equal consecutive offsets give an empty glyph.
    const auto glyph = [&](quint32 g) { return m_glyf.mid(offset(g), offset(g + 1) - offset(g)); };

    // The glyphs used, .notdef and the parts of the composite ones.
    std::vector<bool> keep = m_used;
    // Empty only when the font has no glyphs.
    if (!keep.empty())
        keep[0] = true;
    std::vector<quint32> pending;
    for (int g = 0; g < m_glyphs; ++g)
        if (keep[g])
            pending.push_back(g);
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        for (quint32 part : components(glyph(g)))
            if (part < keep.size() && !keep[part]) {
                keep[part] = true;
                pending.push_back(part);
            }
    }
    // The glyph ids stay as they are; the unused glyphs become empty and
    // those past the last one kept are dropped.
    int count = m_glyphs;
    // Keeps at least one glyph. If 500 glyphs exist and the highest kept is 120, count becomes
    // 121.
    while (count > 1 && !keep[count - 1])
        --count;
    QByteArray glyf, loca;
    for (int g = 0; g < count; ++g) {
        // Each glyph gets a 32-bit offset, and one final entry follows the loop. Unkept glyphs
        // take no bytes, so their entries repeat the next offset.
        append32(loca, static_cast<quint32>(glyf.size()));
        if (keep[g]) {
            glyf += glyph(g);
            // Keeps every glyph's start aligned to four bytes.
            glyf.append((4 - glyf.size() % 4) % 4, '\0');
        }
    }
    append32(loca, static_cast<quint32>(glyf.size()));
    const int metrics = std::min(m_hMetrics, count);
    QByteArray hmtx = m_hmtx.left(4 * qsizetype(metrics));
    // Runs only when more glyphs are kept than the font has long metrics. These glyphs copy just
    // their left side bearings from the array after the long metrics. With 100 metrics, glyph 150
    // reads 2 bytes at 400 + 100.
    for (int g = metrics; g < count; ++g)
        hmtx += m_hmtx.mid(4 * qsizetype(m_hMetrics) + 2 * qsizetype(g - m_hMetrics), 2);
    QByteArray head = m_head, hhea = m_hhea, maxp = m_maxp;
    // The table checksum and the whole-font sum must both be taken with checkSumAdjustment at
    // zero.
    put16(head, 8, 0); // checksum adjustment, set below
    put16(head, 10, 0);
    // Set because 'loca' was rebuilt with 32-bit entries.
    put16(head, 50, 1); // long loca offsets
    put16(hhea, 34, static_cast<unsigned>(metrics));
    put16(maxp, 4, static_cast<unsigned>(count));

    // Sorted by tag, as a font's table directory must be.
    const std::array<std::pair<const char*, QByteArray>, 9> tables{{{"cvt ", m_font.fontTable("cvt ")},
                                                                    {"fpgm", m_font.fontTable("fpgm")},
                                                                    {"glyf", glyf},
                                                                    {"head", head},
                                                                    {"hhea", hhea},
                                                                    {"hmtx", hmtx},
                                                                    {"loca", loca},
                                                                    {"maxp", maxp},
                                                                    {"prep", m_font.fontTable("prep")}}};
    // Empty hinting tables are left out, so the directory size depends on how many tables are
    // present.
    unsigned present = 0;
    for (const auto& t : tables)
        present += t.second.isEmpty() ? 0 : 1;
    // Finds the largest power of two not above the table count. Eight tables give 8, a log2 of 3
    // and a rangeShift of 0. Seven tables give 4, a log2 of 2, a searchRange of 64 and a
    // rangeShift of 48.
    unsigned power = 1, log2 = 0;
    while (power * 2 <= present) {
        power *= 2;
        ++log2;
    }
    QByteArray font;
    append32(font, 0x00010000);
    // The header bytes must exist before put16 fills them in, since put16 writes nothing past the
    // end.
    font.append(8, '\0');
    put16(font, 4, present);
    put16(font, 6, power * 16);
    put16(font, 8, log2);
    put16(font, 10, present * 16 - power * 16);
    QByteArray body;
    qsizetype headAt = 0;
    // Table data starts after the 12-byte header and one 16-byte record per table.
    const qsizetype bodyAt = 12 + 16 * qsizetype(present);
    for (const auto& [tag, data] : tables) {
        if (data.isEmpty())
            continue;
        if (qstrcmp(tag, "head") == 0)
            headAt = bodyAt + body.size();
        font.append(tag, 4);
        // Checksummed before padding; checksum() pads its own copy in the same way.
        append32(font, checksum(data));
        append32(font, static_cast<quint32>(bodyAt + body.size()));
        append32(font, static_cast<quint32>(data.size()));
        body += data;
        body.append((4 - body.size() % 4) % 4, '\0');
    }
    font += body;
    // The whole font is summed while the head field is still zero, and the difference from
    // 0xB1B0AFBA is stored in that field.
    const quint32 adjustment = 0xB1B0AFBA - checksum(font);
    put16(font, headAt + 8, adjustment >> 16);
    put16(font, headAt + 10, adjustment & 0xFFFF);
    return font;
}

void EmbeddedFont::write(ObjectFile& file) const
{
    // These numbers follow m_object, which the writer reserved when the font was first asked for.
    // The objects can be written in any order, because offsets are kept per number.
    const int cidFont = file.reserve(), desc = file.reserve(), fontFile = file.reserve(), cmap = file.reserve();
    const QByteArray name = baseFont();
    const bool trueType = m_cff.isEmpty();
    file.writeObject(m_object, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                                   " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(cidFont) +
                                   " 0 R] /ToUnicode " + QByteArray::number(cmap) + " 0 R >>");
    // The codes are the font's glyph ids: through the identity map to a
    // TrueType font's glyphs, through its charset to a CFF subset's.
    file.writeObject(cidFont, "<< /Type /Font /Subtype " +
                                  QByteArray(trueType ? "/CIDFontType2" : "/CIDFontType0") + " /BaseFont /" + name +
                                  " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                  " /FontDescriptor " +
                                  QByteArray::number(desc) + " 0 R" +
                                  QByteArray(trueType ? " /CIDToGIDMap /Identity" : "") + " /W " + widths() + " >>");
    file.writeObject(desc, descriptor(fontFile));
    if (trueType) {
        const QByteArray data = subset();
        // /Length1 gives the uncompressed length of the TrueType program.
        file.writeStream(fontFile, data, "/Length1 " + QByteArray::number(data.size()) + ' ');
    } else {
        // Only m_used is passed here; subsetCff handles .notdef and the subroutines itself.
        file.writeStream(fontFile, subsetCff(m_cff, m_used), "/Subtype /CIDFontType0C ");
    }
    file.writeStream(cmap, toUnicode());
}

} // namespace kilvara::pdf
