#pragma once
// The company and employee choosers: the names in the database's order
// (the order of the tree and of First/Previous/Next/Last) with Select (the
// default button) and Cancel. Typing in the box above the list keeps only
// the names that contain what was typed, accents, case and punctuation
// aside ("emond" finds "Émond", "oneil" finds "O'Neil").

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kilvara {

struct ChooserItem {
    QString name;
    long number = 0;
};

// A name as the filter compares it: lower case, accents and everything
// but letters and digits left out.
QString searchKey(const QString& name);

class Chooser : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Company, Employee };
    // Its words in French when `french`.
    Chooser(Kind kind, std::vector<ChooserItem> items, bool french = false, QWidget* parent = nullptr);

    // The number of the chosen item; nullopt when nothing was chosen.
    std::optional<long> chosen() const { return m_chosen; }
    // Makes the chosen record current; false when it cannot be found any
    // more (another user deleted it): the user was told, the company
    // chooser closes and the employee chooser stays open.
    std::function<bool(long)> take;

    QListWidget* list() const { return m_list; }
    QLineEdit* filter() const { return m_filter; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Select: the company chooser closes even with nothing chosen; the
    // employee chooser stays open then. Nothing is chosen until the user
    // picks a name or types one.
    void select();

private:
    void applyFilter(const QString& text);
    void showEvent(QShowEvent* event) override;
    QListWidgetItem* chosenItem() const;
    // The list shows the names of these items (their places in m_items).
    void showNames(std::vector<int> places);

    Kind m_kind;
    // Every name, and its search key (made when the user first types).
    std::vector<ChooserItem> m_items;
    std::vector<QString> m_keys;
    // The items the list shows, in its order: only the names found are in
    // the list (a list of thousands of hidden rows lays out slowly).
    std::vector<int> m_shown;
    QLineEdit* m_filter;
    QListWidget* m_list;
    QPushButton* m_select;
    QPushButton* m_cancel;
    std::optional<long> m_chosen;
};

} // namespace kilvara
