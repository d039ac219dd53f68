#pragma once
// The bring-forward window (RollFwd): the user picks the folder that holds
// last year's database; Proceed replaces this year's file with it, rolled
// forward (store/maintenance/rollforward.h), and the database is reopened.

#include "filewindow.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace kilvara {

class RollFwdWindow : public FileWindow {
    Q_OBJECT
public:
    // The platform's folder dialog by default: given the window and the
    // folder shown, the chosen folder or empty text.
    using FolderChooser = std::function<QString(QWidget*, const QString&)>;

    RollFwdWindow(MainWindow& main, FolderChooser chooseFolder);

    QString folder() const { return m_folder; }
    void setFolder(const QString& folder);
    void browse();
    void proceed();

private:
    FolderChooser m_chooseFolder;
    QString m_folder;
    QLineEdit* m_dirList;
    QListWidget* m_filList;
};

} // namespace kilvara
