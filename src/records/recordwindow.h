#pragma once
// The shape every record window shares: it shows the current row of one
// cursor (load, configure, format), checks and saves it, adds a record,
// moves through the cursor, and offers the same toolbar and keys (Ctrl+N,
// S, P, D, F, L, Ctrl+comma and Ctrl+period, Alt+X, Esc, Ctrl+W and Ctrl+F4
// (the last four close the window), and Alt+C, E or V
// for the two other record windows; a window's own letter opens its menu
// in the menu bar). It keeps
// its own changed mark, shown in its title as desktop programs show unsaved
// changes (each title holds the mark's place, "[*]"), and answers the save
// question itself whenever its record would be left or the window closed.

#include "windows/recordchild.h"
#include "windows/reported.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class QVBoxLayout;

namespace kilvara {

struct BoxTraits;
enum class BoxKind;
class RecordService;
class Records;
class Workspace;
enum class RecordKind;
enum class RecordMove;

// How the save question was settled: there was nothing to save, the record
// was saved, its changes were forgotten, or the user stays on it.
enum class SaveAnswer { NothingToSave, Saved, Discarded, Stay };

class RecordWindow : public QWidget, public RecordChild {
    Q_OBJECT
public:
    // The whole form without scroll bars (the frame grows to it when it can).
    QSize sizeHint() const override;
    RecordWindow(Records& records, const char* name, Level level, QWidget* parent = nullptr);

    Level recordLevel() const override { return m_level; }
    bool mayLeaveRecord() override { return askSave() != SaveAnswer::Stay; }
    void retranslate(const NumberFormat& typedWith) override;

    // The changed mark (the title's mark follows it).
    bool isChanged() const { return m_changed; }
    void setChanged(bool changed);
    // With unsaved changes: "Do you want to save changes to ... record?"
    // Yes saves when the record passes its check; a failed check or a save
    // that cannot be done (told) counts as Cancel. No forgets the changes and
    // shows the record as stored.
    SaveAnswer askSave();

    // Copies the current row into the fields; false when there is none.
    virtual bool loadFields() = 0;
    // Applies the rules that depend on the data, and the captions.
    virtual void configureForm() = 0;
    // Rewrites the boxes in their display formats; keeps the changed mark.
    virtual void formatData();
    virtual bool editsOK() = 0;
    // Writes the fields to the current row.
    virtual void updateRecord() = 0;
    virtual void newRecord() = 0;

    // Load, configure and format: the record shown in full.
    bool showRecord();
    // Save: the check, then the update; false when nothing was saved (the
    // user was told why). When another user deleted the record, the user is
    // told that the changes cannot be saved and may copy them to the
    // clipboard before they are dropped; the window then shows what is
    // current.
    bool save();

    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

    // Runs a toolbar button by its key ("New", "Save", "First"...); an unknown
    // key is reported.
    void runButton(const QString& key);
    QToolBar* toolBar() const { return m_toolBar; }

    // The boxes of the window's table, by their place in it (a field's
    // boxIndex), and the caption beside each (nullptr for none).
    const std::vector<QLineEdit*>& boxes() const { return m_boxes; }
    QLineEdit* boxAt(std::size_t i) const { return m_boxes.at(i); }
    QLabel* captionAt(std::size_t i) const { return m_captions.at(i); }
    BoxKind kindAt(std::size_t i) const;
    // The place of a box in the table; none for another widget.
    std::optional<std::size_t> boxIndexOf(const QObject* w) const;

protected:
    Workspace& workspace() const;
    // The run's session (the workspace's): its language, numbers and user.
    Session& m_session;
    Records& records() const { return m_records; }
    // The current records, and the kind this window shows.
    RecordService& service() const;
    virtual RecordKind recordKind() const = 0;
    // The save question's two texts (English, French).
    virtual std::pair<const char*, const char*> saveQuestion() const = 0;
    // What No does: forget the changes and show the record as stored (what
    // is current when it is gone).
    virtual void discardChanges();
    // After the record shown was found deleted by another user: the window
    // shows what is current instead.
    virtual void recordGone();
    // Shows the row the cursor moved to.
    virtual void afterMove();
    virtual void deleteRecord() = 0;
    virtual void print();

    // Runs an operation of the window; an unexpected error is reported under
    // the window's name and the operation ends where it stood.
    void guarded(const char* operation, const std::function<void()>& f);

    // The toolbar buttons by key, in order ("" for a separator).
    void buildToolBar(std::initializer_list<const char*> keys);
    // The form below the toolbar.
    QWidget* body() const { return m_body; }
    // Makes the boxes of the window's table, in its order ("txt0", "txt1",
    // ...), each with its length, key filter, case, alignment and width, and
    // watched for typing.
    void makeBoxes(std::vector<const BoxTraits*> traits);
    // Puts each box, and its caption in the column before it, into the
    // window's grids (a box's place names its grid by its place in the list).
    void placeBoxes(std::initializer_list<QGridLayout*> grids);
    // The boxes' captions in the working language.
    void captionBoxes();
    // The focus goes through the widgets in this order with Tab.
    void setTabChain(std::initializer_list<QWidget*> widgets);
    // Typing in these marks the record changed (not while loading or formatting).
    void watch(QLineEdit* box);
    void watch(QComboBox* box);
    void watch(QCheckBox* box, std::function<void()> then = {});
    // Selects a box's whole text when it gets the focus (installed on the
    // window's boxes when it is first shown).
    void finishSetup();

    bool m_loading = false;
    bool m_formatting = false;
    bool m_discarding = false; // the stored record shown again over discarded changes

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changesCannotBeSaved();
    bool runKey(int key, Qt::KeyboardModifiers mods, bool run);
    void move(RecordMove move);

    Records& m_records;
    Level m_level;
    bool m_changed = false;
    QStringList m_buttons; // the keys of the toolbar's buttons
    QToolBar* m_toolBar;
    QWidget* m_body;
    std::vector<const BoxTraits*> m_traits;
    std::vector<QLineEdit*> m_boxes;
    std::vector<QLabel*> m_captions;
};

// UTF-8 program text as a QString.
QString u8(const char* s);


} // namespace kilvara
