/*
 * Builds the bring-forward window. It shows instructions naming the previous tax year, a read-only
 * folder field with Browse, a disabled list of that folder's files, and Proceed and Cancel
 * buttons. Browse asks the folder chooser and, on any non-empty answer, routes through setFolder,
 * which keeps the absolute path in m_folder and refills the list. Proceed hands m_folder to the
 * workspace's bring-forward and emits dataChanged whenever the data may have changed. The window
 * closes only on success.
 */
#include "rollfwdwindow.h"

#include "core/session.h"
#include "core/taxyear.h"
#include "enterastab.h"
#include "mainwindow.h"
#include "workspace/workspace.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kilvara {

namespace {
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The dialog caption's language is fixed by the flag passed in, not read at each call.
QString platformChooser(QWidget* parent, const QString& folder, bool french)
{
    return QFileDialog::getExistingDirectory(parent, u(trIn(french, "Select Folder", "Choisir le répertoire")), folder);
}
} // namespace

// The default chooser captures the session's French flag by value at construction, so a later
// language change does not reach the dialog caption.
RollFwdWindow::RollFwdWindow(MainWindow& main, FolderChooser chooseFolder)
    : FileWindow(main, QStringLiteral("RollFwd")),
      m_chooseFolder(chooseFolder ? std::move(chooseFolder)
                                  : FolderChooser([french = workspace().session().french](QWidget* parent,
                                                                                            const QString& folder) {
                                        return platformChooser(parent, folder, french);
                                    }))
{
    setWindowTitle(u(workspace().session().tr("Bring Forward Previous Year's Data", "Avancer les données de l'année dernière")));
    // The instructions name the year before the workspace's tax year; for example, 2024 gives
    // "2023".
    const std::string last = std::to_string(workspace().taxYear() - 1);
    auto* lblInstructions = new QLabel(this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    lblInstructions->setText(QString::fromStdString(
        workspace().session().french ? "Choisissez le répertoire de votre base de données Kilvara Auto de " + last +
                               " et cliquez Procéder."
                         : "Select the location of your " + last + " Kilvara Auto database and click Proceed."));

    // The folder is chosen with the platform's folder dialog; the files it
    // holds are listed for the user to see.
    auto* fraFolder = new QGroupBox(this);
    fraFolder->setObjectName(QStringLiteral("fraFolder"));
    m_dirList = new QLineEdit(fraFolder);
    m_dirList->setObjectName(QStringLiteral("dirList"));
    m_dirList->setReadOnly(true);
    auto* cmdBrowse = new QPushButton(u(workspace().session().tr("&Browse...", "P&arcourir...")), fraFolder);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);
    auto* folderRow = new QHBoxLayout(fraFolder);
    folderRow->addWidget(m_dirList, 1);
    folderRow->addWidget(cmdBrowse);

    // The list is for reference only: it is disabled and takes no focus, so nothing in it can be
    // selected or acted on.
    m_filList = new QListWidget(this);
    m_filList->setObjectName(QStringLiteral("filList"));
    m_filList->setEnabled(false);
    m_filList->setFocusPolicy(Qt::NoFocus);

    auto* cmdRollFwd = new QPushButton(u(workspace().session().tr("&Proceed", "Procéder")), this);
    cmdRollFwd->setObjectName(QStringLiteral("cmdRollFwd"));
    cmdRollFwd->setDefault(true);
    auto* cmdCancel = new QPushButton(u(workspace().session().tr("&Cancel", "Annuler")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblInstructions, 0, 0);
    grid->addWidget(fraFolder, 1, 0);
    grid->addWidget(m_filList, 2, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdRollFwd);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 3, 0);
    // Keeps the wrapping instructions at least about 55 average characters wide, so the label
    // cannot shrink into a tall, narrow column.
    lblInstructions->setMinimumWidth(fontMetrics().averageCharWidth() * 55);

    // The path field can be reached by clicking only. Tabbing runs Browse, Proceed, Cancel.
    m_dirList->setFocusPolicy(Qt::ClickFocus);
    setTabOrder(cmdBrowse, cmdRollFwd);
    setTabOrder(cmdRollFwd, cmdCancel);

    // Each click's work runs through reported(), under the name given with it.
    connect(cmdBrowse, &QPushButton::clicked, this,
            [this] { reported("RollFwd.DirList_Change", [this] { browse(); }); });
    connect(cmdRollFwd, &QPushButton::clicked, this,
            [this] { reported("RollFwd.cmdRollFwd_Click", [this] { proceed(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);

    EnterAsTab::install(this);
    cmdBrowse->setFocus();
    // Starts at the workspace's data folder, so a file list is shown before any browsing.
    setFolder(workspace().dataFolder());
    centreOnScreen();
}

void RollFwdWindow::setFolder(const QString& folder)
{
    // A relative folder is resolved once, here, against the current directory. The text field
    // shows it with the platform's separators.
    m_folder = QDir(folder).absolutePath();
    m_dirList->setText(QDir::toNativeSeparators(m_folder));
    m_filList->clear();
    // Only plain files are listed, sorted by name with case ignored. A missing or unreadable
    // folder gives an empty list.
    m_filList->addItems(QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void RollFwdWindow::browse()
{
    // An empty answer, such as a cancelled dialog, leaves the folder and its list unchanged.
    const QString chosen = m_chooseFolder(this, m_folder);
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void RollFwdWindow::proceed()
{
    // The busy state is cleared on every path. When bringForwardFrom throws, dataChanged is
    // emitted before the exception goes on, so listeners reread whatever state the workspace was
    // left in.
    setBusy(true);
    bool done = false;
    try {
        done = workspace().bringForwardFrom(m_folder);
    } catch (...) {
        setBusy(false);
        emit dataChanged();
        throw;
    }
    setBusy(false);
    if (!done) {
        // Refused or cancelled: the window stays open. A failed copy has
        // reopened the database all the same.
        if (workspace().isOpen())
            emit dataChanged();
        return;
    }
    // Success: listeners reread and the window closes.
    emit dataChanged();
    close();
}

} // namespace kilvara
