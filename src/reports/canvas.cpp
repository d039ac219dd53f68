#include "canvas.h"

#include "core/convert.h"
#include "core/session.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <QTextLayout>

#include <map>
#include <memory>
#include <tuple>

namespace kilvara::reports {

namespace {

constexpr double kMeasureDpi = 1200.0;

// The metrics of a font with the widths of the texts measured in it: a
// report measures the same few texts (column samples, ")", "A", repeated
// amounts) over and over, and shaping a text is the costly part.
struct MeasuredFont {
    explicit MeasuredFont(const FontState& f) : metrics(toQFont(f), measuringDevice()) {}
    QFontMetricsF metrics;
    QHash<QString, double> widths;
    std::unique_ptr<QRawFont> raw; // the font Qt chose, once asked
};

MeasuredFont& measuredFont(const FontState& f)
{
    using Key = std::tuple<QString, double, bool, bool>;
    // Kept for the life of the process: font metrics must not be destroyed
    // after the application that owns the font database.
    static auto* const cache = new std::map<Key, std::unique_ptr<MeasuredFont>>;
    static FontState lastFont;
    static MeasuredFont* last = nullptr;
    if (last && f == lastFont)
        return *last;
    auto& slot = (*cache)[Key{f.name, f.size, f.bold, f.underline}];
    if (!slot)
        slot = std::make_unique<MeasuredFont>(f);
    lastFont = f;
    last = slot.get();
    return *slot;
}

} // namespace

// Fonts are sized in points on it exactly as on a PDF page of the same
// resolution.
QPaintDevice* measuringDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = static_cast<int>(kMeasureDpi / 0.0254 + 0.5);
        i.setDotsPerMeterX(dotsPerMeter);
        i.setDotsPerMeterY(dotsPerMeter);
        return i;
    }();
    return &image;
}

QFont toQFont(const FontState& f)
{
    QFont font(f.name);
    font.setPointSizeF(f.size);
    font.setBold(f.bold);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

PaperInches paperInches(PaperSize paper, Orientation orientation)
{
    const double longSide = paper == PaperSize::Letter ? 11.0 : 14.0;
    return orientation == Orientation::Portrait ? PaperInches{8.5, longSide} : PaperInches{longSide, 8.5};
}

double measureTextWidth(const FontState& font, const QString& text)
{
    // Bounded so that a long run of distinct texts cannot grow it for ever.
    constexpr qsizetype kMaxKept = 20000;
    MeasuredFont& m = measuredFont(font);
    const auto kept = m.widths.constFind(text);
    if (kept != m.widths.constEnd())
        return *kept;
    const double width = m.metrics.horizontalAdvance(text) / kMeasureDpi;
    if (m.widths.size() >= kMaxKept)
        m.widths.clear();
    m.widths.insert(text, width);
    return width;
}

double measureTextHeight(const FontState& font, const QString&)
{
    // One line of the font, whatever the text: the height of a text cell.
    return measuredFont(font).metrics.height() / kMeasureDpi;
}

bool canDrawText(const FontState& font, const QString& text)
{
    // Most texts are in the font itself; the others are laid out as Qt
    // draws them, where a character no font has gets glyph 0.
    MeasuredFont& m = measuredFont(font);
    bool inFont = true;
    for (qsizetype i = 0; inFont && i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const QChar::Category kind = QChar::category(c);
        if ((c >= 0x20 && c < 0x7F) || kind == QChar::Other_Control || kind == QChar::Other_Format)
            continue;
        if (!m.raw)
            m.raw = std::make_unique<QRawFont>(QRawFont::fromFont(toQFont(font)));
        inFont = m.raw->supportsCharacter(c);
    }
    if (inFont)
        return true;
    QTextLayout layout(text, toQFont(font), measuringDevice());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

FontLines measureFontLines(const FontState& font)
{
    const QFontMetricsF& m = measuredFont(font).metrics;
    const double dots = QFontInfo(QFont(toQFont(font), measuringDevice())).pixelSize();
    return {dots * 72.0 / kMeasureDpi, m.ascent() / kMeasureDpi, m.underlinePos() / kMeasureDpi, m.lineWidth() / kMeasureDpi};
}

void Canvas::setupPrintObj(PaperSize paper, Orientation orientation)
{
    m_font.name = QString::fromLatin1(kReportFont);
    beginReport(paper, orientation);
}

void Canvas::place(double anchor, double left, double y, Align align, const QString& text)
{
    if (!canDrawText(m_font, text) && !m_undrawn.contains(text))
        m_undrawn << text;
    drawText(PlacedText{anchor, left, y, align, text, m_font});
}

void Canvas::printText(double x, double y, const QString& text)
{
    place(x, x, y, Align::Left, text);
}

void Canvas::printTextC(double x, double y, const QString& text)
{
    place(x, x - textWidth(text) / 2.0, y, Align::Centre, text);
}

void Canvas::printTextR(double x, double y, const QString& text)
{
    double width = textWidth(text);
    if (text.endsWith(QLatin1Char(')')) && isNumericText(text.toStdString(), m_numbers))
        width -= textWidth(QStringLiteral(")"));
    place(x, x - width, y, Align::Right, text);
}

void Canvas::line(double x1, double y1, double x2, double y2)
{
    drawLine(PlacedLine{x1, y1, x2, y2, m_penWidth});
}

void Canvas::printStandardLine(double x1, double y1, double x2, double y2)
{
    m_penWidth = 3;
    line(x1, y1, x2, y2);
}

void Canvas::underLine(double x, double y, const QString& sample)
{
    m_penWidth = 3;
    const double at = y + lineHt(1);
    line(x - textWidth(sample), at, x, at);
    m_penWidth = 1;
}

void Canvas::underLineDbl(double x, double y, const QString& sample)
{
    underLine(x, y, sample);
    underLine(x, y + 0.03, sample);
}

} // namespace kilvara::reports
