/*
 * The import window. The constructor builds the form and wires each button through reported(), so
 * an error is shown with the handler's context and the window stays open. Choosing a file keeps
 * its absolute path, stores its folder in the settings and enables Start. Changing the data type
 * refills the key and action lists. start turns the chosen path and list positions into a request
 * and runs it with a progress bar while the window is busy. It sends dataChanged whenever the
 * database may have been written. Closing calls statusBox with false.
 */
#include "importwindow.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "exchange/importrun.h"
#include "mainwindow.h"
#include "settings/settings.h"
#include "workspace/workspace.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kilvara {

namespace {
// Turns the UTF-8 text returned by session().tr into a QString.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString platformChooser(QWidget* parent, const QString& folder)
{
    // Offers only .csv files; cancelling gives empty text.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Select Import File"), folder,
                                        QStringLiteral("CSV Files (*.csv)"));
}
} // namespace

ImportWindow::ImportWindow(MainWindow& main, FileChooser chooseFile)
    : FileWindow(main, QStringLiteral("frmImport")), m_chooseFile(chooseFile ? std::move(chooseFile) : platformChooser)
{
    setWindowTitle(u(workspace().session().tr("Import Data", "Importer les données")));

    auto* lblInstructions = new QLabel(this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    // The same English text in both languages.
    lblInstructions->setText(QStringLiteral(
        " Import Data will import Employee and Vehicle information into "
        "the current company from a .csv (comma separated values) file. "
        "The file can be created by saving a spreadsheet file to .csv format. "
        "See User Guide Appendix D for further information."));

    auto* fraImportFile = new QGroupBox(u(workspace().session().tr("Import File", "Fichier d'importation")), this);
    fraImportFile->setObjectName(QStringLiteral("fraImportFile"));
    auto* cmdSelect = new QPushButton(u(workspace().session().tr("&Select", "C&hoisir")), fraImportFile);
    cmdSelect->setObjectName(QStringLiteral("cmdSelectImportFile"));
    // Enter then triggers the default Start button, not this one.
    cmdSelect->setAutoDefault(false);
    m_lblSourceFile = new QLabel(fraImportFile);
    m_lblSourceFile->setObjectName(QStringLiteral("lblSourceFile"));
    m_lblSourceFile->setWordWrap(true);
    m_lblSourceFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* fileRow = new QHBoxLayout(fraImportFile);
    fileRow->addWidget(cmdSelect, 0, Qt::AlignTop);
    fileRow->addWidget(m_lblSourceFile, 1);

    auto* lblDataType = new QLabel(exchange::dataTypeCaption(workspace().session().french), this);
    lblDataType->setObjectName(QStringLiteral("lblDataType"));
    m_cboDataType = new QComboBox(this);
    m_cboDataType->setObjectName(QStringLiteral("cboDataType"));
    m_cboDataType->addItems(exchange::dataTypeItems(workspace().session().french));
    m_lblLink = new QLabel(this);
    m_lblLink->setObjectName(QStringLiteral("lblLink"));
    m_cboLinkOn = new QComboBox(this);
    m_cboLinkOn->setObjectName(QStringLiteral("cboLinkOn"));
    auto* lblActionType = new QLabel(exchange::actionCaption(workspace().session().french), this);
    lblActionType->setObjectName(QStringLiteral("lblActionType"));
    m_cboAction = new QComboBox(this);
    m_cboAction->setObjectName(QStringLiteral("cboAction"));
    lblDataType->setBuddy(m_cboDataType);
    m_lblLink->setBuddy(m_cboLinkOn);
    lblActionType->setBuddy(m_cboAction);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgImport"));
    m_progress->setRange(0, 100);
    // Hidden until the import first reports progress.
    m_progress->setVisible(false);
    // Its place is kept while hidden: the file line and the instructions keep
    // their room when it shows during an import.
    QSizePolicy keepPlace = m_progress->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keepPlace);

    m_cmdStart = new QPushButton(u(workspace().session().tr("S&tart", "&Commencer")), this);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdStart->setDefault(true);
    auto* cmdClose = new QPushButton(u(workspace().session().tr("&Close", "&Fermer")), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblInstructions, 0, 0, 1, 2);
    grid->addWidget(fraImportFile, 1, 0, 1, 2);
    grid->addWidget(lblDataType, 2, 0);
    grid->addWidget(m_cboDataType, 2, 1);
    grid->addWidget(m_lblLink, 3, 0);
    grid->addWidget(m_cboLinkOn, 3, 1);
    grid->addWidget(lblActionType, 4, 0);
    grid->addWidget(m_cboAction, 4, 1);
    grid->addWidget(m_progress, 5, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdStart);
    buttons->addWidget(cmdClose);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // About 72 average characters wide, so the wrapped instructions keep a readable shape.
    lblInstructions->setMinimumWidth(fontMetrics().averageCharWidth() * 72);

    setTabOrder(cmdSelect, m_cboDataType);
    setTabOrder(m_cboDataType, m_cboLinkOn);
    setTabOrder(m_cboLinkOn, m_cboAction);
    setTabOrder(m_cboAction, m_cmdStart);
    setTabOrder(m_cmdStart, cmdClose);

    connect(cmdSelect, &QPushButton::clicked, this,
            [this] { reported("Import.cmdSelect_Click", [this] { selectImportFile(); }); });
    connect(m_cboDataType, &QComboBox::currentIndexChanged, this,
            [this] { reported("Import.cboDataType_Change", [this] { configureControls(); }); });
    connect(m_cmdStart, &QPushButton::clicked, this, [this] { reported("Import.cmdStart_Click", [this] { start(); }); });
    // close() goes through FileWindow::closeEvent, which refuses while an import runs.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Fills the lists for the first data type; Start stays disabled until a file is chosen.
    configureControls();
    // Placed after the layout is complete, since placing calls adjustSize.
    placeBelowMainWindow();
}

