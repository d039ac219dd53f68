/*
 * Turns the program's questions and notices into modal message boxes or an input dialog, and shows
 * progress for long work in one status window with a gauge and a Cancel button. Every message box
 * goes through one runner. It sets the icon, the title, the default button and a minimum width for
 * the title, and it gives the buttons French captions when the session is French. The status
 * window is made on first use, hidden between uses and deleted with this object. A Cancel click
 * only raises a flag, which the running work polls through cancelRequested. Without a session
 * everything stays English.
 */
#include "messageboxinteraction.h"

#include "settings/qtconvert.h"
#include "core/session.h"
#include "core/taxyear.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QGridLayout>
#include <QSpacerItem>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kilvara {

namespace {
// Short alias for the program's string conversion, used by every text below.
QString q(std::string_view s) { return toQString(s); }

// Message texts are written with CR LF line ends; a message box wants LF.
QString text(std::string_view s)
{
    return q(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString titleOr(const std::string& programTitle, std::string_view title)
{
    // An empty title falls back to the program's title; any other title is used as given.
    return title.empty() ? QString::fromStdString(programTitle) : q(title);
}

QMessageBox::Icon toIcon(Icon icon)
{
    // Icon::None, and any value that leaves the switch, gives a box with no icon.
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Stop: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// `title` is the box's own: the program's title where the message has none.
int run(QWidget* parent, bool french, Icon icon, std::string_view body, std::string_view title,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    // The box lives on the stack and is modal through exec, so its buttons and the added spacer go
    // with it when run returns.
    QMessageBox box(toIcon(icon), q(title), text(body), buttons, parent);
    box.setDefaultButton(defaultButton);
    // Wide enough for its title, which the window frame would otherwise cut.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // For example, a title 200 pixels wide gives a 320-pixel spacer across every column of a
        // new bottom row, and the grid cannot shrink narrower than that.
        const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0,
                      1, grid->columnCount());
    }
    if (french) {
        // Button captions follow the working language, not the desktop's.
        const std::pair<QMessageBox::StandardButton, const char*> fr[] = {
            {QMessageBox::Yes, "&Oui"}, {QMessageBox::No, "&Non"}, {QMessageBox::Cancel, "Annuler"},
            {QMessageBox::Abort, "&Abandonner"}, {QMessageBox::Retry, "&Réessayer"},
            {QMessageBox::Ignore, "&Ignorer"}};
        // Only buttons present in this box are renamed, because box.button returns null for the
        // others.
        for (const auto& [b, caption] : fr)
            if (auto* btn = box.button(b))
                btn->setText(QString::fromUtf8(caption));
    }
    // Returns the code of the standard button that ended the box, and each caller maps it to its
    // own reply.
    return box.exec();
}
} // namespace

// Modeless progress window with a wrapped text, a 0–100 gauge and a Cancel button. It refuses to
// close by itself, and the work it reports on polls m_cancelRequested.
class StatusWindow : public QDialog {
public:
    explicit StatusWindow(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("Status"));
        setModal(false);
        auto* layout = new QVBoxLayout(this);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("lblStatus"));
        m_label->setWordWrap(true);
        m_label->setMinimumWidth(320);
        m_gauge = new QProgressBar(this);
        m_gauge->setObjectName(QStringLiteral("gauProgress"));
        m_gauge->setRange(0, 100);
        m_cancel = new QPushButton(this);
        m_cancel->setObjectName(QStringLiteral("cmdCancel"));
        m_cancel->setCursor(Qt::ArrowCursor);
        layout->addWidget(m_label);
        layout->addWidget(m_gauge);
        layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
        // The click stops nothing here; the flag is read later by
        // MessageBoxInteraction::cancelRequested.
        connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
        // The busy cursor covers the window, while the Cancel button keeps the arrow set above.
        setCursor(Qt::BusyCursor);
    }

    // Each request resets the window completely: its texts, which parts show, the gauge's start
    // and the cancel flag. It is then resized and centred on the primary screen.
    void showRequest(const StatusRequest& r, bool french)
    {
        m_cancel->setText(french ? QStringLiteral("&Annuler") : QStringLiteral("&Cancel"));
        setWindowTitle(q(r.title));
        m_cancel->setVisible(r.showCancel);
        m_gauge->setVisible(r.showGauge);
        m_gauge->setValue(r.gaugeStart);
        m_label->setText(text(r.text));
        // A Cancel left over from an earlier task must not stop this one.
        m_cancelRequested = false;
        // Resized before centring, so rect() already holds the new size.
        adjustSize();
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
        // repaint and processEvents draw the window now, rather than when control next returns to
        // the event loop.
        repaint();
        QApplication::processEvents();
    }

    void setGauge(int v)
    {
        // Values outside 0–100 are clamped: 130 shows as 100 and -5 shows as 0.
        m_gauge->setValue(std::clamp(v, 0, 100));
        repaint();
    }

    // Public so that MessageBoxInteraction can read and clear it directly.
    bool m_cancelRequested = false;

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); } // not closable by its close box
    void keyPressEvent(QKeyEvent*) override {}               // nor by Escape

