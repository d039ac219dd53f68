#pragma once
// Enter moves to the next field in every form: pressed anywhere but on a
// command button, Enter acts as Tab. One filter serves every form.

#include <QObject>

class QWidget;

namespace kilvara {

class EnterAsTab : public QObject {
public:
    using QObject::QObject;

    // Installs the filter on a form and everything it holds now; the filter
    // is owned by the form.
    static void install(QWidget* form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kilvara
