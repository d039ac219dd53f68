#include "theme.h"

#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <cstring>

// The pictures and the help are built into a static library: they must be
// registered by hand before the first use.
static void initResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(kilvara);
        return true;
    }();
    (void)done;
}

namespace kilvara::theme {

QColor stripColor()
{
    return QColor(0x2f, 0x6b, 0x3a);
}

QColor stripTextColor()
{
    return QColor(Qt::white);
}

void paintStrip(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, stripColor());
    w->setPalette(p);
    w->setAutoFillBackground(true);
    // Only the background: the controls on it keep their text colours (a
    // tree draws its branch marks in the window text colour on white).
}

void paintStripText(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, stripTextColor());
    w->setPalette(p);
}

QIcon appIcon()
{
    initResources();
    QIcon icon;
    for (int size : {16, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/kilvara-auto-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("kilvara-auto"), icon);
}

QIcon icon(const char* which)
{
    // Names from the freedesktop icon naming rules. The desktop's icons are
    // used only when its theme has all three, so the strip never mixes two
    // styles; otherwise the shipped drawings.
    struct Entry {
        const char* which;
        const char* themeName;
    };
    static const Entry entries[] = {
        {"company", "x-office-address-book"},
        {"employee", "system-users"},
        {"vehicle", "car"},
    };
    initResources();
    bool themeHasAll = true;
    for (const Entry& e : entries)
        themeHasAll = themeHasAll && QIcon::hasThemeIcon(QLatin1String(e.themeName));
    for (const Entry& e : entries)
        if (std::strcmp(e.which, which) == 0 && themeHasAll)
            return QIcon::fromTheme(QLatin1String(e.themeName));
    QIcon shipped;
    for (int size : {24, 48})
        shipped.addFile(QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(which)).arg(size), QSize(size, size));
    return shipped;
}

QPixmap decoration()
{
    initResources();
    return QPixmap(QStringLiteral(":/pictures/decoration.png"));
}

void ensureResources()
{
    initResources();
}

} // namespace kilvara::theme
