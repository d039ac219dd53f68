#pragma once
// A font embedded in a PDF file: a composite font (Type0 over a
// CIDFontType2 for TrueType outlines, a CIDFontType0 for the Compact Font
// Format's) whose character codes are the font's own glyph ids, with the
// widths of the glyphs used, a subset of the font program that keeps the
// glyph ids, and a map back to Unicode so that the text can be searched
// and copied.

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <vector>

namespace kilvara::pdf {

class ObjectFile;

class EmbeddedFont {
public:
    // `tag` tells this font's subset apart from the others of the file.
    EmbeddedFont(const QRawFont& font, int objectNumber, int tag);

    // Whether the font has TrueType or Compact Font Format outlines that
    // can be read (others are not embedded).
    static bool canEmbed(const QRawFont& font);

    // The object number of the font dictionary, for the page resources.
    int objectNumber() const { return m_object; }
    // Its name in the page resources.
    QByteArray resourceName() const { return "/F" + QByteArray::number(m_tag + 1); }
    // Marks a glyph as used for `text`; true when the glyph copies as that
    // text. A glyph copies as the first text given for it, and .notdef (the
    // empty box of a character the font lacks) and a glyph given no text
    // copy as nothing: the text of a glyph that does not copy as itself is
    // put in the page another way (Writer::beginActualText).
    bool use(quint32 glyph, QStringView text);
    // The advance of a glyph in thousandths of the font size.
    double advance(quint32 glyph) const;

    // Writes the font with its descendant, descriptor, file and Unicode map.
    void write(ObjectFile& file) const;

private:
    QByteArray baseFont() const;
    QByteArray widths() const;
    QByteArray descriptor(int fontFile) const;
    QByteArray toUnicode() const;
    QByteArray subset() const;

    QRawFont m_font;
    QByteArray m_cff; // the Compact Font Format outlines; empty for TrueType
    int m_object;
    int m_tag;
    QByteArray m_head, m_hhea, m_hmtx, m_maxp, m_loca, m_glyf;
    int m_glyphs = 0;  // in the font
    int m_hMetrics = 0; // advances in hmtx
    double m_unitsPerEm = 1000;
    std::vector<bool> m_used;
    QHash<quint32, QString> m_text;
    std::vector<char16_t> m_unit; // the text of a glyph that copies as one UTF-16 unit, else 0
};

} // namespace kilvara::pdf
