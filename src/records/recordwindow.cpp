/*
 * Builds the frame shared by record windows: a toolbar above a scrolling form body, where derived
 * windows create boxes from a trait table, place them in grids and supply the load, check and
 * update steps. Each user action runs through guarded, so an unexpected error is reported under
 * the window's object name and the action stops there. Loading and formatting set m_loading and
 * m_formatting so the watch handlers leave the changed mark alone. askSave, save and
 * discardChanges settle that mark before a record is left, and a save that finds the record
 * deleted offers the typed text for the clipboard.
 */
#include "recordwindow.h"

#include "records.h"

#include "boxtable.h"
#include "companyrules.h"
#include "entry.h"

#include "core/dialogue.h"
#include "core/session.h"
#include "core/taxyear.h"
#include "windows/captionfix.h"
#include "windows/enterastab.h"
#include "workspace/recordservice.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>


namespace kilvara {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

namespace {

// One toolbar button: its key (also the action's object name and the word runButton matches), its
// tooltip, and the style pixmap used when the desktop theme has no icon named themeIcon.
struct Button {
    const char* key;
    const char* tip;
    QStyle::StandardPixmap pixmap;
    const char* themeIcon;
};

// buildToolBar looks buttons up here by key, so a window shows only the keys it asks for, in its
// own order; the shortcut in each tooltip is one of the bindings in kKeys.
const Button kButtons[] = {
    {"New", "New (Ctrl+N)", QStyle::SP_FileIcon, "document-new"},
    {"Save", "Save (Ctrl+S)", QStyle::SP_DialogSaveButton, "document-save"},
    {"Print", "Print (Ctrl+P)", QStyle::SP_FileDialogDetailedView, "document-print"},
    {"Companies", "Companies (Alt+C)", QStyle::SP_DirIcon, nullptr},
    {"Employees", "Employees (Alt+E)", QStyle::SP_DirIcon, nullptr},
    {"Vehicles", "Vehicles (Alt+V)", QStyle::SP_DirIcon, nullptr},
    {"Delete", "Delete (Ctrl+D)", QStyle::SP_TrashIcon, "edit-delete"},
    {"First", "First (Ctrl+F)", QStyle::SP_MediaSkipBackward, "go-first"},
    {"Previous", "Previous (Ctrl+<)", QStyle::SP_ArrowLeft, "go-previous"},
    {"Next", "Next (Ctrl+>)", QStyle::SP_ArrowRight, "go-next"},
    {"Last", "Last (Ctrl+L)", QStyle::SP_MediaSkipForward, "go-last"},
};

// The keys of the record windows and the button each one presses.
struct KeyBinding {
    int key;
    // Compared after runKey masks the event's modifiers down to Control, Alt and Shift, so Keypad
    // and Meta bits do not stop a match.
    Qt::KeyboardModifiers mods;
    const char* button; // "Close" closes the window
};

// runKey searches this list in order and the first usable match wins; Comma and Less (and Period
// and Greater) both lead to the same button because runKey also accepts Shift added to the Less
// and Greater entries.
const KeyBinding kKeys[] = {
    {Qt::Key_N, Qt::ControlModifier, "New"},        {Qt::Key_S, Qt::ControlModifier, "Save"},
    {Qt::Key_P, Qt::ControlModifier, "Print"},      {Qt::Key_D, Qt::ControlModifier, "Delete"},
    {Qt::Key_F, Qt::ControlModifier, "First"},      {Qt::Key_L, Qt::ControlModifier, "Last"},
    {Qt::Key_Comma, Qt::ControlModifier, "Previous"}, {Qt::Key_Less, Qt::ControlModifier, "Previous"},
    {Qt::Key_Period, Qt::ControlModifier, "Next"},  {Qt::Key_Greater, Qt::ControlModifier, "Next"},
    {Qt::Key_C, Qt::AltModifier, "Companies"},      {Qt::Key_E, Qt::AltModifier, "Employees"},
    {Qt::Key_V, Qt::AltModifier, "Vehicles"},       {Qt::Key_X, Qt::AltModifier, "Close"},
    {Qt::Key_Escape, Qt::NoModifier, "Close"},      {Qt::Key_W, Qt::ControlModifier, "Close"},
    {Qt::Key_F4, Qt::ControlModifier, "Close"},
};

// The three record-list buttons use the program's resource icons and return before themeIcon,
// which is null for them, is read; the others take the theme icon by name, falling back to the
// style's standard pixmap.
QIcon buttonIcon(QWidget* w, const Button& b)
{
    if (!qstrcmp(b.key, "Companies"))
        return QIcon(QStringLiteral(":/icons/company-24.png"));
    if (!qstrcmp(b.key, "Employees"))
        return QIcon(QStringLiteral(":/icons/employee-24.png"));
    if (!qstrcmp(b.key, "Vehicles"))
        return QIcon(QStringLiteral(":/icons/vehicle-24.png"));
    return QIcon::fromTheme(QLatin1String(b.themeIcon), w->style()->standardIcon(b.pixmap));
}

// What a window's boxes hold, one line a row of the form: the row's caption,
// then each box's text and each check box or option with its mark.
QString typedText(QWidget* body, QString title)
{
    // The window title comes first, with Qt's [*] modified placeholder taken out so the mark never
    // reaches the copied text.
    QStringList lines{title.remove(QStringLiteral("[*]"))};
    // findChildren searches recursively, so nested grids under the body are read too, each one row
    // by row.
    for (QGridLayout* grid : body->findChildren<QGridLayout*>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            QString caption;
            QStringList values;
            // A widget spanning several columns is returned at each column it covers; last skips
            // those repeats so a spanned box is read once.
            QWidget* last = nullptr;
            for (int col = 0; col < grid->columnCount(); ++col) {
                QLayoutItem* item = grid->itemAtPosition(row, col);
                QWidget* w = item ? item->widget() : nullptr;
                // Visibility is judged against the top window, so boxes count even while the
                // window itself is hidden, but boxes hidden inside the form are left out.
                if (!w || w == last || !w->isVisibleTo(body->window()))
                    continue;
                last = w;
                // Only a label tied to a box is taken as the caption, with its & mnemonic marks
                // removed; plain labels, uncheckable buttons and other widgets add nothing. A
                // later caption in the row replaces an earlier one.
                if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
                    caption = label->text().remove(QLatin1Char('&'));
                else if (auto* box = qobject_cast<QLineEdit*>(w))
                    values << box->text();
                else if (auto* combo = qobject_cast<QComboBox*>(w))
                    values << combo->currentText();
                else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable())
                    values << (button->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
                                  + button->text().remove(QLatin1Char('&'));
            }
            // A row with no values is dropped; one without a caption loses the prefix. E.g.
            // caption "&Name" with boxes "Ann" and "Lee" gives "Name: Ann  Lee".
            if (!values.isEmpty())
                lines << (caption.isEmpty() ? QString() : caption + QStringLiteral(": "))
                             + values.join(QStringLiteral("  "));
        }
    }
    // The final newline closes the last line of the clipboard text.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

// Only the frame is built here: the toolbar stays empty until buildToolBar and the body until
// makeBoxes and placeBoxes fill it.
RecordWindow::RecordWindow(Records& records, const char* name, Level level, QWidget* parent)
    : QWidget(parent), m_session(records.workspace().session()), m_records(records), m_level(level)
{
    // The object name is the prefix of every error report made through guarded.
    setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tbToolBar"));
    m_toolBar->setIconSize(QSize(20, 20));
    m_toolBar->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_toolBar);
    auto* scroll = new QScrollArea(this);
    // A resizable body grows to the visible area, and scroll bars show only when the area is
    // smaller than the body's size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes from box to box; the frame around them is no stop of its own
    // (it would hold the focus where nothing shows it).
    scroll->setFocusPolicy(Qt::NoFocus);
    m_body = new QWidget(scroll);
    m_body->setObjectName(QStringLiteral("body"));
    scroll->setWidget(m_body);
    // Stretch 1 gives the scroll area all the height beyond the toolbar's.
    layout->addWidget(scroll, 1);
}

// One scroll bar's thickness is added to each side so the form still fits if a bar shows. E.g. a
// 600x400 body, a 30-pixel toolbar and 16-pixel bars give 616x446.
QSize RecordWindow::sizeHint() const
{
    const QSize body = m_body->sizeHint();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return {body.width() + scrollBar, m_toolBar->sizeHint().height() + body.height() + scrollBar};
}

RecordService& RecordWindow::service() const
{
    return m_records.service();
}

Workspace& RecordWindow::workspace() const
{
    return m_records.workspace();
}

void RecordWindow::setChanged(bool changed)
{
    m_changed = changed;
    // setWindowModified shows or hides the mark in place of the title's [*].
    setWindowModified(changed);
}

SaveAnswer RecordWindow::askSave()
{
    if (!m_changed)
        return SaveAnswer::NothingToSave;
    // Stay is the default, so Cancel, a failed check or save, and any error caught by guarded all
    // keep the user on the record.
    SaveAnswer result = SaveAnswer::Stay;
    guarded("AskSave", [&] {
        const auto [en, fr] = saveQuestion();
        // The derived window gives the question in both languages; the session picks one.
        const Reply r = m_session.ui().askYesNoCancel(m_session.tr(en, fr), m_session.ui().programTitle(), Icon::None,
                                                      Question::SaveChanges);
        if (r == Reply::Yes) {
            if (save())
                result = SaveAnswer::Saved;
        } else if (r == Reply::No) {
            discardChanges();
            result = SaveAnswer::Discarded;
        }
    });
    return result;
}

bool RecordWindow::showRecord()
{
    bool shown = false;
    // An error inside loadFields leaves shown false; an error after it in configureForm or
    // formatData leaves it true.
    guarded("LoadFields", [&] {
        shown = loadFields();
        if (shown) {
            configureForm();
            formatData();
        }
    });
    return shown;
}

void RecordWindow::retranslate(const NumberFormat& typedWith)
{
    guarded("FixLanguageCaptions", [&] {
        {
            // formatData rewrites every box while this ReadAsTypedIn guard built from typedWith is
            // alive; the guard ends before the captions are redone.
            const ReadAsTypedIn typed(m_session, typedWith);
            formatData();
        }
        captionBoxes();
        const QStringList items = languageItems(m_session);
        // Signals are blocked while each language combo's items are renamed in place, so a renamed
        // current item neither marks the record changed through watch nor runs other handlers;
        // only as many items as both lists hold are changed.
        for (QComboBox* box : findChildren<QComboBox*>(QStringLiteral("comLanguage"))) {
            const QSignalBlocker quiet(box);
            for (int i = 0; i < items.size() && i < box->count(); ++i)
                box->setItemText(i, items[i]);
        }
        // configureForm runs after captionBoxes, so its data-dependent captions replace the plain
        // ones just set.
        configureForm();
        fixLanguageToolBar(m_session, m_toolBar);
    });
}

bool RecordWindow::save()
{
    bool saved = false;
    guarded("Save", [&] {
        if (!editsOK())
            return;
        // The record is no longer on file (a save before found it deleted).
        if (service().position(recordKind()) < 0) {
            changesCannotBeSaved();
            return;
        }
        // An error from updateRecord is sorted by asking the cursor again. ProgramEnded always
        // passes on; if the record is still on file the error is rethrown for guarded to report
        // and the changes stay; if it is gone, the user gets the clipboard offer.
        try {
            updateRecord();
        } catch (const ProgramEnded&) {
            throw;
        } catch (...) {
            if (service().position(recordKind()) >= 0)
                throw; // told as the error it is; the changes stay
            changesCannotBeSaved();
            return;
        }
        // Reached only when updateRecord returned; save itself does not clear the changed mark.
        saved = true;
    });
    return saved;
}

void RecordWindow::changesCannotBeSaved()
{
    // The boxes are read before the question and before any reload, so the copy holds what the
    // user typed.
    const QString typed = typedText(m_body, windowTitle());
    if (confirm(m_session, m_session.tr("Another user has deleted this record: your changes to it cannot be saved.\r\n\r\n"
                            "Do you want to copy them to the clipboard before they are discarded?",
                            "Un autre utilisateur a supprimé cet enregistrement : vos modifications ne peuvent pas "
                            "être enregistrées.\r\n\r\nVoulez-vous les copier dans le presse-papiers avant qu'elles "
                            "soient abandonnées?"),
                m_session.ui().programTitle(), Question::CopyChangesOfDeletedRecord))
        QGuiApplication::clipboard()->setText(typed);
    // Whatever the answer, the mark is cleared before recordGone reloads, so no later save
    // question is asked about changes that can no longer be stored.
    setChanged(false);
    recordGone();
}

void RecordWindow::discardChanges()
{
    setChanged(false);
    // m_discarding is true only for this showRecord call; if no row can be shown, the record is
    // treated as gone.
    m_discarding = true;
    const bool shown = showRecord();
    m_discarding = false;
    if (!shown)
        recordGone();
}

void RecordWindow::recordGone()
{
    // Each kind refreshes through Records; for employees the service reopens its employees before
    // the change is announced and the tree reloaded.
    switch (recordKind()) {
    case RecordKind::Vehicle:
        m_records.vehiclesChanged();
        break;
    case RecordKind::Employee:
        service().reopenEmployees();
        m_records.employeeChanged();
        m_records.loadTree();
        break;
    case RecordKind::Company:
        m_records.databaseChanged();
        break;
    }
}

void RecordWindow::move(RecordMove move)
{
    // The cursor is asked first, so an impossible move returns before mayLeave can ask the save
    // question; mayLeave may then stop the move. A move the cursor refuses beeps, and the window
    // still reloads the current row.
    if (!service().canMove(recordKind(), move))
        return;
    if (!m_records.mayLeave(m_level))
        return;
    if (!service().move(recordKind(), move))
        QApplication::beep();
    afterMove();
}

void RecordWindow::moveFirst()
{
    move(RecordMove::First);
}

void RecordWindow::movePrevious()
{
    move(RecordMove::Previous);
}

void RecordWindow::moveNext()
{
    move(RecordMove::Next);
}

void RecordWindow::moveLast()
{
    move(RecordMove::Last);
}

void RecordWindow::afterMove()
{
    showRecord();
    m_records.alignTree();
}

void RecordWindow::print()
{
    // The company level prints with 1 and every other level with 2.
    m_records.print(m_level == CompanyLevel ? 1 : 2);
}

void RecordWindow::runButton(const QString& key)
{
    guarded("tbToolBar_ButtonClick", [&] {
        // Keys are compared without regard to case.
        const auto is = [&](const char* k) { return key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0; };
        // Close is posted with a zero timer, so it runs after the current key or click event has
        // been handled, and closes the parent widget when there is one, else the window.
        if (is("New"))
            newRecord();
        else if (is("Save"))
            save();
        else if (is("Print"))
            print();
        else if (is("Companies"))
            m_records.companyEdit();
        else if (is("Employees"))
            m_records.employeeEdit();
        else if (is("Vehicles"))
            m_records.vehicleEdit();
        else if (is("Delete"))
            deleteRecord();
        else if (is("First"))
            moveFirst();
        else if (is("Previous"))
            movePrevious();
        else if (is("Next"))
            moveNext();
        else if (is("Last"))
            moveLast();
        else if (is("Close"))
            QTimer::singleShot(0, this, [this] { if (parentWidget()) parentWidget()->close(); else close(); });
        else
            m_session.ui().tell("Unknown key " + key.toStdString(), m_session.ui().programTitle(), Icon::None);
    });
}

void RecordWindow::guarded(const char* operation, const std::function<void()>& f)
{
    // The report is named window.operation, e.g. "Cars.Save" for Save in a window named "Cars".
    runReported(m_session, objectName().toStdString() + "." + operation, f);
}

// An empty key adds a separator, and a key missing from kButtons adds nothing. Each added key goes
// into m_buttons, which runKey uses to choose the shortcuts this window answers. Every action
// captures its key by value and calls runButton, so clicks and keys share one path.
void RecordWindow::buildToolBar(std::initializer_list<const char*> keys)
{
    for (const char* key : keys) {
        if (!*key) {
            m_toolBar->addSeparator();
            continue;
        }
        for (const Button& b : kButtons) {
            if (qstrcmp(b.key, key))
                continue;
            m_buttons << QLatin1String(b.key);
            QAction* a = m_toolBar->addAction(buttonIcon(this, b), QLatin1String(b.key));
            a->setObjectName(QLatin1String(b.key));
            a->setToolTip(QLatin1String(b.tip));
            const QString k = QLatin1String(b.key);
            connect(a, &QAction::triggered, this, [this, k] { runButton(k); });
        }
    }
    // Runs once every action exists; retranslate runs it again.
    fixLanguageToolBar(m_session, m_toolBar);
}

void RecordWindow::watch(QLineEdit* box)
{
    // textChanged also fires on setText, so loading and formatting are both excluded to keep
    // rewrites from counting as typing.
    connect(box, &QLineEdit::textChanged, this, [this] {
        if (!m_loading && !m_formatting)
            setChanged(true);
    });
}

void RecordWindow::watch(QComboBox* box)
{
    // Only m_loading is checked, since formatData rewrites line edits only.
    connect(box, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            setChanged(true);
    });
}

