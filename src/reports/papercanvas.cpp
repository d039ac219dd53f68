#include "papercanvas.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace kilvara::reports {

namespace {

QPageLayout layoutFor(PaperSize paper, Orientation orientation)
{
    return QPageLayout(QPageSize(paper == PaperSize::Letter ? QPageSize::Letter : QPageSize::Legal),
                       orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
}

} // namespace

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
    if (!startSheet(m_paper, m_orientation)) {
        m_failed = true;
        return false;
    }
    m_pageOpen = true;
    ++m_pages;
    return true;
}

void PaperCanvas::drawText(const PlacedText& t)
{
    if (startPageIfNeeded())
        paintText(t);
}

void PaperCanvas::drawLine(const PlacedLine& l)
{
    if (startPageIfNeeded())
        paintLine(l);
}

void PaperCanvas::printerNewPage()
{
    // The sheet is turned when something is drawn on the next one, so the
    // page that ends a report does not leave an empty sheet behind.
    m_pageOpen = false;
}

void PaperCanvas::printerEndDoc()
{
    endOnce(true);
}

void PaperCanvas::printerKillDoc()
{
    endOnce(false);
}

void PaperCanvas::endOnce(bool keep)
{
    if (m_ended)
        return;
    m_pageOpen = false;
    m_ended = true;
    if (!(keep ? endDocument() : dropDocument()))
        m_failed = true;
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
    : m_printer(std::move(printer)), m_dpi(m_printer->resolution())
{
}

PrinterCanvas::~PrinterCanvas()
{
    printerEndDoc();
}

bool PrinterCanvas::startSheet(PaperSize paper, Orientation orientation)
{
    m_printer->setPageLayout(layoutFor(paper, orientation));
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer.get())) {
            m_painter.reset();
            return false;
        }
    } else if (!m_printer->newPage()) {
        return false;
    }
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_fontSet = false; // a new sheet: the font is set again on it
    return true;
}

void PrinterCanvas::paintText(const PlacedText& t)
{
    // Most texts keep the font of the one before: the painter's font and
    // its ascent change only when the font does.
    if (!m_fontSet || !(t.font == m_font)) {
        const QFont font = toQFont(t.font);
        m_painter->setFont(font);
        m_ascent = QFontMetricsF(font, m_printer.get()).ascent();
        m_font = t.font;
        m_fontSet = true;
    }
    m_painter->setPen(Qt::black);
    m_painter->drawText(QPointF(t.left * m_dpi, t.top * m_dpi + m_ascent), t.text);
}

void PrinterCanvas::paintLine(const PlacedLine& l)
{
    QPen pen(Qt::black);
    pen.setWidthF(l.penInches() * m_dpi);
    pen.setCapStyle(Qt::FlatCap);
    m_painter->setPen(pen);
    m_painter->drawLine(QPointF(l.x1 * m_dpi, l.y1 * m_dpi), QPointF(l.x2 * m_dpi, l.y2 * m_dpi));
}

bool PrinterCanvas::endDocument()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    return true;
}

QString PrinterCanvas::description() const
{
    const QPrinterInfo info(*m_printer);
    const QString port = info.isNull() ? QString() : info.makeAndModel();
    return m_printer->printerName() + QStringLiteral(" (") + port + QLatin1Char(')');
}

} // namespace kilvara::reports
