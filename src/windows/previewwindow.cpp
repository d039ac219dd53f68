/*
 * Shows a report on screen while it runs. PreviewCanvas records lines and texts and, at each new
 * page, hands control to its PreviewWindow. The window renders the finished page and waits in a
 * local event loop until the user pages on, stops or prints, and each of these ends the wait so
 * the report continues. The window fills the child area without a frame and puts its buttons on
 * the main window's preview toolbar, removing them when it closes. The run closes it through
 * closePreview; a close from anywhere else only asks the run to stop.
 */
#include "previewwindow.h"

#include "workspace/workspace.h"

#include "captionfix.h"
#include "core/session.h"
#include "mainwindow.h"
#include "placement.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace kilvara {

namespace {

QString t(bool french, const char* en, const char* fr)
{
    return QString::fromUtf8(trIn(french, en, fr));
}

constexpr double kZooms[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
// Pen widths are counted in dots of a 300-dpi printer.
constexpr double kDotInches = 1.0 / 300.0;

} // namespace

void PreviewCanvas::printerNewPage()
{
    // The base class handles the page break first, and the wait then holds the report until the
    // user moves on.
    RecordingCanvas::printerNewPage();
    if (m_window)
        m_window->waitAtPageEnd();
}

void PreviewCanvas::beginReport(reports::PaperSize paper, reports::Orientation orientation)
{
    // A callback left in m_open is taken out and called once before the next report starts;
    // std::exchange empties it so it cannot run twice.
    if (m_open)
        std::exchange(m_open, {})();
    RecordingCanvas::beginReport(paper, orientation);
}

reports::PaperInches PreviewCanvas::paperOf(int page) const
{
    reports::PaperInches paper;
    // The last setup in the list that starts on or before the page wins. For example, with setups
    // at pages 0 and 3, page 2 uses the first and page 5 the second. With no setups the default
    // PaperInches is returned.
    for (const Setup& s : setups())
        if (s.page <= page)
            paper = reports::paperInches(s.paper, s.orientation);
    return paper;
}

QImage renderPage(const PreviewCanvas& canvas, int page, double dpi)
{
    const reports::PaperInches paper = canvas.paperOf(page);
    // For example, 8.5 by 11 inches at 96 dpi gives an 816 by 1056 image.
    QImage image(qRound(paper.width * dpi), qRound(paper.height * dpi), QImage::Format_RGB32);
    // Fonts in points come out at the paper's size at this resolution.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const auto& l : canvas.lines()) {
        if (l.page != page)
            continue;
        QPen pen(Qt::black);
        // The pen width, counted in 300-dpi dots, is scaled to this image but never drawn thinner
        // than one pixel: width 3 at 150 dpi is 1.5 pixels.
        pen.setWidthF(std::max(1.0, l.penWidth * kDotInches * dpi));
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(l.x1 * dpi, l.y1 * dpi), QPointF(l.x2 * dpi, l.y2 * dpi));
    }
    p.setPen(Qt::black);
    for (const auto& t : canvas.textsOnPage(page)) {
        const QFont font = reports::toQFont(t.font);
        p.setFont(font);
        const QFontMetricsF fm(font, &image);
        // Texts are placed by their top edge, so the baseline sits at the top plus the font's
        // ascent.
        p.drawText(QPointF(t.left * dpi, t.top * dpi + fm.ascent()), t.text);
    }
    return image;
}

