#pragma once
// The company and employee choosers: a sorted list of names with Select
// (the default button) and Cancel. Typing in the box above the list keeps
// only the names that contain what was typed.

#include <QDialog>

#include <optional>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace kilvara {

struct ChooserItem {
    QString name;
    long number = 0;
};

// The names in the order of the user's language: case-blind, accents
// beside their letters ("Émile" with the E's).
void sortByName(std::vector<ChooserItem>& items);

class Chooser : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Company, Employee };
    Chooser(Kind kind, std::vector<ChooserItem> items, QWidget* parent = nullptr);

    // The number of the chosen item; nullopt when nothing was chosen.
    std::optional<long> chosen() const { return m_chosen; }

    QListWidget* list() const { return m_list; }
    QLineEdit* filter() const { return m_filter; }
    QPushButton* selectButton() const { return m_select; }
    QPushButton* cancelButton() const { return m_cancel; }

    // Select: the company chooser closes even with nothing chosen; the
    // employee chooser stays open then.
    void select();

private:
    void applyFilter(const QString& text);

    Kind m_kind;
    QLineEdit* m_filter;
    QListWidget* m_list;
    QPushButton* m_select;
    QPushButton* m_cancel;
    std::optional<long> m_chosen;
};

} // namespace kilvara
