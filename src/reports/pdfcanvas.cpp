// The PDF canvas: texts in the report font go straight to the file as the
// glyph ids of its characters (the font's widths place them, as kerning and
// hinting are off); a text with characters the font lacks, or that needs
// shaping, is laid out by Qt with its fallback fonts (those fontconfig finds
// for the characters), each embedded as a subset like the report font.
// Whatever font draws a text, or none, it copies as the text itself.

#include "papercanvas.h"
#include "pdf/pdfwriter.h"

#include <QGlyphRun>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <limits>

namespace kilvara::reports {

namespace {

constexpr double kPointsPerInch = 72.0;
// The resolution texts are laid out at (that of measuringDevice()).
constexpr double kLayoutDpi = 1200.0;
constexpr quint32 kUnknownGlyph = std::numeric_limits<quint32>::max();

// Characters that are drawn one glyph each, with no shaping: Latin, Greek
// and Cyrillic letters without combining marks, and common punctuation.
bool drawnAlone(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c < 0x300 && c != 0xAD) || (c >= 0x370 && c < 0x483) ||
           (c >= 0x48A && c < 0x530) || (c >= 0x2010 && c < 0x2028) || (c >= 0x2030 && c < 0x205F) || c == 0x20AC;
}

} // namespace

struct PdfCanvas::TextFont {
    FontState state;
    QRawFont raw;
    pdf::EmbeddedFont* embedded = nullptr; // nullptr: laid out by Qt
    FontLines lines;
    std::vector<quint32> glyphs = std::vector<quint32>(0x10000, kUnknownGlyph); // by UTF-16 code
};

PdfCanvas::PdfCanvas(const QString& path, bool replace)
    : m_writer(std::make_unique<pdf::Writer>(path, QStringLiteral("Kilvara Auto"), replace))
{
}

PdfCanvas::~PdfCanvas()
{
    // A document the run did not end is not kept.
    printerKillDoc();
}

bool PdfCanvas::saved() const
{
    return m_writer->saved();
}

QString PdfCanvas::fileError() const
{
    return m_writer->error().description;
}

bool PdfCanvas::startSheet(PaperSize paper, Orientation orientation)
{
    const PaperInches inches = paperInches(paper, orientation);
    return m_writer->beginPage(inches.width * kPointsPerInch, inches.height * kPointsPerInch);
}

bool PdfCanvas::endDocument()
{
    return m_writer->finish();
}

bool PdfCanvas::dropDocument()
{
    m_writer->discard();
    return true;
}

PdfCanvas::TextFont& PdfCanvas::textFont(const FontState& state)
{
    if (m_lastFont && m_lastFont->state == state)
        return *m_lastFont;
    for (const auto& f : m_fonts)
        if (f->state == state)
            return *(m_lastFont = f.get());
    auto f = std::make_unique<TextFont>();
    f->state = state;
    f->raw = QRawFont::fromFont(toQFont(state));
    f->embedded = m_writer->font(f->raw);
    f->lines = measureFontLines(state);
    m_fonts.push_back(std::move(f));
    return *(m_lastFont = m_fonts.back().get());
}

void PdfCanvas::paintText(const PlacedText& t)
{
    if (t.text.isEmpty())
        return;
    TextFont& font = textFont(t.font);
    const double baseline = t.top + font.lines.ascent;
    if (!showSimpleText(font, t, baseline))
        showLaidOutText(font, t, baseline);
    if (t.font.underline) {
        const double y = (baseline + font.lines.underlinePos) * kPointsPerInch;
        m_writer->strokeLine(t.left * kPointsPerInch, y, (t.left + measureTextWidth(t.font, t.text)) * kPointsPerInch,
                             y, font.lines.lineWidth * kPointsPerInch);
    }
}

