/*
 * Writes a PDF document page by page. Each page object is written when the page begins, and its
 * content stream is built in m_content and written when the page ends. Fonts are gathered through
 * font() and embedded in finish() together with the shared resources, the page tree, the catalog
 * and the info. That is why the numbers of those last four objects are reserved first, so that
 * pages can refer to them before they exist. The writer also tracks the text object, font, size,
 * render mode, line origin and line width, and emits an operator only when one of them changes.
 */
#include "pdfwriter.h"

#include <QDateTime>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>

namespace kilvara::pdf {

namespace {

// Positions are written to a thousandth of a point (a sixtieth of a dot at
// 1,200 dpi).
constexpr int kDecimals = 3;

double rounded(double v)
{
    // Rounded to the same thousandth that kDecimals writes. The line origin then adds up exactly
    // what a reader sums from the written Td values, with no drift.
    return std::round(v * 1000.0) / 1000.0;
}

QByteArray literal(const QString& text)
{
    QByteArray out = "(";
    // Characters outside Latin-1 are turned into '?' by toLatin1. Parentheses and backslashes are
    // escaped.
    for (char c : text.toLatin1()) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ')';
}

QByteArray pdfDate(const QDateTime& t)
{
    // The UTC offset in minutes: +5:30 gives 330 and the suffix "+05'30'".
    const int offset = t.offsetFromUtc() / 60;
    const int hours = std::abs(offset) / 60, minutes = std::abs(offset) % 60;
    return "D:" + t.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (offset < 0 ? '-' : '+') +
           QByteArray::number(hours).rightJustified(2, '0') + '\'' +
           QByteArray::number(minutes).rightJustified(2, '0') + '\'';
}

} // namespace

Writer::Writer(const QString& path, const QString& creator, bool replace)
    : m_file(path, replace), m_creator(creator)
{
    // On a fresh ObjectFile these four reservations are numbers 1 to 4.
    m_catalog = m_file.reserve();
    m_pageTree = m_file.reserve();
    m_resources = m_file.reserve();
    m_info = m_file.reserve();
}

Writer::~Writer() = default;

bool Writer::beginPage(double width, double height)
{
    // The file is opened lazily by the first page. After a failed open, ok() stays false and no
    // page begins.
    if (!m_file.isOpen() && (!m_file.ok() || !m_file.open()))
        return false;
    endPage();
    m_pageOpen = true;
    m_height = height;
    QByteArray box = "[0 0 ";
    appendNumber(box, width);
    box += ' ';
    appendNumber(box, height);
    const int page = m_file.reserve();
    const int content = m_file.reserve();
    m_file.writeObject(page, "<< /Type /Page /Parent " + QByteArray::number(m_pageTree) + " 0 R /MediaBox " + box +
                                 "] /Resources " + QByteArray::number(m_resources) + " 0 R /Contents " +
                                 QByteArray::number(content) + " 0 R >>");
    m_pages.push_back(page);
    m_contentObject = content; // written when the page ends
    // -1 matches no real width, so the first strokeLine of each new content stream sets its width.
    m_lineWidth = -1.0;
    m_invisible = false;
    return m_file.ok();
}

void Writer::endPage()
{
    if (!m_pageOpen)
        return;
    endText();
    m_file.writeStream(m_contentObject, m_content);
    m_content.clear();
    m_pageOpen = false;
}

void Writer::endText()
{
    if (m_inText)
        m_content += "ET\n";
    m_inText = false;
}

void Writer::point(double x, double y)
{
    appendNumber(m_content, x, kDecimals);
    m_content += ' ';
    // Flips y from top-down coordinates to the PDF's bottom-left origin: with a height of 842, a y
    // of 100 becomes 742.
    appendNumber(m_content, m_height - y, kDecimals);
    m_content += ' ';
}

EmbeddedFont* Writer::font(const QRawFont& raw)
{
    // The 'head' bytes are part of the key, so two fonts with the same names but different files
    // stay apart.
    const QByteArray key = (raw.familyName() + QLatin1Char('/') + raw.styleName()).toUtf8() + raw.fontTable("head");
    const auto known = m_fontsByKey.constFind(key);
    if (known != m_fontsByKey.constEnd())
        return *known;
    EmbeddedFont* font = nullptr;
    if (EmbeddedFont::canEmbed(raw)) {
        // The tag is the font's index, which gives /F1, /F2 and so on. Its object number is
        // reserved now, and the font is written in finish().
        m_fonts.push_back(std::make_unique<EmbeddedFont>(raw, m_file.reserve(), static_cast<int>(m_fonts.size())));
        font = m_fonts.back().get();
    }
    // A font that cannot be embedded is cached as null, so the check runs once per font.
    m_fontsByKey.insert(key, font);
    return font;
}

void Writer::showGlyphs(EmbeddedFont& font, double size, double x, double y, const quint32* glyphs, qsizetype count,
                        bool invisible)
{
    if (!m_pageOpen)
        return;
    if (!m_inText) {
        m_content += "BT\n";
        m_inText = true;
        m_textFont = nullptr;
        // A new BT resets the text matrix, so the line origin goes back to 0,0, and the font is
        // selected again.
        m_lineX = m_lineY = 0.0;
    }
    if (m_textFont != &font || m_textSize != size) {
        m_content += font.resourceName() + ' ';
        appendNumber(m_content, size, 3);
        m_content += " Tf\n";
        m_textFont = &font;
        m_textSize = size;
    }
    if (invisible != m_invisible) {
        // Render mode 3 paints nothing, but the glyphs still place text that can be searched and
        // copied.
        m_content += invisible ? "3 Tr\n" : "0 Tr\n";
        m_invisible = invisible;
    }
    // Each text line starts where the one before did plus the offset.
    const double dx = rounded(x - m_lineX), dy = rounded((m_height - y) - m_lineY);
    m_lineX += dx;
    m_lineY += dy;
    appendNumber(m_content, dx, kDecimals);
    m_content += ' ';
    appendNumber(m_content, dy, kDecimals);
    m_content += " Td (";
    // Two bytes a glyph id, in a literal string: half the bytes of hex
    // digits for the page to compress.
    const qsizetype start = m_content.size();
    // The most each glyph can take is two bytes, each escaped.
    m_content.resize(start + 4 * count); // room for every byte escaped
    char* out = m_content.data() + start;
    for (qsizetype i = 0; i < count; ++i)
        for (const unsigned byte : {glyphs[i] >> 8 & 0xFF, glyphs[i] & 0xFF}) {
            // A raw carriage return inside a literal string would be read as an end of line, so it
            // is written as the escape \r.
            if (byte == '(' || byte == ')' || byte == '\\' || byte == '\r')
                *out++ = '\\';
            *out++ = byte == '\r' ? 'r' : static_cast<char>(byte);
        }
    // Trims the room left over by bytes that needed no escape.
    m_content.truncate(out - m_content.data());
    m_content += ") Tj\n";
}

void Writer::beginActualText(QStringView text)
{
    if (!m_pageOpen)
        return;
    // Outside the text objects, so that outlines may be painted within.
    endText();
    // The actual text is written as UTF-16BE hex behind a byte-order mark.
    m_content += "/Span << /ActualText <FEFF";
    for (const QChar c : text)
        appendHex4(m_content, c.unicode());
    m_content += "> >> BDC\n";
}

void Writer::endActualText()
{
    if (!m_pageOpen)
        return;
    // The text object is closed first, so that EMC nests at the same level as the BDC that
    // beginActualText wrote outside any text object.
    endText();
    m_content += "EMC\n";
}

void Writer::strokeLine(double x1, double y1, double x2, double y2, double width)
{
    if (!m_pageOpen)
        return;
    endText();
    // The width is emitted only when it changes within this page's stream.
    if (width != m_lineWidth) {
        appendNumber(m_content, width, 3);
        m_content += " w\n";
        m_lineWidth = width;
    }
    point(x1, y1);
    m_content += "m ";
    point(x2, y2);
    m_content += "l S\n"; // flat ends are the PDF default
}

void Writer::fillPath(const QPainterPath& path)
{
    if (!m_pageOpen || path.isEmpty())
        return;
    endText();
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // Each move after the first closes the subpath before it, and the closing "h f" below
            // closes the last one.
            if (i > 0)
                m_content += "h ";
            point(e.x, e.y);
            m_content += "m ";
        } else if (e.isLineTo()) {
            point(e.x, e.y);
            m_content += "l ";
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            point(e.x, e.y);
            point(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
            point(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            m_content += "c ";
            i += 2;
        }
    }
    // Odd-even filling maps to f* and winding filling to f.
    m_content += path.fillRule() == Qt::OddEvenFill ? "h f*\n" : "h f\n";
}

bool Writer::finish()
{
    // No page was ever begun, so there is nothing to write.
    if (!m_file.isOpen())
        return m_file.ok();
    endPage();
    QByteArray fonts;
    // The fonts are written after the last page, when use() has recorded every glyph.
    for (const auto& font : m_fonts) {
        font->write(m_file);
        fonts += font->resourceName() + ' ' + QByteArray::number(font->objectNumber()) + " 0 R ";
    }
    // One resource dictionary, shared by every page, lists every embedded font.
    m_file.writeObject(m_resources, "<< /Font << " + fonts + ">> /ProcSet [/PDF /Text] >>");
    QByteArray kids;
    for (int page : m_pages)
        kids += QByteArray::number(page) + " 0 R ";
    m_file.writeObject(m_pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                       QByteArray::number(qulonglong(m_pages.size())) + " >>");
    m_file.writeObject(m_catalog, "<< /Type /Catalog /Pages " + QByteArray::number(m_pageTree) + " 0 R >>");
    m_file.writeObject(m_info, "<< /Creator " + literal(m_creator) + " /Producer " + literal(m_creator) +
                                   " /CreationDate (" + pdfDate(QDateTime::currentDateTime()) + ") >>");
    return m_file.finish(m_catalog, m_info);
}

} // namespace kilvara::pdf
