#pragma once
// The employee window ("Employee Information"): one employee of the current
// company at a time, in name order, with the employee's vehicles and the
// taxable benefit panels, which follow the fields as they are typed.

#include "fields.h"
#include "recordwindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kilvara {

struct BenefitPanel;
struct Employee;

class EmployeeWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit EmployeeWindow(Records& records, QWidget* parent = nullptr);

    bool loadFields() override;
    void configureForm() override { configure(0); }
    // Also the vehicle list, whose heading and dates follow the language.
    void retranslate(const NumberFormat& typedWith) override;
    // calcMode 1 redraws the selected vehicle's figures only.
    void configure(int calcMode);
    bool editsOK() override;
    void updateRecord() override;
    void newRecord() override;

    // Refills the vehicle list from the vehicle cursor and selects its row.
    void showVehicleList();
    // Selects the vehicle cursor's row in the list.
    void moveInVehicleList();
    // "Refresh Calculations".
    void refreshCalculations();
    // A click on a row of the vehicle list.
    void chooseVehicle(int row);
    void leaveBox(QWidget* box);

    QLineEdit* box(EmployeeField field) const { return boxAt(boxIndex(field)); }
    QComboBox* province() const { return m_prov; }
    QComboBox* language() const { return m_language; }
    QCheckBox* salesperson() const { return m_salesperson; }
    QCheckBox* optionalCalc() const { return m_optional; }
    QCheckBox* combined() const { return m_combined; }
    QListWidget* vehicleList() const { return m_vehicles; }
    QPushButton* refreshButton() const { return m_refresh; }
    // The benefit labels: lblTB(1) to lblTB(8) by number.
    QLabel* tbLabel(int n) const { return m_tb[static_cast<std::size_t>(n - 1)]; }
    // Totals and per-pay amounts: [year 0/1][federal 0 / Quebec 1].
    QLabel* totalLabel(int year, int quebec) const { return m_total[year * 2 + quebec]; }
    QLabel* perPayLabel(int year, int quebec) const { return m_perPay[year * 2 + quebec]; }

protected:
    RecordKind recordKind() const override;
    std::pair<const char*, const char*> saveQuestion() const override;
    void deleteRecord() override;
    void afterMove() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGridLayout* buildTop();
    QGroupBox* buildBenefitPanel();
    void buildPerPayPanel(QGridLayout* panel);
    void buildVehicleList();
    void showTB(int calcMode);
    Employee typedEmployee() const;

    QComboBox* m_prov = nullptr;
    QComboBox* m_language = nullptr;
    QCheckBox* m_salesperson = nullptr;
    QCheckBox* m_optional = nullptr;
    QCheckBox* m_combined = nullptr;
    QPushButton* m_refresh = nullptr;
    QListWidget* m_vehicles = nullptr;
    QLabel* m_vehiclesHeading = nullptr;
    std::array<QLabel*, 8> m_tb{};
    std::array<QLabel*, 6> m_tbHead{};
    std::array<QLabel*, 4> m_total{};
    std::array<QLabel*, 4> m_perPay{};
    std::array<QLabel*, 4> m_estHead{}; // Federal, Quebec over 2011 and 2012
    std::array<QLabel*, 2> m_yearRows{};
    std::array<QLabel*, 2> m_perPayYears{};
    std::array<QLabel*, 2> m_amountYears{};
};

} // namespace kilvara