bool PdfCanvas::showSimpleText(TextFont& font, const PlacedText& t, double baseline)
{
    if (!font.embedded)
        return false;
    m_glyphs.clear();
    for (const QChar c : t.text) {
        const char16_t code = c.unicode();
        if (!drawnAlone(code))
            return false;
        quint32& glyph = font.glyphs[code];
        if (glyph == kUnknownGlyph) {
            int count = 1;
            if (!font.raw.glyphIndexesForChars(&c, 1, &glyph, &count) || count != 1)
                glyph = 0;
        }
        if (glyph == 0)
            return false; // not in the font
        m_glyphs.push_back(glyph);
    }
    // A glyph that stands for two characters (a space and a no-break space)
    // copies as the first: the text says what the others are.
    bool copies = true;
    for (qsizetype i = 0; i < t.text.size(); ++i)
        copies = font.embedded->use(m_glyphs[i], QStringView(t.text).mid(i, 1)) && copies;
    if (!copies)
        m_writer->beginActualText(t.text);
    m_writer->showGlyphs(*font.embedded, font.lines.points, t.left * kPointsPerInch, baseline * kPointsPerInch,
                         m_glyphs.data(), static_cast<qsizetype>(m_glyphs.size()));
    if (!copies)
        m_writer->endActualText();
    return true;
}

void PdfCanvas::showLaidOutText(TextFont& main, const PlacedText& t, double baseline)
{
    QTextLayout layout(t.text, toQFont(t.font), measuringDevice());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    constexpr double toPoints = kPointsPerInch / kLayoutDpi;
    const QPointF origin(t.left * kPointsPerInch, baseline * kPointsPerInch - line.ascent() * toPoints);
    // Each glyph from the font Qt took it from: the report font, a fallback
    // font of the system that has the character, or glyph 0 (an empty box)
    // where no font has it.
    struct Glyph {
        QRawFont raw;
        pdf::EmbeddedFont* font; // nullptr: painted as its outline
        quint32 id;
        QPointF at;
    };
    std::vector<Glyph> glyphs;
    // Cluster by cluster, so that each glyph copies as the characters it
    // stands for; where one does not (an empty box, a cluster of several
    // glyphs or of none, an outline), the whole text is given as the text
    // its glyphs copy as.
    bool copies = true;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, t.text);
    for (qsizetype from = 0, to = clusters.toNextBoundary(); to > from; from = to, to = clusters.toNextBoundary()) {
        const QStringView cluster = QStringView(t.text).mid(from, to - from);
        const std::size_t before = glyphs.size();
        for (const QGlyphRun& run : layout.glyphRuns(static_cast<int>(from), static_cast<int>(to - from))) {
            const QRawFont raw = run.rawFont();
            pdf::EmbeddedFont* font = m_writer->font(raw);
            const QList<quint32> ids = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < ids.size(); ++i) {
                const bool first = glyphs.size() == before;
                copies = font && font->use(ids[i], first ? cluster : QStringView()) && copies;
                glyphs.push_back({raw, font, ids[i], origin + positions[i] * toPoints});
            }
        }
        copies = copies && glyphs.size() == before + 1;
    }
    if (!copies)
        m_writer->beginActualText(t.text);
    pdf::EmbeddedFont* invisible = nullptr;
    for (const Glyph& g : glyphs) {
        const double size = g.raw.pixelSize() * toPoints;
        if (g.font) {
            m_writer->showGlyphs(*g.font, size, g.at.x(), g.at.y(), &g.id, 1);
            continue;
        }
        // A font that cannot be embedded: its outlines, with an invisible
        // glyph of the report font where the text copies from.
        QTransform toPage;
        toPage.translate(g.at.x(), g.at.y());
        toPage.scale(toPoints, toPoints);
        m_writer->fillPath(toPage.map(g.raw.pathForGlyph(g.id)));
        if (!invisible) {
            FontState report = t.font;
            report.name = QString::fromLatin1(kReportFont);
            invisible = main.embedded ? main.embedded : textFont(report).embedded;
        }
        if (invisible) {
            constexpr quint32 kNotdef = 0;
            invisible->use(kNotdef, {});
            m_writer->showGlyphs(*invisible, size, g.at.x(), g.at.y(), &kNotdef, 1, true);
        }
    }
    if (!copies)
        m_writer->endActualText();
}

void PdfCanvas::paintLine(const PlacedLine& l)
{
    m_writer->strokeLine(l.x1 * kPointsPerInch, l.y1 * kPointsPerInch, l.x2 * kPointsPerInch, l.y2 * kPointsPerInch,
                         l.penInches() * kPointsPerInch);
}

} // namespace kilvara::reports