void RecordWindow::watch(QCheckBox* box, std::function<void()> then)
{
    // clicked fires on user action and not on setChecked; the extra action runs under guarded as
    // chk_Click, after the mark is set.
    connect(box, &QCheckBox::clicked, this, [this, then] {
        if (m_loading)
            return;
        setChanged(true);
        if (then)
            guarded("chk_Click", then);
    });
}

// The traits' order is the table order: box i is named txt<i> and found by that index in boxAt,
// kindAt and boxIndexOf. Width is the sample's advance in the window's font times count; e.g. a
// 7-pixel sample with count 6 gives 42 pixels, fixed unless atLeast makes it a minimum.
void RecordWindow::makeBoxes(std::vector<const BoxTraits*> traits)
{
    m_traits = std::move(traits);
    for (std::size_t i = 0; i < m_traits.size(); ++i) {
        const BoxTraits& traits = *m_traits[i];
        auto* t = new QLineEdit(m_body);
        t->setObjectName(QStringLiteral("txt%1").arg(i));
        t->setMaxLength(traits.maxLength);
        if (traits.keys)
            setKeyFlags(m_session, t, traits.keys);
        if (traits.upper)
            setUpperCase(t);
        if (traits.align)
            t->setAlignment(traits.align);
        if (traits.width.sample) {
            const int width = fontMetrics().horizontalAdvance(QString::fromUtf8(traits.width.sample)) * traits.width.count;
            if (traits.width.atLeast)
                t->setMinimumWidth(width);
            else
                t->setFixedWidth(width);
        }
        m_boxes.push_back(t);
        watch(t);
    }
    // Captions start null; placeBoxes makes only those with an English caption, so captionAt can
    // return nullptr.
    m_captions.assign(m_traits.size(), nullptr);
}

