/*
 * Paints the child window area white and hides its scroll bars. After the base painting, it draws
 * the theme's decorative picture on the viewport. The picture sits against the right edge, centred
 * from top to bottom, inside an 8-pixel margin.
 */
#include "rightpanel.h"

#include "theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace kilvara {

RightPanel::RightPanel(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("frmRightPanel"));
    setBackground(Qt::white);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void RightPanel::paintEvent(QPaintEvent* event)
{
    QMdiArea::paintEvent(event);
    // The picture is loaded on the first paint only and kept for the rest of the run. A null
    // picture draws nothing.
    static const QPixmap picture = theme::decoration();
    if (picture.isNull())
        return;
    QPainter painter(viewport());
    // Scaled down to fit a small window, never up.
    const QRect area = viewport()->rect().adjusted(8, 8, -8, -8);
    QSize size = picture.deviceIndependentSize().toSize();
    if (size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    if (size.isEmpty())
        return;
    // Example: a 400x300 viewport gives an area with left 8, right 391, width 384 and height 284.
    // A 100x50 picture then lands at x = 391 - 100 + 1 = 292 and y = 8 + (284 - 50) / 2 = 125, so
    // its right edge meets the area's right edge.
    const QRect target(area.right() - size.width() + 1, area.top() + (area.height() - size.height()) / 2,
                       size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}

} // namespace kilvara