void ImportWindow::configureControls()
{
    // Position 1 means vehicles; every other position, including -1 for no choice, means
    // employees.
    const auto type = m_cboDataType->currentIndex() == 1 ? exchange::DataType::Vehicles : exchange::DataType::Employees;
    m_cboAction->clear();
    m_cboAction->addItems(exchange::actionItems(type, workspace().session().french));
    m_cboLinkOn->clear();
    m_cboLinkOn->addItems(exchange::keyItems(type, workspace().session().french));
    m_lblLink->setText(exchange::linkCaption(type, workspace().session().french));
    // Refilling the lists never enables Start without a chosen file.
    m_cmdStart->setEnabled(!m_path.isEmpty());
}

void ImportWindow::selectImportFile()
{
    SettingsStore& settings = workspace().settings();
    // The dialog opens in the remembered folder; cancelling keeps the earlier file and setting.
    const QString chosen = m_chooseFile(this, settings.get(setting::ImportDir));
    if (chosen.isEmpty())
        return;
    m_path = QFileInfo(chosen).absoluteFilePath();
    settings.set(setting::ImportDir, QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()));
    m_lblSourceFile->setText(QDir::toNativeSeparators(m_path));
    m_cmdStart->setEnabled(true);
    fitHeight();
}

void ImportWindow::fitHeight()
{
    QLayout* grid = layout();
    // The new text has not reached this layout yet: its sizes are worked out anew.
    grid->invalidate();
    grid->activate();
    // The wrapping labels make the height depend on the width; the window only grows here and
    // never shrinks.
    const int needed = grid->hasHeightForWidth() ? grid->totalHeightForWidth(width()) : grid->totalSizeHint().height();
    if (height() < needed)
        resize(width(), needed);
}

void ImportWindow::start()
{
    const exchange::ImportRequest request = exchange::importRequest(
        m_path, m_cboDataType->currentIndex(), m_cboLinkOn->currentIndex(), m_cboAction->currentIndex());
    // Reset before the import, so the previous run's value never shows.
    m_progress->setValue(0);
    setBusy(true);
    std::optional<exchange::ImportCounts> counts;
    try {
        counts = exchange::startImport(workspace(), request, [this](int done, int total) {
            // setBusy(true) disabled this direct child, so it is enabled again to be drawn as
            // active.
            if (!m_progress->isVisible()) {
                m_progress->setVisible(true);
                m_progress->setEnabled(true);
            }
            // Example: 37 of 200 lines gives 100 * 37 / 200 = 18. The 64-bit product avoids
            // overflow, and a total of 0 counts as 100.
            const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 100;
            // Repaints only when the percentage changes, so at most about a hundred times per run.
            if (percent != m_progress->value()) {
                m_progress->setValue(percent);
                repaintNow();
            }
        });
    } catch (...) {
        // Lines applied before an unexpected error stay written.
        setBusy(false);
        m_progress->setVisible(false);
        emit dataChanged();
        throw;
    }
    setBusy(false);
    m_progress->setVisible(false);
    // Without counts nothing is announced, and the main window does not refresh.
    if (counts)
        emit dataChanged();
}

void ImportWindow::closing()
{
    statusBox(workspace().session(), false);
}

} // namespace kilvara
