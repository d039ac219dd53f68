#pragma once
// The company window ("Company Information"): one company at a time, in
// name order.

#include "fields.h"
#include "recordwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace kilvara {

class CompanyWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit CompanyWindow(Records& records, QWidget* parent = nullptr);

    bool loadFields() override;
    void configureForm() override;
    bool editsOK() override;
    void updateRecord() override;
    void newRecord() override;

    // Leaving a box: the name sets the main window's caption, the average
    // costs are rewritten in whole dollars, a wrong province is refused.
    void leaveBox(QWidget* box);

    QLineEdit* box(CompanyField field) const { return boxAt(boxIndex(field)); }
    QComboBox* province() const { return m_prov; }
    QComboBox* language() const { return m_language; }
    QCheckBox* dealership() const { return m_dealership; }

protected:
    RecordKind recordKind() const override;
    std::pair<const char*, const char*> saveQuestion() const override;
    void deleteRecord() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void enableAverageCosts();

    QComboBox* m_prov;
    QComboBox* m_language;
    QCheckBox* m_dealership;
};

} // namespace kilvara
