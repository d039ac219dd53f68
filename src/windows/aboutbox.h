#pragma once
// The About box: title, description, version and program path, with a button
// that starts the desktop's system-information tool.

#include "core/session.h"
#include <QDialog>

class QLabel;
class QPushButton;

namespace kilvara {

class AboutBox : public QDialog {
public:
    // The box of a run of `runYear`.
    AboutBox(const Session& session, int runYear, QWidget* parent = nullptr);

    // The first system-information tool installed on this machine, or empty.
    static QString systemInfoTool();

private:
    const Session& m_session;
    void startSystemInfo();
};

} // namespace kilvara
