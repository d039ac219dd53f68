/*
 * Converts between pixels and twips at a screen's logical resolution, and keeps stored window
 * rectangles on the desktop. The pure TwipRect overload does the checking. The QWidget overload
 * takes the union of all screens' available areas, converts it and the window to twips, checks
 * them and applies the result. Conversions without a screen use the primary one.
 */
#include "placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kilvara {

namespace {
const QScreen* screenOr(const QScreen* screen)
{
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The desktop a window may be placed on: all screens together.
QRect desktopPixels()
{
    QRect all;
    // The union can include gaps between screens. An empty union, with no screens, makes
    // fixPosition leave the window alone.
    for (const QScreen* s : QGuiApplication::screens())
        all = all.united(s->availableGeometry());
    return all;
}
} // namespace

double logicalDpi(const QScreen* screen)
{
    const QScreen* s = screenOr(screen);
    const double dpi = s ? s->logicalDotsPerInch() : 96.0;
    // A reported resolution of zero or less also falls back to 96.
    return dpi > 0 ? dpi : 96.0;
}

int twipsToPixels(double twips, const QScreen* screen)
{
    // For example, 1440 twips at 96 dpi is 96 pixels, and 100 twips is 6.67 pixels, which rounds
    // to 7.
    return static_cast<int>(std::lround(twips * logicalDpi(screen) / kTwipsPerInch));
}

double pixelsToTwips(int pixels, const QScreen* screen)
{
    return pixels * kTwipsPerInch / logicalDpi(screen);
}

TwipRect fixPosition(TwipRect w, const TwipRect& screen, double minHeight, double minWidth)
{
    w.height = std::max(w.height, minHeight);
    w.width = std::max(w.width, minWidth);
    // Sizes are raised before this test. For example, on a screen from 0 that is 19200 wide, a
    // window at left -3000 with width 2800 ends at -200, short of 100, so its left becomes 0; the
    // top is tested the same way.
    if (w.left + w.width < screen.left + 100 || w.left > screen.left + screen.width - 100)
        w.left = screen.left;
    if (w.top + w.height < screen.top + 100 || w.top > screen.top + screen.height - 100)
        w.top = screen.top;
    return w;
}

void fixPosition(QWidget* window, double minHeight, double minWidth)
{
    const QRect d = desktopPixels();
    if (d.isEmpty())
        return;
    const TwipRect screen{pixelsToTwips(d.left()), pixelsToTwips(d.top()), pixelsToTwips(d.width()),
                          pixelsToTwips(d.height())};
    setWindowTwips(window, fixPosition(windowTwips(window), screen, minHeight, minWidth));
}

TwipRect windowTwips(const QWidget* window)
{
    const QPoint p = window->pos();
    const QSize s = window->size();
    return {pixelsToTwips(p.x()), pixelsToTwips(p.y()), pixelsToTwips(s.width()), pixelsToTwips(s.height())};
}

void setWindowTwips(QWidget* window, const TwipRect& r)
{
    window->move(twipsToPixels(r.left), twipsToPixels(r.top));
    window->resize(twipsToPixels(r.width), twipsToPixels(r.height));
}

} // namespace kilvara
