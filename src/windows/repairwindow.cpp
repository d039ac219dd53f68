/*
 * Builds the repair window: an explanation, a hidden step list, and Start and Close buttons. Start
 * calls workspace().repairDatabase with a callback that adds each step name to the list and
 * repaints at once, so the list grows while the repair holds control. Afterwards Start records
 * whether the database is open again and closes the window. closing() then reopens the database
 * only when the repair did not leave it open, calls statusBox and emits dataChanged.
 */
#include "repairwindow.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "mainwindow.h"
#include "workspace/workspace.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kilvara {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString afterRepairCaption(bool french)
{
    return u(trIn(french, "Database Repair", "Réparer la base de données"));
}
} // namespace

RepairWindow::RepairWindow(MainWindow& main) : FileWindow(main, QStringLiteral("Repair"))
{
    const QString path = workspace().databasePath();
    // The English title is fixed. The French title names the database file, or uses the generic
    // caption when there is no path.
    if (!workspace().session().french)
        setWindowTitle(QStringLiteral("Database Repair"));
    else
        setWindowTitle(path.isEmpty() ? afterRepairCaption(workspace().session().french)
                                      : QStringLiteral("Réparer ") + QDir::toNativeSeparators(path));

    auto* lblIntegrity = new QLabel(this);
    lblIntegrity->setObjectName(QStringLiteral("lblIntegrity"));
    lblIntegrity->setWordWrap(false);
    lblIntegrity->setText(u(workspace().session().tr("Database Repair attempts to correct problems in a database.",
                               "Cette fonction corrige des problèmes dans une base de données.")));
    m_lblDoneItems = new QLabel(this);
    m_lblDoneItems->setObjectName(QStringLiteral("lblDoneItems"));
    m_lblDoneItems->setVisible(false);

    auto* cmdStart = new QPushButton(u(workspace().session().tr("S&tart", "&Commencer")), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    auto* cmdClose = new QPushButton(u(workspace().session().tr("&Close", "&Fermer")), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblIntegrity);
    layout->addWidget(m_lblDoneItems);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    setTabOrder(cmdStart, cmdClose);

    // The handler runs through reported() under the context "Repair.cmdStart_Click", so an error
    // from start() is reported there and does not leave the slot.
    connect(cmdStart, &QPushButton::clicked, this, [this] { reported("Repair.cmdStart_Click", [this] { start(); }); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    placeBelowMainWindow();
}

QStringList RepairWindow::doneItems() const
{
    return m_steps;
}

void RepairWindow::start()
{
    setBusy(true);
    m_lblDoneItems->setVisible(true);
    try {
        // The repair remembers the current company, closes the database,
        // runs its steps and reopens the database.
        workspace().repairDatabase([this](const std::string& step) {
            m_steps << QString::fromStdString(step);
            m_lblDoneItems->setText(m_steps.join(QLatin1Char('\n')));
            // adjustSize grows the window for the new line, and repaintNow draws it while the
            // repair still holds control.
            adjustSize();
            repaintNow();
        });
    } catch (...) {
        // The window is made usable again before the error goes on. m_reopened stays false, so
        // closing() will try to reopen the database.
        setBusy(false);
        throw;
    }
    // When the repair could not reopen the database, this stays false and closing() tries
    // openDatabase once more.
    m_reopened = workspace().isOpen();
    setBusy(false);
    m_lblDoneItems->clear();
    m_lblDoneItems->setVisible(false);
    setWindowTitle(afterRepairCaption(workspace().session().french));
    // The labels are cleared first; close() leads to closing(), which sees m_reopened.
    close();
    mainWindow().raise();
    mainWindow().activateWindow();
}

void RepairWindow::closing()
{
    // Closing always reopens the database (on the remembered company), as
    // at start; after a repair it was reopened already.
    if (!m_reopened)
        reported("Repair.Form_Unload", [this] { workspace().openDatabase(); });
    statusBox(workspace().session(), false);
    emit dataChanged();
}

} // namespace kilvara
