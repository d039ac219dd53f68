#pragma once
// The canvases that put reports on paper: a PDF file, and the printer
// (Qt Print Support, through CUPS on Linux). Both place texts with the
// fonts and measurements of measureTextWidth, so a page looks the same on
// either.

#include "canvas.h"

#include <QString>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace kilvara::reports {

// What the paper canvases share: a sheet is started at the first drawing
// after a page end, on the paper of the report being drawn.
class PaperCanvas : public Canvas {
public:
    void printerNewPage() override;
    void printerEndDoc() override;
    void printerKillDoc() override;

    int pagesStarted() const { return m_pages; }
    // False when the device could not be opened for painting or the file
    // could not be written (the file or the printer refused).
    bool ok() const override { return !m_failed; }

protected:
    PaperCanvas() = default;
    void beginReport(PaperSize paper, Orientation orientation) override;
    void drawText(const PlacedText& text) final;
    void drawLine(const PlacedLine& line) final;

    // Starts a sheet of that paper (the first one opens the device); false
    // when the device refuses it.
    virtual bool startSheet(PaperSize paper, Orientation orientation) = 0;
    virtual void paintText(const PlacedText& text) = 0;
    virtual void paintLine(const PlacedLine& line) = 0;
    // Ends the document; false when it could not be written.
    virtual bool endDocument() = 0;
    // Ends the document of a failed run; a printer still prints it.
    virtual bool dropDocument() { return endDocument(); }

private:
    bool startPageIfNeeded();
    // Ends the document the first time: kept (endDocument) or dropped.
    void endOnce(bool keep);

    bool m_pageOpen = false;
    bool m_failed = false;
    bool m_ended = false;
    int m_pages = 0;
    PaperSize m_paper = PaperSize::Letter;
    Orientation m_orientation = Orientation::Portrait;
};

} // namespace kilvara::reports

namespace kilvara::pdf {
class Writer;
}

namespace kilvara::reports {

// Writes the pages to a PDF file, with the report fonts embedded. The file
// takes its name when the document is ended whole (over a file of that name
// only with `replace`); a failed run (printerKillDoc), a file that cannot be
// written and a canvas destroyed before the end leave a file of that name
// as it was (see output::OutputFile).
class PdfCanvas : public PaperCanvas {
public:
    explicit PdfCanvas(const QString& path, bool replace = true);
    ~PdfCanvas() override;
    // Whether the document was put in place.
    bool saved() const;
    // What failed when !ok(), naming the file.
    QString fileError() const;

protected:
    bool startSheet(PaperSize paper, Orientation orientation) override;
    void paintText(const PlacedText& text) override;
    void paintLine(const PlacedLine& line) override;
    bool endDocument() override;
    bool dropDocument() override;

private:
    struct TextFont;
    TextFont& textFont(const FontState& font);
    bool showSimpleText(TextFont& font, const PlacedText& text, double baseline);
    void showLaidOutText(TextFont& main, const PlacedText& text, double baseline);

    std::unique_ptr<pdf::Writer> m_writer;
    std::vector<std::unique_ptr<TextFont>> m_fonts;
    TextFont* m_lastFont = nullptr;
    std::vector<quint32> m_glyphs;
};

// Sends the pages to a printer: the system's default printer, or the one
// named.
class PrinterCanvas : public PaperCanvas {
public:
    explicit PrinterCanvas(const QString& printerName = {});
    ~PrinterCanvas() override;
    // The printer's name and its port (device) as the report window shows it.
    QString description() const;

protected:
    bool startSheet(PaperSize paper, Orientation orientation) override;
    void paintText(const PlacedText& text) override;
    void paintLine(const PlacedLine& line) override;
    bool endDocument() override;

private:
    explicit PrinterCanvas(std::unique_ptr<QPrinter> printer);

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    double m_dpi;
    FontState m_font;      // the painter's font while m_fontSet
    double m_ascent = 0.0; // its ascent on the printer
    bool m_fontSet = false;
};

} // namespace kilvara::reports
