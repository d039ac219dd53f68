#pragma once
// Window sizes and positions in twips, the unit of the stored settings: 1440
// twips to the inch at the screen's logical resolution (15 twips to a pixel
// at 96 dots per inch), so the stored numbers and their defaults keep their
// meaning on any screen.

#include <QRect>

class QScreen;
class QWidget;

namespace kilvara {

inline constexpr double kTwipsPerInch = 1440.0;

// Logical dots per inch of a screen (the primary screen when none is given;
// 96 when there is no screen at all).
double logicalDpi(const QScreen* screen = nullptr);
int twipsToPixels(double twips, const QScreen* screen = nullptr);
double pixelsToTwips(int pixels, const QScreen* screen = nullptr);

struct TwipRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TwipRect&) const = default;
};

// Keeps a window on the screen: a height below minHeight and a width below
// minWidth are raised to them; a window that ends less than 100 twips from
// the screen's left or top edge, or starts less than 100 twips from its right
// or bottom edge, goes back to that left or top edge.
TwipRect fixPosition(TwipRect window, const TwipRect& screen, double minHeight = 0, double minWidth = 0);

// The same for a top-level window, on the desktop's screens.
void fixPosition(QWidget* window, double minHeight = 0, double minWidth = 0);

// The outer position and inner size of a top-level window, and back.
TwipRect windowTwips(const QWidget* window);
void setWindowTwips(QWidget* window, const TwipRect& r);

} // namespace kilvara
