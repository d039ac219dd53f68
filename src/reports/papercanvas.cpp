#include "papercanvas.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace kilvara::reports {

namespace {

constexpr double kPdfDpi = 1200.0;
// Pen widths are counted in dots of a 300-dpi printer.
constexpr double kDotInches = 1.0 / 300.0;

QPageLayout layoutFor(PaperSize paper, Orientation orientation)
{
    return QPageLayout(QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::Legal),
                       orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

} // namespace

PaperCanvas::PaperCanvas(QPagedPaintDevice& device, double dpi) : m_device(device), m_dpi(dpi) {}

PaperCanvas::~PaperCanvas() = default;

void PaperCanvas::beginReport(PaperSize paper, Orientation orientation)
{
    m_paper = paper;
    m_orientation = orientation;
}

bool PaperCanvas::startPageIfNeeded()
{
    if (m_failed || m_ended)
        return false;
    if (m_pageOpen)
        return true;
    // The paper of the report being drawn applies from its next page on.
    m_device.setPageLayout(layoutFor(m_paper, m_orientation));
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_device)) {
            m_failed = true;
            m_painter.reset();
            return false;
        }
    } else if (!m_device.newPage()) {
        m_failed = true;
        return false;
    }
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_fontSet = false; // a new sheet: the font is set again on it
    m_pageOpen = true;
    ++m_pages;
    return true;
}

void PaperCanvas::drawText(const PlacedText& t)
{
    if (!startPageIfNeeded())
        return;
    // Most texts keep the font of the one before: the painter's font and
    // its ascent change only when the font does.
    if (!m_fontSet || !(t.font == m_font)) {
        const QFont font = toQFont(t.font);
        m_painter->setFont(font);
        m_ascent = QFontMetricsF(font, &m_device).ascent();
        m_font = t.font;
        m_fontSet = true;
    }
    m_painter->setPen(Qt::black);
    m_painter->drawText(QPointF(t.left * m_dpi, t.top * m_dpi + m_ascent), t.text);
}

void PaperCanvas::drawLine(const PlacedLine& l)
{
    if (!startPageIfNeeded())
        return;
    QPen pen(Qt::black);
    pen.setWidthF(l.penWidth * kDotInches * m_dpi);
    pen.setCapStyle(Qt::FlatCap);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(l.x1 * m_dpi, l.y1 * m_dpi), QPointF(l.x2 * m_dpi, l.y2 * m_dpi));
}

void PaperCanvas::printerNewPage()
{
    // The sheet is turned when something is drawn on the next one, so the
    // page that ends a report does not leave an empty sheet behind.
    m_pageOpen = false;
}

void PaperCanvas::printerEndDoc()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_pageOpen = false;
    m_ended = true;
}

PdfCanvas::PdfCanvas(const QString& path) : PdfCanvas(std::make_unique<QPdfWriter>(path)) {}

PdfCanvas::PdfCanvas(std::unique_ptr<QPdfWriter> writer) : PaperCanvas(*writer, kPdfDpi), m_writer(std::move(writer))
{
    m_writer->setResolution(static_cast<int>(kPdfDpi));
    m_writer->setCreator(QStringLiteral("Kilvara Auto"));
    m_writer->setPageLayout(layoutFor(PaperSize::Letter, Orientation::Portrait));
}

PdfCanvas::~PdfCanvas()
{
    printerEndDoc();
}

PrinterCanvas::PrinterCanvas(const QString& printerName)
    : PrinterCanvas([&] {
          auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
          if (!printerName.isEmpty())
              p->setPrinterName(printerName);
          p->setFullPage(true);
          p->setDocName(QStringLiteral("Kilvara Auto"));
          return p;
      }())
{
}

PrinterCanvas::PrinterCanvas(std::unique_ptr<QPrinter> printer)
    : PaperCanvas(*printer, printer->resolution()), m_printer(std::move(printer))
{
}

PrinterCanvas::~PrinterCanvas()
{
    printerEndDoc();
}

QString PrinterCanvas::description() const
{
    const QPrinterInfo info(*m_printer);
    const QString port = info.isNull() ? QString() : info.makeAndModel();
    return m_printer->printerName() + QStringLiteral(" (") + port + QLatin1Char(')');
}

} // namespace kilvara::reports
