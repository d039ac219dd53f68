/*
 * Builds the modal About box: the app icon beside the title with the run year, a description, the
 * build and executable date, and the program path, with OK and System Info buttons below. Each
 * caption is chosen by the session's tr from an English and a French text. System Info looks on
 * the search path for one of a fixed list of desktop system-information programs and starts the
 * first one found as a separate process. If none is found, or it cannot be started, the user is
 * told through the session.
 */
#include "aboutbox.h"

#include "settings/qtconvert.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "theme.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

namespace kilvara {

namespace {
// Turns a UTF-8 C string, such as a text chosen by Session::tr, into a QString, so that accented
// French letters stay intact.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

// m_session is a reference, so the session must outlive the box.
AboutBox::AboutBox(const Session& session, int runYear, QWidget* parent) : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(u(m_session.tr("About Kilvara Auto", "À propos de Kilvara Auto")));
    setModal(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(theme::appIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // The year follows the product name after one space.
    auto* title = new QLabel(QStringLiteral("Kilvara Auto ") + QString::number(runYear), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    // The title is 1.6 times the label's default size, so a 9 pt default gives 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    title->setFont(big);

    auto* description = new QLabel(
        u(m_session.tr("Calculates and reports automobile taxable benefits for Canadian federal and provincial jurisdictions.",
             "Calculer et rapporter les avantages imposables relatifs aux automobiles pour le Canada et le Québec.")),
        this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);

    // The version line is the build label, then the converted appVersion, then four spaces, then
    // the executable's date.
    auto* version = new QLabel(u(m_session.tr("Build #: ", "")) + toQString(appVersion()) + QStringLiteral("    ") + appExeDate(), this);
    version->setObjectName(QStringLiteral("lblVersion"));

    auto* path = new QLabel(u(m_session.tr("Program path: ", "Chemin du programme : "))
                                + QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
                            this);
    path->setObjectName(QStringLiteral("lblPath"));
    path->setWordWrap(true);
    // Selectable, so the path can be copied with the mouse.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* sysInfo = buttons->addButton(u(m_session.tr("&System Info...", "&Infos Système...")), QDialogButtonBox::ActionRole);
    sysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The System Info button leaves the box open; only OK accepts it.
    connect(sysInfo, &QPushButton::clicked, this, &AboutBox::startSystemInfo);

    auto* grid = new QGridLayout(this);
    // The icon spans rows 0 to 3 of column 0, beside the four text rows of column 1. The buttons
    // take row 4 across both columns.
    grid->addWidget(icon, 0, 0, 4, 1);
    grid->addWidget(title, 0, 1);
    grid->addWidget(description, 1, 1);
    grid->addWidget(version, 2, 1);
    grid->addWidget(path, 3, 1);
    grid->addWidget(buttons, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setHorizontalSpacing(16);
    // Without a minimum width, the word-wrapped description would narrow its column to a few words
    // per line.
    description->setMinimumWidth(360);
    setSizeGripEnabled(false);
    // layout() is the grid created with this box as its parent. A fixed size constraint sizes the
    // box to the grid's hint and stops any resizing, which matches the disabled size grip.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Each name is looked up with QStandardPaths::findExecutable in list order. The full path of the
// first one found is returned.
QString AboutBox::systemInfoTool()
{
    // The desktops' own system-information programs, most specific first.
    const char* tools[] = {"gnome-system-monitor", "kinfocenter", "xfce4-taskmanager", "hardinfo", "hardinfo2",
                           "mate-system-monitor", "lxtask"};
    for (const char* tool : tools) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(tool));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void AboutBox::startSystemInfo()
{
    const QString tool = systemInfoTool();
    // The || stops early, so startDetached is never called with an empty path. A failed start
    // gives the same message as a missing tool.
    if (tool.isEmpty() || !QProcess::startDetached(tool, {})) {
        m_session.ui().tell(m_session.tr("System Information Is Unavailable At This Time",
                              "Les informations système ne sont pas disponibles pour le moment"),
                  {}, Icon::None);
    }
}

} // namespace kilvara
