#pragma once
// The database repair window (Repair): Start runs the repair steps of
// store/maintenance/repair.h on this year's file, listing each step as it begins; the
// null scan shows the status box with its gauge and Cancel. Closing the
// window reopens the database, as at start.

#include "filewindow.h"

class QLabel;

namespace kilvara {

class RepairWindow : public FileWindow {
    Q_OBJECT
public:
    explicit RepairWindow(MainWindow& main);

    void start();
    // The step lines shown so far.
    QStringList doneItems() const;

private:
    void closing() override;

    QLabel* m_lblDoneItems;
    QStringList m_steps;
    bool m_reopened = false;
};

} // namespace kilvara
