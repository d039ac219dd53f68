#pragma once
// The vehicle window ("Vehicle Information - " and the employee's name): the
// current employee's vehicles, newest first, with Calculate Tax.

#include "fields.h"
#include "recordwindow.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kilvara {

class Date;

class VehicleWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit VehicleWindow(Records& records, QWidget* parent = nullptr);

    bool loadFields() override;
    void configureForm() override;
    bool editsOK() override;
    void updateRecord() override;
    void newRecord() override;

    // "Calculate Tax".
    void calculateTax();
    // Leaving a box: dates reformatted and the day counts proposed from
    // them, a rate box that shows the rate of the former date available
    // given the new date's, amounts and kilometres reformatted, ranges
    // checked (false when the box refuses its text and keeps the focus).
    bool leaveBox(QLineEdit* box);
    // The cost boxes read again from the stored vehicle and the company (a
    // salesperson's vehicles take the company's average cost when it
    // changes); the other boxes and the changed mark stay as they are.
    void takeStoredCosts();
    // "Vehicle Information - " and the employee's name.
    void setCaption(const QString& employeeName);

    QLineEdit* box(VehicleField field) const { return boxAt(boxIndex(field)); }
    QCheckBox* leased() const { return m_leased; }
    QRadioButton* costType(int i) const { return m_costType[static_cast<std::size_t>(i)]; }
    QPushButton* calcTaxButton() const { return m_calcTax; }
    QLabel* costLabel() const { return m_lblCost; }
    QLabel* gstLabel() const { return m_lblGst; }

protected:
    RecordKind recordKind() const override;
    std::pair<const char*, const char*> saveQuestion() const override;
    void discardChanges() override;
    void afterMove() override;
    void deleteRecord() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildCostPanel();
    bool salesperson() const;
    std::string province() const;
    void followRatesOfDate(Date available);

    QCheckBox* m_leased = nullptr;
    std::array<QRadioButton*, 2> m_costType{};
    QPushButton* m_calcTax = nullptr;
    QLabel* m_lblCost = nullptr;
    QLabel* m_lblGst = nullptr;
    std::array<QLabel*, 2> m_percent{};
    std::array<QLabel*, 4> m_yearHeads{}; // lblCurrentYear, lblPlanningYear, lblCurrYYYY, lblPlanYYYY
    bool m_needDateCalc = false;
    std::int32_t m_ratesDay = 0; // the day number of the date available whose rates the rate boxes show
};

} // namespace kilvara
