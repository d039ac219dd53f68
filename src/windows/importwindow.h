#pragma once
// The import window (frmImport): the file, the kind of data, the key that
// matches file lines to records and what to do with lines that match
// nothing; Start checks the file, asks its questions and imports it with a
// progress bar. The rules are exchange/importrun.h's.

#include "filewindow.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kilvara {

class ImportWindow : public FileWindow {
    Q_OBJECT
public:
    // The platform's open-file dialog by default: given the window and the
    // remembered folder, the chosen file or empty text.
    using FileChooser = std::function<QString(QWidget*, const QString&)>;

    ImportWindow(MainWindow& main, FileChooser chooseFile);

    QString sourceFile() const { return m_path; }
    void selectImportFile();
    void start();

private:
    // Fills the key and action lists for the data type (first items chosen),
    // sets the key list's label, and enables Start once a file is chosen.
    void configureControls();
    // Grows the window to the height its contents need at its width (a long
    // file name wraps to more lines).
    void fitHeight();
    void closing() override;

    FileChooser m_chooseFile;
    QString m_path;
    QLabel* m_lblSourceFile;
    QComboBox* m_cboDataType;
    QLabel* m_lblLink;
    QComboBox* m_cboLinkOn;
    QComboBox* m_cboAction;
    QProgressBar* m_progress;
    QPushButton* m_cmdStart;
};

} // namespace kilvara
