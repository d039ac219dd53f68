#pragma once
// The child window area of the main window. Where no child window covers it,
// it shows the decorative right panel (frmRightPanel): white, with one
// picture against its right edge; it takes no input of its own.

#include <QMdiArea>

namespace kilvara {

class RightPanel : public QMdiArea {
public:
    explicit RightPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kilvara
