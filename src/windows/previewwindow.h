#pragma once
// The report preview (Preview): the pages of a report run shown on screen as
// they would print. The run draws on a PreviewCanvas; at every page end the
// report waits while the user looks at the page, until Next page, Stop or
// Print lets it go on. The pages already drawn are kept, so the user can
// page back to them and zoom; "Page 2 of 5" counts the pages drawn so far.
//
// The buttons are the main window's preview toolbar, shown while a preview
// window exists.

#include "reports/recordingcanvas.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMdiSubWindow;
class QScrollArea;
class QToolBar;

namespace kilvara {

class MainWindow;
class PreviewWindow;

// Keeps every page the reports draw; at a page end it hands the page to
// the preview window and waits there.
class PreviewCanvas : public reports::RecordingCanvas {
public:
    void setWindow(PreviewWindow* window) { m_window = window; }
    // Called once, when the first report of the run sets up its page: the
    // preview opens then, after the run's checks and messages.
    void openOnFirstReport(std::function<void()> open) { m_open = std::move(open); }
    void printerNewPage() override;
    bool isPrinter() const override { return false; }

    // The paper of a page (the set-up of the report that drew it).
    reports::PaperInches paperOf(int page) const;

protected:
    void beginReport(reports::PaperSize paper, reports::Orientation orientation) override;

private:
    QPointer<PreviewWindow> m_window;
    std::function<void()> m_open;
};

// Draws one recorded page at a resolution (dots per inch), white paper.
QImage renderPage(const PreviewCanvas& canvas, int page, double dpi);

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the preview as a child window of the main window filling its
    // child area, and shows the preview toolbar.
    PreviewWindow(MainWindow& main, PreviewCanvas& canvas);
    ~PreviewWindow() override;

    // Called at each page end: shows the newest page and waits until the
    // user lets the report go on (or the window goes).
    void waitAtPageEnd();
    // True while a finished page waits for the user (the page-wait tag).
    bool isWaiting() const { return m_loop.isRunning(); }
    // Lets a waiting report go on.
    void release();

    int currentPage() const { return m_page; }
    int pagesDrawn() const { return m_canvas ? m_canvas->pageEnds() : 0; }
    double zoom() const { return m_zoom; }
    QString pageText() const;

    // The toolbar's commands.
    void nextPage();     // a later page drawn already, else the report goes on
    void previousPage(); // an earlier page
    void stop();         // stops the run; the report window closes too
    void print();        // ends the preview, then prints the same choices
    void zoomBy(int steps);

    QMdiSubWindow* subWindow() const;
    // Closes the window (the run ends with its preview).
    void closePreview();

signals:
    void stopRequested();
    void printRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildToolBar();
    void showPage(int page);
    void fitToArea();
    void detachToolBar();

    MainWindow& m_main;
    PreviewCanvas* m_canvas;
    QPointer<QMdiSubWindow> m_sub;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_paper = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPointer<QToolBar> m_toolBar;
    QList<QAction*> m_actions;
    bool m_closing = false;
    QEventLoop m_loop;
    int m_page = -1;
    double m_zoom = 1.0;
};

} // namespace kilvara
