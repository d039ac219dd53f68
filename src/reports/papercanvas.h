#pragma once
// The canvases that put reports on paper: a PDF file, and the printer
// (Qt Print Support, through CUPS on Linux). Both paint with the fonts and
// measurements of measureTextWidth, so a page looks the same on either.

#include "canvas.h"

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace kilvara::reports {

class PaperCanvas : public Canvas {
public:
    ~PaperCanvas() override;
    void printerNewPage() override;
    void printerEndDoc() override;

    int pagesStarted() const { return m_pages; }
    // False when the device could not be opened for painting (the file or
    // the printer refused).
    bool ok() const override { return !m_failed; }

protected:
    explicit PaperCanvas(QPagedPaintDevice& device, double dpi);
    void beginReport(PaperSize paper, Orientation orientation) override;
    void drawText(const PlacedText& text) override;
    void drawLine(const PlacedLine& line) override;

private:
    bool startPageIfNeeded();

    QPagedPaintDevice& m_device;
    double m_dpi;
    std::unique_ptr<QPainter> m_painter;
    bool m_pageOpen = false;
    bool m_failed = false;
    bool m_ended = false;
    int m_pages = 0;
    FontState m_font;       // the painter's font while m_fontSet
    double m_ascent = 0.0;  // its ascent on the device
    bool m_fontSet = false;
    PaperSize m_paper = PaperSize::Letter;
    Orientation m_orientation = Orientation::Portrait;
};

// Writes the pages to a PDF file (replaced when it exists).
class PdfCanvas : public PaperCanvas {
public:
    explicit PdfCanvas(const QString& path);
    ~PdfCanvas() override;

private:
    std::unique_ptr<QPdfWriter> m_writer;
    explicit PdfCanvas(std::unique_ptr<QPdfWriter> writer);
};

// Sends the pages to a printer: the system's default printer, or the one
// named.
class PrinterCanvas : public PaperCanvas {
public:
    explicit PrinterCanvas(const QString& printerName = {});
    ~PrinterCanvas() override;
    // The printer's name and its port (device) as the report window shows it.
    QString description() const;

private:
    std::unique_ptr<QPrinter> m_printer;
    explicit PrinterCanvas(std::unique_ptr<QPrinter> printer);
};

} // namespace kilvara::reports