private:
    QLabel* m_label;
    QProgressBar* m_gauge;
    QPushButton* m_cancel;
};

MessageBoxInteraction::MessageBoxInteraction(QWidget* parent) : m_parent(parent) {}

MessageBoxInteraction::~MessageBoxInteraction()
{
    // The status window, if it was ever made, is deleted here; when it was not, the pointer is
    // null and delete does nothing.
    delete m_status;
}

StatusWindow& MessageBoxInteraction::status()
{
    // Made lazily on the first status call, with the parent set at that moment; a later
    // setParentWindow does not move it.
    if (!m_status)
        m_status = new StatusWindow(m_parent);
    return *m_status;
}

bool MessageBoxInteraction::askYesNo(std::string_view prompt, std::string_view title, bool yesIsDefault, Question)
{
    // Only Yes gives true; No, and any other way the box ends, gives false.
    return run(m_parent, french(), Icon::Question, prompt, titleOr(programTitle(), title).toStdString(), QMessageBox::Yes | QMessageBox::No,
               yesIsDefault ? QMessageBox::Yes : QMessageBox::No)
           == QMessageBox::Yes;
}

Reply MessageBoxInteraction::askYesNoCancel(std::string_view prompt, std::string_view title, Icon icon, Question)
{
    // Yes is always the default. Anything other than Yes or No counts as Cancel.
    switch (run(m_parent, french(), icon, prompt, titleOr(programTitle(), title).toStdString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes)) {
    case QMessageBox::Yes: return Reply::Yes;
    case QMessageBox::No: return Reply::No;
    default: return Reply::Cancel;
    }
}

bool MessageBoxInteraction::askOkCancel(std::string_view body, std::string_view title, Icon icon, Question)
{
    return run(m_parent, french(), icon, body, titleOr(programTitle(), title).toStdString(), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
           == QMessageBox::Ok;
}

Reply MessageBoxInteraction::askAbortRetryIgnore(std::string_view body, std::string_view title, Question)
{
    // Abort is the default, and it is also the reply for any ending other than Retry or Ignore.
    switch (run(m_parent, french(), Icon::Stop, body, titleOr(programTitle(), title).toStdString(), QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
                QMessageBox::Abort)) {
    case QMessageBox::Retry: return Reply::Retry;
    case QMessageBox::Ignore: return Reply::Ignore;
    default: return Reply::Abort;
    }
}

void MessageBoxInteraction::tell(std::string_view body, std::string_view title, Icon icon)
{
    // Returns only after the box is dismissed, since run blocks in exec.
    run(m_parent, french(), icon, body, titleOr(programTitle(), title).toStdString(), QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<std::string> MessageBoxInteraction::askText(std::string_view prompt, std::string_view title,
                                                          std::string_view proposed, Question)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(programTitle(), title));
    dialog.setLabelText(text(prompt));
    dialog.setTextValue(q(proposed));
    // The buttons in the working language, and room for the title and prompt.
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(french() ? QStringLiteral("Annuler") : QStringLiteral("Cancel"));
    // The title is measured in bold, as title bars commonly draw it, with
    // room for the title bar's buttons. The dialog's own layout sets its
    // minimum size from its contents, so the width is given to the text box.
    QFont titleFont = dialog.font();
    titleFont.setBold(true);
    int width = QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + 120;
    for (const QString& line : dialog.labelText().split(QLatin1Char('\n')))
        width = std::max(width, dialog.fontMetrics().horizontalAdvance(line) + 40);
    // The width goes to the dialog's line edit, found as its child, as well as to the dialog
    // itself.
    if (auto* box = dialog.findChild<QLineEdit*>())
        box->setMinimumWidth(width);
    dialog.setMinimumWidth(width);
    // Cancel or closing gives nullopt, while an accepted empty text gives an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

void MessageBoxInteraction::statusShow(const StatusRequest& request)
{
    // Creates the status window if needed, so no setup call is required before the first show.
    status().showRequest(request, french());
}

void MessageBoxInteraction::statusHide()
{
    // Hiding keeps the window for reuse; before any show this does nothing.
    if (m_status) {
        m_status->hide();
        m_status->m_cancelRequested = false;
    }
}

void MessageBoxInteraction::statusGauge(int percent)
{
    // Also creates the window if needed, but does not show it.
    status().setGauge(percent);
}

bool MessageBoxInteraction::cancelRequested()
{
    // Pending events run first so that a Cancel click made during the work reaches the flag. The
    // answer is false when no status window was ever made.
    QApplication::processEvents();
    return m_status && m_status->m_cancelRequested;
}

void MessageBoxInteraction::clearCancelRequest()
{
    // Before any status window exists there is no flag to clear.
    if (m_status)
        m_status->m_cancelRequested = false;
}

void MessageBoxInteraction::beep()
{
    QApplication::beep();
}

} // namespace kilvara
