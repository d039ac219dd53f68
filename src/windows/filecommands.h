#pragma once
// The data commands of the File menu: Bring Forward Previous Year Data,
// Copy Current Year Data to Planning Year, Import Data and Database Repair.
// Each first closes the record windows it would leave behind (asking to
// save their changes); afterwards the tree, the caption and the open
// windows show the database as it now is.

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kilvara {

class ImportWindow;
class MainWindow;
class RepairWindow;
class RollFwdWindow;
class FileWindow;

class FileCommands : public QObject {
    Q_OBJECT
public:
    // Wires the four menu items of the main window; owned by it.
    static FileCommands* install(MainWindow& main);

    void importData();
    void bringForward();
    void copyToPlanning();
    void databaseRepair();

    // The open windows (null when closed).
    ImportWindow* importWindow() const;
    RollFwdWindow* rollFwdWindow() const;
    RepairWindow* repairWindow() const;

    // The platform's dialogs unless set (tests choose their own files).
    std::function<QString(QWidget*, const QString&)> chooseImportFile;
    std::function<QString(QWidget*, const QString&)> chooseFolder;

signals:
    // The database was written or reopened by one of these commands.
    void databaseChanged();

private:
    explicit FileCommands(MainWindow& main);
    // Closes the open record windows of `fromLevel` and below, innermost
    // first; when one stays open (its save question was cancelled) shows
    // the message and gives false.
    bool closeRecordWindows(int fromLevel, const char* english, const char* french);
    void show(FileWindow* window);
    void refreshShell();
    void connectItem(const char* item, void (FileCommands::*command)());

    MainWindow& m_main;
    QPointer<ImportWindow> m_import;
    QPointer<RollFwdWindow> m_rollFwd;
    QPointer<RepairWindow> m_repair;
};

} // namespace kilvara
