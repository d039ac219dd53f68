#pragma once
// The surface every report draws on, in inches from the top-left corner of
// the paper (y grows downwards). A report keeps its own running position,
// places each text and rule at an explicit spot and decides by itself when
// a page is full; the canvas only places, measures and turns pages.
//
// The placement operations are the same on every canvas; the printer, the
// PDF file, the preview and the recording canvas of the tests differ only in
// how a placed text or line reaches paper, screen or memory.

#include "core/numberformat.h"

#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;

namespace kilvara::reports {

enum class PaperSize { Letter = 1, Legal = 2 };
enum class Orientation { Portrait = 1, Landscape = 2 };

// The paper's width and height in inches.
struct PaperInches {
    double width = 8.5;
    double height = 11.0;
};
PaperInches paperInches(PaperSize paper, Orientation orientation);

// The reports always ask for Arial; the fonts of the system resolve it
// (on Debian, to the metric-compatible Liberation Sans).
inline constexpr const char* kReportFont = "Arial";

struct FontState {
    QString name = QString::fromLatin1(kReportFont);
    double size = 12.0; // points
    bool bold = false;
    bool underline = false;
    friend bool operator==(const FontState&, const FontState&) = default;
};

// The Qt font of a font state, without hinting or kerning so that widths
// scale exactly with the resolution.
QFont toQFont(const FontState& font);

// Width and height of a text in a font, in inches, as the PDF and printer
// canvases lay it out (measured at 1,200 dots per inch without hinting, so
// the positions do not depend on the screen).
double measureTextWidth(const FontState& font, const QString& text);
double measureTextHeight(const FontState& font, const QString& text);

// How a font is drawn on paper: at `points` (Qt sizes fonts in whole dots
// of the device, so 8 points are drawn at 133 dots of 1,200 dpi, 7.98
// points); a text's baseline `ascent` below its top and its underline
// `underlinePos` below the baseline, `lineWidth` thick (inches).
struct FontLines {
    double points = 0.0;
    double ascent = 0.0;
    double underlinePos = 0.0;
    double lineWidth = 0.0;
};
FontLines measureFontLines(const FontState& font);

// The 1,200-dpi paint device texts are measured and laid out on.
QPaintDevice* measuringDevice();

// Whether every character of a text has a glyph in the font or in one of
// the system's fonts Qt falls back on; the others are drawn as empty boxes.
bool canDrawText(const FontState& font, const QString& text);

enum class Align { Left, Centre, Right };

// One text as it is placed: its anchor and alignment as the report asked,
// and the left edge and top where it is drawn.
struct PlacedText {
    double anchor = 0.0;
    double left = 0.0;
    double top = 0.0;
    Align align = Align::Left;
    QString text;
    FontState font;
};

struct PlacedLine {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    int penWidth = 1; // in dots of a 300-dpi printer
    double penInches() const { return penWidth / 300.0; }
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // Page set-up for a new report: inches, Arial, the paper and its
    // orientation (they take effect from the report's first page).
    void setupPrintObj(PaperSize paper, Orientation orientation);
    // Ends the current page; the next drawing starts a new one.
    virtual void printerNewPage() = 0;
    // Ends the document (sends it to the printer, closes the file).
    virtual void printerEndDoc() = 0;
    // Ends the document of a run that failed: a file is not kept (a file it
    // would replace stays as it was); a printer gets what was drawn.
    virtual void printerKillDoc() { printerEndDoc(); }
    // True on paper (printer, PDF), where a report selects its font afresh
    // at the top of every page.
    virtual bool isPrinter() const { return true; }
    // False once the printer or the file refused the pages.
    virtual bool ok() const { return true; }

    const FontState& font() const { return m_font; }
    void setFontName(const QString& name) { m_font.name = name; }
    void setFontSize(double points) { m_font.size = points; }
    void setBold(bool on) { m_font.bold = on; }
    void setUnderline(bool on) { m_font.underline = on; }

    double textWidth(const QString& text) const { return measureTextWidth(m_font, text); }
    double textHeight(const QString& text) const { return measureTextHeight(m_font, text); }
    // n times the height of "A" in the current font: every vertical advance.
    double lineHt(double n = 1.0) const { return n * textHeight(QStringLiteral("A")); }

    // Left edge at x, top at y.
    void printText(double x, double y, const QString& text);
    // Centred on x.
    void printTextC(double x, double y, const QString& text);
    // Right edge at x. A negative amount in parentheses lets its ")" hang
    // past x, so that its digits end where a positive amount's digits end.
    void printTextR(double x, double y, const QString& text);
    // A rule 3 dots wide; the pen stays 3 dots wide afterwards.
    void printStandardLine(double x1, double y1, double x2, double y2);
    // A rule one line below y, ending at x, as long as the sample text is
    // wide (so every amount of a column is underlined alike); the pen is
    // 1 dot wide afterwards.
    void underLine(double x, double y, const QString& sample);
    // Two such rules 0.03 inch apart.
    void underLineDbl(double x, double y, const QString& sample);

    int penWidth() const { return m_penWidth; }

    // The texts drawn so far with characters that no installed font has
    // (canDrawText), each once, in the order drawn.
    const QStringList& undrawnTexts() const { return m_undrawn; }

    // The separators of the figures drawn: the user's locale's (English
    // until the run sets them). A right-aligned figure in parentheses
    // hangs its ")" past the edge.
    const NumberFormat& numbers() const { return m_numbers; }
    void setNumbers(const NumberFormat& numbers) { m_numbers = numbers; }

protected:
    virtual void beginReport(PaperSize paper, Orientation orientation) = 0;
    virtual void drawText(const PlacedText& text) = 0;
    virtual void drawLine(const PlacedLine& line) = 0;

private:
    NumberFormat m_numbers;
    void place(double anchor, double left, double y, Align align, const QString& text);
    void line(double x1, double y1, double x2, double y2);

    FontState m_font;
    int m_penWidth = 1;
    QStringList m_undrawn;
};

} // namespace kilvara::reports