PreviewWindow::PreviewWindow(MainWindow& main, PreviewCanvas& canvas) : m_main(main), m_canvas(&canvas)
{
    setObjectName(QStringLiteral("Preview"));
    // The caption names the window in the open-windows list; in French the
    // preview has none and is not listed.
    setWindowTitle(m_main.workspace().session().french ? QString() : QStringLiteral("Preview Report"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("picPreview"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_paper = new QLabel;
    m_paper->setObjectName(QStringLiteral("picPage"));
    m_scroll->setWidget(m_paper);
    layout->addWidget(m_scroll);
    setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFocusPolicy(Qt::NoFocus);

    // The sub-window is frameless, and the event filter on the viewport keeps it the viewport's
    // size.
    m_sub = main.mdiArea()->addSubWindow(this, Qt::SubWindow | Qt::FramelessWindowHint);
    m_sub->setWindowTitle(windowTitle());
    main.mdiArea()->viewport()->installEventFilter(this);
    buildToolBar();
    fitToArea();
    m_sub->show();
    main.mdiArea()->setActiveSubWindow(m_sub);
    setFocus();
    // Done last, so the canvas only calls back into a fully built window.
    m_canvas->setWindow(this);
}

PreviewWindow::~PreviewWindow()
{
    // Also when the main window goes: then its toolbar has gone before.
    if (m_canvas)
        m_canvas->setWindow(nullptr);
    // Quitting a running wait lets a report held at a page end continue.
    if (m_loop.isRunning())
        m_loop.quit();
    detachToolBar();
}

void PreviewWindow::detachToolBar()
{
    // Actions are deleted only once a toolbar has been set. The list is emptied either way, so a
    // second call does nothing.
    if (m_toolBar)
        qDeleteAll(m_actions);
    m_actions.clear();
}

void PreviewWindow::closeEvent(QCloseEvent* event)
{
    // Closing from outside (the main window closing) stops the run first;
    // the run closes its preview when it ends.
    if (!m_closing) {
        event->ignore();
        // stop requests the stop and also ends any page wait.
        stop();
        return;
    }
    QWidget::closeEvent(event);
}

void PreviewWindow::buildToolBar()
{
    QToolBar* tb = m_main.previewToolBar();
    m_toolBar = tb;
    QStyle* style = QApplication::style();
    struct Button {
        const char* key;
        const char* tip;
        QIcon icon;
        void (PreviewWindow::*action)();
    };
    const Button buttons[] = {
        {"Previous", "Previous page", style->standardIcon(QStyle::SP_ArrowBack), &PreviewWindow::previousPage},
        {"Next", "Next page", style->standardIcon(QStyle::SP_ArrowForward), &PreviewWindow::nextPage},
        {"Close", "Stop report preview", style->standardIcon(QStyle::SP_BrowserStop), &PreviewWindow::stop},
        {"Print", "Print report", QIcon::fromTheme(QStringLiteral("document-print")), &PreviewWindow::print},
        {"PrintPage", "Print page", QIcon::fromTheme(QStringLiteral("document-print-preview")), nullptr},
        {"ZoomOut", "Zoom out", QIcon::fromTheme(QStringLiteral("zoom-out")), nullptr},
        {"ZoomIn", "Zoom in", QIcon::fromTheme(QStringLiteral("zoom-in")), nullptr},
    };
    // Shown where the desktop has no icon for a button.
    const QString texts[] = {QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("X"), t(m_main.workspace().session().french, "Print", "Imprimer"),
                             t(m_main.workspace().session().french, "Print page", "Imprimer la page"), QString::fromUtf8("\u2212"), QStringLiteral("+")};
    // texts is indexed in step with buttons, so the two arrays must keep the same order and
    // length.
    int i = 0;
    for (const Button& b : buttons) {
        auto* a = new QAction(b.icon, texts[i++], tb);
        a->setObjectName(QLatin1String(b.key));
        a->setToolTip(QLatin1String(b.tip));
        if (b.action)
            connect(a, &QAction::triggered, this, b.action);
        tb->addAction(a);
        m_actions << a;
    }
    // Printing one page is not offered: the button is there, and does nothing.
    m_actions[4]->setEnabled(false);
    // Indexes follow the buttons' order: 5 is zoom out and 6 is zoom in.
    connect(m_actions[5], &QAction::triggered, this, [this] { zoomBy(-1); });
    connect(m_actions[6], &QAction::triggered, this, [this] { zoomBy(1); });
    m_pageLabel = new QLabel(tb);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setMinimumWidth(
        m_pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("Page 000 de 000   (300 %)  ")));
    // The label's action joins m_actions, so detachToolBar removes it together with the buttons.
    m_actions << tb->addWidget(m_pageLabel);
    fixLanguageToolBar(m_main.workspace().session(), tb);
    // The captions' table leaves this one English; a French user reads it in French.
    m_actions[4]->setToolTip(t(m_main.workspace().session().french, "Print page", "Imprimer la page"));
    m_main.showPreviewToolBar(true);
}

void PreviewWindow::fitToArea()
{
    if (m_sub)
        m_sub->setGeometry(QRect(QPoint(0, 0), m_main.mdiArea()->viewport()->size()));
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_main.mdiArea()->viewport() && event->type() == QEvent::Resize)
        fitToArea();
    // The event is never consumed, so the area still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        stop();
        return;
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

QString PreviewWindow::pageText() const
{
    // -1 means no page has been shown yet.
    if (m_page < 0)
        return {};
    const int n = m_page + 1;
    const int drawn = pagesDrawn();
    // The newest page may be followed by more; earlier ones count those drawn.
    if (n >= drawn)
        return t(m_main.workspace().session().french, "Page %1", "Page %1").arg(n);
    return t(m_main.workspace().session().french, "Page %1 of %2", "Page %1 de %2").arg(n).arg(drawn);
}

void PreviewWindow::showPage(int page)
{
    if (!m_canvas)
        return;
    m_page = page;
    // For example, 96 dpi at zoom 1.5 with a pixel ratio of 2 renders at 288 dpi; tagging the
    // image with the ratio shows it at logical size, but sharp.
    const double dpi = logicalDpi() * m_zoom * devicePixelRatioF();
    QImage image = renderPage(*m_canvas, page, dpi);
    image.setDevicePixelRatio(devicePixelRatioF());
    m_paper->setPixmap(QPixmap::fromImage(image));
    m_paper->resize(m_paper->sizeHint());
    m_pageLabel->setText(pageText() + QStringLiteral("   (%1 %)").arg(qRound(m_zoom * 100)));
    const bool previous = page > 0;
    // Only Previous depends on the page. Next stays enabled because on the newest page it lets the
    // report draw another.
    m_actions[0]->setEnabled(previous);
}

void PreviewWindow::waitAtPageEnd()
{
    showPage(pagesDrawn() - 1);
    m_scroll->ensureVisible(0, 0);
    if (m_sub)
        m_main.mdiArea()->setActiveSubWindow(m_sub);
    // Blocks here, with events still running, until release quits the loop.
    m_loop.exec();
}

void PreviewWindow::release()
{
    if (m_loop.isRunning())
        m_loop.quit();
}

void PreviewWindow::nextPage()
{
    // Within the drawn pages Next only changes the view; past the newest page it releases the
    // report.
    if (m_page + 1 < pagesDrawn()) {
        showPage(m_page + 1);
        return;
    }
    release();
}

void PreviewWindow::previousPage()
{
    if (m_page > 0)
        showPage(m_page - 1);
}

void PreviewWindow::stop()
{
    emit stopRequested();
    release();
}

void PreviewWindow::print()
{
    emit printRequested();
    release();
}

void PreviewWindow::zoomBy(int steps)
{
    // The current zoom is found by exact match, and a value not in the table counts as index 7
    // before clamping. For example, at 1.0 (index 2) zooming in gives 1.25, and at 3.0 it stays at
    // 3.0.
    const auto* at = std::find(std::begin(kZooms), std::end(kZooms), m_zoom);
    const long index = std::clamp<long>((at - std::begin(kZooms)) + steps, 0, std::size(kZooms) - 1);
    m_zoom = kZooms[index];
    // Before any page is shown, only the zoom value changes.
    if (m_page >= 0)
        showPage(m_page);
}

QMdiSubWindow* PreviewWindow::subWindow() const
{
    return m_sub;
}

void PreviewWindow::closePreview()
{
    // m_closing lets the coming close event through instead of turning it into a stop.
    m_closing = true;
    if (m_canvas)
        m_canvas->setWindow(nullptr);
    m_canvas = nullptr; // the run's canvas ends with the run
    release();
    detachToolBar();
    m_main.showPreviewToolBar(false);
    if (m_sub) {
        m_sub->hide(); // leaves the open-windows list
        // deleteLater defers the deletion until control returns to the event loop.
        m_sub->deleteLater();
    }
}

} // namespace kilvara