// Must follow makeBoxes. The list must hold a grid for every number a trait names, and a captioned
// box's column must be at least 1, as its caption goes one column to the left.
void RecordWindow::placeBoxes(std::initializer_list<QGridLayout*> grids)
{
    for (std::size_t i = 0; i < m_traits.size(); ++i) {
        const BoxPlace& at = m_traits[i]->place;
        QGridLayout* grid = std::data(grids)[at.grid];
        if (m_traits[i]->caption.en) {
            m_captions[i] = new QLabel(m_body);
            m_captions[i]->setBuddy(m_boxes[i]);
            grid->addWidget(m_captions[i], at.row, at.column - 1);
        }
        grid->addWidget(m_boxes[i], at.row, at.column, 1, at.span);
    }
    captionBoxes();
}

// Captions depend on the workspace's tax year as well as the language.
void RecordWindow::captionBoxes()
{
    for (std::size_t i = 0; i < m_traits.size(); ++i)
        if (m_captions[i])
            m_captions[i]->setText(captionText(m_session, m_traits[i]->caption, workspace().taxYear()));
}

void RecordWindow::formatData()
{
    // The mark is saved and restored around the rewrite, and m_formatting keeps the line-edit
    // watchers quiet; a box for which formattedText returns nothing keeps its text.
    const bool changed = isChanged();
    m_formatting = true;
    for (std::size_t i = 0; i < m_traits.size(); ++i)
        if (const auto shown = formattedText(m_session, m_traits[i]->kind, m_boxes[i]->text()))
            m_boxes[i]->setText(*shown);
    m_formatting = false;
    setChanged(changed);
}

BoxKind RecordWindow::kindAt(std::size_t i) const
{
    // at() throws std::out_of_range for an index past the table.
    return m_traits.at(i)->kind;
}

std::optional<std::size_t> RecordWindow::boxIndexOf(const QObject* w) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i] == w)
            return i;
    return std::nullopt;
}

// Links each widget to the next; fewer than two widgets link nothing.
void RecordWindow::setTabChain(std::initializer_list<QWidget*> widgets)
{
    for (auto it = widgets.begin(); it != widgets.end() && std::next(it) != widgets.end(); ++it)
        setTabOrder(*it, *std::next(it));
}

// The filter goes only on children that exist now, so this must run after the whole form is built.
void RecordWindow::finishSetup()
{
    fixLanguageCaptions(m_session, this, workspace().currentEmployeeName());
    EnterAsTab::install(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// With run false it only tells whether the key belongs to this window. E.g. Ctrl+Shift+> matches
// the Greater entry, as Shift may be added there, but Ctrl+Shift+N matches nothing.
bool RecordWindow::runKey(int key, Qt::KeyboardModifiers mods, bool run)
{
    mods &= (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    for (const KeyBinding& k : kKeys) {
        // A window has the keys of its own buttons: Alt+E in the employee
        // window is left to the menu bar, which opens the Employee menu.
        if (qstrcmp(k.button, "Close") != 0 && !m_buttons.contains(QLatin1String(k.button)))
            continue;
        const bool modsMatch = mods == k.mods || (k.key == Qt::Key_Less || k.key == Qt::Key_Greater
                                                      ? mods == (k.mods | Qt::ShiftModifier)
                                                      : false);
        if (k.key == key && modsMatch) {
            if (run)
                runButton(QLatin1String(k.button));
            return true;
        }
    }
    return false;
}

// Key events pass twice: ShortcutOverride only claims a key of the window, and accepting it keeps
// the menu bar's shortcut from taking it; the KeyPress that follows runs the button.
bool RecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // A box getting the focus selects its whole text.
        // (Only while it still has the focus: a box the focus has already
        // left would keep a selection that nothing clears.)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus())
                    box->selectAll();
            });
        // Returning false still lets the widget handle its own focus event.
        return false;
    }
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // An open drop-down list keeps its own Esc.
    if (auto* combo = qobject_cast<QComboBox*>(watched); combo && key->key() == Qt::Key_Escape)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's keys go before the menu bar's access keys.
        if (runKey(key->key(), key->modifiers(), false)) {
            event->accept();
            return true;
        }
        return false;
    }
    // A bound key returns true so the widget never sees it; others return false and reach the
    // widget.
    return runKey(key->key(), key->modifiers(), true);
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    // Only Stay keeps the window open: nothing to save, saved and discarded all let it close.
    if (askSave() == SaveAnswer::Stay) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace kilvara
